// The school platform's classroom against a simulated box: the platform status and the windows it
// keeps, the answers of the platform requests, the login and its saved accounts, the end of a lesson.
#include <QtTest>

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "../classroom/ClassroomFixture.h"
#include "BoxSchoolPlatform.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "KLClassroomManager.h"
#include "KLLessonSelectWidget.h"
#include "KLLoginWidget.h"
#include "KRLocalization.h"
#include "KLRoomSelectWidget.h"
#include "KRInput.h"
#include "KRMessageBox.h"
#include "LocalSettings.h"
#include "OVManager.h"
#include "SQLManager.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "TestNet.h"

using namespace classroom;

namespace {
// Slot 12 is used again for the box's address in initTestCase. The same port goes into the test
// environment and into the box's options, because the box is found by discovery and both ends have
// to use one port.
const quint16 kDiscoveryPort = testnet::Port(12);
// Upper bound for waits on an answer or a push, in milliseconds. The polling macros return as soon
// as their condition holds, so a passing run does not spend this time.
constexpr int kWaitMs = 15000;
// Distinctive on purpose: passwordNeverInClear searches whole files and logs for these bytes, and
// a short or common word could turn up there by chance.
const QString kSecret = QStringLiteral("platform-Secret-7731");

// These three ask the shared manager again on each call, so a test does not hold on to an object
// across a window change or a login.
DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }
KLClassroomManager* KL() { return OVManager::ShareInstance()->KLManager(); }
SQLManager* Store() { return OVManager::ShareInstance()->GetSQLManager(); }

// Presses the first button with the given role, so tests depend neither on texts nor on positions.
// It returns right after the click, since the click may close the box and the button list is then
// stale. The box must not be null. QFAIL leaves this helper only; the calling test is marked
// failed but runs on.
void ClickRole(KRMessageBox* box, QMessageBox::ButtonRole role) {
    for (QAbstractButton* b : box->buttons()) {
        if (box->buttonRole(b) == role) {
            b->click();
            return;
        }
    }
    QFAIL("no button of that role");
}

// Builds an account in memory only; nothing is stored until it goes through SaveKLLoginAccount.
KLLoginAccount Account(const QString& name, const QString& password, bool remember) {
    KLLoginAccount a;
    a.SetName(name);
    a.SetPassword(password);
    a.SetRemberFlag(remember);
    return a;
}

// Joins the raw bytes of the matching files in the folder and its subfolders, so that one
// contains() covers them together. A file that cannot be opened adds nothing, so a caller that
// looks for absence should first check that the result is not empty.
QByteArray FilesUnder(const QString& root, const QString& nameFilter) {
    QByteArray all;
    QDirIterator it(root, {nameFilter}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) all += f.readAll();
    }
    return all;
}
}  // namespace

// Runs the classroom manager of the real application against one simulated box that lives for the
// whole run. Qt Test calls the private slots in the order of declaration, each _data slot fills
// the table of its test, and init and cleanup surround each row. Manager, box, connection and
// account store are shared by all tests, so whatever a test changes has to be undone in cleanup or
// set afresh in init.
class TestSchoolPlatform : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void statusReachesDataCenter();
    void statusKeepsOnlyItsWindow_data();
    void statusKeepsOnlyItsWindow();
    void statusOpensNoWindow();
    void resumeStartsTheStep_data();
    void resumeStartsTheStep();

    void refusedAnswers_data();
    void refusedAnswers();
    void departmentsOpenRoomsAndAskFirstRooms();
    void roomsRefillWithoutReopening();
    void bindGoesOnFromHomeOnly_data();
    void bindGoesOnFromHomeOnly();
    void detailOpensAndIsShownOnBox();
    void answersThatChangeNothing();

    void loginRefusedSavesNothing();
    void returnSendsOneLogin_data();
    void returnSendsOneLogin();
    void loginContinues_data();
    void loginContinues();
    void reloginFlagLastsUntilNextShow();

    void willEndToastsOrReplacesBox();
    void endingALesson_data();
    void endingALesson();
    void rejectingDetailHidesItOnBox();
    void enteringALessonSendsAndCloses();
    void confirmingARoomBindsIt();
    void logoutButtonsKeepTheirDialog();

    void loginDialogInput();
    void loginDialogSavedAccounts();
    void savedAccountsLatestFirst();
    void removeButtonDeletesAccount();
    void passwordNeverInClear();
    void unrememberedLoginKeepsNoPassword();

private:
    // Returns a result instead of using the check macros, so that the caller wraps it in QVERIFY
    // and it is the test itself that stops on failure.
    bool StatusTo(int status);
    // Being void, it can use the check macros, but a failed check there returns from OpenAll and
    // not from the test that called it.
    void OpenAll();
    bool LoggedIn() const { return ConnectManager::ShareInstance()->IsLoggedIn(); }

    OVManager* m_manager = nullptr;
    // A child of the test object, yet deleted by hand in cleanupTestCase; a deleted QObject leaves
    // its parent's list, so it is not deleted twice.
    BoxSimulator* m_box = nullptr;
    // Obtained from m_box and never deleted here; not to be used once the box is gone.
    BoxSchoolPlatform* m_platform = nullptr;
    // Tests run it before they check that a request or a window is absent, because such a check
    // would pass trivially if made at once.
    RoundTrip m_trip;
};

// The order counts: environment first, then the manager and its settings, then its start, and the
// box last. If a check fails here, Qt Test runs none of the tests but still calls cleanupTestCase.
void TestSchoolPlatform::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_school_platform"), kDiscoveryPort);
    m_manager = OVManager::ShareInstance();
    m_manager->GetSettings()->SetSilenceTimeout(1500);
    m_manager->GetSettings()->SetHeartbeatInterval(300);
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    m_box = new BoxSimulator(shell::BoxOptions(testnet::Address(12), kDiscoveryPort), this);
    QVERIFY(m_box->Start());
    m_platform = BoxSchoolPlatform::Of(m_box);
    QVERIFY(m_platform);
    // init logs in through the window to the discovered device, so the box has to be found, with
    // its hardware id known, before the first test.
    QTRY_VERIFY_WITH_TIMEOUT(!shell::FoundDevice(m_box).GetHWId().isEmpty(), 20000);
}

// If initTestCase stopped before the box was made, the pointer is still null and the delete does
// nothing.
void TestSchoolPlatform::cleanupTestCase() { delete m_box; }

// Gives each test the same start: logged in, subscribed, coming from home, with an empty request
// log and no refusals left over.
void TestSchoolPlatform::init() {
    if (!LoggedIn()) {
        shell::LoginThroughWindow(m_manager, m_box, false);
        // A failed check inside the login helper returns from the helper only; without this line
        // the test would go on without a connection.
        QVERIFY(!QTest::currentTestFailed());
    }
    // A status pushed before the client has subscribed would be lost and StatusTo would wait until
    // its limit. Asking for exactly one subscriber also notices a second subscription left by an
    // earlier login.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("KLClassStatusNotify") == 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("KLClassWillEndNotify") == 1, kWaitMs);
    // bindGoesOnFromHomeOnly and loginContinues change this value, which decides what follows a
    // login or a bound room.
    KL()->SetFromSettings(KLClassroomManager::kFromHome);
    // Closing a lesson detail in cleanup sends one more request to the box. The round trip comes
    // before the log is cleared, so that such late requests do not count for the next test.
    QVERIFY(m_trip.Run());
    m_box->ClearRequestLog();
    m_box->ClearRefusals();
}

// Back to no platform class: every window closed, the box unbound.
void TestSchoolPlatform::cleanup() {
    // Tests replace single answers through SetHandler, for example for KLLogin or KLLogout; the
    // platform's own handlers go back in before anything else is done with the box.
    m_platform->InstallHandlers();
    m_platform->SetBoundRoom(QString());
    QVERIFY(StatusTo(0));
    // Status 0 closes none of these windows, as the "0" row of statusKeepsOnlyItsWindow shows, so
    // they are rejected one by one. The casts give the four dialog classes and the plain box one
    // common type for the list. The end confirmation is not listed because the status push has
    // already closed it.
    for (KRMessageBox* box : {static_cast<KRMessageBox*>(KL()->LoginWidget()), static_cast<KRMessageBox*>(KL()->RoomWidget()),
                              static_cast<KRMessageBox*>(KL()->LessonWidget()),
                              static_cast<KRMessageBox*>(KL()->DetailWidget()), KL()->WillEndBox()}) {
        if (box) box->reject();
    }
    QTRY_VERIFY(!KL()->LoginWidget() && !KL()->RoomWidget() && !KL()->LessonWidget() && !KL()->DetailWidget());
    for (const KLLoginAccount& a : Store()->GetKLLoginAccounts()) Store()->DelKLLoginAccount(a);
    KL()->ShowLoginWidget(false);  // the relogin flag back to false
    // The dialog was shown only to reset the flag. Left open, it would break the next test that
    // expects no window, such as statusOpensNoWindow.
    KL()->LoginWidget()->reject();
    QTRY_VERIFY(!KL()->LoginWidget());
}

// The box pushes the status; true once the data centre has it.
bool TestSchoolPlatform::StatusTo(int status) {
    // The watcher exists before the push, so the notification cannot slip by. Both conditions are
    // needed: when the status is 0 and 0 is pushed again, comparing the value alone would succeed
    // before the push has arrived.
    NotificationWatcher watcher({QStringLiteral("KOLTA classroom status changed")});
    m_platform->SetStatus(status);
    return QTest::qWaitFor([&] { return !watcher.names.isEmpty() && Data()->GetKLStatus().GetStatus() == status; },
                           kWaitMs);
}

// Every step's window open at once (no status moves in between).
void TestSchoolPlatform::OpenAll() {
    m_platform->SetStatus(BoxSchoolPlatform::kLessons);  // sets the status of the running lesson below
    QVERIFY(StatusTo(0));
    m_box->SetState("klstatus", {}, false);
    // The four steps are started without waiting in between; their answers come through the event
    // loop, and the single wait at the end covers them all.
    KL()->ShowLoginWidget(false);
    KL()->LoadDepartments();
    KL()->LoadLessonList();
    // A running lesson for the detail answer, without a status push.
    m_box->SetHandler("KLLessonDetailGet", [](const QJsonObject&) {
        // The numbers are start and end in seconds, here a lesson of 600 seconds, and true marks
        // it as running.
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"LessonInfo", BoxSchoolPlatform::Lesson("lesson-1", "Maths", 0, 600, true)}}};
    });
    KL()->LoadLessonDetail();
    QTRY_VERIFY_WITH_TIMEOUT(KL()->LoginWidget() && KL()->RoomWidget() && KL()->LessonWidget() && KL()->DetailWidget(),
                             kWaitMs);
}

// ---- status ----

void TestSchoolPlatform::statusReachesDataCenter() {
    // The room is bound before the status goes out, so that the one push carries both; the room id
    // is compared right after it without another wait.
    m_platform->SetBoundRoom(QStringLiteral("room-7"));
    QVERIFY(StatusTo(3));
    QCOMPARE(Data()->GetKLStatus().GetRoomId(), QStringLiteral("room-7"));
}

// Each row names the windows that survive when all four are open. Statuses 1 and 5 both keep the
// login; 6 and 7 close nothing but show a toast; 0 and the unknown 42 do neither.
void TestSchoolPlatform::statusKeepsOnlyItsWindow_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("kept");  // l login, r room, s lesson list, d detail
    QTest::addColumn<QString>("toast");
    QTest::newRow("1") << 1 << "l" << "";
    QTest::newRow("5") << 5 << "l" << "";
    QTest::newRow("2") << 2 << "r" << "";
    QTest::newRow("3") << 3 << "s" << "";
    QTest::newRow("4") << 4 << "d" << "";
    QTest::newRow("6") << 6 << "lrsd" << "#1363";
    QTest::newRow("7") << 7 << "lrsd" << "#1364";
    QTest::newRow("0") << 0 << "lrsd" << "";
    QTest::newRow("unknown") << 42 << "lrsd" << "";
}

void TestSchoolPlatform::statusKeepsOnlyItsWindow() {
    QFETCH(int, status);
    QFETCH(QString, kept);
    QFETCH(QString, toast);
    OpenAll();
    // An end-of-lesson confirmation goes with every change.
    QPointer<KLLessonDetailWidget> detail = KL()->DetailWidget();
    // Accepting the detail asks to end the lesson: the detail closes and the confirmation opens.
    // The detail is therefore loaded again below, so that all four windows and the confirmation
    // are there when the status changes.
    ClickRole(detail, QMessageBox::AcceptRole);
    QTRY_VERIFY(KL()->EndConfirmBox());
    QPointer<KRMessageBox> confirm = KL()->EndConfirmBox();
    KL()->LoadLessonDetail();
    QTRY_VERIFY_WITH_TIMEOUT(KL()->DetailWidget(), kWaitMs);
    // Created after the preparation, so that only toasts caused by the status under test are
    // recorded.
    ToastRecorder toasts;
    QVERIFY(StatusTo(status));
    // Plain comparisons without waiting: the windows must already be gone when StatusTo returns.
    // For status 2, for example, only the room window may be left.
    QCOMPARE(bool(KL()->LoginWidget()), kept.contains('l'));
    QCOMPARE(bool(KL()->RoomWidget()), kept.contains('r'));
    QCOMPARE(bool(KL()->LessonWidget()), kept.contains('s'));
    QCOMPARE(bool(KL()->DetailWidget()), kept.contains('d'));
    // The QPointer turns null when the box is destroyed, so this asks for more than a hidden box;
    // the next line checks that the manager has let go of it too.
    QVERIFY(confirm.isNull());
    QVERIFY(!KL()->EndConfirmBox());
    QCOMPARE(toasts.texts, toast.isEmpty() ? QStringList() : QStringList{toast});
}

void TestSchoolPlatform::statusOpensNoWindow() {
    // A status push may close windows but must not open one; opening is left to ResumeKLClassroom,
    // tested next. One loop instead of rows, so the failure message has to name the status itself.
    for (int status : {1, 2, 3, 4, 5, 6, 7, 0}) {
        QVERIFY(StatusTo(status));
        QVERIFY(m_trip.Run());
        QVERIFY2(!KL()->LoginWidget() && !KL()->RoomWidget() && !KL()->LessonWidget() && !KL()->DetailWidget(),
                 qPrintable(QString::number(status)));
    }
}

// An empty request means that none of the listed platform requests may be sent, and an empty
// window that none may open, as for status 6.
void TestSchoolPlatform::resumeStartsTheStep_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("window");
    QTest::newRow("1") << 1 << "" << "login";
    QTest::newRow("5") << 5 << "" << "login";
    QTest::newRow("2") << 2 << "KLDeptsGet" << "room";
    QTest::newRow("3") << 3 << "KLLessonListGet" << "lessons";
    QTest::newRow("4") << 4 << "KLLessonDetailGet" << "detail";
    QTest::newRow("6") << 6 << "" << "";
}

void TestSchoolPlatform::resumeStartsTheStep() {
    QFETCH(int, status);
    QFETCH(QString, request);
    QFETCH(QString, window);
    m_platform->SetBoundRoom(QStringLiteral("room-5"));
    if (status == 4) m_box->SetHandler("KLLessonDetailGet", [](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"LessonInfo", BoxSchoolPlatform::Lesson("l", "L", 0, 60, true)}}};
    });
    QVERIFY(StatusTo(status));
    // Cleared between the push and the resume, so that the log shows what the resume alone has
    // sent.
    m_box->ClearRequestLog();
    m_manager->ResumeKLClassroom();
    QVERIFY(m_trip.Run(3));
    const QStringList platform{"KLDeptsGet", "KLLessonListGet", "KLLessonDetailGet", "KLLogin"};
    // Sent looks only at the names in the list. Follow-ups are left out of it on purpose: the
    // departments lead to a KLRoomListGet and an opened detail to a KLShowLessonDetail, and either
    // would spoil the exact comparison.
    QCOMPARE(Sent(m_box, platform), request.isEmpty() ? QStringList() : QStringList{request});
    if (request == "KLLessonListGet") QCOMPARE(Requests(m_box, request).at(0).value("RoomId").toString(), QStringLiteral("room-5"));
    QCOMPARE(bool(KL()->LoginWidget()), window == "login");
    // The platform's login says it is the platform's, not the cloud's.
    if (KL()->LoginWidget()) {
        // Compares with the localized texts themselves, since the login dialogs of platform and
        // cloud differ here in their title.
        QCOMPARE(KL()->LoginWidget()->title(), KRLocalization::ShareInstance()->krString(91653));
        QVERIFY(KL()->LoginWidget()->title() != KRLocalization::ShareInstance()->krString(902));
    }
    QCOMPARE(bool(KL()->RoomWidget()), window == "room");
    QCOMPARE(bool(KL()->LessonWidget()), window == "lessons");
    QCOMPARE(bool(KL()->DetailWidget()), window == "detail");
}

// ---- answers ----

void TestSchoolPlatform::refusedAnswers_data() {
    QTest::addColumn<QString>("api");
    QTest::addColumn<bool>("tokenInvalid");
    // Three requests, each refused once with an invalid token and once with a plain code, make six
    // rows.
    for (const char* api : {"KLDeptsGet", "KLLessonListGet", "KLLessonDetailGet"}) {
        QTest::newRow(QByteArray(api) + " token") << api << true;
        QTest::newRow(QByteArray(api) + " code") << api << false;
    }
}

void TestSchoolPlatform::refusedAnswers() {
    QFETCH(QString, api);
    QFETCH(bool, tokenInvalid);
    // Code and message are the same in both variants; only the TokenInvalid field differs. The
    // message must appear as one toast either way, but the login opens only with the field set.
    m_box->RefuseRequest(api, 7, QStringLiteral("platform says no"),
                         tokenInvalid ? QJsonObject{{"TokenInvalid", true}} : QJsonObject());
    ToastRecorder toasts;
    if (api == "KLDeptsGet") KL()->LoadDepartments();
    if (api == "KLLessonListGet") KL()->LoadLessonList();
    if (api == "KLLessonDetailGet") KL()->LoadLessonDetail();
    QVERIFY(m_trip.Run());
    QCOMPARE(toasts.texts, QStringList{QStringLiteral("platform says no")});
    QCOMPARE(bool(KL()->LoginWidget()), tokenInvalid);
    QVERIFY(!KL()->RoomWidget() && !KL()->LessonWidget() && !KL()->DetailWidget());
}

// No department is clicked here: the window has to ask for the rooms of the first one, "school",
// by itself, and that answer fills two rows.
void TestSchoolPlatform::departmentsOpenRoomsAndAskFirstRooms() {
    KL()->LoadDepartments();
    QTRY_VERIFY_WITH_TIMEOUT(KL()->RoomWidget() && KL()->RoomWidget()->isVisible(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "KLRoomListGet").isEmpty(), kWaitMs);
    QCOMPARE(Requests(m_box, "KLRoomListGet").at(0).value("DeptId").toString(), QStringLiteral("school"));
    QTRY_COMPARE_WITH_TIMEOUT(KL()->RoomWidget()->RoomList()->model()->rowCount(), 2, kWaitMs);
}

void TestSchoolPlatform::roomsRefillWithoutReopening() {
    KL()->LoadDepartments();
    QTRY_VERIFY_WITH_TIMEOUT(KL()->RoomWidget() && KL()->RoomWidget()->RoomList()->model()->rowCount() == 2, kWaitMs);
    KRMessageBox* window = KL()->RoomWidget();
    // The spy counts closings, in spite of its name. Zero at the end, with the window still
    // visible, shows that the new rooms went into the same dialog.
    QSignalSpy shown(window, &KRMessageBox::finished);
    m_platform->SetRooms("annex", QJsonArray{QJsonObject{{"RoomId", "x"}, {"RoomName", "X"}, {"RoomType", 1}}});
    // The lambda is called on the spot, just to build a department with an id inside the emit. Its
    // one room brings the list from two rows to one.
    emit KL()->RoomWidget()->chooseDept([] {
        KLDeptInfo d;
        d.SetID("annex");
        return d;
    }());
    QTRY_COMPARE_WITH_TIMEOUT(KL()->RoomWidget()->RoomList()->model()->rowCount(), 1, kWaitMs);
    QCOMPARE(shown.count(), 0);
    QVERIFY(KL()->RoomWidget()->isVisible());
}

void TestSchoolPlatform::bindGoesOnFromHomeOnly_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("asksLessons");
    QTest::newRow("home") << int(KLClassroomManager::kFromHome) << true;
    QTest::newRow("settings") << int(KLClassroomManager::kFromSettings) << false;
}

// Binding is sent in both cases. Coming from home the flow goes on to the lesson list, coming from
// the settings it ends there.
void TestSchoolPlatform::bindGoesOnFromHomeOnly() {
    QFETCH(int, from);
    QFETCH(bool, asksLessons);
    KL()->SetFromSettings(from);
    KL()->LoadDepartments();
    QTRY_VERIFY_WITH_TIMEOUT(KL()->RoomWidget(), kWaitMs);
    KLRoomInfo room;
    room.SetRoomId("school-1");
    emit KL()->RoomWidget()->chooseRoom(room);
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "KLBindRoom").isEmpty(), kWaitMs);
    // Needed for the settings row, where the lesson request and its window must stay away; without
    // the round trip the check would be made before they could appear.
    QVERIFY(m_trip.Run(3));
    QCOMPARE(Requests(m_box, "KLBindRoom").at(0).value("RoomId").toString(), QStringLiteral("school-1"));
    QCOMPARE(!Requests(m_box, "KLLessonListGet").isEmpty(), asksLessons);
    QCOMPARE(bool(KL()->LessonWidget()), asksLessons);
}

void TestSchoolPlatform::detailOpensAndIsShownOnBox() {
    m_box->SetHandler("KLLessonDetailGet", [](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"LessonInfo", BoxSchoolPlatform::Lesson("l", "Art", 0, 60, true)}}};
    });
    KL()->LoadLessonDetail();
    QTRY_VERIFY_WITH_TIMEOUT(KL()->DetailWidget() && KL()->DetailWidget()->isVisible(), kWaitMs);
    QCOMPARE(KL()->DetailWidget()->NameLabel()->text(), QStringLiteral("Art"));
    // Opening the detail also tells the box to show it: Operate 1 shows, and Operate 2, in
    // rejectingDetailHidesItOnBox, hides it again.
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KLShowLessonDetail").size(), 1, kWaitMs);
    QCOMPARE(Requests(m_box, "KLShowLessonDetail").at(0).value("Operate").toInt(), 1);
}

// Class-operate, logout and show-detail answers, refusals included, leave every window as it is.
void TestSchoolPlatform::answersThatChangeNothing() {
    KL()->LoadDepartments();
    QTRY_VERIFY_WITH_TIMEOUT(KL()->RoomWidget(), kWaitMs);
    m_box->RefuseRequest("KLLogout", 3, "no", {{"TokenInvalid", true}});
    m_box->RefuseRequest("KLShowLessonDetail", 3, "no", {{"TokenInvalid", true}});
    ToastRecorder toasts;
    // For the requests in refusedAnswers an invalid token opens the login and shows a toast. The
    // logout answer carries the same field and must do neither.
    emit KL()->RoomWidget()->onLogout();
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "KLLogout").isEmpty(), kWaitMs);
    QVERIFY(m_trip.Run());
    QVERIFY(KL()->RoomWidget());
    QVERIFY(!KL()->LoginWidget());
    QVERIFY(toasts.texts.isEmpty());
}

// ---- login ----

void TestSchoolPlatform::loginRefusedSavesNothing() {
    KL()->ShowLoginWidget(false);
    m_box->RefuseRequest("KLLogin", 9, "wrong password");
    ToastRecorder toasts;
    emit KL()->LoginWidget()->onApply("teacher", kSecret);
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"wrong password"}, kWaitMs);
    // cleanup empties the store after each test, so an account found here could only come from the
    // refused login. The dialog stays open for another try.
    QVERIFY(Store()->GetKLLoginAccounts().isEmpty());
    QVERIFY(KL()->LoginWidget());
}

// Return (or Enter) in a field of a filled login dialog sends one login, not one more through the
// dialog's default button.
void TestSchoolPlatform::returnSendsOneLogin_data() {
    QTest::addColumn<bool>("inPassword");
    QTest::addColumn<int>("key");
    QTest::newRow("Return in the password") << true << int(Qt::Key_Return);
    QTest::newRow("Enter in the account") << false << int(Qt::Key_Enter);
}

void TestSchoolPlatform::returnSendsOneLogin() {
    QFETCH(bool, inPassword);
    QFETCH(int, key);
    KL()->ShowLoginWidget(false);
    KLLoginWidget* w = KL()->LoginWidget();
    QVERIFY(w);
    // The refusal keeps the dialog open and filled, so a second login through the default button
    // would really be sent and counted.
    m_box->RefuseRequest("KLLogin", 9, "wrong password");
    m_box->ClearRequestLog();
    ToastRecorder toasts;
    w->AccountInput()->lineEdit()->setText("teacher");
    w->PasswordInput()->lineEdit()->setText(kSecret);
    // The default button must be enabled before the key is pressed; a disabled one could not send
    // the extra login this test looks for.
    QTRY_VERIFY(w->button(QMessageBox::Ok)->isEnabled());
    QLineEdit* field = inPassword ? w->PasswordInput()->lineEdit() : w->AccountInput()->lineEdit();
    QTest::keyClick(field, Qt::Key(key));
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"wrong password"}, kWaitMs);
    // The first toast proves only the first login. The round trip gives a second one time to reach
    // the box before the requests are counted.
    QVERIFY(m_trip.Run());
    QCOMPARE(Requests(m_box, "KLLogin").size(), 1);
    QCOMPARE(toasts.texts, QStringList{"wrong password"});
}

// Only one of the four combinations skips the departments: from home with a room already bound.
// From the settings the user is to choose a room, bound or not.
void TestSchoolPlatform::loginContinues_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("next");
    QTest::newRow("home, no room") << 0 << false << "KLDeptsGet";
    QTest::newRow("home, room bound") << 0 << true << "KLLessonListGet";
    QTest::newRow("settings, no room") << 1 << false << "KLDeptsGet";
    QTest::newRow("settings, room bound") << 1 << true << "KLDeptsGet";
}

void TestSchoolPlatform::loginContinues() {
    QFETCH(int, from);
    QFETCH(bool, bound);
    QFETCH(QString, next);
    m_platform->SetBoundRoom(bound ? QStringLiteral("room-1") : QString());
    KL()->SetFromSettings(from);
    KL()->ShowLoginWidget(false);
    KL()->LoginWidget()->findChild<QCheckBox*>("remember-password-checkbox")->setChecked(true);
    emit KL()->LoginWidget()->onApply("teacher", kSecret);
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, next).isEmpty(), kWaitMs);
    QVERIFY(m_trip.Run());
    // The exact list checks order and number: one login, then one request of the expected kind and
    // not the other.
    QCOMPARE(Sent(m_box, {"KLLogin", "KLDeptsGet", "KLLessonListGet"}), (QStringList{"KLLogin", next}));
    const QList<KLLoginAccount> saved = Store()->GetKLLoginAccounts();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.at(0).GetName(), QStringLiteral("teacher"));
    // The store hands back the readable password; that it is not readable in the files is checked
    // in passwordNeverInClear.
    QCOMPARE(saved.at(0).GetPassword(), kSecret);
    QVERIFY(saved.at(0).GetRemberFlag());
    // The status the login moved to closed the login window.
    QVERIFY(!KL()->LoginWidget());
}

// After an expired login, the next login from home resumes the step of the status as it stands,
// until a plain ShowLoginWidget(false) clears the flag.
void TestSchoolPlatform::reloginFlagLastsUntilNextShow() {
    // A box whose login does not move the status: the flow goes on from the status (4: the detail).
    QVERIFY(StatusTo(4));
    // RoomBound false makes the two paths distinguishable: an ordinary login would go on to the
    // departments, a relogin follows status 4 to the lesson detail.
    m_box->SetHandler("KLLogin", [](const QJsonObject&) { return BoxSimulator::Reply{0, QString(), {{"RoomBound", false}}}; });
    m_box->SetHandler("KLLessonDetailGet", [](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"LessonInfo", BoxSchoolPlatform::Lesson("l", "L", 0, 60, true)}}};
    });
    // The expired token on the lesson list is what opens the login as a relogin.
    m_box->RefuseRequest("KLLessonListGet", 5, "expired", {{"TokenInvalid", true}});
    KL()->LoadLessonList();
    QTRY_VERIFY_WITH_TIMEOUT(KL()->LoginWidget(), kWaitMs);
    m_box->ClearRequestLog();
    emit KL()->LoginWidget()->onApply("teacher", kSecret);
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "KLLessonDetailGet").isEmpty(), kWaitMs);
    QVERIFY(Requests(m_box, "KLDeptsGet").isEmpty());
    // Still a relogin: a second login resumes again.
    m_box->ClearRequestLog();
    // The status has not moved, so the same login window is still open and can apply once more.
    emit KL()->LoginWidget()->onApply("teacher", kSecret);
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "KLLessonDetailGet").isEmpty(), kWaitMs);
    // A plain show clears it: not bound, so the departments.
    KL()->ShowLoginWidget(false);
    // Cleared before the login is applied, so that the detail requests of the two earlier logins
    // do not count against the last check.
    m_box->ClearRequestLog();
    emit KL()->LoginWidget()->onApply("teacher", kSecret);
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "KLDeptsGet").isEmpty(), kWaitMs);
    QVERIFY(Requests(m_box, "KLLessonDetailGet").isEmpty());
}

// ---- will end and the end of a lesson ----

void TestSchoolPlatform::willEndToastsOrReplacesBox() {
    // A push with 0 opens a box, one with time left, here 120, only a toast. The toast must leave
    // the open box alone, while another 0 replaces it.
    ToastRecorder toasts;
    m_platform->PushWillEnd(0);
    QTRY_VERIFY_WITH_TIMEOUT(KL()->WillEndBox(), kWaitMs);
    QCOMPARE(KL()->WillEndBox()->message(), QStringLiteral("#1361"));
    QPointer<KRMessageBox> first = KL()->WillEndBox();
    m_platform->PushWillEnd(120);
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"#1362"}, kWaitMs);
    QVERIFY(!first.isNull());
    m_platform->PushWillEnd(0);
    // WillEndBox is set both before and after the replacement, so the test first waits for the old
    // box to be destroyed and then looks at the new one.
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), kWaitMs);
    QVERIFY(KL()->WillEndBox());
    QCOMPARE(KL()->WillEndBox()->message(), QStringLiteral("#1361"));
}

void TestSchoolPlatform::endingALesson_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

// The detail closes as soon as its button is pressed, before the confirmation is answered.
// Cancelling sends nothing and does not bring the detail back.
void TestSchoolPlatform::endingALesson() {
    QFETCH(bool, accept);
    m_box->SetHandler("KLLessonDetailGet", [](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"LessonInfo", BoxSchoolPlatform::Lesson("lesson-9", "L", 0, 60, true)}}};
    });
    KL()->LoadLessonDetail();
    QTRY_VERIFY_WITH_TIMEOUT(KL()->DetailWidget(), kWaitMs);
    // Opening the detail sends its own KLShowLessonDetail. It has to be in the log before the log
    // is cleared, or it would turn up among the requests of the ending.
    QVERIFY(m_trip.Run());
    m_box->ClearRequestLog();
    QPointer<KLLessonDetailWidget> detail = KL()->DetailWidget();
    ClickRole(detail, QMessageBox::AcceptRole);
    QTRY_VERIFY(detail.isNull());
    QTRY_VERIFY(KL()->EndConfirmBox());
    KRMessageBox* box = KL()->EndConfirmBox();
    QCOMPARE(box->title(), QStringLiteral("#1376"));
    QCOMPARE(box->message(), QStringLiteral("#1377"));
    QPointer<KRMessageBox> watched = box;
    if (accept) box->accept(); else box->reject();
    QTRY_VERIFY(watched.isNull());
    QVERIFY(m_trip.Run());
    if (accept) {
        // The order is part of the check: the box hides the detail first (Operate 2) and then ends
        // the lesson (Operation 2), with the id of the lesson that was shown.
        QCOMPARE(Sent(m_box, {"KLShowLessonDetail", "KLClassOperate"}), (QStringList{"KLShowLessonDetail", "KLClassOperate"}));
        QCOMPARE(Requests(m_box, "KLShowLessonDetail").at(0).value("Operate").toInt(), 2);
        const QJsonObject op = Requests(m_box, "KLClassOperate").at(0);
        QCOMPARE(op.value("Operation").toInt(), 2);
        QCOMPARE(op.value("LessonInfo").toObject().value("LessonId").toString(), QStringLiteral("lesson-9"));
    } else {
        QCOMPARE(Sent(m_box, {"KLShowLessonDetail", "KLClassOperate"}), QStringList());
    }
    QVERIFY(!KL()->DetailWidget());
}

void TestSchoolPlatform::rejectingDetailHidesItOnBox() {
    m_box->SetHandler("KLLessonDetailGet", [](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"LessonInfo", BoxSchoolPlatform::Lesson("l", "L", 0, 60, true)}}};
    });
    KL()->LoadLessonDetail();
    // Waits for the show request too, so that it is entry 0 of the log and the hide request is
    // entry 1 below.
    QTRY_VERIFY_WITH_TIMEOUT(KL()->DetailWidget() && Requests(m_box, "KLShowLessonDetail").size() == 1, kWaitMs);
    KL()->DetailWidget()->reject();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KLShowLessonDetail").size(), 2, kWaitMs);
    QCOMPARE(Requests(m_box, "KLShowLessonDetail").at(1).value("Operate").toInt(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_platform->DetailShown(), 2, kWaitMs);
    QVERIFY(!KL()->DetailWidget());
}

void TestSchoolPlatform::enteringALessonSendsAndCloses() {
    m_platform->SetBoundRoom("room-1");
    KL()->LoadLessonList();
    QTRY_VERIFY_WITH_TIMEOUT(KL()->LessonWidget(), kWaitMs);
    KLLessonInfo lesson;
    lesson.SetLessonId("lesson-1");
    // Entering is Operation 1, the counterpart of the 2 that ends a lesson. The list closes at
    // once, and the box then moves the status to 4, the running lesson.
    emit KL()->LessonWidget()->enterCourse(lesson);
    QTRY_VERIFY(!KL()->LessonWidget());
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "KLClassOperate").isEmpty(), kWaitMs);
    QCOMPARE(Requests(m_box, "KLClassOperate").at(0).value("Operation").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetKLStatus().GetStatus(), 4, kWaitMs);
}

void TestSchoolPlatform::confirmingARoomBindsIt() {
    KL()->LoadDepartments();
    QTRY_VERIFY_WITH_TIMEOUT(KL()->RoomWidget() && KL()->RoomWidget()->RoomList()->model()->rowCount() == 2, kWaitMs);
    KLRoomSelectWidget* rooms = KL()->RoomWidget();
    // The click below needs real row positions, which the list has only once the window is shown
    // and laid out.
    rooms->show();
    QListView* list = rooms->RoomList();
    // Row 1 is the second room, so "school-2" proves that the clicked room is bound and not simply
    // the first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    QVERIFY(rooms->ConfirmButton()->isEnabled());
    rooms->ConfirmButton()->click();
    QTRY_VERIFY(!KL()->RoomWidget());
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "KLBindRoom").isEmpty(), kWaitMs);
    QCOMPARE(Requests(m_box, "KLBindRoom").at(0).value("RoomId").toString(), QStringLiteral("school-2"));
    QTRY_COMPARE_WITH_TIMEOUT(m_platform->BoundRoom(), QStringLiteral("school-2"), kWaitMs);
}

void TestSchoolPlatform::logoutButtonsKeepTheirDialog() {
    m_platform->SetBoundRoom("room-1");
    KL()->LoadDepartments();
    KL()->LoadLessonList();
    QTRY_VERIFY_WITH_TIMEOUT(KL()->RoomWidget() && KL()->LessonWidget(), kWaitMs);
    m_box->SetHandler("KLLogout", [](const QJsonObject&) { return BoxSimulator::Reply{}; });  // no status move
    // In these two dialogs the accept role belongs to the logout button, whereas in the lesson
    // detail it ends the lesson. Closing is left to the status change, which the handler above
    // holds back.
    ClickRole(KL()->RoomWidget(), QMessageBox::AcceptRole);
    ClickRole(KL()->LessonWidget(), QMessageBox::AcceptRole);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KLLogout").size(), 2, kWaitMs);
    QVERIFY(KL()->RoomWidget() && KL()->LessonWidget());
}

// ---- the login dialog and the saved accounts ----

void TestSchoolPlatform::loginDialogInput() {
    // A dialog of its own, not the manager's, so applying it only emits the signal and sends
    // nothing to the box.
    KLLoginWidget w;
    w.open();
    QPushButton* ok = w.button(QMessageBox::Ok);
    QSignalSpy apply(&w, &KLLoginWidget::onApply);
    ToastRecorder toasts;
    QLineEdit* account = w.AccountInput()->lineEdit();
    QLineEdit* password = w.PasswordInput()->lineEdit();
    account->setText("   ");
    password->setText("pw");
    QCoreApplication::processEvents();
    QVERIFY(!ok->isEnabled());
    // Return reports what is missing even though the button is disabled: an account of blanks
    // gives #909, an empty password #912, and neither applies.
    QTest::keyClick(account, Qt::Key_Return);
    account->setText(" teacher ");
    password->clear();
    QCoreApplication::processEvents();
    QVERIFY(!ok->isEnabled());
    QTest::keyClick(password, Qt::Key_Return);
    QTRY_COMPARE(toasts.texts, (QStringList{"#909", "#912"}));
    QCOMPARE(apply.count(), 0);
    password->setText("  pw ");
    QTRY_VERIFY(ok->isEnabled());
    ok->click();
    // The dialog neither closes nor locks after applying, so a second click applies again, as
    // needed after a refused login.
    ok->click();
    QCOMPARE(apply.count(), 2);
    // The account is trimmed, " teacher " becoming "teacher", but the password keeps its blanks,
    // since they may belong to it.
    QCOMPARE(apply.at(0).at(0).toString(), QStringLiteral("teacher"));
    QCOMPARE(apply.at(0).at(1).toString(), QStringLiteral("  pw "));
    QVERIFY(w.isVisible());
    // No saved account: the list never shows.
    account->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(w.AccountList()->isHidden());
}

void TestSchoolPlatform::loginDialogSavedAccounts() {
    for (const QString name : {"anna", "andrew", "bob", "carl", "dora", "emil", "fay"})
        Store()->SaveKLLoginAccount(Account(name, kSecret, name != QLatin1String("anna")));
    KLLoginWidget w;
    w.show();
    // Seven rows would need 180, so the height stops at the limit of 140 and the list scrolls.
    QCOMPARE(w.AccountList()->model()->rowCount(), 7);
    QCOMPARE(w.AccountList()->height(), 140);  // min(7 x 25 + 5, 140)
    QLineEdit* account = w.AccountInput()->lineEdit();
    account->setFocus();
    QTRY_VERIFY(w.AccountList()->isVisible());
    QTest::keyClicks(account, "an");
    QTRY_COMPARE(w.AccountList()->model()->rowCount(), 2);
    // "an" leaves anna and andrew. Two rows give 2 x 25 = 50, without the extra 5 in the sum for
    // the full list.
    QTRY_COMPARE(w.AccountList()->height(), 50);
    // "anna" was saved without remember: only her name is taken.
    w.PasswordInput()->lineEdit()->setText("typed");
    QCheckBox* remember = w.findChild<QCheckBox*>("remember-password-checkbox");
    // Password and tick are set beforehand, so that the checks below show them being reset rather
    // than never filled.
    remember->setChecked(true);
    QModelIndex anna;
    // Looked up by name, because the list shows the latest account first and not the order of
    // saving.
    for (int r = 0; r < 2; ++r)
        if (w.AccountList()->model()->index(r, 0).data().toString() == "anna") anna = w.AccountList()->model()->index(r, 0);
    QVERIFY(anna.isValid());
    emit w.AccountList()->clicked(anna);
    QCOMPARE(w.AccountInput()->text(), QStringLiteral("anna"));
    QCOMPARE(w.PasswordInput()->text(), QString());
    QVERIFY(!remember->isChecked());
    QVERIFY(w.AccountList()->isHidden());
}

// The dialog lists the latest saved account first, as the cloud login's list does; saving an
// account again, even within one millisecond, brings it to the top.
void TestSchoolPlatform::savedAccountsLatestFirst() {
    // Four saves of three names in a tight loop: the second "first" must update its row and move
    // it to the top, even if the clock has not advanced.
    for (const QString name : {"first", "second", "third", "first"}) Store()->SaveKLLoginAccount(Account(name, kSecret, true));
    KLLoginWidget w;
    QStringList listed;
    for (int r = 0; r < w.AccountList()->model()->rowCount(); ++r)
        listed << w.AccountList()->model()->index(r, 0).data().toString();
    QCOMPARE(listed, QStringList({"first", "third", "second"}));
}

void TestSchoolPlatform::removeButtonDeletesAccount() {
    Store()->SaveKLLoginAccount(Account("gone", kSecret, true));
    Store()->SaveKLLoginAccount(Account("kept", kSecret, true));
    KLLoginWidget w;
    w.show();
    QListView* list = w.AccountList();
    list->show();
    QModelIndex gone;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->index(r, 0).data().toString() == "gone") gone = list->model()->index(r, 0);
    // The delegate paints the remove button, so there is no widget to press; the click goes to the
    // viewport at the place the delegate reports for this row.
    const QRect button = KLNamePwdItemDelegate::ButtonRect(list->visualRect(gone));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
    QTRY_COMPARE(list->model()->rowCount(), 1);
    QCOMPARE(w.AccountInput()->text(), QString());  // removing is not taking
    QCOMPARE(Store()->GetKLLoginAccounts().size(), 1);
    QCOMPARE(Store()->GetKLLoginAccounts().at(0).GetName(), QStringLiteral("kept"));
}

// The remembered password is sealed in the database, redacted in the box's log and in ours, and
// comes back into the dialog.
void TestSchoolPlatform::passwordNeverInClear() {
    // Starts the application's log afresh, so that the search below covers this login.
    shell::ClearLog();
    KL()->ShowLoginWidget(false);
    KL()->LoginWidget()->findChild<QCheckBox*>("remember-password-checkbox")->setChecked(true);
    emit KL()->LoginWidget()->onApply("teacher", kSecret);
    QTRY_VERIFY_WITH_TIMEOUT(!Store()->GetKLLoginAccounts().isEmpty(), kWaitMs);
    const QString root = m_manager->GetSettings()->GetDirectiory(LocalSettings::DataDirectory);
    // Without this check the next one would also pass if the folder were wrong or nothing had been
    // written.
    QVERIFY(!FilesUnder(root, "*").isEmpty());
    QVERIFY(!FilesUnder(root, "*").contains(kSecret.toUtf8()));
    for (const QJsonObject& entry : m_box->RequestLog())
        QVERIFY(!QJsonDocument(entry).toJson().contains(kSecret.toUtf8()));
    QVERIFY(!shell::Log().join('\n').contains(kSecret));
    KLLoginWidget w;
    // cleanup left the store empty, so row 0 is the account just saved. Getting the password back
    // shows that it was sealed and not thrown away.
    emit w.AccountList()->clicked(w.AccountList()->model()->index(0, 0));
    QCOMPARE(w.PasswordInput()->text(), kSecret);
}

// Unticked after ticked: the row keeps the name and loses the password.
void TestSchoolPlatform::unrememberedLoginKeepsNoPassword() {
    KL()->ShowLoginWidget(false);
    QCheckBox* remember = KL()->LoginWidget()->findChild<QCheckBox*>("remember-password-checkbox");
    remember->setChecked(true);
    emit KL()->LoginWidget()->onApply("teacher", kSecret);
    QTRY_VERIFY_WITH_TIMEOUT(!Store()->GetKLLoginAccounts().isEmpty(), kWaitMs);
    // The successful login moved the status on and closed its window; back at 1, the dialog can be
    // shown for a second login.
    QVERIFY(StatusTo(1));
    KL()->ShowLoginWidget(false);
    KL()->LoginWidget()->findChild<QCheckBox*>("remember-password-checkbox")->setChecked(false);
    emit KL()->LoginWidget()->onApply("teacher", kSecret);
    QTRY_VERIFY_WITH_TIMEOUT(!Store()->GetKLLoginAccounts().at(0).GetRemberFlag(), kWaitMs);
    // Still one row: the second login updated the saved account instead of adding another.
    QCOMPARE(Store()->GetKLLoginAccounts().size(), 1);
    QCOMPARE(Store()->GetKLLoginAccounts().at(0).GetPassword(), QString());
    // Not even sealed: the column is empty.
    {
        const QString root = m_manager->GetSettings()->GetDirectiory(LocalSettings::DataDirectory);
        // A named connection of its own leaves the application's connection to the same file
        // untouched. The block ends before removeDatabase because Qt wants no database or query
        // object alive on a connection that is being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
        db.setDatabaseName(QDir(root).filePath("Orvanta.db"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT name, password FROM kl_accounts"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("teacher"));
        // Reads the column directly, because the store would return an empty password either way.
        // An SQL NULL passes as empty too.
        QVERIFY(q.value(1).toByteArray().isEmpty());
        db.close();
    }
    QSqlDatabase::removeDatabase("peek");
    KLLoginWidget w;
    QCOMPARE(w.AccountList()->model()->rowCount(), 1);
    // A new dialog, filled from the store, takes the name and leaves the password empty.
    emit w.AccountList()->clicked(w.AccountList()->model()->index(0, 0));
    QCOMPARE(w.AccountInput()->text(), QStringLiteral("teacher"));
    QCOMPARE(w.PasswordInput()->text(), QString());
}

// Supplies main with an application object and runs the slots. The .moc include after it is needed
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSchoolPlatform)
#include "tst_school_platform.moc"
