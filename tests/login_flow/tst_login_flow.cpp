// The teacher's day at the login window and in the class, against simulated boxes: the automatic
// login never overtakes the teacher, Start class belongs to the box it was pressed for, a box back
// from a restart is logged in to again (or asks for its PIN with the reason), a return into a
// running lesson sends no emptier account, and a lost lesson is named once, for a day.
#include <QtTest>

#include <QApplication>
#include <QJsonArray>
#include <QPushButton>

#include "BottomMenuWidget.h"
#include "BoxClassroom.h"
#include "BoxLesson.h"
#include "ButtonMenuPopupWidget.h"
#include "ClassroomFixture.h"
#include "ConnectManager.h"
#include "CourseContainerWidgetController.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "HavingClassWidgetController.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRToast.h"
#include "LocalSettings.h"
#include "LoginWidget.h"
#include "LoginWidgetController.h"
#include "LogoutDlg.h"
#include "OLCRLoginWidgetController.h"
#include "OVManager.h"
#include "PinCodeKeyboard.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "TestNet.h"
#include "UiDriver.h"

using namespace classroom;

namespace {

const quint16 kDiscoveryPort = testnet::Port(5);
constexpr int kWaitMs = 15000;
const QString kPin = QStringLiteral("1357");
const QString kAda = QStringLiteral("ada");
const QString kAdaPassword = QStringLiteral("Ada-pass-481");
const QString kAdaId = QStringLiteral("u-ada");
constexpr int kTextLessonLost = 90610;
constexpr int kTextSavedLoginRefused = 90620;
constexpr int kTextPairAgain = 91772;
constexpr int kTextInClass = 926;
constexpr int kTextStartClass = 872;
constexpr int kStatusInClass = 4;

OVManager* Manager() { return OVManager::ShareInstance(); }
DataCenter* Data() { return Manager()->GetDataCenter(); }
LocalSettings* Settings() { return Manager()->GetSettings(); }
HDKTClassroomManager* Classroom() { return Manager()->ClassroomManager(); }
LoginWidget* Window() { return static_cast<LoginWidget*>(Manager()->LoginController()->Widget()); }

BoxSimulator::Options Box(int n, const QString& name, const QString& pin) {
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(n), kDiscoveryPort);
    o.name = name;
    o.pin = pin;
    return o;
}

// The cloud account of a teacher signed in on this computer (the cloud itself is not asked).
void SignInToCloud() {
    NamePwdInfo account;
    account.SetName(kAda);
    account.SetPassword(kAdaPassword);
    account.SetAccountId(kAdaId);
    account.SetLoginType(1);
    Data()->UpdateLoginAccount(account);
    EduUserModel user;
    user.SetId(kAdaId);
    user.SetName(QStringLiteral("Ada Lovelace"));
    Data()->UpdateUserDetail(user);
    Data()->UpdateEduCloudServerStatus(0);
    Data()->UpdateCloudLoginStatus(1);
}

// The account synchronisations the box received that carry no account.
int EmptySyncs(const BoxSimulator* box) {
    int n = 0;
    for (const QJsonObject& sync : Requests(box, QStringLiteral("HDKTSyncAccount"))) {
        const QJsonObject data = sync.value(QStringLiteral("Data")).toObject();
        n += data.value(QStringLiteral("UserName")).toString().isEmpty() ? 1 : 0;
    }
    return n;
}

// Those that carry the account.
int AccountSyncs(const BoxSimulator* box) {
    return Requests(box, QStringLiteral("HDKTSyncAccount")).size() - EmptySyncs(box);
}

PinCodeKeyboard* OpenKeypad() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* k = qobject_cast<PinCodeKeyboard*>(w); k && k->isVisible()) return k;
    }
    return nullptr;
}

void TypePin(PinCodeKeyboard* keypad, const QString& pin) {
    for (const QChar c : pin) keypad->PressKey(c.digitValue());
}

}  // namespace

class TestLoginFlow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void automaticLoginLeavesOpenKeypadAlone();
    void manualChoiceEndsPendingAutomaticLogin();
    void automaticRetryStopsForTheTeacher();
    void automaticRetryGoesOnSlowlyWhileListed();
    void startClassEndsWithItsLogin_data();
    void startClassEndsWithItsLogin();
    void boxAskingForCloudLoginGetsNoAccountUnproven();
    void returnFromStandBySendsNoEmptierAccount();
    void boxRestartedInClass_data();
    void boxRestartedInClass();
    void lostLessonNamed_data();
    void lostLessonNamed();
    void lessonHeaderReadAgainAtRelogin();
    void chooserClosedLeavesNoLesson();

private:
    // A box of this test, started and heard by the program.
    BoxSimulator* StartBox(const BoxSimulator::Options& options);
    // The program logs in to this box by itself when it is heard (not tried yet this run).
    static void ArmAutomaticLogin(const QString& hwid);
    // Every connection to the box closes at once; disconnect the result to stop it.
    static QMetaObject::Connection CloseEveryConnection(BoxSimulator* box);
    void LogInWithPin(BoxSimulator* box);
    void LogInPlain(BoxSimulator* box);
    // The running lesson: status 4, a header of the cloud teacher (or none), the program following it.
    void RunLesson(BoxSimulator* box, bool cloudTeacher);
    void StandBy();
    QPushButton* ClassButton() const;

    QList<BoxSimulator*> m_boxes;
    ToastRecorder* m_toasts = nullptr;
    RoundTrip m_trip;
};

void TestLoginFlow::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_login_flow"), kDiscoveryPort);
    Settings()->SetSilenceTimeout(1500);
    Settings()->SetHeartbeatInterval(300);
    Settings()->SetReLoginInterval(300);
    Settings()->SetReLoginTimeout(20000);
    QVERIFY(Manager()->CanRun());
    QVERIFY(Manager()->Run());
    QVERIFY(Manager()->LoginController());
}

void TestLoginFlow::init() {
    m_toasts = new ToastRecorder;
    Settings()->SetAutoControl(false);
    Settings()->SetAutoCast(false);
    Settings()->SetAutoControlCastID(QString());
    Manager()->SetAutoControlHasTried(true);
    Manager()->SetLessonLeftLifetime(24 * 3600 * 1000LL);
    shell::ClearLog();
}

void TestLoginFlow::cleanup() {
    // A keypad or message left open by a failed test is closed first.
    for (int i = 0; i < 5 && OpenKeypad(); ++i) {
        OpenKeypad()->reject();
        QTest::qWait(50);
    }
    if (Data()->GetLoginInfo().IsLoggedIn() || !Manager()->LoginController() ||
        ConnectManager::ShareInstance()->IsConnected())
        Manager()->ResetToLogin();
    Classroom()->ClearLoginAccount();
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController(), kWaitMs);
    for (BoxSimulator* box : m_boxes) {
        const QString hwid = box->GetOptions().hwid;
        delete box;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const Device& d : DeviceFinder::ShareInstance()->GetDevices())
                    if (d.GetHWId() == hwid) return false;
                return true;
            }(),
            kWaitMs);
    }
    m_boxes.clear();
    delete m_toasts;
    m_toasts = nullptr;
}

void TestLoginFlow::cleanupTestCase() {}

BoxSimulator* TestLoginFlow::StartBox(const BoxSimulator::Options& options) {
    auto* box = new BoxSimulator(options);
    m_boxes << box;
    new BoxLesson(box);
    QString error;
    if (!box->Start(&error)) {
        qWarning() << error;
        return nullptr;
    }
    if (!QTest::qWaitFor([box] { return !shell::FoundDevice(box).GetHWId().isEmpty(); }, kWaitMs)) return nullptr;
    return box;
}

void TestLoginFlow::ArmAutomaticLogin(const QString& hwid) {
    Settings()->SetAutoControlCastID(hwid);
    Settings()->SetAutoControl(true);
    Manager()->SetAutoControlHasTried(false);
}

QMetaObject::Connection TestLoginFlow::CloseEveryConnection(BoxSimulator* box) {
    return connect(box, &BoxSimulator::clientConnected, box,
                   [box] { QTimer::singleShot(0, box, [box] { box->CloseConnections(); }); });
}

void TestLoginFlow::LogInWithPin(BoxSimulator* box) {
    ui::WhenShown<PinCodeKeyboard> pin([](PinCodeKeyboard* k) { TypePin(k, kPin); });
    Window()->SelectForControl(shell::FoundDevice(box));
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->HomeController() && Data()->GetLoginInfo().IsLoggedIn(), kWaitMs);
    QVERIFY(pin.Acted());
}

void TestLoginFlow::LogInPlain(BoxSimulator* box) {
    box->ClearRequestLog();
    shell::LoginThroughWindow(Manager(), box, false);
    if (QTest::currentTestFailed()) return;
    shell::WaitForClassroomStatus(box);
}

void TestLoginFlow::RunLesson(BoxSimulator* box, bool cloudTeacher) {
    BoxClassroom* classroom = BoxClassroom::Of(box);
    QJsonObject header{{"Type", 0}, {"Name", "Mathematics"}, {"SubjectName", "Mathematics"}, {"InteractiveLessonNo", "1"}};
    if (cloudTeacher) {
        header.insert("ClassTeacherId", kAdaId);
        header.insert("TeacherAccountId", kAdaId);
        header.insert("TeacherName", "Ada Lovelace");
        header.insert("TeacherAccountType", 1);
    } else {
        header.insert("TeacherAccountType", 3);
    }
    classroom->SetLessonHeader(header);
    classroom->SetHDKTStatus(kStatusInClass);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), kStatusInClass, kWaitMs);
    QVERIFY(m_trip.Run());
}

void TestLoginFlow::StandBy() {
    ui::WhenShown<LogoutDlg> answer([](LogoutDlg* dialog) { ui::Click(dialog->StandByButton()); });
    QWidget* home = Manager()->HomeController()->Widget();
    QTimer::singleShot(0, home, [home] { home->close(); });
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController() && !Manager()->HomeController(), kWaitMs);
    QVERIFY(answer.Acted());
    QTRY_VERIFY_WITH_TIMEOUT(!ConnectManager::ShareInstance()->IsConnected(), kWaitMs);
}

QPushButton* TestLoginFlow::ClassButton() const {
    HomeWidgetController* home = Manager()->HomeController();
    return home ? home->GetHomeWidget()->BottomMenu()->findChild<QPushButton*>(QStringLiteral("olcr-begin-btn")) : nullptr;
}

// ---- the automatic login beside the teacher ----

// The saved box appears while the teacher types another box's PIN: the keypad stays the teacher's.
void TestLoginFlow::automaticLoginLeavesOpenKeypadAlone() {
    BoxSimulator* chosen = StartBox(Box(11, QStringLiteral("Room Chosen"), kPin));
    QVERIFY(chosen);
    BoxSimulator::Options autoOptions = Box(12, QStringLiteral("Room Saved"), QString());
    ArmAutomaticLogin(autoOptions.hwid);

    PinCodeKeyboard* keypad = nullptr;
    ui::WhenShown<PinCodeKeyboard> typing([&](PinCodeKeyboard* k) {
        keypad = k;
        BoxSimulator* saved = StartBox(autoOptions);
        QVERIFY(saved);
        QSignalSpy announced(saved, &BoxSimulator::announced);
        // Heard and announced twice more: an automatic login would be under way.
        QTRY_VERIFY_WITH_TIMEOUT(announced.count() >= 3, kWaitMs);
        QCOMPARE(shell::Logins(saved).size(), 0);
        QVERIFY(k->isVisible());
        QVERIFY(Manager()->LoginController()->TeacherBusy());
        TypePin(k, kPin);
    });
    Window()->SelectForControl(shell::FoundDevice(chosen));
    QTRY_VERIFY_WITH_TIMEOUT(typing.Acted(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->HomeController() && Data()->GetLoginInfo().IsLoggedIn(), kWaitMs);
    QVERIFY(keypad);
    QCOMPARE(Data()->GetDevice().GetHWId(), chosen->GetOptions().hwid);
    QCOMPARE(shell::Logins(m_boxes.last()).size(), 0);
}

// An automatic login that waits for a silent box ends with the teacher's choice of another box:
// its failure arms no retry that could switch the connection while the teacher types the PIN.
void TestLoginFlow::manualChoiceEndsPendingAutomaticLogin() {
    BoxSimulator::Options autoOptions = Box(13, QStringLiteral("Room Silent"), QString());
    ArmAutomaticLogin(autoOptions.hwid);
    BoxSimulator* saved = StartBox(autoOptions);
    QVERIFY(saved);
    saved->DropAnswers(-1);
    QTRY_COMPARE_WITH_TIMEOUT(shell::Logins(saved).size(), 1, kWaitMs);
    QVERIFY(Manager()->LoginController()->AutoLoginPending());

    BoxSimulator* chosen = StartBox(Box(14, QStringLiteral("Room Chosen"), kPin));
    QVERIFY(chosen);
    ui::WhenShown<PinCodeKeyboard> typing([&](PinCodeKeyboard* k) {
        QVERIFY(!Manager()->LoginController()->AutoLoginPending());
        QSignalSpy announced(saved, &BoxSimulator::announced);
        // Longer than the first retry's wait.
        QTRY_VERIFY_WITH_TIMEOUT(announced.count() >= 8, kWaitMs);
        QVERIFY(!Manager()->LoginController()->AutoRetryActive());
        QCOMPARE(shell::Logins(saved).size(), 1);
        QVERIFY(k->isVisible());
        TypePin(k, kPin);
    });
    Window()->SelectForControl(shell::FoundDevice(chosen));
    QTRY_VERIFY_WITH_TIMEOUT(typing.Acted(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->HomeController() && Data()->GetLoginInfo().IsLoggedIn(), kWaitMs);
    QCOMPARE(Data()->GetDevice().GetHWId(), chosen->GetOptions().hwid);
    QCOMPARE(shell::Logins(saved).size(), 1);
}

// Start class pressed on the saved box after its automatic login failed: the retry does not take
// the choice over (it would log in without the start of the class).
void TestLoginFlow::automaticRetryStopsForTheTeacher() {
    BoxSimulator::Options o = Box(15, QStringLiteral("Room Retry"), kPin);
    o.status = 2;  // the card offers Start class in its menu
    ArmAutomaticLogin(o.hwid);
    BoxSimulator* box = StartBox(o);
    QVERIFY(box);
    // Every connection closes at once: the automatic login gets no answer.
    auto closing = CloseEveryConnection(box);
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController()->AutoRetryActive(), kWaitMs);
    disconnect(closing);
    SignInToCloud();
    const int logins = shell::Logins(box).size();
    QSignalSpy started(Manager()->LoginController(), &LoginWidgetController::startNewClassroom);
    ui::WhenShown<PinCodeKeyboard> cancel([](PinCodeKeyboard* k) { k->reject(); });
    Window()->handleShowDeviceMenu(shell::FoundDevice(box));
    QVERIFY(Window()->DeviceMenu() && Window()->DeviceMenu()->Button(1)->isVisible());
    ui::Click(Window()->DeviceMenu()->Button(1));
    QCOMPARE(started.count(), 1);
    QVERIFY(!Manager()->LoginController()->AutoRetryActive());
    // The teacher's login asks for the PIN; cancelled, the start of the class ends with it.
    QTRY_VERIFY_WITH_TIMEOUT(cancel.Acted(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!Classroom()->GetStartNewLessonFlag(), kWaitMs);
    QCOMPARE(shell::Logins(box).size(), logins + 1);
    QSignalSpy announced(box, &BoxSimulator::announced);
    QTRY_VERIFY_WITH_TIMEOUT(announced.count() >= 8, kWaitMs);
    QCOMPARE(shell::Logins(box).size(), logins + 1);
    QVERIFY(!Manager()->HomeController());
}

// A listed box whose control port stays shut past the quick tries is still logged in to by itself
// once it answers, and its failures are told once, not at every try.
void TestLoginFlow::automaticRetryGoesOnSlowlyWhileListed() {
    BoxSimulator::Options o = Box(16, QStringLiteral("Room Late"), QString());
    ArmAutomaticLogin(o.hwid);
    BoxSimulator* box = StartBox(o);
    QVERIFY(box);
    auto closing = CloseEveryConnection(box);
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController()->AutoRetries() >= 11, 30000);
    QVERIFY(!shell::FoundDevice(box).GetHWId().isEmpty());
    disconnect(closing);
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->HomeController() && Data()->GetLoginInfo().IsLoggedIn(), 20000);
    QCOMPARE(Data()->GetDevice().GetHWId(), o.hwid);
    QVERIFY2(m_toasts->texts.size() <= 1, qPrintable(m_toasts->texts.join(" | ")));
}

// ---- Start class and the cloud account ----

// Start class pressed for a box whose login then ends without a session: a later plain login to
// another box that never proved itself hands it no account, whatever status it reaches.
void TestLoginFlow::startClassEndsWithItsLogin_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("PIN keypad cancelled") << "cancel";
    QTest::newRow("login refused") << "refused";
}

void TestLoginFlow::startClassEndsWithItsLogin() {
    QFETCH(QString, end);
    BoxSimulator::Options first = Box(21, QStringLiteral("Room Start"), kPin);
    first.status = 2;
    BoxSimulator* pressed = StartBox(first);
    QVERIFY(pressed);
    BoxSimulator* other = StartBox(Box(22, QStringLiteral("Room Other"), QString()));
    QVERIFY(other);
    SignInToCloud();
    if (end == QLatin1String("refused")) pressed->RefuseRequest(QStringLiteral("Login"), 5, QStringLiteral("not now"));
    ui::WhenShown<PinCodeKeyboard> cancel([](PinCodeKeyboard* k) { k->reject(); });
    Window()->handleShowDeviceMenu(shell::FoundDevice(pressed));
    ui::Click(Window()->DeviceMenu()->Button(1));
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->GetStartNewLessonFlag() || !shell::Logins(pressed).isEmpty(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shell::Logins(pressed).isEmpty(), kWaitMs);
    if (end == QLatin1String("cancel")) QTRY_VERIFY_WITH_TIMEOUT(cancel.Acted(), kWaitMs);
    else QTRY_VERIFY_WITH_TIMEOUT(shell::LogContains(QStringLiteral("Login refused, result: 5")), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!Classroom()->GetStartNewLessonFlag(), kWaitMs);

    LogInPlain(other);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!ConnectManager::ShareInstance()->IsProven());
    // The box takes a teacher, then a lesson runs: nothing of the account goes to it.
    BoxClassroom::Of(other)->SetHDKTStatus(1);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 1, kWaitMs);
    BoxClassroom::Of(other)->SetHDKTStatus(2);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 2, kWaitMs);
    QVERIFY(m_trip.Run(3));
    QCOMPARE(AccountSyncs(other), 0);
    QVERIFY(!BoxClassroom::Of(other)->LastSync().value("Password").toString().contains(kAdaPassword));
}

// The box answers the account with "log in to the cloud again"; the teacher does, in one step: the
// box, which never proved itself, gets the account only when the teacher starts a class on it.
void TestLoginFlow::boxAskingForCloudLoginGetsNoAccountUnproven() {
    BoxSimulator* box = StartBox(Box(23, QStringLiteral("Room Asks"), QString()));
    QVERIFY(box);
    LogInPlain(box);
    QVERIFY(!QTest::currentTestFailed());
    SignInToCloud();
    box->RefuseRequest(QStringLiteral("HDKTSyncAccount"), 0x22010002, QStringLiteral("log in again"));
    box->ClearRequestLog();
    ui::Click(ClassButton());
    QTRY_VERIFY_WITH_TIMEOUT(m_toasts->texts.contains(QStringLiteral("log in again")), kWaitMs);
    QCOMPARE(AccountSyncs(box), 1);  // the teacher's Start class on this box
    QVERIFY(Classroom()->CloudLoginController());
    box->ClearRequestLog();
    // The cloud login hands its account over as after the teacher's click in its window.
    SignInToCloud();
    EduUserModel user;
    user.SetId(kAdaId);
    user.SetName(QStringLiteral("Ada Lovelace"));
    emit Classroom()->CloudLoginController()->loginAccount(user);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetCloudLoginStatus(), 2, kWaitMs);
    QVERIFY(m_trip.Run(3));
    QCOMPARE(AccountSyncs(box), 0);
    // Start class pressed now names this box: the account goes.
    ui::Click(ClassButton());
    QTRY_COMPARE_WITH_TIMEOUT(AccountSyncs(box), 1, kWaitMs);
}

// ---- returning into a running lesson ----

// A cloud teacher's lesson, Stand by and back: the return, the in-class panel and End class send
// the box no account synchronisation emptier than the lesson's own.
void TestLoginFlow::returnFromStandBySendsNoEmptierAccount() {
    BoxSimulator* box = StartBox(Box(31, QStringLiteral("Room Stand-by"), QString()));
    QVERIFY(box);
    LogInPlain(box);
    QVERIFY(!QTest::currentTestFailed());
    SignInToCloud();
    RunLesson(box, true);
    StandBy();
    QVERIFY(!QTest::currentTestFailed());
    box->ClearRequestLog();
    SignInToCloud();
    LogInPlain(box);
    QVERIFY(!QTest::currentTestFailed());
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), kStatusInClass, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(ClassButton()->text(), kr::Text(kTextInClass), kWaitMs);
    // The in-class panel, then End class from it.
    ui::Click(ClassButton());
    QTRY_VERIFY_WITH_TIMEOUT(ui::Visible<QPushButton>(QStringLiteral("finish-class-btn")), kWaitMs);
    QVERIFY(m_trip.Run(2));
    QVERIFY(!Requests(box, QStringLiteral("HDKTLessonHeader")).isEmpty());
    QCOMPARE(EmptySyncs(box), 0);
}

// ---- a box back from a restart ----

void TestLoginFlow::boxRestartedInClass_data() {
    QTest::addColumn<bool>("keepsPairings");
    QTest::addColumn<bool>("plain");  // a box that speaks only the plain login
    QTest::newRow("box keeps its pairings") << true << false;
    QTest::newRow("box lost its pairings") << false << false;
    QTest::newRow("plain box lost its session") << false << true;
}

// The box restarts in a lesson (losing the lesson). With its pairings it is logged in to again by
// itself and the lesson's end is told; without them it cannot prove itself: its login says that
// the box no longer knows this computer, the teacher chooses to pair again with the PIN, and the
// lost lesson is told all the same.
void TestLoginFlow::boxRestartedInClass() {
    QFETCH(bool, keepsPairings);
    QFETCH(bool, plain);
    BoxSimulator* box = StartBox(Box(keepsPairings ? 41 : plain ? 43 : 42, QStringLiteral("Room Restart"), kPin));
    QVERIFY(box);
    box->SetOffersNoPairing(plain);
    LogInWithPin(box);
    QVERIFY(!QTest::currentTestFailed());
    RunLesson(box, false);
    m_toasts->texts.clear();
    ui::WhenShown<KRMessageBox> pairAgain(
        [](KRMessageBox* shown) {
            for (QPushButton* button : shown->findChildren<QPushButton*>())
                if (button->text() == kr::Text(kTextPairAgain)) ui::ClickLater(button);
        },
        [](KRMessageBox* shown) { return shown->objectName() == QLatin1String("pairAgainPrompt"); });
    QList<QString> keypadToasts;
    ui::WhenShown<PinCodeKeyboard> typing([&](PinCodeKeyboard* k) {
        QTest::qWait(100);
        for (QWidget* w : QApplication::allWidgets()) {
            auto* toast = qobject_cast<KRToast*>(w);
            if (toast && toast->Target() == k) keypadToasts << toast->Text();
        }
        QCOMPARE(Manager()->LoginController()->GetDevice().GetHWId(), box->GetOptions().hwid);
        TypePin(k, kPin);
    });

    box->Stop();
    BoxClassroom::Of(box)->SetHDKTStatus(0);
    if (!keepsPairings) box->DropSessions();
    box->ClearRequestLog();
    QVERIFY(box->Start());
    QTRY_VERIFY_WITH_TIMEOUT(m_toasts->texts.contains(kr::Text(kTextLessonLost)), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->HomeController() && Data()->GetLoginInfo().IsLoggedIn(), kWaitMs);
    QVERIFY(Manager()->HomeController()->Widget()->isVisible());
    QCOMPARE(Data()->GetHDKTStatus(), 0);
    QCOMPARE(m_toasts->texts.count(kr::Text(kTextLessonLost)), 1);
    QVERIFY(Requests(box, QStringLiteral("Logout")).isEmpty());
    QCOMPARE(pairAgain.Acted(), !keepsPairings && !plain);
    QCOMPARE(typing.Acted(), !keepsPairings);
    // A plain box asks for its PIN again: its keypad says why.
    if (plain) QVERIFY2(keypadToasts.contains(kr::Text(kTextSavedLoginRefused)), qPrintable(keypadToasts.join(" | ")));
    QCOMPARE(ClassButton()->text(), kr::Text(kTextStartClass));
}

// ---- the lost lesson ----

void TestLoginFlow::lostLessonNamed_data() {
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("standBy");
    QTest::addColumn<bool>("expired");
    QTest::addColumn<bool>("told");
    QTest::newRow("online lesson, box restarted") << true << false << false << true;
    QTest::newRow("lesson lost on stand-by") << false << true << false << true;
    QTest::newRow("online lesson lost on stand-by") << true << true << false << true;
    QTest::newRow("lost on stand-by more than a day ago") << false << true << true << false;
}

void TestLoginFlow::lostLessonNamed() {
    QFETCH(bool, online);
    QFETCH(bool, standBy);
    QFETCH(bool, expired);
    QFETCH(bool, told);
    BoxSimulator* box = StartBox(Box(51, QStringLiteral("Room Lost"), QString()));
    QVERIFY(box);
    LogInPlain(box);
    QVERIFY(!QTest::currentTestFailed());
    BoxClassroom* classroom = BoxClassroom::Of(box);
    if (online) {
        classroom->SetOLCRStatus(2);
        QTRY_COMPARE_WITH_TIMEOUT(Data()->GetOLCRStatus(), 2, kWaitMs);
    } else {
        RunLesson(box, false);
    }
    QVERIFY(m_trip.Run());
    if (expired) Manager()->SetLessonLeftLifetime(0);
    if (standBy) StandBy();
    QVERIFY(!QTest::currentTestFailed());
    m_toasts->texts.clear();
    box->Stop();
    classroom->SetOLCRStatus(0);
    classroom->SetHDKTStatus(0);
    QVERIFY(box->Start());
    if (standBy) {
        QTRY_VERIFY_WITH_TIMEOUT(!shell::FoundDevice(box).GetHWId().isEmpty(), kWaitMs);
        LogInPlain(box);
        QVERIFY(!QTest::currentTestFailed());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(Data()->GetLoginInfo().IsLoggedIn() && Data()->GetOLCRStatus() == 0, 30000);
    }
    QVERIFY(m_trip.Run(3));
    QCOMPARE(m_toasts->texts.count(kr::Text(kTextLessonLost)), told ? 1 : 0);
    QCOMPARE(Data()->GetOLCRStatus(), 0);
    QCOMPARE(Data()->GetHDKTStatus(), 0);
    // Named once: the next login to the box says nothing more.
    Manager()->ResetToLogin();
    m_toasts->texts.clear();
    LogInPlain(box);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(m_trip.Run(2));
    QCOMPARE(m_toasts->texts.count(kr::Text(kTextLessonLost)), 0);
}

// The box comes back from a restart with another lesson at the same status: its header is read again.
void TestLoginFlow::lessonHeaderReadAgainAtRelogin() {
    BoxSimulator* box = StartBox(Box(52, QStringLiteral("Room Header"), QString()));
    QVERIFY(box);
    LogInPlain(box);
    QVERIFY(!QTest::currentTestFailed());
    RunLesson(box, false);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTLessonHeaderData().GetName(), QStringLiteral("Mathematics"), kWaitMs);
    box->Stop();
    QJsonObject header = BoxClassroom::Of(box)->LessonHeader();
    header.insert("Name", "Geography");
    header.insert("InteractiveLessonNo", "2");
    BoxClassroom::Of(box)->SetLessonHeader(header);
    box->ClearRequestLog();
    QVERIFY(box->Start());
    QTRY_VERIFY_WITH_TIMEOUT(!shell::Logins(box).isEmpty(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTLessonHeaderData().GetName(), QStringLiteral("Geography"), kWaitMs);
    QCOMPARE(Data()->GetHDKTStatus(), kStatusInClass);
}

// ---- the class button follows the box ----

// A cloud teacher's Start class: the box knows the teacher (status 1) and the course chooser opens;
// closed with its ×, no lesson is shown, and Start class opens the chooser again.
void TestLoginFlow::chooserClosedLeavesNoLesson() {
    BoxSimulator* box = StartBox(Box(61, QStringLiteral("Room Chooser"), QString()));
    QVERIFY(box);
    LogInPlain(box);
    QVERIFY(!QTest::currentTestFailed());
    SignInToCloud();
    QCOMPARE(ClassButton()->text(), kr::Text(kTextStartClass));
    ui::Click(ClassButton());
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->CourseContainer() && Classroom()->CourseContainer()->Widget()->isVisible(),
                             kWaitMs);
    QVERIFY(m_trip.Run());
    QCOMPARE(ClassButton()->text(), kr::Text(kTextStartClass));
    QVERIFY(!ClassButton()->isChecked());
    QWidget* chooser = Classroom()->CourseContainer()->Widget();
    auto* close = chooser->findChild<QPushButton*>(QStringLiteral("head-close-btn"));
    QVERIFY(close);
    ui::Click(close);
    QTRY_VERIFY_WITH_TIMEOUT(!Classroom()->CourseContainer(), kWaitMs);
    QVERIFY(m_trip.Run());
    QVERIFY(Requests(box, QStringLiteral("HDKTEnterCourse")).isEmpty());
    QCOMPARE(ClassButton()->text(), kr::Text(kTextStartClass));
    QVERIFY(!ClassButton()->isChecked());
    QVERIFY(!Classroom()->InClassPanel());
    // Start class again: the chooser, not an in-class panel.
    ui::Click(ClassButton());
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->CourseContainer(), kWaitMs);
    QVERIFY(!Classroom()->InClassPanel());
}

QTEST_MAIN(TestLoginFlow)
#include "tst_login_flow.moc"
