// The sign-in, the in-class panel and the end of class against a simulated box: the list and its
// pushes, the counts that reach the window and DataCenter, the requests the windows send, the
// pictures, and the stop of the class.
#include <QtTest>
#include <QHelpEvent>
#include <QToolTip>

#include <QBuffer>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include "FilledPicture.h"
#include "../classroom/ClassroomFixture.h"
#include "BoxClassroom.h"
#include "BoxRoundTrip.h"
#include "BoxSignIn.h"
#include "ClassSegmentWidget.h"
#include "ClassroomItemDelegate.h"
#include "ClassroomItemModel.h"
#include "ConnectManager.h"
#include "CourseDetailWidgetConroller.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "HavingClassInfoWidget.h"
#include "HavingClassSignButton.h"
#include "HavingClassWidgetController.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "KRProgressHUD.h"
#include "KRToast.h"
#include "OLCRFinishClassWidget.h"
#include "OLCRFinishClassWidgetController.h"
#include "OLCRHavingClassWidget.h"
#include "OVManager.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "SignInFixture.h"
#include "SignInItemModel.h"
#include "SignInWidget.h"
#include "SignInWidgetController.h"
#include "TestNet.h"
#include "TextBound.h"

// Runs the program's own manager, controllers and windows against a box simulated in the same
// process. A test sets up a lesson on the box with StartLesson, opens the window under test with
// ShowSignIn or HavingClassroom, acts through the window or through a push from the box, then
// compares models, labels, DataCenter and the box's request log. The manager and the box are
// created once and shared by all tests: init logs in again if the last test left the program
// logged out, and cleanup takes the lesson status back to 0. Box traffic passes through the event
// loop, so most checks wait or follow a round trip.
Q_DECLARE_METATYPE(QList<QJsonObject>)

using namespace classroom;
using namespace signin;

namespace {
// Given both to the program's environment and to the box's options, so that the two meet on the
// same port.
const quint16 kDiscoveryPort = testnet::Port(12);
// An upper bound only: the waiting macros go on as soon as their condition holds, so a generous
// value costs time just when a test fails.
constexpr int kWaitMs = 15000;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

QByteArray Png(Qt::GlobalColor colour) { return test_pictures::Filled(QSize(8, 8), colour); }

// The signed state travels as a number: a fixed nonzero value for a signed-in student and 0 for
// one who is not. Students share one roll unless the caller gives another, so tests tell them
// apart by id.
QJsonObject StudentJson(const QString& id, const QString& classId, bool isSigned, const QString& roll = "2024001") {
    return BoxSignIn::MakeStudent(id, classId, roll, isSigned ? 1700000000000LL : 0);
}

// The model's rows as "id:1" (signed in) or "id:0", in order.
QStringList Rows(const QAbstractItemModel* model) {
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex index = model->index(i, 0);
        out << QStringLiteral("%1:%2").arg(index.data(SignInItemModel::RoleStudentId).toString())
                   .arg(index.data(SignInItemModel::RoleSigned).toBool() ? 1 : 0);
    }
    return out;
}

// Looks the row up afresh on each call, as pushes can add or remove rows. An unknown id gives an
// invalid index, whose data is empty: a picture read from it is null, exactly as for a row without
// a picture, so compare Rows first where that difference matters.
QModelIndex RowOf(const QAbstractItemModel* model, const QString& id) {
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->index(i, 0).data(SignInItemModel::RoleStudentId).toString() == id) return model->index(i, 0);
    }
    return QModelIndex();
}

QStringList SegmentTexts(SignInWidget* screen) {
    QStringList out;
    for (int i = 0; i < screen->ClassSegment()->ButtonCount(); ++i) out << screen->ClassSegment()->ButtonText(i);
    return out;
}

// One entry per member classroom in model order, its id and its signed/total ratio, such as
// "member-1=1/2".
QStringList Ratios(const ClassroomItemModel* model) {
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i) {
        out << model->index(i, 0).data(ClassroomItemModel::RoleUuid).toString() + "=" +
                   model->index(i, 0).data(ClassroomItemModel::RoleRatio).toString();
    }
    return out;
}

// Toasts from now on, each with whether it showed over the expected widget (checked when shown:
// the widget may be gone by the time the test looks).
class ToastsOver : public QObject {
public:
    // A filter on the application object sees the events of every object in the GUI thread, so
    // toasts are caught whichever window creates them.
    explicit ToastsOver(QWidget* expected) : m_expected(expected) { qApp->installEventFilter(this); }
    ~ToastsOver() override { qApp->removeEventFilter(this); }
    QStringList texts;
    QList<bool> overExpected;

protected:
    // Counts a toast at its first Show event only, so one that is hidden and shown again stays a
    // single entry. It returns false each time, so the toast still gets the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* toast = qobject_cast<KRToast*>(watched);
        if (toast && event->type() == QEvent::Show && !m_seen.contains(toast)) {
            m_seen.insert(toast);
            texts << toast->Text();
            overExpected << (m_expected && toast->Target() == m_expected.data());
        }
        return false;
    }

private:
    // Becomes null when the widget is destroyed; a toast shown after that is recorded as not over
    // it.
    QPointer<QWidget> m_expected;
    // The pointers serve as identities only and are never followed, so toasts deleted in the
    // meantime do no harm here.
    QSet<QObject*> m_seen;
};

// A list of one command, ready to compare with the tail of the box's recorded commands. In the
// rows below, flags 1 and 1 enter the lesson, and 0 and 2 ask for the QR code.
QList<QJsonObject> ViewCommand(int operating, int startLesson) {
    return {QJsonObject{{"OperatingFlag", operating}, {"StartLessonFlag", startLesson}}};
}
}  // namespace

// Qt Test runs the private slots in the order they are declared; a slot ending in _data fills the
// table for the test of the same name, which then runs once per row. init and cleanup go around
// every row, not just every test, so each row starts from no lesson.
class TestSignIn : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void onlineListAndPictures();
    void pushes_data();
    void pushes();
    void deviceNumbers();
    void countsOwnLesson_data();
    void countsOwnLesson();
    void countsOnlineFollowEveryPush();
    void listIsBounded();
    void longNamesKeptBounded();
    void viewCommands_data();
    void viewCommands();
    void qrCodeFeedback_data();
    void qrCodeFeedback();
    void panelLoadsAndFollows();
    void panelButtonsReachManager_data();
    void panelButtonsReachManager();
    void endOfClass_data();
    void endOfClass();
    void endOfClassRefusedOrCancelled();

private:
    HDKTClassroomManager* Classroom() const { return m_manager->ClassroomManager(); }
    // Reads the controller from the manager on each call rather than keeping it, as the login and
    // reset replace it. It needs a logged-in program: without one there may be no home controller,
    // which is what init tests for.
    HomeWidget* Home() const { return m_manager->HomeController()->GetHomeWidget(); }
    // The lesson as the box runs it, the classroom manager's windows closed again.
    void StartLesson(int status, const QJsonObject& header, const QJsonObject& room, const QJsonArray& students);
    // A sign-in controller shown as the classroom manager shows it; its list loaded.
    SignInWidgetController* ShowSignIn(int rows);

    OVManager* m_manager = nullptr;
    // Child of this object, yet deleted earlier by cleanupTestCase.
    BoxSimulator* m_box = nullptr;
    BoxClassroom* m_classroom = nullptr;
    BoxSignIn* m_signin = nullptr;
    RoundTrip m_trip;
    // Guarded because the controller can go away during a test, for instance after its window is
    // closed. cleanup deletes whatever is left, and deleting null does nothing.
    QPointer<SignInWidgetController> m_controller;
    // Number of HTTP requests the box had seen when StartLesson finished; a test skips that many
    // to look at its own downloads only.
    int m_httpBefore = 0;
};

// The order matters: the environment is prepared before the manager is first created, and the
// timeouts are set before Run. The last check waits until the program has found the box, since
// every login in init depends on it.
void TestSignIn::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_sign_in"), kDiscoveryPort);
    m_manager = OVManager::ShareInstance();
    // Shortened for the tests. The heartbeat has to stay well below the silence limit: here 1500 /
    // 300 leaves room for five beats before the connection would count as silent.
    m_manager->GetSettings()->SetSilenceTimeout(1500);
    m_manager->GetSettings()->SetHeartbeatInterval(300);
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    BoxSimulator::Options options = shell::BoxOptions(testnet::Address(12), kDiscoveryPort);
    // The picture addresses in onlineListAndPictures spell out this port, so change both together.
    options.httpPort = 9072;
    m_box = new BoxSimulator(options, this);
    QVERIFY(m_box->Start());
    m_classroom = BoxClassroom::Of(m_box);
    m_signin = BoxSignIn::Of(m_box);
    QVERIFY(m_classroom && m_signin);
    QTRY_VERIFY_WITH_TIMEOUT(!shell::FoundDevice(m_box).GetHWId().isEmpty(), 20000);
}

// Deleting the box here also takes it off this object's list of children, so it is not deleted a
// second time with the test object.
void TestSignIn::cleanupTestCase() { delete m_box; }

// Reuses the login of the previous row when it still stands. endOfClass and some rows of
// panelButtonsReachManager leave the program logged out; then the login page is brought up if
// needed and the login is made through its window.
void TestSignIn::init() {
    if (!m_manager->HomeController() || !Data()->GetLoginInfo().IsLoggedIn()) {
        if (!m_manager->LoginController() || ConnectManager::ShareInstance()->IsConnected()) m_manager->ResetToLogin();
        QTRY_VERIFY(!ConnectManager::ShareInstance()->IsConnected());
        shell::LoginThroughWindow(m_manager, m_box, false);
        // A failed check inside the login helper returns from the helper only, so the failure has
        // to be asked for here to stop the row.
        QVERIFY(!QTest::currentTestFailed());
    }
    // The lesson's statuses reach the program once its status subscription stands.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("HDKTClassroomStatusNotify") == 1, kWaitMs);
    // Drops refusals set by an earlier test, so that they cannot answer this one's requests.
    m_box->ClearRefusals();
}

// Back to no lesson, without ending a class (the start-new-lesson flag).
void TestSignIn::cleanup() {
    // The test's own sign-in goes first, before the lesson status changes under it.
    delete m_controller.data();
    if (Data()->GetHDKTStatus() != 0) {
        Classroom()->BeginClassroom(true);
        m_classroom->SetHDKTStatus(0);
        // With a connection the box's notification brings the 0, and waiting for it keeps it from
        // arriving in the next row. Without one, as after a logout, no notification can come, so
        // the status is written to DataCenter directly.
        if (ConnectManager::ShareInstance()->IsConnected()) {
            QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 0, kWaitMs);
        } else {
            Data()->UpdateHDKTStatus(0);
        }
    }
    Classroom()->ResetCloudLogin();
    QTRY_VERIFY(!Classroom()->SignInController() && !Classroom()->InClassPanel());
}

// Puts the lesson on the box, waits until the program has followed it, then closes the windows
// this opened, so that a test starts with the lesson running and no window of its own. A failed
// check in here ends only this helper: the row is marked failed, but the caller runs on.
void TestSignIn::StartLesson(int status, const QJsonObject& header, const QJsonObject& room, const QJsonArray& students) {
    m_classroom->SetLessonHeader(header);
    m_classroom->SetRoom(room);
    // The students come once the classroom manager's own sign-in has gone (it would fetch pictures).
    m_signin->SetStudents(QJsonArray());
    // The header is also written to DataCenter before the status changes, so the program already
    // knows the kind and mode of the lesson when the status notification arrives.
    HDKTLessonHeaderData record;
    record.SetPropertyWithJsonObject(header);
    Data()->UpdateHDKTLessonHeaderData(record);
    m_classroom->SetHDKTStatus(status);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), status, kWaitMs);
    QVERIFY(m_trip.Run(3));
    // The room of the lesson, as the classroom manager keeps it.
    Classroom()->LoadCourseInClass();
    QVERIFY(m_trip.Run());
    Classroom()->CloseAllWindows();
    QTRY_VERIFY(!Classroom()->SignInController());
    m_signin->SetStudents(students);
    // Cleared and counted last, so that the requests made while the lesson was set up do not show
    // in the test's own counts.
    m_box->ClearRequestLog();
    m_httpBefore = m_box->HttpRequests().size();
}

// rows is the number of students expected in this classroom's list, which in an online lesson is
// fewer than the box sends. Returns null after a warning with the actual rows when they do not
// come in time, so callers check the result before using it.
SignInWidgetController* TestSignIn::ShowSignIn(int rows) {
    m_controller = new SignInWidgetController(nullptr, nullptr);
    m_controller->Show();
    // qWaitFor rather than the QTRY macros, as those leave the function with a plain return and
    // this one returns a value.
    if (!QTest::qWaitFor([this, rows] { return m_controller->SignInModel()->rowCount() == rows; }, kWaitMs)) {
        qWarning() << "rows:" << Rows(m_controller->SignInModel());
        return nullptr;
    }
    if (!m_trip.Run()) return nullptr;
    return m_controller;
}

// ---- the list ----

void TestSignIn::onlineListAndPictures() {
    const QString box = m_box->GetOptions().address;
    QJsonArray students;
    // Has both an address and a picture in DataCenter. The box would answer the address in green
    // while the kept picture is red, so a needless download shows in the image as well as in the
    // request count.
    QJsonObject cached = StudentJson("p-cache", "class-a", true);
    cached.insert("Headimgurl", QStringLiteral("http://%1:9072/file?path=/photos/p-cache.png").arg(box));
    QJsonObject base64 = StudentJson("p-b64", "class-a", false);
    base64.insert("StudentPhoto", QString::fromLatin1(Png(Qt::blue).toBase64()));
    QJsonObject byUrl = StudentJson("p-url", "class-b", true);
    byUrl.insert("Headimgurl", QStringLiteral("http://%1:9072/file?path=/photos/p-url.png").arg(box));
    QJsonObject elsewhere = StudentJson("p-far", "class-b", true);
    // Same port and path form as the others, but another host than the box's address, so only the
    // host sets it apart.
    elsewhere.insert("Headimgurl", testnet::LoopbackUrl("http", 9072, "/file?path=/photos/p-far.png"));
    students << cached << base64 << byUrl << elsewhere << StudentJson("m-1", "member-1-c", true)
             << StudentJson("m-2", "member-1-c", false) << StudentJson("m-3", "member-2-c", false);
    BoxSimulator::FileAnswer picture;
    picture.body = Png(Qt::green);
    picture.contentType = "image/png";
    m_box->SetFileAnswer("/photos/p-url.png", picture);
    m_box->SetFileAnswer("/photos/p-cache.png", picture);
    QPixmap kept(8, 8);
    kept.fill(Qt::red);
    // Has to be in DataCenter before the list loads, as the row is expected to show it without
    // asking the box.
    Data()->UpdateHDKTAvatar("p-cache", kept);
    StartLesson(3, HeaderJson(1, 2), RoomJson({"class-a", "class-b"}, 2), students);

    SignInWidgetController* controller = ShowSignIn(4);
    QVERIFY(controller);
    // Only my classroom's students are listed; the members' count for the remote numbers.
    QCOMPARE(Rows(controller->SignInModel()), (QStringList{"p-cache:1", "p-b64:0", "p-url:1", "p-far:1"}));
    // Starts at -1, a value no count can have, so a call that leaves the variables alone fails the
    // comparison. Of m-1, m-2 and m-3 only m-1 is signed in: 1 of 3, split as 1/2 and 0/1 over the
    // two members.
    int remoteSigned = -1;
    int remoteTotal = -1;
    controller->GetAllMemberSignedAndTotal(remoteSigned, remoteTotal);
    QCOMPARE(remoteSigned, 1);
    QCOMPARE(remoteTotal, 3);
    auto* screen = static_cast<SignInWidget*>(controller->Widget());
    QVERIFY(screen->isVisible());
    QVERIFY(!screen->RemoteCountLabel()->isHidden());
    QCOMPARE(Ratios(controller->ClassroomModel()), (QStringList{"member-1=1/2", "member-2=0/1"}));
    QCOMPARE(controller->ClassroomModel()->index(1, 0).data(ClassroomItemModel::RoleStatus).toInt(), 2);
    // A member's card cuts its school and classes; its tool tip has them whole.
    {
        QListView* cards = screen->ClassroomListView();
        const QModelIndex first = cards->model()->index(0, 0);
        const OLCRAttendClass member = first.data(ClassroomItemModel::RoleMember).value<OLCRAttendClass>();
        // Without a name to show, the tool tip comparison below would prove little.
        QVERIFY(!member.GetSchool().GetSchoolName().isEmpty());
        // A view has no valid rectangle for an item until it has laid it out, and the event below
        // needs a point inside the card.
        QTRY_VERIFY(cards->visualRect(first).isValid());
        const QPoint at = cards->visualRect(first).center();
        QHelpEvent help(QEvent::ToolTip, at, cards->viewport()->mapToGlobal(at));
        // Sent to the viewport, not to the list: an item view handles its viewport's tool tip
        // events and passes them to the delegate of the item under the point.
        QApplication::sendEvent(cards->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), member.GetSchool().GetSchoolName() + QLatin1Char('\n') +
                                           ClassroomItemDelegate::ClassLine(member));
        QToolTip::hideText();
    }

    const QAbstractItemModel* model = controller->SignInModel();
    // DataCenter's picture, without a download.
    QCOMPARE(RowOf(model, "p-cache").data(Qt::DecorationRole).value<QPixmap>().toImage(), kept.toImage());
    // The photo is decoded off the GUI thread.
    QTRY_VERIFY_WITH_TIMEOUT(!RowOf(model, "p-b64").data(Qt::DecorationRole).value<QPixmap>().isNull(), kWaitMs);
    // The address is fetched from the box, and the picture lands on its row and in DataCenter.
    QTRY_VERIFY_WITH_TIMEOUT(!RowOf(model, "p-url").data(Qt::DecorationRole).value<QPixmap>().isNull(), kWaitMs);
    QVERIFY(!Data()->GetHDKTAvatar("p-url").isNull());
    // An address off the box is not followed.
    QVERIFY(RowOf(model, "p-far").data(Qt::DecorationRole).value<QPixmap>().isNull());
    // One download in all: p-cache came from DataCenter, p-b64 carried its own data and p-far was
    // not followed, which leaves p-url. Read after the waits above, when the pictures have landed.
    const QStringList fetched = m_box->HttpRequests().mid(m_httpBefore);
    QCOMPARE(fetched.size(), 1);
    QVERIFY(fetched.first().contains("p-url.png"));
}

void TestSignIn::pushes_data() {
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("temporary");
    QTest::addColumn<QString>("push");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("signedCount");
    // The rows before any push. Outside an online lesson b1 is listed although the room names only
    // class-a; in an online lesson the third student belongs to a member classroom and is left
    // out, so the signed count starts at 1 instead of 2.
    const QStringList start{"a1:1", "a2:0", "b1:1"};
    const QStringList onlineStart{"a1:1", "a2:0"};
    // A temporary lesson drops the row of a student who signs out; the next row shows an ordinary
    // lesson keeping it as not signed in. The count falls from 2 to 1 in both.
    QTest::newRow("sign-out, temporary lesson") << false << true << "out" << "a1" << QStringList{"a2:0", "b1:1"} << 1;
    QTest::newRow("sign-out") << false << false << "out" << "a1" << QStringList{"a1:0", "a2:0", "b1:1"} << 1;
    QTest::newRow("sign-out, unknown student") << false << false << "out" << "zz" << start << 2;
    QTest::newRow("update mark 0") << false << false << "mark0" << "a2" << start << 2;
    QTest::newRow("sign-in") << false << false << "in" << "a2" << QStringList{"a1:1", "a2:1", "b1:1"} << 3;
    QTest::newRow("new student") << false << false << "new" << "b9" << QStringList{"a1:1", "a2:0", "b1:1", "b9:1"} << 3;
    QTest::newRow("online, sign-in") << true << false << "in" << "a2" << QStringList{"a1:1", "a2:1"} << 2;
    QTest::newRow("online, new student of mine") << true << false << "new" << "a9" << QStringList{"a1:1", "a2:0", "a9:1"}
                                                 << 2;
    QTest::newRow("online, new student elsewhere") << true << false << "new" << "m9" << onlineStart << 1;
}

// Loads the same small list for each row, sends one push and compares the list and DataCenter's
// signed count with the table. For example, "in" for a2 takes the count from 2 to 3, while m9 in
// an online lesson leaves it at 1, as that student counts for a member classroom.
void TestSignIn::pushes() {
    QFETCH(bool, online);
    QFETCH(bool, temporary);
    QFETCH(QString, push);
    QFETCH(QString, id);
    QFETCH(QStringList, rows);
    QFETCH(int, signedCount);
    QJsonArray students{StudentJson("a1", "class-a", true), StudentJson("a2", "class-a", false)};
    if (online) {
        students << StudentJson("m1", "member-1-c", false);
    } else {
        students << StudentJson("b1", "class-b", true);
    }
    StartLesson(3, HeaderJson(1, online ? 2 : 0, temporary), RoomJson({"class-a"}, 1), students);
    SignInWidgetController* controller = ShowSignIn(online ? 2 : 3);
    QVERIFY(controller);
    int remoteBefore = 0;
    int remoteTotalBefore = 0;
    controller->GetAllMemberSignedAndTotal(remoteBefore, remoteTotalBefore);

    if (push == "out") m_signin->SignOut(id);
    if (push == "in") m_signin->SignIn(id);
    if (push == "mark0") m_signin->SignIn(id, 0);
    // The id picks the class: ids starting with "m" go to a member classroom, the others to
    // class-a, b9 included.
    if (push == "new") m_signin->AddSignedIn(StudentJson(id, id.startsWith("m") ? "member-1-c" : "class-a", true));
    // Some rows expect no change at all, which leaves nothing to poll for. The round trip gives
    // the push time to be handled, so the comparisons after it need no wait of their own.
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(Rows(controller->SignInModel()), rows);
    QCOMPARE(Data()->GetHDKTSignCount(), signedCount);
    // m1 is there and not signed in, so the members go from 0 of 1 to 1 of 2 with m9.
    if (online && push == "new" && id.startsWith("m")) {
        // Not listed here, but counted for the member classrooms at once.
        int remoteSigned = 0;
        int remoteTotal = 0;
        controller->GetAllMemberSignedAndTotal(remoteSigned, remoteTotal);
        QCOMPARE(remoteSigned, remoteBefore + 1);
        QCOMPARE(remoteTotal, remoteTotalBefore + 1);
    }
    if (push == "mark0" || id == "zz") {
        // Nothing was applied: the student list is as the box sent it.
        QCOMPARE(controller->Students().size(), students.size());
    }
}

// Follows a device number from the window's signal to the box's request and back through the push,
// then does the same with a refusal. The signal is emitted directly, so no dialog has to be
// operated.
void TestSignIn::deviceNumbers() {
    StartLesson(3, HeaderJson(1, 0), RoomJson({"class-a"}, 0),
                QJsonArray{StudentJson("a1", "class-a", true), StudentJson("a2", "class-a", false)});
    SignInWidgetController* controller = ShowSignIn(2);
    QVERIFY(controller);
    auto* screen = static_cast<SignInWidget*>(controller->Widget());
    // Watches for a count notification that must not come: a device number changes nobody's
    // sign-in.
    NotificationWatcher counts({"HDKT sign count changed"});
    ToastRecorder toasts;

    emit screen->editDeviceId("a1", "7", 1);
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"#1272"}, kWaitMs);
    const QList<QJsonObject> sent = Requests(m_box, "HDKTStudentDeviceUpdate");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().value("Data").toObject(),
             (QJsonObject{{"StudentAccountId", "a1"}, {"DeviceId", "7"}, {"DeviceType", 1}}));
    // The box's push changes only the row's record.
    QTRY_COMPARE_WITH_TIMEOUT(
        RowOf(controller->SignInModel(), "a1").data(SignInItemModel::RoleStudent).value<HDKTSigninStudentData>().GetClickerNo(),
        QString("7"), kWaitMs);
    QCOMPARE(Rows(controller->SignInModel()), (QStringList{"a1:1", "a2:0"}));
    QVERIFY(counts.names.isEmpty());
    // The push updates the record held by the list's row, not the controller's own student list,
    // so the number is still empty here.
    QCOMPARE(controller->Students().first().GetClickerNo(), QString());

    // A refusal shows the box's message.
    m_box->RefuseRequest("HDKTStudentDeviceUpdate", 5, "Clicker 7 is taken");
    emit screen->editDeviceId("a2", "7", 1);
    // The recorder keeps adding, so the first toast is still in the expected list.
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, (QStringList{"#1272", "Clicker 7 is taken"}), kWaitMs);
    // The progress display over the window has to go after a refusal too, or it would stay on top
    // of the list.
    QVERIFY(!KRProgressHUD::HUDForWidget(screen->body()));
}

// ---- counts ----

void TestSignIn::countsOwnLesson_data() {
    QTest::addColumn<bool>("temporary");
    QTest::newRow("lesson") << false;
    QTest::newRow("temporary lesson") << true;
}

void TestSignIn::countsOwnLesson() {
    QFETCH(bool, temporary);
    // The words of the count, not their ids.
    struct PlainTexts {
        PlainTexts() { qputenv("ORVANTA_TEXT_IDS", "0"); }
        ~PlainTexts() { qputenv("ORVANTA_TEXT_IDS", "1"); }
    } plain;
    StartLesson(3, HeaderJson(1, 0, temporary), RoomJson({"class-a"}, 0),
                QJsonArray{StudentJson("a1", "class-a", true), StudentJson("a2", "class-a", false),
                           StudentJson("a3", "class-a", true)});
    // A marker that no count of this list can equal: an ordinary lesson overwrites it with 3,
    // while a temporary one has to leave the 99 alone.
    Data()->UpdateHDKTAllCount(99);
    NotificationWatcher counts({"HDKT sign count changed"});
    SignInWidgetController* controller = ShowSignIn(3);
    QVERIFY(controller);
    auto* screen = static_cast<SignInWidget*>(controller->Widget());
    QCOMPARE(Data()->GetHDKTSignCount(), 2);
    QVERIFY(!counts.names.isEmpty());
    // A temporary lesson has no roster: it says how many signed in, and reports no total.
    QCOMPARE(Data()->GetHDKTAllStuCount(), temporary ? 99 : 3);
    QCOMPARE(screen->SignCountLabel()->text(), temporary ? QString("2 signed in") : QString("2/3"));
    // Emptied so that the comparison below sees the push's notifications alone: one sign-in gives
    // exactly one.
    counts.names.clear();
    m_signin->SignIn("a2");
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTSignCount(), 3, kWaitMs);
    QCOMPARE(counts.names, QStringList{"HDKT sign count changed"});
    QCOMPARE(screen->SignCountLabel()->text(), temporary ? QString("3 signed in") : QString("3/3"));
}

void TestSignIn::countsOnlineFollowEveryPush() {
    // Students "12" and "123", classes "1" and "10": each keeps its own row and count.
    const QJsonArray students{StudentJson("12", "1", true),           StudentJson("123", "1", false),
                              StudentJson("x", "10", true),           StudentJson("m1", "member-1-c", true),
                              StudentJson("m2", "member-1-c", false), StudentJson("m3", "member-2-c", false)};
    StartLesson(3, HeaderJson(1, 2), RoomJson({"1", "10"}, 2), students);
    SignInWidgetController* controller = ShowSignIn(3);
    QVERIFY(controller);
    auto* screen = static_cast<SignInWidget*>(controller->Widget());
    // Class 1 has "12" signed in and "123" not, hence 1/2; class 10 has only "x", hence 1/1. The
    // total 2/3 and DataCenter's counts leave out the three member students.
    QCOMPARE(SegmentTexts(screen), (QStringList{"Grade 7 Class 1#941 (1/2)", "Grade 7 Class 10#941 (1/1)"}));
    QCOMPARE(screen->ClassCountLabel()->text(), QString("#1418 (2/3)"));
    QCOMPARE(Data()->GetHDKTSignCount(), 2);
    QCOMPARE(Data()->GetHDKTAllStuCount(), 3);
    QCOMPARE(Ratios(controller->ClassroomModel()), (QStringList{"member-1=1/2", "member-2=0/1"}));
    // The class filter keeps class "1" apart from class "10".
    QCOMPARE(Rows(controller->ClassFilter()), (QStringList{"12:1", "123:0"}));
    controller->onSegmentClicked(1);
    QCOMPARE(Rows(controller->ClassFilter()), QStringList{"x:1"});
    // There are two segments, 0 and 1, so index 2 is out of range and the filter stays on the
    // class chosen before.
    controller->onSegmentClicked(2);
    QCOMPARE(Rows(controller->ClassFilter()), QStringList{"x:1"});
    controller->onSegmentClicked(0);

    // Each push shows in every count at once.
    const qlonglong signedAt12 = RowOf(controller->SignInModel(), "12")
                                     .data(SignInItemModel::RoleStudent)
                                     .value<HDKTSigninStudentData>()
                                     .GetScSigninDatetime();
    m_signin->SignIn("123");
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTSignCount(), 3, kWaitMs);
    QCOMPARE(Rows(controller->SignInModel()), (QStringList{"12:1", "123:1", "x:1"}));
    QCOMPARE(RowOf(controller->SignInModel(), "12").data(SignInItemModel::RoleStudent).value<HDKTSigninStudentData>()
                 .GetScSigninDatetime(),
             signedAt12);
    QCOMPARE(SegmentTexts(screen), (QStringList{"Grade 7 Class 1#941 (2/2)", "Grade 7 Class 10#941 (1/1)"}));
    QCOMPARE(screen->ClassCountLabel()->text(), QString("#1418 (3/3)"));
    // A member's student moves only that member's ratio, from 1/2 to 2/2; the counts of this
    // classroom still stand at 3 of 3 afterwards.
    m_signin->SignIn("m2");
    QTRY_COMPARE_WITH_TIMEOUT(Ratios(controller->ClassroomModel()), (QStringList{"member-1=2/2", "member-2=0/1"}), kWaitMs);
    // A dropped push changes none.
    m_signin->SignIn("m3", 0);
    m_signin->SignOut("nobody");
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(Ratios(controller->ClassroomModel()), (QStringList{"member-1=2/2", "member-2=0/1"}));
    QCOMPARE(screen->ClassCountLabel()->text(), QString("#1418 (3/3)"));
    QCOMPARE(Data()->GetHDKTSignCount(), 3);
}

// Sends five students more than the limit. The list stops at the limit, and the total in
// DataCenter is the number kept, not the number sent.
void TestSignIn::listIsBounded() {
    QJsonArray students;
    for (int i = 0; i < SignInWidgetController::kMaxStudents + 5; ++i)
        students << StudentJson(QStringLiteral("s%1").arg(i), "class-a", i % 2 == 0);
    StartLesson(3, HeaderJson(1, 0), RoomJson({"class-a"}, 0), students);
    SignInWidgetController* controller = ShowSignIn(SignInWidgetController::kMaxStudents);
    QVERIFY(controller);
    QCOMPARE(controller->Students().size(), SignInWidgetController::kMaxStudents);
    QCOMPARE(Data()->GetHDKTAllStuCount(), SignInWidgetController::kMaxStudents);
    // A new student beyond the bound is not taken either.
    m_signin->AddSignedIn(StudentJson("late", "class-a", true));
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(controller->SignInModel()->rowCount(), SignInWidgetController::kMaxStudents);
}

// A student pushed with a name of 5 MB (the whole frame nearly) keeps a name of one line, in the
// list and in DataCenter's record; the window's tool tips and painting only ever see that.
void TestSignIn::longNamesKeptBounded() {
    StartLesson(3, HeaderJson(1, 0), RoomJson({"class-a"}, 0), QJsonArray{StudentJson("a1", "class-a", true)});
    SignInWidgetController* controller = ShowSignIn(1);
    QVERIFY(controller);
    QJsonObject huge = StudentJson("big", "class-a", true);
    // One byte for each of these letters: 5 MiB and 2 MiB make 7 MiB, which leaves room for the
    // rest of the message in the frame.
    huge.insert("StudentName", QString(5 * 1024 * 1024, QLatin1Char('n')));
    huge.insert("Nickname", QString(2 * 1024 * 1024, QLatin1Char('k')));  // both within one frame of 8 MiB
    m_signin->AddSignedIn(huge);
    QTRY_VERIFY_WITH_TIMEOUT(RowOf(controller->SignInModel(), "big").isValid(), kWaitMs);
    const auto student = RowOf(controller->SignInModel(), "big").data(SignInItemModel::RoleStudent).value<HDKTSigninStudentData>();
    QCOMPARE(student.GetStudentName().size(), text_bound::kMaxNameLength);
    QCOMPARE(student.GetNickname().size(), text_bound::kMaxNameLength);
    // A cut name ends in an ellipsis, which counts towards the limit: the size checked above is
    // exactly the maximum with it included.
    QVERIFY(student.GetStudentName().endsWith(QChar(0x2026)));
    for (const HDKTSigninStudentData& kept : controller->Students())
        QVERIFY(kept.GetStudentName().size() <= text_bound::kMaxNameLength);
}

// ---- the window's requests ----

void TestSignIn::viewCommands_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lessonMode");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<QJsonObject>>("sent");
    QTest::newRow("own lesson: enter") << 1 << 0 << 3 << "button" << ViewCommand(1, 1);
    QTest::newRow("own lesson: closing enters") << 1 << 0 << 3 << "close" << ViewCommand(1, 1);
    QTest::newRow("entered: QR code") << 1 << 0 << 4 << "button" << ViewCommand(0, 2);
    QTest::newRow("entered: closing only closes") << 1 << 0 << 4 << "close" << QList<QJsonObject>();
    QTest::newRow("member at status 2: QR code") << 2 << 2 << 2 << "button" << ViewCommand(0, 2);
    QTest::newRow("member: no enter") << 2 << 2 << 3 << "close" << QList<QJsonObject>();
}

void TestSignIn::viewCommands() {
    QFETCH(int, kind);
    QFETCH(int, lessonMode);
    QFETCH(int, status);
    QFETCH(QString, action);
    QFETCH(QList<QJsonObject>, sent);
    StartLesson(status, HeaderJson(kind, lessonMode), RoomJson({"class-a"}, 1),
                QJsonArray{StudentJson("a1", "class-a", true)});
    SignInWidgetController* controller = ShowSignIn(1);
    QVERIFY(controller);
    auto* screen = static_cast<SignInWidget*>(controller->Widget());
    // The box keeps its commands across rows, so only those after this point are compared.
    const int before = m_signin->ViewCommands().size();
    if (action == "button") {
        screen->EnterButton()->click();
    } else {
        screen->close();
    }
    // Two rows expect that nothing is sent; the round trip makes sure a command on its way would
    // have reached the box before the comparison.
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(m_signin->ViewCommands().mid(before), sent);
}

// The QR code shows on the box's screen: the teacher is told so, or why not.
void TestSignIn::qrCodeFeedback_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("toasts");
    QTest::newRow("shown") << 0 << QStringList{"#91764"};
    QTest::newRow("refused") << 7 << QStringList{"No QR code now"};
}

void TestSignIn::qrCodeFeedback() {
    QFETCH(int, result);
    QFETCH(QStringList, toasts);
    StartLesson(4, HeaderJson(1, 0), RoomJson({"class-a"}, 1), QJsonArray{StudentJson("a1", "class-a", true)});
    SignInWidgetController* controller = ShowSignIn(1);
    QVERIFY(controller);
    auto* screen = static_cast<SignInWidget*>(controller->Widget());
    // Set after the window is loaded and before the click, so it meets the request for the QR
    // code.
    if (result != 0) m_box->RefuseRequest("HDKTSigninViewShow", result, "No QR code now");
    const int before = m_signin->ViewCommands().size();
    ToastRecorder shown;
    screen->EnterButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(shown.texts, toasts, kWaitMs);
    // The box does not record a refused command, so the list is empty in the refused row.
    QCOMPARE(m_signin->ViewCommands().mid(before), result == 0 ? ViewCommand(0, 2) : QList<QJsonObject>());
}

// ---- in-class panel ----

void TestSignIn::panelLoadsAndFollows() {
    const QJsonArray model{QJsonObject{{"ClassId", "class-a"}, {"CourseId", "C-1"}, {"CourseName", "Physics"}}};
    m_classroom->SetClassModel(model);
    StartLesson(4, HeaderJson(1, 2), RoomJson({"class-a"}, 2), QJsonArray());
    // Set before the panel exists, so the first texts, "4" and "/30", come from what DataCenter
    // already holds and not from a later notification.
    Data()->UpdateHDKTAllCount(30);
    Data()->UpdateHDKTSignCount(4);
    Classroom()->HavingClassroom();
    HavingClassWidgetController* panel = Classroom()->InClassPanel();
    QVERIFY(panel);
    auto* window = static_cast<OLCRHavingClassWidget*>(panel->Widget());
    QCOMPARE(window->parentWidget(), Home());
    QTRY_COMPARE_WITH_TIMEOUT(window->LessonInfo()->TitleLabel()->text(), QString("Physics"), kWaitMs);
    QCOMPARE(window->SignButton()->SignInLabel()->text(), QString("4"));
    QCOMPARE(window->SignButton()->TotalLabel()->text(), QString("/30"));
    // The number is the member classrooms plus one: 2 members give 3 here, and the 4 members below
    // give 5.
    QCOMPARE(window->MemberListButton()->text(), QString("#1529 (3)"));
    // No synchronisation without the account goes into the running lesson: it would empty the
    // lesson's teacher on the box.
    QVERIFY(m_trip.Run());
    QVERIFY(Requests(m_box, "HDKTSyncAccount").isEmpty());
    QCOMPARE(m_classroom->ClassModel(), model);

    // The notifications update the counts.
    Data()->UpdateHDKTSignCount(9);
    // Compared without a wait: the notification has to reach the label within the update call
    // itself.
    QCOMPARE(window->SignButton()->SignInLabel()->text(), QString("9"));
    m_classroom->SetRoom(RoomJson({"class-a"}, 4));
    // Changing the room on the box does not tell the program by itself in this test; loading the
    // course again fetches it.
    Classroom()->LoadCourseInClass();
    QTRY_COMPARE_WITH_TIMEOUT(window->MemberListButton()->text(), QString("#1529 (5)"), kWaitMs);

    // A refused header shows the box's message and keeps the texts.
    ToastRecorder toasts;
    m_box->RefuseRequest("HDKTLessonHeader", 9, "No lesson header");
    // Showing the panel again asks for the header once more, and this time the box refuses it.
    panel->Show();
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"No lesson header"}, kWaitMs);
    QCOMPARE(window->LessonInfo()->TitleLabel()->text(), QString("Physics"));
    QCOMPARE(window->LessonTime()->TitleLabel()->text(), QString("01:30"));
}

void TestSignIn::panelButtonsReachManager_data() {
    // These are the object names by which the test finds the buttons, so renaming one in the
    // window breaks its row.
    QTest::addColumn<QString>("button");
    QTest::newRow("sign-in") << "signin-btn";
    QTest::newRow("course detail") << "course-detail-btn";
    QTest::newRow("cloud space") << "cloud-space-btn";
    QTest::newRow("member list") << "member-list-btn";
    QTest::newRow("remote picture") << "remote-picture-btn";
    QTest::newRow("add course") << "add-course-btn";
}

// Clicks one button of the panel and checks that the panel goes, that the matching window or
// signal comes, and that the other two signals stay silent. Each signal is expected exactly once
// for its own button and not at all for the rest.
void TestSignIn::panelButtonsReachManager() {
    QFETCH(QString, button);
    // The add-course row runs at status 1, the others inside the running lesson at 4.
    const int status = button == "add-course-btn" ? 1 : 4;
    StartLesson(status, HeaderJson(1, 2), RoomJson({"class-a"}, 1), QJsonArray{StudentJson("a1", "class-a", true)});
    Classroom()->HavingClassroom();
    // Guarded, because the click is meant to delete the panel and the test waits for this pointer
    // to turn null.
    QPointer<HavingClassWidgetController> panel = Classroom()->InClassPanel();
    QVERIFY(panel);
    QSignalSpy cloudSpace(Classroom(), &HDKTClassroomManager::cloudSpace);
    QSignalSpy memberList(Classroom(), &HDKTClassroomManager::memberList);
    QSignalSpy remotePicture(Classroom(), &HDKTClassroomManager::remotePicture);
    auto* target = panel->Widget()->findChild<QPushButton*>(button);
    QVERIFY(target);
    target->click();
    QTRY_VERIFY(!panel);
    // Lets calls still queued behind the panel's removal run before the windows and signals are
    // checked.
    QCoreApplication::processEvents();
    if (button == "signin-btn") QVERIFY(Classroom()->SignInController() && Classroom()->SignInController()->Widget()->isVisible());
    if (button == "course-detail-btn") QVERIFY(Classroom()->CourseDetail());
    if (button == "add-course-btn") QVERIFY(Classroom()->CourseContainer());
    QCOMPARE(cloudSpace.count(), button == "cloud-space-btn" ? 1 : 0);
    QCOMPARE(memberList.count(), button == "member-list-btn" ? 1 : 0);
    QCOMPARE(remotePicture.count(), button == "remote-picture-btn" ? 1 : 0);
    // The central manager opened its windows for these: start the next row afresh.
    if (button == "cloud-space-btn" || button == "remote-picture-btn") m_manager->ResetToLogin();
}

// ---- end of class ----

void TestSignIn::endOfClass_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("toast");
    QTest::newRow("leading classroom") << 1 << "#956";
    QTest::newRow("member classroom") << 2 << "#957";
}

// Ends a class from the panel's button to the logout: the confirmation box, the stop request, the
// toast, the manager's signal and the return to the login. Leaves the program logged out, so the
// next init logs in again.
void TestSignIn::endOfClass() {
    QFETCH(int, kind);
    QFETCH(QString, toast);
    StartLesson(4, HeaderJson(kind, 2), RoomJson({"class-a"}, 1), QJsonArray());
    Classroom()->HavingClassroom();
    HavingClassWidgetController* panel = Classroom()->InClassPanel();
    QVERIFY(panel);
    auto* window = static_cast<OLCRHavingClassWidget*>(panel->Widget());
    window->FinishButton()->click();
    QPointer<OLCRFinishClassWidgetController> finish = panel->FinishController();
    QVERIFY(finish);
    auto* box = static_cast<OLCRFinishClassWidget*>(finish->Widget());
    QTRY_VERIFY(box->isVisible());
    // Finishing again reuses the open box.
    window->FinishButton()->click();
    QCOMPARE(panel->FinishController(), finish.data());

    // The toast is expected over the home window, as the confirmation box closes once the class
    // has ended.
    ToastsOver toasts(Home());
    QSignalSpy finished(Classroom(), &HDKTClassroomManager::finishClass);
    box->FinishButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{toast}, kWaitMs);
    QCOMPARE(toasts.overExpected, QList<bool>{true});
    QCOMPARE(Requests(m_box, "HDKTStopClass").size(), 1);
    QCOMPARE(m_classroom->HDKTStatus(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QTRY_VERIFY(!finish);
    // The ended lesson logs out and returns to the box list.
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->LoginController() && !ConnectManager::ShareInstance()->IsConnected(), kWaitMs);
}

// The two ways in which the lesson goes on. The refusal comes first, as it leaves the box open and
// so lets the same box be cancelled afterwards.
void TestSignIn::endOfClassRefusedOrCancelled() {
    StartLesson(4, HeaderJson(1, 0), RoomJson({"class-a"}, 0), QJsonArray());
    Classroom()->HavingClassroom();
    HavingClassWidgetController* panel = Classroom()->InClassPanel();
    QVERIFY(panel);
    auto* window = static_cast<OLCRHavingClassWidget*>(panel->Widget());
    window->FinishButton()->click();
    QPointer<OLCRFinishClassWidgetController> finish = panel->FinishController();
    auto* box = static_cast<OLCRFinishClassWidget*>(finish->Widget());
    // Taken before the refusal: the counter must not move for a stop the box refused.
    const int stops = m_signin->StopRequests();

    // Refused: the box's message, the box stays open and the lesson runs on.
    ToastsOver toasts(box);
    m_box->RefuseRequest("HDKTStopClass", 7, "The lesson cannot end now");
    box->FinishButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"The lesson cannot end now"}, kWaitMs);
    QCOMPARE(toasts.overExpected, QList<bool>{true});
    QVERIFY(box->isVisible());
    // The progress display has to go so that the buttons can be used again; the cancel below
    // relies on it.
    QVERIFY(!KRProgressHUD::HUDForWidget(box->ContentWidget()));
    QCOMPARE(m_classroom->HDKTStatus(), 4);
    QCOMPARE(m_signin->StopRequests(), stops);

    // Cancelled: nothing is sent and the box goes.
    m_box->ClearRequestLog();
    box->CancelButton()->click();
    QTRY_VERIFY(!finish);
    // Nothing is expected to arrive, so a round trip takes the place of a wait before the log is
    // read.
    QVERIFY(BoxRoundTrip(m_box));
    QVERIFY(Requests(m_box, "HDKTStopClass").isEmpty());
    QVERIFY(Classroom()->InClassPanel());
}

// Creates the application object before the test object and runs the slots. The include after it
// is needed because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestSignIn)
#include "tst_sign_in.moc"
