// The classroom manager against a simulated box: the statuses it follows, the lesson header, the
// online class's notices, the activities it starts and the windows it opens and closes.
#include <QtTest>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QPushButton>

#include "TestNet.h"
#include "ActivityDisableWidget.h"
#include "ActivitySelectWidget.h"
#include "BoxClassroom.h"
#include "ClassroomFixture.h"
#include "ConnectManager.h"
#include "CourseContainerWidgetController.h"
#include "CourseDetailWidgetConroller.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "HavingClassWidgetController.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "OLCRInClassWidget.h"
#include "OLCRInClassWidgetController.h"
#include "OLCRLoginWidget.h"
#include "OLCRLoginWidgetController.h"
#include "OVManager.h"
#include "QuestionDetailWidgetController.h"
#include "QuestionHistogramWidgetController.h"
#include "QuestionRandomWidgetController.h"
#include "QuestionWriteWidgetController.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "SignInWidget.h"
#include "SignInWidgetController.h"
#include "VoteOptionWidget.h"

using namespace classroom;

namespace {
// Runs the program's manager against a simulated box in the same process: initTestCase starts both
// once, init brings a case to a logged-in state without a lesson, and cleanup undoes what the case
// left. A case acts through BoxClassroom as the box, through DataCenter as a status that has
// arrived, or on HDKTClassroomManager as the windows do. It then reads the box's request log, the
// manager's windows, and the signals, toasts and notifications. Answers arrive asynchronously, so
// a round trip must come before any claim that nothing was sent. A login is reused until a case
// ends it.
const quint16 kDiscoveryPort = testnet::Port(11);
// An upper limit for polling, not a delay: a QTRY check goes on as soon as its condition holds.
constexpr int kWaitMs = 15000;
const QString kTeacher = QStringLiteral("T-1");
const QString kLessonId = QStringLiteral("L-1");
const QStringList kLessonApis{"HDKTLessonHeader", "OLCRGetCourseInClass", "HDKTLessonQuestion"};

// The lesson requests of the classroom manager, in order: a question window's own load of its
// question names the question and is left out.
QStringList ManagerSent(const BoxSimulator* box) {
    QStringList out;
    for (const QJsonObject& entry : box->RequestLog()) {
        const QString api = entry.value(QStringLiteral("api")).toString();
        const QJsonObject data = entry.value(QStringLiteral("data")).toObject();
        // A request without the flag reads as 0 and is kept. The result follows the box's log, so
        // the order of names in kLessonApis has no effect on it.
        if (kLessonApis.contains(api) && data.value(QStringLiteral("InteractiveQuestionIdFlag")).toInt() != 1) out << api;
    }
    return out;
}

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// The header as the box answers it. HeaderRecord below builds the same thing as the program stores
// it; init sets both sides so that they agree on the lesson.
QJsonObject Header(int kind, const QString& teacher = kTeacher) {
    return QJsonObject{{"Type", kind}, {"LessonId", kLessonId}, {"ClassTeacherId", teacher}, {"TeacherAccountType", 1}};
}

// Goes straight into DataCenter, so a case can change what the program believes without a request
// to the box.
HDKTLessonHeaderData HeaderRecord(int kind, const QString& lessonId = kLessonId) {
    HDKTLessonHeaderData header;
    header.SetType(kind);
    header.SetLessonId(lessonId);
    header.SetClassTeacherId(kTeacher);
    return header;
}

// Filled from the same JSON the simulated box serves, so a record made here and one loaded from
// the box have the same fields.
HDKTLessonQuestionData QuestionRecord(int type, int status) {
    HDKTLessonQuestionData q;
    q.SetPropertyWithJsonObject(BoxClassroom::MakeQuestion(type, status, {"S-1"}));
    return q;
}

OLCRAttendClass Member(const QString& uuid) {
    OLCRAttendClass m;
    m.SetEduUuid(uuid);
    return m;
}

// With the text ids switched off, so that the numbers put into a text can be read.
struct PlainTexts {
    // The destructor turns the ids back on even when a failed check returns early from the test,
    // so the next case still compares "#" texts.
    PlainTexts() { qputenv("ORVANTA_TEXT_IDS", "0"); }
    ~PlainTexts() { qputenv("ORVANTA_TEXT_IDS", "1"); }
};
}  // namespace

class TestClassroom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void statusPushReachesDataCenter();
    void hdktStatusRows_data();
    void hdktStatusRows();
    void statusOneDropsCloudLogin();
    void statusTwoOrMoreDropsPanelAndCourses_data();
    void statusTwoOrMoreDropsPanelAndCourses();
    void signInOpensAfterHeaderAndHidesOnFour();
    void resumedQuestionWaitsForBothAnswers();
    void olcrStatusRows_data();
    void olcrStatusRows();
    void unauthorizedLeavesOnlyItsWindows();
    void reconnectRenewsAndReloads();
    void headerOfAnotherTeacher_data();
    void headerOfAnotherTeacher();
    void lessonLostWhileAway_data();
    void lessonLostWhileAway();
    void remainingTimeLedElsewhereToasts();
    void remainingTimeBoxAndDelay_data();
    void remainingTimeBoxAndDelay();
    void remainingTimeOverClosesAnyNotice();
    void networkWifiNotice();
    void activityMenuRows_data();
    void activityMenuRows();
    void noLessonNoticeBeginsClassroom();
    void questionRequests_data();
    void questionRequests();
    void voteAsksForOptions_data();
    void voteAsksForOptions();
    void secondQuestionDropsFirstWindow();
    void runningQuestionWindows_data();
    void runningQuestionWindows();
    void runningQuestionReusedAndSelected();
    void startRefusals_data();
    void startRefusals();
    void resultWindows_data();
    void resultWindows();
    void panelSignals_data();
    void panelSignals();
    void inClassRoomButtons_data();
    void inClassRoomButtons();
    void warnIfClassRunning_data();
    void warnIfClassRunning();
    void accessors_data();
    void accessors();
    void menuReachesShowQuestion();

private:
    HDKTClassroomManager* Classroom() const { return m_manager->ClassroomManager(); }
    HomeWidget* Home() const { return m_manager->HomeController()->GetHomeWidget(); }
    // The home controller is checked as well as the login record, because after a reset to the
    // login window there is no home window for the cases to use.
    bool LoggedIn() const { return m_manager->HomeController() && Data()->GetLoginInfo().IsLoggedIn(); }
    // Sets a status as the box's push does and lets the requests it sets off come and go.
    void SetHDKT(int status) {
        Data()->UpdateHDKTStatus(status);
        // A failed check here returns from this helper only: the test is marked as failed, but the
        // calling case runs on. The round trip is also why callers can read the request log right
        // afterwards.
        QVERIFY(m_trip.Run());
    }
    void StartRunningQuestion(int type);

    // The shared instance, not owned here. The box below is owned by this object and deleted in
    // cleanupTestCase.
    OVManager* m_manager = nullptr;
    BoxSimulator* m_box = nullptr;
    BoxClassroom* m_classroom = nullptr;
    // One probe for the whole run; Run clears its flag before each round, so it can be used again.
    RoundTrip m_trip;
};

void TestClassroom::initTestCase() {
    // The environment and the discovery port are set before the shared manager is first fetched
    // here, since the program and the box have to meet on the same port.
    shell::PrepareEnvironment(QStringLiteral("tst_classroom"), kDiscoveryPort);
    m_manager = OVManager::ShareInstance();
    // Short values keep the run quick. The interval must stay well under the timeout: 300 against
    // 1500 leaves room for five heartbeats before the link counts as silent.
    m_manager->GetSettings()->SetSilenceTimeout(1500);
    m_manager->GetSettings()->SetHeartbeatInterval(300);
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    m_box = new BoxSimulator(shell::BoxOptions(testnet::Address(11), kDiscoveryPort), this);
    QVERIFY(m_box->Start());
    m_classroom = BoxClassroom::Of(m_box);
    QVERIFY(m_classroom);
    // The program is running before the box starts and finds it by discovery. A login needs the
    // found device, so nothing goes on until its hardware id is known.
    QTRY_VERIFY_WITH_TIMEOUT(!shell::FoundDevice(m_box).GetHWId().isEmpty(), 20000);
}

void TestClassroom::cleanupTestCase() { delete m_box; }

void TestClassroom::init() {
    // A login that survived the last case is kept, which spares most of the set-up. It is gone
    // after a case that finished a class, left the box or went back to the login window.
    if (!LoggedIn()) {
        // The reset is skipped when the login window is already up and the connection is down, as
        // there is then nothing left to leave.
        if (!m_manager->LoginController() || ConnectManager::ShareInstance()->IsConnected()) m_manager->ResetToLogin();
        QTRY_VERIFY(!ConnectManager::ShareInstance()->IsConnected());
        // Each test logs in to a box without a lesson (a login takes up the one the box has).
        m_classroom->SetHDKTStatus(0);
        m_classroom->SetOLCRStatus(0);
        shell::LoginThroughWindow(m_manager, m_box, false);
        // A check that fails inside the login helper returns from the helper alone, so the failure
        // has to be picked up here to stop the set-up.
        QVERIFY(!QTest::currentTestFailed());
    }
    // The box's side is set first and the program's record after it. Any header the program loads
    // later then says the same as the record: lesson L-1, led by T-1.
    m_classroom->SetLessonHeader(Header(1));
    m_classroom->SetRoom(BoxClassroom::MakeRoom(kTeacher, 2));
    m_classroom->SetQuestion(QJsonObject());
    Data()->UpdateHDKTLessonHeaderData(HeaderRecord(1));
    // An empty account by default; headerOfAnotherTeacher sets one when the teacher has to be
    // compared.
    Data()->UpdateLoginAccount(NamePwdInfo());
    Classroom()->SetDeviceLoginFlag(false);
    // As after a box login: the sign-in controller exists (hidden) and the subscriptions are new.
    Classroom()->RenewSubscriptions();
    // Exactly one subscriber shows that the renewal is complete: the old subscription is gone and
    // the new one is in place.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("OLCRNetworkTypeChangedNotify") == 1, kWaitMs);
    QVERIFY(m_trip.Run());
    // Cleared last, after the round trip; sooner, and late requests of the set-up would be counted
    // as the case's own.
    m_box->ClearRequestLog();
    m_box->ClearRefusals();
    shell::ClearLog();
}

// Back to no lesson. The interactive status falls to 0 without ending a class (the start-new-lesson
// flag); an online class that ends logs out of the box, and the next init logs in again.
void TestClassroom::cleanup() {
    // The online class goes first. Ending it logs out of the box, and the wait makes sure the next
    // init sees a finished logout and not one under way.
    if (Data()->GetOLCRStatus() != 0) {
        Data()->UpdateOLCRStatus(0);
        QTRY_VERIFY_WITH_TIMEOUT(!ConnectManager::ShareInstance()->IsConnected(), kWaitMs);
    }
    if (Data()->GetHDKTStatus() != 0) {
        // Without this flag a fall from 2 to 0 counts as the end of the class and would cost the
        // login, as the rows of hdktStatusRows show.
        Classroom()->BeginClassroom(true);
        Data()->UpdateHDKTStatus(0);
    }
    Classroom()->ResetCloudLogin();
    Classroom()->CloseCloudLogin();
    // The windows that outlive a reset close as the teacher closes them.
    if (Classroom()->ResultWindow()) Classroom()->ResultWindow()->Close();
    if (Classroom()->QuestionDetail()) Classroom()->QuestionDetail()->Close();
    // Closing does not empty the manager's pointers at once, so the next case waits until both
    // windows are gone.
    QTRY_VERIFY(!Classroom()->ResultWindow() && !Classroom()->QuestionDetail());
}

// ---- statuses ----

void TestClassroom::statusPushReachesDataCenter() {
    NotificationWatcher watcher({"HDKT classroom status changed", "online classroom status changed"});
    // The second argument marks the push as passive, and the flag has to arrive in the stored
    // status along with the number.
    m_classroom->SetHDKTStatus(2, true);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 2, kWaitMs);
    QVERIFY(Data()->GetHDKTClassroomStatus().GetPassive());
    // Both names are watched, so a list of one also proves that the online status was left alone.
    QCOMPARE(watcher.names, QStringList{"HDKT classroom status changed"});
    // The notification carries the status from before the change. A missing user info would show
    // up as -100.
    QCOMPARE(watcher.oldStatus, QList<int>{0});
    QVERIFY(shell::LogContains("new status passive true"));
}

void TestClassroom::hdktStatusRows_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("startNewLesson");
    QTest::addColumn<int>("finished");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("0 to 0") << 0 << 0 << false << 0 << QStringList();
    // Falling to 0 finishes the class once; the same fall after BeginClassroom(true), in the next
    // row, does not, because a new lesson is about to start.
    QTest::newRow("2 to 0") << 2 << 0 << false << 1 << QStringList();
    QTest::newRow("2 to 0 new lesson") << 2 << 0 << true << 0 << QStringList();
    // Coming up from 1 asks for the header and for the course in class; coming back from 3 asks
    // for the header alone.
    QTest::newRow("1 to 2") << 1 << 2 << false << 0 << QStringList{"HDKTLessonHeader", "OLCRGetCourseInClass"};
    QTest::newRow("3 to 2") << 3 << 2 << false << 0 << QStringList{"HDKTLessonHeader"};
}

void TestClassroom::hdktStatusRows() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, startNewLesson);
    QFETCH(int, finished);
    QFETCH(QStringList, sent);
    SetHDKT(from);
    // Set after the starting status has been reached, so the flag is in force for the fall to 0
    // that follows.
    if (startNewLesson) Classroom()->BeginClassroom(true);
    // Any value but 0 will do: it makes the reset by a finished class visible further down.
    Data()->UpdateCloudLoginStatus(1);
    // Reaching the starting status sent requests of its own; clearing here leaves those of the
    // second change.
    m_box->ClearRequestLog();
    QSignalSpy finish(Classroom(), &HDKTClassroomManager::finishClass);
    SetHDKT(to);
    QCOMPARE(ManagerSent(m_box), sent);
    QCOMPARE(finish.count(), finished);
    // Finishing resets the cloud login, and the shell logs out of the box.
    QCOMPARE(Data()->GetCloudLoginStatus(), finished ? 0 : 1);
    // Waits for the logout to end, so that cleanup and the next init do not meet a connection that
    // is still closing.
    if (finished) QTRY_VERIFY_WITH_TIMEOUT(!ConnectManager::ShareInstance()->IsConnected(), kWaitMs);
}

void TestClassroom::statusOneDropsCloudLogin() {
    // The account is handed to the box first, so that the status change sends nothing of its own.
    Classroom()->SyncClassModelToBox(false);
    QVERIFY(m_trip.Run());
    m_box->ClearRequestLog();
    Classroom()->ShowCloudLogin();
    // A QPointer turns null when its object is destroyed. Comparing it with the manager's accessor
    // separates two steps: the manager lets go at once, while the object may be deleted later from
    // the event loop.
    QPointer<OLCRLoginWidgetController> login = Classroom()->CloudLoginController();
    QVERIFY(login);
    SetHDKT(1);
    QVERIFY(!Classroom()->CloudLoginController());
    QTRY_VERIFY(!login);
    QVERIFY(ManagerSent(m_box).isEmpty());
}

void TestClassroom::statusTwoOrMoreDropsPanelAndCourses_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // The rows climb one status at a time, so each status from 2 to 5 is shown to close both
    // windows.
    QTest::newRow("1 to 2") << 1 << 2;
    QTest::newRow("2 to 3") << 2 << 3;
    QTest::newRow("3 to 4") << 3 << 4;
    QTest::newRow("4 to 5") << 4 << 5;
}

void TestClassroom::statusTwoOrMoreDropsPanelAndCourses() {
    QFETCH(int, from);
    QFETCH(int, to);
    SetHDKT(from);
    // HavingClassroom opens the panel only once a lesson status is set (at 0 it opens none, see
    // panelSignals), so the starting status has to come first.
    Classroom()->HavingClassroom();
    Classroom()->ShowCourseContainer();
    QPointer<HavingClassWidgetController> panel = Classroom()->InClassPanel();
    QPointer<CourseContainerWidgetController> courses = Classroom()->CourseContainer();
    QVERIFY(panel && courses);
    SetHDKT(to);
    // Polled, since the two controllers may be deleted after the status call has returned.
    QTRY_VERIFY(!panel && !courses);
}

// Follows the sign-in window through status 4, 3, 3 and 4. The first 3 loses its header answer and
// opens nothing, the second gets it and opens the window, and the closing 4 hides the window but
// keeps its controller.
void TestClassroom::signInOpensAfterHeaderAndHidesOnFour() {
    SetHDKT(4);
    StartRunningQuestion(1);
    QPointer<QuestionBaseWidgetController> running = Classroom()->RunningQuestion();
    QVERIFY(running);
    m_box->ClearRequestLog();
    m_box->DropAnswers(1);  // the header's answer: sign-in waits for it
    Data()->UpdateHDKTStatus(3);
    // The header request is seen in the log before the probes start, so the one dropped answer is
    // the header's and not that of a probe.
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTLessonHeader").size(), 1, kWaitMs);
    QVERIFY(m_trip.Run());
    QVERIFY(!Classroom()->SignInController() || !Classroom()->SignInController()->Widget()->isVisible());
    // The same status again still asks for the header, so a lost answer is made good by the next
    // status that arrives.
    Data()->UpdateHDKTStatus(3);
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->SignInController() && Classroom()->SignInController()->Widget()->isVisible(),
                             kWaitMs);
    SignInWidgetController* signIn = Classroom()->SignInController();
    auto* screen = static_cast<SignInWidget*>(signIn->Widget());
    // An editor left open on the sign-in window must go when the window is hidden, or it would
    // stay on the screen by itself.
    screen->ShowDeviceIdEditor(1);
    QPointer<KRMessageBox> editor = screen->DeviceIdEditor();
    QVERIFY(editor);

    SetHDKT(4);
    // The same controller, only hidden: the next sign-in can show it again without building a new
    // one.
    QCOMPARE(Classroom()->SignInController(), signIn);
    QVERIFY(!signIn->Widget()->isVisible());
    QVERIFY(!editor);
    QVERIFY(!screen->DeviceIdEditor());
    // The question that was running when the sign-in began has lost its window by now.
    QTRY_VERIFY(!running);
}

// The question on the box is loaded once both the header and the course in class have been
// answered, whichever of the two comes last. The first half has both answers at once; the second
// loses the header's and supplies it later.
void TestClassroom::resumedQuestionWaitsForBothAnswers() {
    m_classroom->SetQuestion(BoxClassroom::MakeQuestion(1, 1));
    SetHDKT(4);
    m_box->ClearRequestLog();
    // Header first, then the course in class.
    SetHDKT(5);
    QVERIFY(m_trip.Run());
    // The question request comes third because it is sent from the handling of the two answers and
    // not from the status change itself.
    QCOMPARE(ManagerSent(m_box),
             (QStringList{"HDKTLessonHeader", "OLCRGetCourseInClass", "HDKTLessonQuestion"}));
    QTRY_VERIFY(Classroom()->RunningQuestion());

    // The header's answer lost: the course's answer alone loads nothing; a header later does.
    SetHDKT(4);
    m_box->ClearRequestLog();
    // The header is the first request after the status change, so dropping one answer loses the
    // header's and lets the course's through.
    m_box->DropAnswers(1);
    SetHDKT(5);
    // Three rounds, one more than usual: a question request set off by the course's answer would
    // be another link in the chain and must have had time to show.
    QVERIFY(m_trip.Run(3));
    QCOMPARE(ManagerSent(m_box), (QStringList{"HDKTLessonHeader", "OLCRGetCourseInClass"}));
    QVERIFY(!Classroom()->RunningQuestion());
    SetHDKT(2);
    QVERIFY(m_trip.Run());
    // The log was not cleared in between, so the list holds both steps: two requests from status
    // 5, then the header from status 2 and the question it releases.
    QCOMPARE(ManagerSent(m_box),
             (QStringList{"HDKTLessonHeader", "OLCRGetCourseInClass", "HDKTLessonHeader", "HDKTLessonQuestion"}));
    QTRY_VERIFY(Classroom()->RunningQuestion());
}

void TestClassroom::olcrStatusRows_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("inClassKept");
    QTest::addColumn<bool>("coursesKept");
    QTest::addColumn<int>("remainingSubscribers");
    QTest::addColumn<bool>("finished");
    // The start of an online class closes both windows and drops the remaining-time subscription.
    QTest::newRow("0 to 1") << 0 << 1 << false << false << 0 << false;
    // Going on from 1 to 2 keeps the windows, and the room is asked for its state once; a repeated
    // 2, in the next row, closes the room but not the courses.
    QTest::newRow("1 to 2") << 1 << 2 << true << true << 1 << false;
    QTest::newRow("2 to 2") << 2 << 2 << false << true << 1 << false;
    // The case returns early for a finished class, so the kept and subscriber columns of this row
    // are not compared.
    QTest::newRow("2 to 0") << 2 << 0 << false << true << 1 << true;
}

void TestClassroom::olcrStatusRows() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, inClassKept);
    QFETCH(bool, coursesKept);
    QFETCH(int, remainingSubscribers);
    QFETCH(bool, finished);
    if (from != 0) Data()->UpdateOLCRStatus(from);
    // Subscribed explicitly, so that each row starts from one subscriber and a drop to 0 can be
    // seen.
    Classroom()->SubscribeRemainingTime(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("OLCRRemainingTimeNotify"), 1, kWaitMs);
    Classroom()->ShowOLCRInClass();
    Classroom()->ShowCourseContainer();
    QPointer<OLCRInClassWidgetController> inClass = Classroom()->InClassController();
    QPointer<CourseContainerWidgetController> courses = Classroom()->CourseContainer();
    Data()->UpdateCloudLoginStatus(1);
    // Created after the starting status is set, so that just the change under test is counted.
    QSignalSpy finish(Classroom(), &HDKTClassroomManager::finishClass);
    // The room's own first load is not what this test counts.
    QVERIFY(m_trip.Run());
    m_box->ClearRequestLog();

    Data()->UpdateOLCRStatus(to);
    QCOMPARE(finish.count(), finished ? 1 : 0);
    if (finished) {
        QCOMPARE(Data()->GetCloudLoginStatus(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!ConnectManager::ShareInstance()->IsConnected(), kWaitMs);
        return;
    }
    QVERIFY(m_trip.Run());
    QCOMPARE(m_box->SubscriberCount("OLCRRemainingTimeNotify"), remainingSubscribers);
    // Turned into bool so that the polled comparison is about whether the object still exists and
    // not about its address.
    QTRY_COMPARE(bool(inClass), inClassKept);
    QTRY_COMPARE(bool(courses), coursesKept);
    if (inClassKept) QCOMPARE(Requests(m_box, "OLCRGetInClassStatus").size(), 1);
}

// Opens nearly everything the manager can hold, then pushes the loss of the online authorization.
// The pointers are taken beforehand in two groups, because afterwards the accessors could no
// longer tell a deleted window from one that was never opened.
void TestClassroom::unauthorizedLeavesOnlyItsWindows() {
    SetHDKT(4);
    StartRunningQuestion(2);
    Classroom()->ShowCloudLogin();
    Classroom()->ShowCourseContainer();
    Classroom()->HavingClassroom();
    // Type 6 with status 3 opens the question detail and type 1 with status 3 a result window, as
    // in resultWindows; the two are held apart, so both can be open.
    Classroom()->ShowKTQuestion(QuestionRecord(6, 3), OLCRAttendClass());
    Classroom()->ShowKTQuestion(QuestionRecord(1, 3), OLCRAttendClass());
    QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("OLCRRemainingTimeNotify"), 1, kWaitMs);
    m_classroom->PushRemainingTime(200);
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->NoticeBox(), kWaitMs);
    QPointer<QObject> kept[] = {Classroom()->CloudLoginController(), Classroom()->QuestionDetail(),
                                Classroom()->ResultWindow()};
    QPointer<QObject> dropped[] = {Classroom()->CourseContainer(), Classroom()->InClassPanel(),
                                   Classroom()->SignInController(), Classroom()->RunningQuestion()};
    for (const auto& p : kept) QVERIFY(p);
    for (int i = 0; i < 4; ++i) QVERIFY2(dropped[i], qPrintable(QString::number(i)));
    // A push reaches subscribers only, so the subscription has to be there before the box sends
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("OLCRUnauthorizedNotify") == 1, kWaitMs);
    // Installed after the windows are open, so toasts of the set-up are not recorded.
    ToastRecorder toasts;
    m_box->ClearRequestLog();

    m_classroom->PushUnauthorized();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRLogout").size(), 1, kWaitMs);
    QVERIFY(!Classroom()->NoticeBox());
    // These are deleted later, hence the polling; only once they are gone does the check of the
    // kept group mean anything.
    QTRY_VERIFY(!dropped[0] && !dropped[1] && !dropped[2] && !dropped[3]);
    for (const auto& p : kept) QVERIFY(p);
    QCOMPARE(toasts.texts, QStringList{"#877"});
    QCOMPARE(toasts.targets.first(), Home());
}

void TestClassroom::reconnectRenewsAndReloads() {
    SetHDKT(4);
    StartRunningQuestion(1);
    QVERIFY(Classroom()->SignInController());
    QuestionBaseWidgetController* running = Classroom()->RunningQuestion();
    QVERIFY(running);
    m_box->ClearRequestLog();

    // The notification is sent by hand and the connection never drops, so what follows comes from
    // the handler alone.
    KRNotificationCenter::DefaultCenter()->SendNotification("reconnect and logged in");
    QVERIFY(m_trip.Run());
    const QStringList apis = m_box->LoggedApis();
    for (const char* api : {"OLCRNetworkTypeChangedNotify", "OLCRAttendClassStatusNotify", "OLCRRemainingTimeNotify"}) {
        // The log marks subscriptions by prefix. Both entries are needed: a subscribe without the
        // unsubscribe would leave the old subscription in place.
        QVERIFY2(apis.contains(QStringLiteral("unsubscribe:") + api) && apis.contains(QStringLiteral("subscribe:") + api),
                 api);
    }
    QVERIFY(apis.contains("OLCRGetCourseInClass"));
    // The sign-in reloads its list and renews its subscriptions.
    for (const char* api : {"HDKTSignin", "subscribe:HDKTSigninUpdateNotify", "subscribe:HDKTStudentDeviceUpdateNotify"}) {
        QVERIFY2(apis.contains(QLatin1String(api)), api);
    }
    // The running question loads again: it subscribes anew and asks for its question by id.
    QVERIFY(apis.contains("subscribe:HDKTStudentAnswerNotify"));
    const QList<QJsonObject> reloads = Requests(m_box, "HDKTLessonQuestion");
    // Exactly one load, and by the id of the question that was open; no second question may be
    // fetched besides it.
    QCOMPARE(reloads.size(), 1);
    QCOMPARE(reloads.first().value("InteractiveQuestionId").toString(), running->Question().GetLessonQuestionId());
}

// ---- lesson header ----

void TestClassroom::headerOfAnotherTeacher_data() {
    QTest::addColumn<QString>("headerTeacher");
    QTest::addColumn<bool>("deviceLogin");
    QTest::addColumn<bool>("left");
    QTest::newRow("same teacher") << kTeacher << false << false;
    QTest::newRow("another teacher") << "T-2" << false << true;
    // After a device login the teacher in the header may differ from the account, so the program
    // stays.
    QTest::newRow("another teacher, device login") << "T-2" << true << false;
    // An empty teacher id is not another teacher: the lesson may simply not name one yet.
    QTest::newRow("no teacher named yet") << "" << false << false;
}

void TestClassroom::headerOfAnotherTeacher() {
    QFETCH(QString, headerTeacher);
    QFETCH(bool, deviceLogin);
    QFETCH(bool, left);
    NamePwdInfo account;
    // The header's teacher is compared with this id. init leaves the account empty, so it has to
    // be filled in here.
    account.SetAccountId(kTeacher);
    Data()->UpdateLoginAccount(account);
    Classroom()->SetDeviceLoginFlag(deviceLogin);
    // The account is handed to the box first (its answer loads the header once), so that the
    // status change below loads only its own header.
    Classroom()->SyncClassModelToBox(false);
    QVERIFY(m_trip.Run());
    QJsonObject header = Header(1, headerTeacher);
    // An id unlike the stored L-1, so that the record shows afterwards whether this header was
    // taken over.
    header.insert("LessonId", "L-header");
    m_classroom->SetLessonHeader(header);
    NotificationWatcher watcher({"HDKT lesson header changed"});
    QSignalSpy finish(Classroom(), &HDKTClassroomManager::finishClass);
    QSignalSpy leave(Classroom(), &HDKTClassroomManager::leaveBox);
    SetHDKT(2);
    // Leaving another teacher's lesson must go through leaveBox; finishClass would treat the
    // lesson as the program's own.
    QCOMPARE(finish.count(), 0);
    QCOMPARE(leave.count(), left ? 1 : 0);
    QCOMPARE(watcher.names.size(), left ? 0 : 1);
    // When the program leaves, the stranger's header is neither stored nor announced: the record
    // still says L-1.
    QCOMPARE(Data()->GetHDKTLessonHeaderData().GetInteractiveLessonId(), left ? kLessonId : QString("L-header"));
    if (!left) return;
    // The program leaves the box; the other teacher's lesson stays there.
    QTRY_VERIFY_WITH_TIMEOUT(!ConnectManager::ShareInstance()->IsConnected(), kWaitMs);
    QCOMPARE(Requests(m_box, "Logout").size(), 1);
    // The logout must tell the box not to end the lesson, which belongs to the other teacher.
    QCOMPARE(Requests(m_box, "Logout").first().value("EndLesson").toBool(), false);
}

// The box no longer has the lesson the program followed (it restarted while the program was
// away): found at the login, the program leaves the lesson with a word and stays with the box.
void TestClassroom::lessonLostWhileAway_data() {
    QTest::addColumn<bool>("online");
    QTest::newRow("classroom") << false;
    QTest::newRow("online classroom") << true;
}

void TestClassroom::lessonLostWhileAway() {
    QFETCH(bool, online);
    // Real texts are needed for the toast, and kr::Text below is called while they are still
    // switched on.
    PlainTexts plain;
    if (online) Data()->UpdateOLCRStatus(2);
    SetHDKT(4);
    // Any value but 0, so that the reset after the loss can be seen.
    Data()->UpdateCloudLoginStatus(2);
    QVERIFY(m_trip.Run());
    m_box->ClearRequestLog();
    ToastRecorder toasts;
    QSignalSpy finish(Classroom(), &HDKTClassroomManager::finishClass);
    QSignalSpy leave(Classroom(), &HDKTClassroomManager::leaveBox);
    ClassroomStatus none;
    // This flag makes the difference: a fall to no lesson learned at the login is a lesson lost,
    // while the same fall pushed during a session finishes the class.
    none.SetAtLogin(true);
    // For an online lesson both statuses fall, as they would at a login.
    if (online) Data()->UpdateOLCRStatus(none);
    Data()->UpdateHDKTStatus(none);
    QVERIFY(m_trip.Run());
    QCOMPARE(finish.count(), 0);
    QCOMPARE(leave.count(), 0);
    QCOMPARE(Data()->GetCloudLoginStatus(), 0);
    QVERIFY(Data()->GetHDKTLessonHeaderData().GetInteractiveLessonId().isEmpty());
    // One toast in both rows: the online row loses two statuses but must tell the teacher once.
    QCOMPARE(toasts.texts, QStringList{kr::Text(90610)});
    // Unlike the end of a class, this keeps the login, so the teacher can start again on the same
    // box.
    QVERIFY(ConnectManager::ShareInstance()->IsLoggedIn());
    QVERIFY(Requests(m_box, "Logout").isEmpty());
    QCOMPARE(m_box->SubscriberCount("OLCRRemainingTimeNotify"), 0);
}

// ---- remaining time and network ----

void TestClassroom::remainingTimeLedElsewhereToasts() {
    PlainTexts plain;
    // Kind 2 is a lesson led elsewhere. The time left is then just told in a toast, with no box
    // that offers to extend.
    Data()->UpdateHDKTLessonHeaderData(HeaderRecord(2));
    QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("OLCRRemainingTimeNotify"), 1, kWaitMs);
    ToastRecorder toasts;
    // The toasts belong to the exact marks: 300 gives five minutes and 60 gives one, while 301 and
    // 299 on either side of the mark give nothing.
    for (int seconds : {301, 300, 299, 60}) m_classroom->PushRemainingTime(seconds);
    QVERIFY(m_trip.Run());
    QCOMPARE(toasts.texts,
             (QStringList{"The online lesson ends in 5 minutes.", "The online lesson ends in 1 minute."}));
    QVERIFY(!Classroom()->NoticeBox());
}

void TestClassroom::remainingTimeBoxAndDelay_data() {
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("duration");
    // Accepting asks for 600 seconds, the 10 minutes named in the message. Closing sends a request
    // as well, with -1 for no extension.
    QTest::newRow("prolong") << true << 600;
    QTest::newRow("closed") << false << -1;
}

void TestClassroom::remainingTimeBoxAndDelay() {
    QFETCH(bool, accept);
    QFETCH(int, duration);
    PlainTexts plain;
    QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("OLCRRemainingTimeNotify"), 1, kWaitMs);
    m_classroom->PushRemainingTime(200);
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->NoticeBox(), kWaitMs);
    QPointer<KRMessageBox> first = Classroom()->NoticeBox();
    // Later pushes update the one box; twenty of them leave one box.
    for (int seconds = 1200; seconds > 60; seconds -= 60) m_classroom->PushRemainingTime(seconds);
    m_classroom->PushRemainingTime(90);
    // Whole minutes, rounded down: 90 seconds read as 1. Once this text is there, the earlier
    // pushes have been handled too, as they were sent before it.
    QTRY_COMPARE_WITH_TIMEOUT(Classroom()->NoticeBox()->message(),
                              QString("Minutes left in this lesson: 1\nExtend the lesson by 10 minutes?"), kWaitMs);
    QCOMPARE(Classroom()->NoticeBox(), first.data());
    int shown = 0;
    // allWidgets also lists hidden widgets, so just the visible boxes are added up. This would
    // catch a second box that the manager no longer points to.
    for (QWidget* w : QApplication::allWidgets()) shown += qobject_cast<KRMessageBox*>(w) && w->isVisible();
    QCOMPARE(shown, 1);
    KRMessageBox* box = Classroom()->NoticeBox();
    QVERIFY(box->isVisible());
    // The pushes themselves must not send an answer; the request waits for the teacher's choice.
    QVERIFY(Requests(m_box, "OLCRDelayCourse").isEmpty());
    // The two answers share one width, the wider text's.
    const QList<QAbstractButton*> answers = box->buttons();
    QCOMPARE(answers.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(answers.at(0)->width(), answers.at(1)->width(), kWaitMs);
    for (QAbstractButton* b : answers)
        QVERIFY(b->width() >= b->fontMetrics().horizontalAdvance(b->text()));

    if (accept) box->accept();
    else box->close();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRDelayCourse").size(), 1, kWaitMs);
    QVERIFY(m_trip.Run());
    // Checked again after a round trip, so a second request from the closing of the box would be
    // noticed.
    QCOMPARE(Requests(m_box, "OLCRDelayCourse").size(), 1);
    QCOMPARE(Requests(m_box, "OLCRDelayCourse").first().value("DurationSecond").toInt(), duration);
    QVERIFY(!Classroom()->NoticeBox());
}

void TestClassroom::remainingTimeOverClosesAnyNotice() {
    SetHDKT(4);
    QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("OLCRRemainingTimeNotify"), 1, kWaitMs);
    // Type 7 opens the vote options in the same slot as the notices, so this dialog stands for any
    // box that is open when the time runs out.
    Classroom()->ShowQuestion(7, OLCRAttendClass());
    QPointer<KRMessageBox> vote = Classroom()->NoticeBox();
    QVERIFY(qobject_cast<VoteOptionWidget*>(vote));
    // -1 says the lesson is over. The dialog is closed without being accepted, so no vote may be
    // started by it.
    m_classroom->PushRemainingTime(-1);
    QTRY_VERIFY_WITH_TIMEOUT(!vote, kWaitMs);
    QVERIFY(!Classroom()->NoticeBox());
    QVERIFY(Requests(m_box, "HDKTStartQuestion").isEmpty());
}

void TestClassroom::networkWifiNotice() {
    QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("OLCRNetworkTypeChangedNotify"), 1, kWaitMs);
    // Not Wi-Fi: nothing.
    m_classroom->PushNetworkType(1);
    QVERIFY(m_trip.Run());
    QVERIFY(!Classroom()->NoticeBox());
    // No visible window to show it over: nothing.
    Classroom()->SetParentWidget(nullptr);
    m_classroom->PushNetworkType(2);
    QVERIFY(m_trip.Run());
    QVERIFY(!Classroom()->NoticeBox());
    // Over the main window, once.
    Classroom()->SetParentWidget(m_manager->HomeController()->Widget());
    m_classroom->PushNetworkType(2);
    // With a visible parent back in place the same push opens the notice, so the silence before
    // was due to the missing window.
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->NoticeBox(), kWaitMs);
    KRMessageBox* box = Classroom()->NoticeBox();
    QCOMPARE(box->message(), QString("#963"));
    QCOMPARE(box->parentWidget(), m_manager->HomeController()->Widget());
    m_classroom->PushNetworkType(2);
    QVERIFY(m_trip.Run());
    QCOMPARE(Classroom()->NoticeBox(), box);
    // Four pushes so far but one line: the other type, the push without a parent and the repeat
    // over an open notice did not show it.
    QCOMPARE(shell::LogCount("show unsupport wifi msg"), 1);
    // Over the online class's window when it is shown.
    box->accept();
    QTRY_VERIFY(!Classroom()->NoticeBox());
    Classroom()->ShowOLCRInClass();
    // The room has to be visible before the push, since the parent of the notice is chosen when
    // the push is handled.
    QTRY_VERIFY(Classroom()->InClassController()->Widget()->isVisible());
    m_classroom->PushNetworkType(2);
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->NoticeBox(), kWaitMs);
    QCOMPARE(Classroom()->NoticeBox()->parentWidget(), Classroom()->InClassController()->Widget());
}

// ---- activities ----

void TestClassroom::activityMenuRows_data() {
    QTest::addColumn<int>("olcr");
    QTest::addColumn<int>("hdkt");
    QTest::addColumn<bool>("showMenu");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("noticeMode");  // -1: none
    QTest::addColumn<int>("menus");
    // A running online class wins over the lesson status: although 4 would allow the menu, just
    // the toast appears.
    QTest::newRow("online class") << 1 << 4 << true << "#1093" << -1 << 0;
    // Status 0 opens notice mode 0 and status 1 mode 1; from 2 on the menu signal is sent and
    // there is no notice.
    QTest::newRow("no lesson") << 0 << 0 << true << "" << 0 << 0;
    QTest::newRow("no course") << 0 << 1 << true << "" << 1 << 0;
    QTest::newRow("lesson") << 0 << 2 << true << "" << -1 << 1;
    QTest::newRow("question running") << 0 << 5 << true << "" << -1 << 1;
    // With false as the argument nothing is shown, although the status would allow the menu.
    QTest::newRow("lesson, no menu") << 0 << 4 << false << "" << -1 << 0;
}

void TestClassroom::activityMenuRows() {
    QFETCH(int, olcr);
    QFETCH(int, hdkt);
    QFETCH(bool, showMenu);
    QFETCH(QString, toast);
    QFETCH(int, noticeMode);
    QFETCH(int, menus);
    SetHDKT(hdkt);
    if (olcr != 0) Data()->UpdateOLCRStatus(olcr);
    ToastRecorder toasts;
    QSignalSpy menu(Classroom(), &HDKTClassroomManager::showQuestionMenu);
    Classroom()->ShowActivityMenu(showMenu);
    QCOMPARE(menu.count(), menus);
    QCOMPARE(toasts.texts, toast.isEmpty() ? QStringList() : QStringList{toast});
    auto* notice = qobject_cast<ActivityDisableWidget*>(Classroom()->NoticeBox());
    // The cast gives null both when there is no notice and when some other box is open; both read
    // as -1.
    QCOMPARE(notice ? notice->Mode() : -1, noticeMode);
    if (notice) {
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->parentWidget(), Home());
    }
}

// The same button leads on differently by status: at 0 it begins the classroom, at 1 it opens the
// courses to choose from. The first half reads the log, since beginning leaves no window of the
// manager's to check.
void TestClassroom::noLessonNoticeBeginsClassroom() {
    Classroom()->ShowActivityMenu(true);
    QPointer<KRMessageBox> notice = Classroom()->NoticeBox();
    QVERIFY(notice);
    notice->accept();
    QTRY_VERIFY(shell::LogContains("BeginOnlineClassroom HDKTStatus:"));
    QTRY_VERIFY(!notice);
    // The slot must be empty before the second half, which would otherwise pick up the old notice.
    QVERIFY(!Classroom()->NoticeBox());

    SetHDKT(1);
    Classroom()->ShowActivityMenu(true);
    notice = Classroom()->NoticeBox();
    notice->accept();
    QTRY_VERIFY(Classroom()->CourseContainer());
    QTRY_VERIFY(!notice);
}

void TestClassroom::questionRequests_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("stems");  // -1: the field's default
    // Status 3 starts no question, so the row asks that no request goes out.
    QTest::newRow("status 3") << 3 << 1 << false << -1;
    for (int type : {1, 2, 4}) QTest::addRow("type %d", type) << 4 << type << true << 4;
    // Type 3 is sent with 2 stem items, where types 1, 2 and 4 have 4.
    QTest::newRow("type 3") << 4 << 3 << true << 2;
    for (int type : {5, 6, 8, 9}) QTest::addRow("type %d", type) << 4 << type << true << -1;
    QTest::newRow("type 2 while one runs") << 5 << 2 << true << 4;
}

void TestClassroom::questionRequests() {
    QFETCH(int, status);
    QFETCH(int, type);
    QFETCH(bool, sent);
    QFETCH(int, stems);
    SetHDKT(status);
    m_box->ClearRequestLog();
    Classroom()->ShowQuestion(type, OLCRAttendClass());
    QVERIFY(m_trip.Run());
    const QList<QJsonObject> starts = Requests(m_box, "HDKTStartQuestion");
    QCOMPARE(starts.size(), sent ? 1 : 0);
    if (!sent) return;
    const QJsonObject data = starts.first().value("Data").toObject();
    QCOMPARE(data.value("QuestionType").toInt(), type);
    QCOMPARE(data.value("InteractiveLessonId").toString(), kLessonId);
    // For -1 the expected number is read from a fresh record, so the case holds even if the
    // default of the field changes.
    QCOMPARE(data.value("StemItemCount").toInt(), stems == -1 ? HDKTStartQuestionData().GetStemItemCount() : stems);
    QVERIFY(shell::LogContains(QString("show question:  %1").arg(type)));
}

void TestClassroom::voteAsksForOptions_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

void TestClassroom::voteAsksForOptions() {
    QFETCH(bool, accept);
    SetHDKT(4);
    Classroom()->ShowQuestion(7, OLCRAttendClass());
    QPointer<VoteOptionWidget> vote = qobject_cast<VoteOptionWidget*>(Classroom()->NoticeBox());
    QVERIFY(vote);
    QTRY_VERIFY(vote->isVisible());
    // The lesson changes while the options are open: the vote belongs to the lesson it opened in.
    Data()->UpdateHDKTLessonHeaderData(HeaderRecord(1, "L-2"));
    // The count is changed first because each change puts both bounds back to 0. Opening with 4,
    // one click gives the 3 expected below.
    vote->ReduceButton()->click();
    vote->SwitchButton()->click();
    // Choosing 2 as the lower bound while the upper stands at 0 takes the upper along, hence 2 and
    // 2 in the request.
    vote->LowerBound()->setCurrentIndex(2);
    QVERIFY(m_trip.Run());
    // Nothing may be sent while the options are still open.
    QVERIFY(Requests(m_box, "HDKTStartQuestion").isEmpty());
    if (accept) {
        vote->accept();
        QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTStartQuestion").size(), 1, kWaitMs);
        const QJsonObject data = Requests(m_box, "HDKTStartQuestion").first().value("Data").toObject();
        QCOMPARE(data.value("QuestionType").toInt(), 7);
        QCOMPARE(data.value("StemItemCount").toInt(), 3);
        // Still L-1, although the stored header has said L-2 since the dialog was opened.
        QCOMPARE(data.value("InteractiveLessonId").toString(), kLessonId);
        QCOMPARE(data.value("VoteExt").toObject(),
                 (QJsonObject{{"IsMultiChoice", true}, {"MinItemCount", 2}, {"MaxItemCount", 2}}));
    } else {
        vote->reject();
        QVERIFY(m_trip.Run());
        QVERIFY(Requests(m_box, "HDKTStartQuestion").isEmpty());
    }
    QTRY_VERIFY(!vote);
}

void TestClassroom::secondQuestionDropsFirstWindow() {
    SetHDKT(4);
    StartRunningQuestion(1);
    QPointer<QuestionBaseWidgetController> first = Classroom()->RunningQuestion();
    m_box->ClearRequestLog();
    // Answers are held back until the 0 below, so whatever happens in between is the doing of the
    // call and not of the box's reply.
    m_box->DropAnswers(-1);  // before the box answers
    Classroom()->ShowQuestion(5, OLCRAttendClass());
    // The manager gives up the old window at once, on the start itself; its deletion follows from
    // the event loop.
    QVERIFY(!Classroom()->RunningQuestion());
    QTRY_VERIFY(!first);
    m_box->DropAnswers(0);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTStartQuestion").size(), 1, kWaitMs);
}

// Needs status 4 or higher, since at 3 no start is sent. The closing round trip lets the window's
// own loads pass, so a caller can clear the log and count from there.
void TestClassroom::StartRunningQuestion(int type) {
    Classroom()->ShowQuestion(type, OLCRAttendClass());
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->RunningQuestion(), kWaitMs);
    QVERIFY(m_trip.Run());
}

void TestClassroom::runningQuestionWindows_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("window");  // class name, empty: none
    for (int type : {1, 2, 3, 4, 7}) QTest::addRow("type %d", type) << type << "QuestionHistogramWidgetController";
    for (int type : {5, 6}) QTest::addRow("type %d", type) << type << "QuestionRandomWidgetController";
    for (int type : {8, 9}) QTest::addRow("type %d", type) << type << "QuestionWriteWidgetController";
    // Types on either side of the known range 1 to 9 must open nothing.
    for (int type : {0, 10}) QTest::addRow("type %d", type) << type << QString();
}

void TestClassroom::runningQuestionWindows() {
    QFETCH(int, type);
    QFETCH(QString, window);
    SetHDKT(4);
    m_classroom->SetQuestion(BoxClassroom::MakeQuestion(type, 2));
    // A type of -1 starts nothing: it shows the question the box already has, here the one set
    // just above.
    Classroom()->ShowQuestion(-1, Member("member-1"));
    QTRY_COMPARE_WITH_TIMEOUT(ManagerSent(m_box).count("HDKTLessonQuestion"), 1, kWaitMs);
    QVERIFY(m_trip.Run());
    QCOMPARE(Data()->GetHDKTQuestionStatus(), 2);
    QuestionBaseWidgetController* running = Classroom()->RunningQuestion();
    if (window.isEmpty()) {
        QVERIFY(!running);
        // Both rows expect the type 0 in the message, so an unknown 10 has been turned into 0
        // before it is logged.
        QVERIFY(shell::LogContains("HDKTLessonQuestionData question type is 0, is invalid"));
        return;
    }
    QVERIFY(running);
    QCOMPARE(QString(running->metaObject()->className()), window);
    // Given its question, loaded (it subscribes to the answers) and shown.
    QCOMPARE(running->Question().GetQuestionType(), type);
    // The subscription proves that the window was loaded and not merely created and shown.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("HDKTStudentAnswerNotify") >= 1, kWaitMs);
    QVERIFY(running->Widget()->isVisible());
}

void TestClassroom::runningQuestionReusedAndSelected() {
    SetHDKT(4);
    StartRunningQuestion(1);
    QuestionBaseWidgetController* running = Classroom()->RunningQuestion();
    // Hidden first, so that being visible afterwards is the work of the second ShowQuestion.
    running->Hide();
    m_box->ClearRequestLog();
    Classroom()->ShowQuestion(-1, Member("member-2"));
    QCOMPARE(Classroom()->RunningQuestion(), running);
    QVERIFY(shell::LogContains(QStringLiteral("SetMemberSelected eudUuid: \"member-2\"")));
    QVERIFY(running->Widget()->isVisible());
    QVERIFY(m_trip.Run());
    // Counts the unfiltered requests, so a reload by the window itself would fail the case as
    // well.
    QVERIFY(Requests(m_box, "HDKTLessonQuestion").isEmpty());
}

void TestClassroom::startRefusals_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("relogin");
    // This one code opens the cloud login on top of the toast; any other refusal, such as 7, shows
    // just the box's words.
    QTest::newRow("log in again") << HDKTClassroomManager::kErrorReloginNeeded << true;
    QTest::newRow("other") << 7 << false;
}

void TestClassroom::startRefusals() {
    QFETCH(int, code);
    QFETCH(bool, relogin);
    SetHDKT(4);
    m_box->RefuseRequest("HDKTStartQuestion", code, "refused by the box");
    ToastRecorder toasts;
    Classroom()->ShowQuestion(1, OLCRAttendClass());
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"refused by the box"}, kWaitMs);
    OLCRLoginWidgetController* login = Classroom()->CloudLoginController();
    QCOMPARE(bool(login), relogin);
    if (relogin) {
        QVERIFY(login->IsRelogin());
        // isVisibleTo asks whether the button would show along with its form, so the check does
        // not depend on the login window being on the screen.
        QVERIFY(login->Form()->VisitorButton()->isVisibleTo(login->Form()));
        // The toast belongs over the login window that was just opened; for other refusals it has
        // no target.
        QCOMPARE(toasts.targets.first(), login->Widget());
    } else {
        QCOMPARE(toasts.targets.first(), nullptr);
    }
    QVERIFY(!Classroom()->RunningQuestion());
}

// ---- result windows, course detail, in-class panel ----

void TestClassroom::resultWindows_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("window");  // "detail", a question class, or empty
    // Types 5 and 6 open the detail once finished. A type 6 that still runs gets its question
    // window, and so do the finished choice and the write board.
    QTest::newRow("finished rush answer") << 6 << 3 << "detail";
    QTest::newRow("finished random pick") << 5 << 3 << "detail";
    QTest::newRow("running rush answer") << 6 << 1 << "QuestionRandomWidgetController";
    QTest::newRow("finished choice") << 1 << 3 << "QuestionHistogramWidgetController";
    QTest::newRow("write board") << 8 << 3 << "QuestionWriteWidgetController";
    QTest::newRow("invalid") << 0 << 3 << "";
}

void TestClassroom::resultWindows() {
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(QString, window);
    SetHDKT(4);
    // The course detail is open (from the in-class panel); closing a result reloads it.
    Classroom()->HavingClassroom();
    // The signal is emitted as the panel's button would do it, which opens the course detail
    // through the manager's own connection.
    emit Classroom()->InClassPanel()->courseDetail();
    QTRY_VERIFY(Classroom()->CourseDetail());
    // Shown, the statistics asked for the summary and the questions once.
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KTGetQueList").size(), 1, kWaitMs);
    QCOMPARE(Requests(m_box, "KTGetCourseInfo").size(), 1);

    Classroom()->ShowKTQuestion(QuestionRecord(type, status), Member("member-1"));
    KRWidgetController* shown = nullptr;
    if (window == "detail") {
        // The result window and the detail are exclusive here: one call fills one of the two
        // slots.
        QVERIFY(!Classroom()->ResultWindow());
        QVERIFY(Classroom()->QuestionDetail());
        QCOMPARE(Classroom()->QuestionDetail()->Question().GetQuestionType(), type);
        shown = Classroom()->QuestionDetail();
    } else if (!window.isEmpty()) {
        QVERIFY(!Classroom()->QuestionDetail());
        QuestionBaseWidgetController* result = Classroom()->ResultWindow();
        QVERIFY(result);
        QCOMPARE(QString(result->metaObject()->className()), window);
        // The member passed to ShowKTQuestion has to reach the window, as its results are shown
        // for that class.
        QCOMPARE(result->Member().GetEduUuid(), QString("member-1"));
        QCOMPARE(result->Question().GetQuestionType(), type);
        QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("HDKTStudentAnswerNotify") >= 1, kWaitMs);
        shown = result;
    } else {
        QVERIFY(!Classroom()->ResultWindow() && !Classroom()->QuestionDetail());
        QVERIFY(shell::LogContains("HDKTLessonQuestionData question type is 0, is invalid"));
        return;
    }
    QVERIFY(shown->Widget()->isVisible());
    // The controller deletes itself after Close, so the raw pointer must not be used any more and
    // the guard tells when it is gone.
    QPointer<KRWidgetController> guard(shown);
    shown->Close();
    QTRY_VERIFY(!guard);
    QVERIFY(!Classroom()->ResultWindow() && !Classroom()->QuestionDetail());
    // Closing it loaded the statistics again.
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KTGetQueList").size(), 2, kWaitMs);
    QCOMPARE(Requests(m_box, "KTGetCourseInfo").size(), 2);
}

void TestClassroom::panelSignals_data() {
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("panelKept");
    QTest::newRow("courseAdd") << "courseAdd" << false;
    QTest::newRow("courseDetail") << "courseDetail" << false;
    // The one signal that leaves the panel open; each of the others closes it.
    QTest::newRow("courseOLCR") << "courseOLCR" << true;
    QTest::newRow("signDetail") << "signDetail" << false;
    QTest::newRow("widgetClosed") << "widgetClosed" << false;
    QTest::newRow("cloudSpace") << "cloudSpace" << false;
    QTest::newRow("memberList") << "memberList" << false;
    QTest::newRow("remotePicture") << "remotePicture" << false;
}

void TestClassroom::panelSignals() {
    QFETCH(QString, signal);
    QFETCH(bool, panelKept);
    Classroom()->HavingClassroom();
    QVERIFY(!Classroom()->InClassPanel());  // no lesson: no panel
    SetHDKT(2);
    Classroom()->HavingClassroom();
    QPointer<HavingClassWidgetController> panel = Classroom()->InClassPanel();
    QVERIFY(panel && panel->Widget()->isVisible());
    QCOMPARE(panel->Widget()->parentWidget(), Home());
    QSignalSpy cloudSpace(Classroom(), &HDKTClassroomManager::cloudSpace);
    QSignalSpy memberList(Classroom(), &HDKTClassroomManager::memberList);
    QSignalSpy remotePicture(Classroom(), &HDKTClassroomManager::remotePicture);
    // Signals can be invoked by name like slots, which lets the table name them as text. A
    // misspelt name makes the call return false and fails the row.
    QVERIFY(QMetaObject::invokeMethod(panel, qPrintable(signal)));
    QTRY_COMPARE(bool(panel), panelKept);
    // Lets openings that were queued behind the signal happen before the windows are looked up.
    QCoreApplication::processEvents();
    if (signal == "courseAdd") QVERIFY(Classroom()->CourseContainer());
    if (signal == "courseDetail") QVERIFY(Classroom()->CourseDetail() && Classroom()->CourseDetail()->Widget()->isVisible());
    if (signal == "courseOLCR") QVERIFY(shell::LogContains("course OLCR"));
    if (signal == "signDetail") QVERIFY(Classroom()->SignInController()->Widget()->isVisible());
    QCOMPARE(cloudSpace.count(), signal == "cloudSpace" ? 1 : 0);
    QCOMPARE(memberList.count(), signal == "memberList" ? 1 : 0);
    QCOMPARE(remotePicture.count(), signal == "remotePicture" ? 1 : 0);
    // The central manager opened its windows for the last three: start the next row afresh.
    if (signal == "cloudSpace" || signal == "remotePicture") m_manager->ResetToLogin();
}

// The online class's window: its course-detail button opens the course detail, its student button
// the sign-in window; either way the window goes.
void TestClassroom::inClassRoomButtons_data() {
    QTest::addColumn<bool>("courseDetail");
    QTest::newRow("course detail") << true;
    QTest::newRow("students") << false;
}

void TestClassroom::inClassRoomButtons() {
    QFETCH(bool, courseDetail);
    Classroom()->ShowOLCRInClass();
    QPointer<OLCRInClassWidgetController> room = Classroom()->InClassController();
    QVERIFY(room);
    QTRY_VERIFY(room->Widget()->isVisible());
    auto* window = qobject_cast<OLCRInClassWidget*>(room->Widget());
    QVERIFY(window);
    (courseDetail ? window->CourseDetailButton() : window->StudentButton())->click();
    if (courseDetail) {
        // The target window is checked first and the room after it, so the teacher is not left
        // with neither.
        QTRY_VERIFY(Classroom()->CourseDetail() && Classroom()->CourseDetail()->Widget()->isVisible());
    } else {
        QTRY_VERIFY(Classroom()->SignInController() && Classroom()->SignInController()->Widget()->isVisible());
    }
    QTRY_VERIFY(!room);
    QVERIFY(!Classroom()->InClassController());
}

void TestClassroom::warnIfClassRunning_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("running");
    // Just a lesson led elsewhere counts as running here; leading it oneself gives neither a toast
    // nor true.
    QTest::newRow("led elsewhere") << 2 << true;
    QTest::newRow("leading") << 1 << false;
    QTest::newRow("none") << 0 << false;
}

void TestClassroom::warnIfClassRunning() {
    QFETCH(int, kind);
    QFETCH(bool, running);
    Data()->UpdateHDKTLessonHeaderData(HeaderRecord(kind));
    ToastRecorder toasts;
    QCOMPARE(HDKTClassroomManager::WarnIfClassRunning(Home()), running);
    QCOMPARE(toasts.texts, running ? QStringList{"#962"} : QStringList());
}

// ---- accessors ----

void TestClassroom::accessors_data() {
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<int>("slaveNumber");
    QTest::addColumn<QString>("classId");
    QTest::addColumn<QString>("foundClass");
    // Slave classes are numbered from 1 in the order of the room's list, and 0 means not among
    // them.
    QTest::newRow("first member") << "member-1" << 1 << "class-member-1" << "class-member-1";
    QTest::newRow("second member") << "member-2" << 2 << "class-member-2" << "class-member-2";
    // Ids are compared with their case: MEMBER-1 is not member-1, and neither its class nor its
    // number is found.
    QTest::newRow("case differs") << "MEMBER-1" << 0 << "CLASS-MEMBER-1" << "";
    QTest::newRow("lower case only") << "abc" << 3 << "class-abc" << "class-abc";
    QTest::newRow("upper case") << "ABC" << 0 << "class-ABC" << "";
    // The master's class is found like any other, but the master is not a slave class and so has
    // the number 0.
    QTest::newRow("master") << "master" << 0 << "class-master" << "class-master";
    QTest::newRow("unknown") << "nobody" << 0 << "class-nobody" << "";
    QTest::newRow("empty") << "" << 0 << "" << "";
}

void TestClassroom::accessors() {
    QFETCH(QString, uuid);
    QFETCH(int, slaveNumber);
    QFETCH(QString, classId);
    QFETCH(QString, foundClass);
    QJsonObject room = BoxClassroom::MakeRoom(kTeacher, 2);
    // A copy of the first slave class with a new id and class list, so that the other fields stay
    // plausible.
    QJsonObject abc = room.value("SlaveClasses").toArray().at(0).toObject();
    abc.insert("EduUuid", "abc");
    abc.insert("ClassList", QJsonArray{QJsonObject{{"ClassId", "class-abc"}}});
    // JSON arrays are copied on reading, so the longer lists have to be inserted into the room
    // again below. The class goes into both lists: one gives the number, the other the member.
    QJsonArray slaves = room.value("SlaveClasses").toArray();
    slaves.append(abc);
    QJsonArray members = room.value("MemberList").toArray();
    members.append(abc);
    room.insert("SlaveClasses", slaves);
    room.insert("MemberList", members);
    m_classroom->SetRoom(room);
    NotificationWatcher watcher({"NOTIFY_OLCR_MEMBER_LIST_UPDATE"});
    Classroom()->LoadCourseInClass();
    // The accessors read the room that the manager has stored, so the case waits for the
    // notification that the new list is in.
    QTRY_COMPARE_WITH_TIMEOUT(watcher.names.size(), 1, kWaitMs);

    HDKTClassroomManager* c = Classroom();
    OLCRAttendClass member = c->FindMemberByClassId(classId);
    QCOMPARE(member.GetEduUuid(), foundClass.isEmpty() ? QString() : uuid);
    // With no member found, one is made from the id alone, to show that both lookups also cope
    // with a class that is not in the room.
    if (foundClass.isEmpty()) member = Member(uuid);
    QCOMPARE(c->SlaveClassNumber(member), slaveNumber);
    QCOMPARE(c->FindClassById(member, classId).GetClassId(), foundClass);
    QCOMPARE(c->GetMyClassroom().GetEduUuid(), QString("master"));
    // The central manager's forwarders return the same.
    QCOMPARE(m_manager->SlaveClassNumber(member), slaveNumber);
    // The central manager takes the class id first and the member second, the reverse of the
    // classroom manager.
    QCOMPARE(m_manager->FindClassById(classId, member).GetClassId(), foundClass);
    QCOMPARE(m_manager->FindMemberByClassId(classId), c->FindMemberByClassId(classId));
    QCOMPARE(m_manager->GetMyClassroom(), c->GetMyClassroom());
    // The master, member-1, member-2 and the added abc make four.
    QCOMPARE(m_manager->GetOLCRRoom().GetMemberList().size(), 4);
    QCOMPARE(m_manager->GetClassStatusData().GetStatus(), 0);
}

// The home window's menu reaches the classroom manager's ShowQuestion.
void TestClassroom::menuReachesShowQuestion() {
    SetHDKT(4);
    m_box->ClearRequestLog();
    ActivitySelectWidget* menu = Home()->ActivityMenu();
    // Any spot inside the home window serves as the anchor; the menu just has to be open for its
    // button to be clicked.
    menu->Popup(QRect(Home()->mapToGlobal(QPoint(10, 10)), QSize(10, 10)), Home()->geometry(), 0);
    QTRY_VERIFY(menu->isVisible());
    menu->findChild<QPushButton*>("truefalse-btn")->click();
    QTRY_VERIFY(!menu->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTStartQuestion").size(), 1, kWaitMs);
    // The true or false button sends id 3, and the menu's ids are used unchanged as question
    // types.
    QCOMPARE(Requests(m_box, "HDKTStartQuestion").first().value("Data").toObject().value("QuestionType").toInt(), 3);
}

QTEST_MAIN(TestClassroom)
#include "tst_classroom.moc"
