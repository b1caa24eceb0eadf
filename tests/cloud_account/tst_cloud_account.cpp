// The cloud account: the login form, the online, offline, automatic and relogin logins against a
// simulated cloud, the school chooser, the forced password change, the hand-over of the account to
// a simulated box, the account's open lessons and what is kept on disk.
#include <QtTest>
#include <QScopeGuard>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <QCheckBox>
#include <QDesktopServices>
#include <QDirIterator>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "ActivityDisableWidget.h"
#include "BoxClassroom.h"
#include "BoxRoundTrip.h"
#include "ClassroomFixture.h"
#include "CloudSimulator.h"
#include "ConnectManager.h"
#include "CourseContainerWidgetController.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "HttpNetworkManager.h"
#include "KRInput.h"
#include "KRMessageBox.h"
#include "LocalSettings.h"
#include "LoginWidget.h"
#include "LoginWidgetController.h"
#include "NamePwdItemDelegate.h"
#include "OLCRLoginWidget.h"
#include "OLCRLoginWidgetController.h"
#include "OLCRSchoolChooseWidget.h"
#include "OLCRSchoolItemDelegate.h"
#include "OLCRSchoolItemModel.h"
#include "../camera_list/PaintRecorder.h"
#include "OLCRSchoolChooseWidgetController.h"
#include "OLCRSchoolItemModel.h"
#include "OVManager.h"
#include "PinCodeKeyboard.h"
#include "SQLManager.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "TestNet.h"
#include "TextBound.h"
#include "EduCloudLoginApiResponse.h"
#include "UserModifyPwdWidget.h"

using namespace classroom;

namespace {
// PrepareEnvironment and the options of the simulated boxes both take this port, so the program
// and the boxes have to agree on it. A box given another port would not turn up where
// shell::FoundDevice looks for it.
const quint16 kDiscoveryPort = testnet::Port(61);
// An upper limit and not a pause: the waiting macros poll and return as soon as their condition
// holds. A large value therefore costs time only when a test is about to fail.
constexpr int kWaitMs = 15000;
// Plays two parts. That it is set at all makes initTestCase treat the process as the child, and
// its value is the mode that secondProcess reads to choose what to check.
const char kChildVariable[] = "ORVANTA_CLOUD_ACCOUNT_CHILD";
// The first process's application name, which names its data folder.
const char kChildAppNameVariable[] = "ORVANTA_CLOUD_ACCOUNT_APP_NAME";
const QString kAda = QStringLiteral("ada");
// secretsNeverInClear looks for the passwords as raw bytes in files and logs, so each has to be a
// text that cannot turn up there for another reason. A password such as "ada" would match the
// account name and fail that test.
const QString kAdaPassword = QStringLiteral("Ada-pass-481");
// The same id stands in the cloud profile, in the box's lesson header and in the device record of
// a running lesson. A lesson counts as Ada's own when these agree, so the tests change the id on
// one side to make it someone else's.
const QString kAdaId = QStringLiteral("u-ada");
const QString kKim = QStringLiteral("kim");
const QString kKimPassword = QStringLiteral("Kim-pass-622");
const QString kNewbie = QStringLiteral("newbie");
const QString kNewbiePassword = QStringLiteral("Newbie-pass-1");
const QString kOldtimer = QStringLiteral("oldtimer");
const QString kOldtimerPassword = QStringLiteral("Old-pass-77");
const QString kBlocked = QStringLiteral("blocked");
const QString kBlockedPassword = QStringLiteral("Blocked-pass-9");
const QString kNewPassword = QStringLiteral("NewPass99");
// Nothing is expected to listen on port 1 of the loopback address, so the check of the cloud fails
// at once instead of running into a timeout. The URL differs from the simulator's, so the
// simulator's request log stays empty meanwhile.
const QString kDeadCloud = QStringLiteral("http://127.0.0.1:1/api");
// Digits only, because Teacher turns each character into a key with digitValue(), which gives -1
// for anything else.
const QString kBoxPin = QStringLiteral("2468");

// Types kBoxPin into every PIN keypad that opens, and answers the question whether to pair again
// with a box that did not prove itself (no), counting both.
class Teacher : public QObject {
public:
    // Works by polling, because the dialogs open from inside the program while a test sits in a
    // wait. The timer fires in whatever event loop runs at that moment, so a modal dialog is
    // reached too. An instance has to live as long as dialogs are expected; tests bound it by
    // scope.
    Teacher() {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible()) continue;
                // A keypad stays visible over several ticks, so the one already served is
                // remembered. Without that check a keypad open for three ticks would get twelve
                // digits instead of four and count as three PIN questions.
                if (auto* k = qobject_cast<PinCodeKeyboard*>(w); k && k != m_typedInto) {
                    m_typedInto = k;
                    ++pins;
                    // The keys go in as 2, 4, 6, 8, through the keypad's own entry point and not
                    // as key events, so it needs no keyboard focus.
                    for (const QChar c : kBoxPin) k->PressKey(c.digitValue());
                }
                // Nothing has to be remembered here: reject() hides the dialog, and the visibility
                // check above passes it over on the next tick. The object name tells this question
                // from the program's other message boxes.
                if (auto* b = qobject_cast<KRMessageBox*>(w); b && b->objectName() == QLatin1String("pairAgainPrompt")) {
                    ++prompts;
                    b->reject();
                }
            }
        });
        // The timer fires only while events are processed, so the counters change during a test's
        // waits and not between two plain statements.
        m_timer.start();
    }
    // Read by the tests after a wait: pins counts keypads served, not digits, and prompts counts
    // questions answered with no.
    int pins = 0;
    int prompts = 0;

private:
    QTimer m_timer;
    // A QPointer, so that it turns null when the keypad is deleted. A plain pointer could match a
    // later keypad that was allocated at the same address, and that one would get no PIN.
    QPointer<PinCodeKeyboard> m_typedInto;
};

// These shorthands ask the singleton anew at each call, so a test can use them before and after
// ResetToLogin without holding a pointer across it. The objects belong to the program, and no test
// deletes them.
OVManager* Manager() { return OVManager::ShareInstance(); }
DataCenter* Data() { return Manager()->GetDataCenter(); }
LocalSettings* Settings() { return Manager()->GetSettings(); }
SQLManager* Sql() { return Manager()->GetSQLManager(); }
HDKTClassroomManager* Classroom() { return Manager()->ClassroomManager(); }

// The cloud requests on a path since the log was cleared.
QList<QJsonObject> CloudRequests(const CloudSimulator* cloud, const QString& path) {
    // Keeps the order of the log, so callers may take first() and last() as the earliest and
    // latest request. The path has to match as a whole: "/api/edu/user/info" does not bring in
    // "/api/edu/user/password".
    QList<QJsonObject> out;
    for (const QJsonObject& line : cloud->RequestLog()) {
        if (line.value(QStringLiteral("path")).toString() == path) out << line;
    }
    return out;
}

// A file that cannot be opened gives the same empty result as an empty one; the caller cannot tell
// the two apart.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the record both for the database (UpdateLoginInfo) and for the account in memory
// (UpdateLoginAccount). Password and remember flag are set independently, so a record may carry a
// password and yet be flagged as not to be remembered; pickingSavedAccount depends on that
// combination.
NamePwdInfo Account(const QString& name, const QString& password, bool remember, const QString& id = QString()) {
    NamePwdInfo info;
    info.SetName(name);
    info.SetPassword(password);
    info.SetRemberFlag(remember);
    info.SetAccountId(id);
    info.SetLoginType(1);
    return info;
}

// The saved row of an account (an empty record when there is none).
NamePwdInfo SavedRow(const QString& name) {
    // The list also holds rows flagged as deleted: removeHidesRowKeepsRecord finds its removed
    // account here with the flag set. A name in the result therefore means that a record exists,
    // not that the form still offers it.
    for (const NamePwdInfo& info : Sql()->GetLoginAccount()) {
        if (info.GetName() == name) return info;
    }
    return NamePwdInfo();
}
}  // namespace

// One program instance, one simulated box and one simulated cloud serve the whole run.
// initTestCase builds them, init brings them back to a known state before each test and each data
// row, and Qt Test runs the slots in the order they are declared, taking the rows from the slot
// with the suffix _data. Keep the order in mind when moving a test: the form tests count saved
// accounts and come before the logins that save some.
class TestCloudAccount : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void loginButtonState_data();
    void loginButtonState();
    void returnChecksTheForm_data();
    void returnChecksTheForm();
    void accountGoesOutTrimmed();
    void accountListHeight_data();
    void accountListHeight();
    void latestLoginListedFirst();
    void pickingSavedAccount_data();
    void pickingSavedAccount();
    void removeHidesRowKeepsRecord();
    void escapeClosesTheListFirst();
    void serverStatusOfForm_data();
    void serverStatusOfForm();
    void forgotPasswordOpensWebFront();

    void onlineLogin();
    void schoolChooser();
    void chooserListRefills();
    void chooserKeepsLongSchoolNames();
    void chooserBoundsHugeSchoolNames();
    void mustChangePassword_data();
    void mustChangePassword();
    void loginErrorClosesChooser();
    void tokenRefusalsClearAccount_data();
    void tokenRefusalsClearAccount();
    void refusedDetail();

    void offlineLogin_data();
    void offlineLogin();
    void reloginSendsNothing_data();
    void reloginSendsNothing();
    void automaticLogin_data();
    void automaticLogin();

    void beginClassroomVisitorButton_data();
    void beginClassroomVisitorButton();
    void syncRecord_data();
    void syncRecord();
    void lessonHeaderAfterSync_data();
    void lessonHeaderAfterSync();
    void syncAnswers_data();
    void syncAnswers();
    void visitorContainerListsNoClasses();
    void openLessons_data();
    void openLessons();

    void failedSecondLoginKeepsToken();
    void statusChangesDuringCheckSyncOnce();
    void deviceLoginSendsPasswordForOwnLessonOnly_data();
    void deviceLoginSendsPasswordForOwnLessonOnly();
    void savedPasswordOnlyAfterTheBoxsProof_data();
    void savedPasswordOnlyAfterTheBoxsProof();
    void deviceLoginChoiceEndsWithTheLogout();
    void selfPairedBoxGetsNoAccount();
    void pictureOnlyFromTheCloud_data();
    void pictureOnlyFromTheCloud();
    void secretsNeverInClear();
    void rememberedAccountLogsInNextStart();
    void unrememberedAccountKeepsNoPassword();
    // A slot like the others, so that RunSecondProcess can name it on the child's command line. In
    // the first process it skips itself.
    void secondProcess();

private:
    OLCRLoginWidgetController* OpenLogin(bool startNewLesson, bool reachable = true);
    // Goes through the login controller without a check. Call it only while a cloud login is open,
    // as after a successful OpenLogin; init leaves the manager with none.
    OLCRLoginWidget* Form() { return Classroom()->CloudLoginController()->Form(); }
    void Type(const QString& name, const QString& password);
    // These helpers return void because the QVERIFY family needs that. A failed check inside one
    // ends the helper and not the test that called it, so the caller runs on until its own next
    // check fails or it asks QTest::currentTestFailed().
    void LoginOnline(const QString& name, const QString& password, bool startNewLesson = false);
    void LoginWith(const QString& name, const QString& password, bool remember, bool reachable);
    void Submit(const QString& name, const QString& password);
    void SetLessonTeacher(const QString& id, int accountType = 1);
    // Logs in to device for control as the login window does after choosing it, and waits until
    // the first classroom status push has reached the program (the moment the account goes).
    bool DeviceLogin(const Device& device, BoxSimulator* box);
    // The box of the fixture asks for a PIN from now on; one PIN login pairs it with this station.
    void PairFixtureBoxByPin();
    // Gives the child's exit code, where 0 means that its test passed, -1 when it did not finish
    // in time and -2 when it crashed.
    int RunSecondProcess(const QString& mode);

    // Created with the test object as parent but deleted in cleanupTestCase already; deleting a
    // child takes it off its parent's list, so it is not freed twice. Stays null in the child
    // process.
    BoxSimulator* m_box = nullptr;
    // Obtained from m_box with BoxClassroom::Of and not deleted here. It must not be used once
    // m_box is gone.
    BoxClassroom* m_classroom = nullptr;
    CloudSimulator* m_cloud = nullptr;
    // The cloud simulator keeps its files here. The folder is removed with the test object, after
    // cleanupTestCase has deleted the simulator.
    QTemporaryDir m_cloudSandbox;
    // Run before a check that something did not happen, so that whatever was already under way has
    // had its turn. Without it such a check could pass merely because it came too early.
    RoundTrip m_trip;
    // Set once in initTestCase. It makes init return at once, since the child has no simulators to
    // reset, and it lets secondProcess run.
    bool m_child = false;
};

// The order counts: environment and settings first, then the program, then the cloud with its
// accounts, and last the box and the login to it. In the child process the same slot only starts
// the program, on the files that the first process left.
void TestCloudAccount::initTestCase() {
    m_child = qEnvironmentVariableIsSet(kChildVariable);
    if (m_child) {
        // A second start of the program on the files the first one left: nothing is wiped.
        QCoreApplication::setOrganizationName(QStringLiteral("orvanta-tests"));
        // With the first process's application name and the same organisation, test mode resolves
        // to the same folders, so the child reads the settings and the database that its parent
        // wrote. Both names have to be set before the program runs and opens them.
        QCoreApplication::setApplicationName(qEnvironmentVariable(kChildAppNameVariable));
        QStandardPaths::setTestModeEnabled(true);
        qInstallMessageHandler(shell::CaptureHandler);
        QVERIFY(Manager()->CanRun());
        QVERIFY(Manager()->Run());
        // The box, classroom and cloud pointers stay null from here on. cleanupTestCase may delete
        // them all the same, as deleting a null pointer does nothing.
        return;
    }
    shell::PrepareEnvironment(QStringLiteral("tst_cloud_account"), kDiscoveryPort);
    // Set before Run(), so that the program starts with these values instead of taking them up
    // midway.
    Settings()->SetSilenceTimeout(1500);
    Settings()->SetHeartbeatInterval(300);
    Settings()->SetCloudCheckInterval(500);
    QVERIFY(Manager()->CanRun());
    QVERIFY(Manager()->Run());

    CloudSimulator::Options options;
    // Each simulator in this file has an address number of its own: 61 for the fixture's box, 62
    // for the cloud, 64 to 66 for the extra boxes of single tests. A new simulator needs a free
    // number, or its address collides with one that is still running.
    options.address = testnet::Address(62);
    options.sandbox = m_cloudSandbox.path();
    m_cloud = new CloudSimulator(options);
    QVERIFY(m_cloud->Start());
    QVERIFY(m_cloud->AddAccount(kAda, kAdaPassword));
    CloudSimulator::Profile ada;
    ada.id = kAdaId;
    ada.name = QStringLiteral("Ada Lovelace");
    ada.school = QStringLiteral("North School");
    QVERIFY(m_cloud->SetProfile(kAda, ada));
    QVERIFY(m_cloud->AddAccount(kKim, kKimPassword));
    CloudSimulator::Profile kim;
    kim.id = QStringLiteral("u-kim");
    // Two children under one account are what make the login stop at the school chooser. The ids
    // c-1 and c-2 come back as ChildId in the second login request, and as the id of the user who
    // is then logged in.
    kim.children = {{QStringLiteral("c-1"), QStringLiteral("kim.north"), QStringLiteral("North School")},
                    {QStringLiteral("c-2"), QStringLiteral("kim.south"), QStringLiteral("South School")}};
    QVERIFY(m_cloud->SetProfile(kKim, kim));
    QVERIFY(m_cloud->AddAccount(kNewbie, kNewbiePassword));
    CloudSimulator::Profile newbie;
    // This account and the one called oldtimer both must change their password and differ in the
    // login type: 2 here, 1 there. mustChangePassword expects the prompt for type 2 and none for
    // type 1.
    newbie.mustChangePassword = true;
    newbie.loginType = 2;
    QVERIFY(m_cloud->SetProfile(kNewbie, newbie));
    QVERIFY(m_cloud->AddAccount(kOldtimer, kOldtimerPassword));
    CloudSimulator::Profile oldtimer;
    oldtimer.mustChangePassword = true;
    oldtimer.loginType = 1;
    QVERIFY(m_cloud->SetProfile(kOldtimer, oldtimer));
    QVERIFY(m_cloud->AddAccount(kBlocked, kBlockedPassword));
    CloudSimulator::Profile blocked;
    // The password of this account is right, so a login with it is turned down because of the
    // profile and not because of the credentials.
    blocked.enabled = false;
    QVERIFY(m_cloud->SetProfile(kBlocked, blocked));

    m_box = new BoxSimulator(shell::BoxOptions(testnet::Address(61), kDiscoveryPort), this);
    QVERIFY(m_box->Start());
    m_classroom = BoxClassroom::Of(m_box);
    QVERIFY(m_classroom);
    // The helper does its own checks and returns nothing, so a failure in it shows only through
    // currentTestFailed(). Without the next line the run would go on with no login to the box.
    shell::LoginThroughWindow(Manager(), m_box, false);
    QVERIFY(!QTest::currentTestFailed());
}

// Box and cloud go while the program still exists. In the child process both pointers are null,
// and nothing happens.
void TestCloudAccount::cleanupTestCase() {
    delete m_box;
    delete m_cloud;
}

// Runs before each test and each data row, and sets up what they take for granted: logged in to
// m_box, no lesson, no cloud login window, no account or token, the live cloud's URL, no planned
// faults and empty request logs. As the tidying is done at the start, a test that failed halfway
// does not spoil the next one.
void TestCloudAccount::init() {
    if (m_child) return;
    // A running lesson has to end first, because its end logs the program out of the box. The
    // block below then finds no login and makes a new one; in the opposite order the fresh login
    // would be lost again.
    if (Data()->GetHDKTStatus() != 0) {
        // A lesson that a test started ends; the shell then logs out of the box.
        Classroom()->ResetCloudLogin();
        m_classroom->SetHDKTStatus(0);
        QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!Data()->GetLoginInfo().IsLoggedIn(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController(), kWaitMs);
    }
    if (!Data()->GetLoginInfo().IsLoggedIn()) {
        // The login below goes through the program's login window, so there has to be one and no
        // old connection. The reset is left out when both already hold, as after the end of a
        // lesson above.
        if (!Manager()->LoginController() || ConnectManager::ShareInstance()->IsConnected()) Manager()->ResetToLogin();
        QTRY_VERIFY(!ConnectManager::ShareInstance()->IsConnected());
        shell::LoginThroughWindow(Manager(), m_box, false);
        QVERIFY(!QTest::currentTestFailed());
    }
    // OpenLogin may have pointed the program at kDeadCloud, so the URL is put back for tests that
    // reach the cloud without OpenLogin.
    Settings()->SetCloudServerUrl(m_cloud->BaseUrl());
    Settings()->SetModeTallimerCloudFront(QString());
    Classroom()->CloseCloudLogin();
    Classroom()->ClearLoginAccount();
    Classroom()->SetDeviceLoginFlag(false);
    Data()->UpdateLoginToken(QString());
    // Back to 0, so that OpenLogin waits for a fresh check to bring the 1 and does not pass on the
    // value that the test before it left.
    Data()->UpdateEduCloudServerStatus(0);
    m_cloud->ClearFaults();
    m_box->ClearRefusals();
    // The default header names Ada as the teacher, so a test that logs in as Ada finds the lesson
    // to be her own. Tests that need another teacher, or none, replace it before their login.
    m_classroom->SetLessonHeader(QJsonObject{{"Type", 1}, {"ClassTeacherId", kAdaId}});
    QVERIFY(m_trip.Run());
    // A box login of the lines above may have restored the saved account's login window.
    Classroom()->CloseCloudLogin();
    QVERIFY(m_trip.Run());
    QVERIFY(!Classroom()->CloudLoginController());
    // The logs are cleared last because the lines above send requests themselves. Tests compare
    // exact request counts and rely on starting from zero.
    m_cloud->ClearRequestLog();
    m_box->ClearRequestLog();
}

// Opens the form in the way the program does, through BeginClassroom, and returns once the form
// shows the wanted state of the cloud. The status and the visitor button are both awaited, as the
// button follows the status. Returns null when no login window opened or the state did not come in
// time, so callers have to check the result.
OLCRLoginWidgetController* TestCloudAccount::OpenLogin(bool startNewLesson, bool reachable) {
    // The URL has to be in place before BeginClassroom, since the form starts its check of the
    // cloud when it opens.
    Settings()->SetCloudServerUrl(reachable ? m_cloud->BaseUrl() : kDeadCloud);
    Classroom()->BeginClassroom(startNewLesson);
    OLCRLoginWidgetController* login = Classroom()->CloudLoginController();
    if (!login) return nullptr;
    // The form's own check tells whether the cloud answers.
    if (!QTest::qWaitFor([&] { return Data()->GetEduCloudServerStatus() == (reachable ? 1 : 0) &&
                                      login->Form()->VisitorButton()->isEnabled() == reachable; },
                         kWaitMs)) {
        return nullptr;
    }
    return login;
}

// Takes the texts as they are, spaces included; the trimming tests depend on it. Needs an open
// form.
void TestCloudAccount::Type(const QString& name, const QString& password) {
    Form()->InputWithTag(OLCRLoginWidget::kAccountTag)->setText(name);
    Form()->InputWithTag(OLCRLoginWidget::kPasswordTag)->setText(password);
}

// Returns right after the click, long before the cloud has answered. Each caller has to wait for
// the outcome it expects: a status, a window or a toast.
void TestCloudAccount::LoginOnline(const QString& name, const QString& password, bool startNewLesson) {
    QVERIFY(OpenLogin(startNewLesson));
    Type(name, password);
    QTRY_VERIFY(Form()->LoginButton()->isEnabled());
    QTest::mouseClick(Form()->LoginButton(), Qt::LeftButton);
}

// For a form that is open already, such as one switched to relogin or one shown again after an
// earlier login. The button is awaited because its state may follow the typed text only with a
// later event.
void TestCloudAccount::Submit(const QString& name, const QString& password) {
    Type(name, password);
    QTRY_VERIFY(Form()->LoginButton()->isEnabled());
    QTest::mouseClick(Form()->LoginButton(), Qt::LeftButton);
}

// The remember choice is set before the click, because the login carries the choice that holds at
// that moment. With reachable false the form works offline against kDeadCloud.
void TestCloudAccount::LoginWith(const QString& name, const QString& password, bool remember, bool reachable) {
    QVERIFY(OpenLogin(false, reachable));
    Form()->SetRemember(remember);
    Submit(name, password);
}

// ---- the form ----

void TestCloudAccount::loginButtonState_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << "" << "" << false;
    // The account is judged without its surrounding spaces, so three spaces count as empty.
    QTest::newRow("spaces only") << "   " << "secret" << false;
    QTest::newRow("empty password") << "ada" << "" << false;
    QTest::newRow("both") << "ada" << "secret" << true;
    // Unlike the account, a password is taken literally: two spaces are a password of two
    // characters, and the button is enabled.
    QTest::newRow("password of spaces") << "ada" << "  " << true;
}

void TestCloudAccount::loginButtonState() {
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(bool, enabled);
    OLCRLoginWidget form(nullptr);
    // The hidden captcha row asks for nothing.
    QVERIFY(form.CaptchaRow()->isHidden());
    // The form is first brought to an enabled button. On a new form the rows that expect a
    // disabled one would pass before the form had reacted at all; from here they need a real
    // change from enabled to disabled.
    form.InputWithTag(OLCRLoginWidget::kAccountTag)->setText(QStringLiteral("x"));
    form.InputWithTag(OLCRLoginWidget::kPasswordTag)->setText(QStringLiteral("x"));
    QTRY_VERIFY(form.LoginButton()->isEnabled());
    form.InputWithTag(OLCRLoginWidget::kAccountTag)->setText(account);
    form.InputWithTag(OLCRLoginWidget::kPasswordTag)->setText(password);
    QTRY_COMPARE(form.LoginButton()->isEnabled(), enabled);
}

void TestCloudAccount::returnChecksTheForm_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("toast");
    // Each row leaves out one of the two values, so the toast shows which check spoke: the
    // account's in the first row, where two spaces count as nothing, and the password's in the
    // second.
    QTest::newRow("no account") << "  " << "secret" << "#909";
    QTest::newRow("no password") << "ada" << "" << "#912";
}

void TestCloudAccount::returnChecksTheForm() {
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, toast);
    OLCRLoginWidget form(nullptr);
    form.show();
    QSignalSpy login(&form, &OLCRLoginWidget::login);
    ToastRecorder toasts;
    form.InputWithTag(OLCRLoginWidget::kAccountTag)->setText(account);
    form.InputWithTag(OLCRLoginWidget::kPasswordTag)->setText(password);
    // With such values the login button is disabled, but the Return key does not go through the
    // button. The form therefore has to check the values itself and say what is missing instead of
    // emitting login.
    QTest::keyClick(form.InputWithTag(OLCRLoginWidget::kPasswordTag)->lineEdit(), Qt::Key_Return);
    // Compares the whole list and not just its content, so a second toast for the same key press
    // fails the test as well.
    QTRY_COMPARE(toasts.texts, QStringList{toast});
    QCOMPARE(login.size(), 0);
}

void TestCloudAccount::accountGoesOutTrimmed() {
    OLCRLoginWidget form(nullptr);
    form.show();
    QSignalSpy login(&form, &OLCRLoginWidget::login);
    // The same kind of spaces in both fields with different results: "  ada  " goes out as "ada",
    // while " pass word " keeps its outer and inner spaces, because spaces may belong to a
    // password.
    form.InputWithTag(OLCRLoginWidget::kAccountTag)->setText(QStringLiteral("  ada  "));
    form.InputWithTag(OLCRLoginWidget::kPasswordTag)->setText(QStringLiteral(" pass word "));
    QTRY_VERIFY(form.LoginButton()->isEnabled());
    QTest::mouseClick(form.LoginButton(), Qt::LeftButton);
    // The click is delivered synchronously and the signal comes straight from it, so no wait is
    // needed. A count of 2 would mean that one click submits twice.
    QCOMPARE(login.size(), 1);
    QCOMPARE(login.first().at(0).toString(), QStringLiteral("ada"));
    QCOMPARE(login.first().at(1).toString(), QStringLiteral(" pass word "));
}

void TestCloudAccount::accountListHeight_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("height");
    // The heights follow 5 plus 25 for each visible row: 0 rows give 5, 1 gives 30 and 3 give 80.
    // Six rows would come to 155, but the expected 140 shows that the list stops growing there.
    QTest::newRow("none") << 0 << "" << 5;
    QTest::newRow("one") << 1 << "" << 30;
    QTest::newRow("three") << 3 << "" << 80;
    QTest::newRow("six") << 6 << "" << 140;
    // The accounts are named teacher0 to teacher5, so this filter leaves one of the six rows, and
    // the height is that of a single row: 5 + 25 = 30.
    QTest::newRow("six, filtered to one") << 6 << "teacher5" << 30;
    QTest::newRow("six, no match") << 6 << "zzz" << 5;
}

void TestCloudAccount::accountListHeight() {
    QFETCH(int, rows);
    QFETCH(QString, filter);
    QFETCH(int, height);
    for (int i = 0; i < rows; ++i) QVERIFY(Sql()->UpdateLoginInfo(Account(QStringLiteral("teacher%1").arg(i), "p", false)));
    OLCRLoginWidget form(nullptr);
    form.ReloadAccounts();
    // The model counts the accounts that are not flagged as deleted, so a row left by an earlier
    // test would break this. That is why these tests flag their rows at the end, and it needs this
    // test to run before the logins, which save accounts of their own.
    QCOMPARE(form.AccountList()->model()->rowCount(), rows);
    // The account field doubles as the filter of the list. The empty filter of the first rows
    // leaves the list whole.
    form.InputWithTag(OLCRLoginWidget::kAccountTag)->setText(filter);
    QTRY_COMPARE(form.AccountList()->height(), height);
    for (int i = 0; i < rows; ++i) Sql()->UpdateLoginDeleteFlag(QStringLiteral("teacher%1").arg(i), true);
}

// Saved accounts list the latest login first, even when logins come within one millisecond.
void TestCloudAccount::latestLoginListedFirst() {
    // The three names are written without a pause between them, so the times of their logins may
    // be equal and cannot settle the order alone.
    const QStringList names{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    for (const QString& name : names) QVERIFY(Sql()->UpdateLoginInfo(Account(name, "p", false)));
    // Writing a name that exists already moves its row instead of adding another. After the loop
    // the order is third, second, first; this write brings first to the front, which gives first,
    // third, second.
    QVERIFY(Sql()->UpdateLoginInfo(Account(names.first(), "p", false)));  // logs in again
    // The list also holds accounts of other tests, flagged as deleted or not, so only the three
    // names are picked out and their relative order is compared.
    QStringList listed;
    for (const NamePwdInfo& info : Sql()->GetLoginAccount())
        if (names.contains(info.GetName())) listed << info.GetName();
    QCOMPARE(listed, QStringList({"first", "third", "second"}));
    for (const QString& name : names) Sql()->UpdateLoginDeleteFlag(name, true);
}

void TestCloudAccount::pickingSavedAccount_data() {
    QTest::addColumn<bool>("remember");
    QTest::newRow("remembered") << true;
    QTest::newRow("not remembered") << false;
}

void TestCloudAccount::pickingSavedAccount() {
    QFETCH(bool, remember);
    // The record holds a password in both rows of the data and differs in the remember flag alone.
    // What the form fills in later thus depends on the flag.
    QVERIFY(Sql()->UpdateLoginInfo(Account(QStringLiteral("picked"), QStringLiteral("picked-pass"), remember)));
    OLCRLoginWidget form(nullptr);
    form.show();
    QListView* list = form.AccountList();
    // The typed name filters the list down to one row, so index 0 below is sure to be this
    // account. Focus on the field is then what opens the list.
    form.InputWithTag(OLCRLoginWidget::kAccountTag)->setText(QStringLiteral("picked"));
    QTRY_COMPARE(list->model()->rowCount(), 1);
    form.InputWithTag(OLCRLoginWidget::kAccountTag)->lineEdit()->setFocus();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex index = list->model()->index(0, 0);
    // The click lands 8 pixels in from the row's top left corner, away from the remove button at
    // NamePwdItemDelegate::IconRect. A click on that button would remove the account instead of
    // picking it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).topLeft() + QPoint(8, 8));
    QTRY_VERIFY(list->isHidden());
    QCOMPARE(form.InputWithTag(OLCRLoginWidget::kAccountTag)->text(), QStringLiteral("picked"));
    // An account that is not remembered fills in its name and leaves the password empty, although
    // the test saved one with it. The remember box takes over the flag of the account too.
    QCOMPARE(form.InputWithTag(OLCRLoginWidget::kPasswordTag)->text(), remember ? QStringLiteral("picked-pass") : QString());
    QCOMPARE(form.IsRemember(), remember);
    Sql()->UpdateLoginDeleteFlag(QStringLiteral("picked"), true);
}

// Esc on the open account list closes the list and leaves the form; the next Esc closes the form.
void TestCloudAccount::escapeClosesTheListFirst() {
    QVERIFY(Sql()->UpdateLoginInfo(Account(QStringLiteral("listed"), QStringLiteral("p"), true)));
    // A guard, because a failed check returns from the test at once. The row would otherwise stay
    // in the list for the tests that follow.
    auto forget = qScopeGuard([this] { Sql()->UpdateLoginDeleteFlag(QStringLiteral("listed"), true); });
    OLCRLoginWidget form(nullptr);
    // The form is a KRMessageBox, so its closing with Esc shows up as rejected(). The count tells
    // the two key presses apart: still 0 after the first, 1 after the second.
    QSignalSpy rejected(&form, &KRMessageBox::rejected);
    form.show();
    QListView* list = form.AccountList();
    QLineEdit* account = form.InputWithTag(OLCRLoginWidget::kAccountTag)->lineEdit();
    account->setFocus();
    QTRY_VERIFY(list->isVisible());
    // The key goes to the account field, which has the focus while the list is open. It is
    // delivered synchronously, so the checks below need no wait.
    QTest::keyClick(account, Qt::Key_Escape);
    QVERIFY(list->isHidden());
    QVERIFY(form.isVisible());
    QCOMPARE(rejected.count(), 0);
    QTest::keyClick(account, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
}

void TestCloudAccount::removeHidesRowKeepsRecord() {
    // Two accounts, so that the list has a row left after the removal and the test can tell that
    // only the one clicked was touched.
    QVERIFY(Sql()->UpdateLoginInfo(Account(QStringLiteral("gone"), "p", true)));
    QVERIFY(Sql()->UpdateLoginInfo(Account(QStringLiteral("stays"), "p", true)));
    OLCRLoginWidget form(nullptr);
    form.show();
    QListView* list = form.AccountList();
    form.InputWithTag(OLCRLoginWidget::kAccountTag)->lineEdit()->setFocus();
    QTRY_VERIFY(list->isVisible());
    QModelIndex gone;
    // The row is looked up by its text, because the list is ordered by login time and may hold
    // other accounts. If the name is missing, the index stays invalid and the check below stops
    // the test before the click.
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        if (list->model()->index(r, 0).data().toString() == QLatin1String("gone")) gone = list->model()->index(r, 0);
    }
    QVERIFY(gone.isValid());
    const int before = list->model()->rowCount();
    // The delegate itself says where the button lies within the row, so the click follows the
    // layout and no position is repeated here.
    const QPoint icon = NamePwdItemDelegate::IconRect(list->visualRect(gone)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, icon);
    QTRY_COMPARE(list->model()->rowCount(), before - 1);
    // The press on the button picked no account.
    QVERIFY(form.InputWithTag(OLCRLoginWidget::kAccountTag)->text().isEmpty());
    // Removing an account sets a flag and keeps the record. The row has gone from the form's list
    // but is still found in the database, which is why both places are checked.
    const NamePwdInfo row = SavedRow(QStringLiteral("gone"));
    QCOMPARE(row.GetName(), QStringLiteral("gone"));
    QVERIFY(row.GetDeleteFlag());
    QVERIFY(!SavedRow(QStringLiteral("stays")).GetDeleteFlag());
    Sql()->UpdateLoginDeleteFlag(QStringLiteral("stays"), true);
}

void TestCloudAccount::serverStatusOfForm_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("loginText");
    QTest::addColumn<bool>("visitor");
    QTest::newRow("reachable") << 1 << "#902" << true;
    QTest::newRow("unreachable") << 0 << "#903" << false;
    // Only 1 counts as reachable. Any other value, such as 2, has to give the same form as 0: the
    // other button text and no visitor login.
    QTest::newRow("other") << 2 << "#903" << false;
}

void TestCloudAccount::serverStatusOfForm() {
    QFETCH(int, status);
    QFETCH(QString, loginText);
    QFETCH(bool, visitor);
    OLCRLoginWidget form(nullptr);
    // The status is written directly and the form told to look at it, so the rows need no network
    // and can use a value that the check of the cloud may not produce.
    Data()->UpdateEduCloudServerStatus(status);
    form.RefreshServerState();
    QCOMPARE(form.LoginButton()->text(), loginText);
    QCOMPARE(form.VisitorButton()->isEnabled(), visitor);
}

// Opening the page goes to the system's browser: a handler of the scheme stands in for it.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Has to be a slot: QDesktopServices finds the handler by its name, "Open", through the meta
    // object and not through a function pointer.
    void Open(const QUrl& url) { urls << url; }
};

void TestCloudAccount::forgotPasswordOpensWebFront() {
    UrlCatcher catcher;
    // The handler applies to the http scheme alone, so the front address configured below must use
    // it or the page would go to a real browser. The handler is taken out again right after the
    // second click.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
    OLCRLoginWidgetController* login = OpenLogin(false);
    QVERIFY(login);
    QTest::mouseClick(Form()->ForgetPasswordButton(), Qt::LeftButton);
    QVERIFY(catcher.urls.isEmpty());  // no web front configured: nothing opens
    const QString front = QStringLiteral("http://%1:%2/pages/front").arg(m_cloud->Address()).arg(m_cloud->Port());
    Settings()->SetModeTallimerCloudFront(front);
    QTest::mouseClick(Form()->ForgetPasswordButton(), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(catcher.urls.size(), 1);
    // The page is the configured front address with a fixed route appended; nothing is put between
    // the two, so a front address with a trailing slash would give a double one.
    QCOMPARE(catcher.urls.first().toString(), front + QStringLiteral("/#/blank/forgetPassword"));
}

// ---- online login ----

void TestCloudAccount::onlineLogin() {
    // The account is typed with spaces around it on purpose of the check further down: the cloud
    // must receive "ada", and the saved row must carry the trimmed name as well.
    LoginOnline(QStringLiteral(" ada "), kAdaPassword);
    // Both parts are awaited, since a login is complete only when the cloud login status is set
    // and the details of the user have arrived.
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetCloudLoginStatus() == 1 && Data()->GetUserDetail().GetId() == kAdaId, kWaitMs);
    const QString token = Data()->GetLoginToken();
    QVERIFY(!token.isEmpty());
    const QList<QJsonObject> logins = CloudRequests(m_cloud, "/api/edu/login");
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins.first().value("fields").toObject().value("LoginName").toString(), kAda);
    // The user info went with the token (the cloud knows the account by it).
    const QList<QJsonObject> infos = CloudRequests(m_cloud, "/api/edu/user/info");
    QCOMPARE(infos.size(), 1);
    QCOMPARE(infos.first().value("account").toString(), kAda);
    QCOMPARE(infos.first().value("status").toInt(), 200);
    QCOMPARE(Sql()->GetUserDetail(kAdaId).GetName(), QStringLiteral("Ada Lovelace"));
    // A finished login hides the form but keeps its controller. failedSecondLoginKeepsToken relies
    // on this when it shows the same controller again.
    QVERIFY(Classroom()->CloudLoginController()->Widget()->isHidden());
    // The picture comes from the cloud and becomes the avatar.
    QTRY_VERIFY_WITH_TIMEOUT(!Data()->GetHDKTAvatar(kAdaId).isNull(), kWaitMs);
    QCOMPARE(CloudRequests(m_cloud, "/pictures/u-ada.png").size(), 1);
    // The stored avatar changes its meaning on the way: first it is the address that the cloud
    // named, and once the picture has been fetched it is the picture itself as Base64 text. Hence
    // the wait for the "http" start to go away.
    QTRY_VERIFY(!Sql()->GetUserDetail(kAdaId).GetAvatar().startsWith("http"));
    QVERIFY(!QByteArray::fromBase64(Sql()->GetUserDetail(kAdaId).GetAvatar().toLatin1()).isEmpty());
    QCOMPARE(Data()->GetLoginAccount().GetName(), kAda);
    QCOMPARE(SavedRow(kAda).GetAccountId(), kAdaId);
}

void TestCloudAccount::schoolChooser() {
    // The first login is accepted, but the account has two children, so the program cannot know
    // for which school to log in. The chooser takes the place of the form until a card is clicked.
    LoginOnline(kKim, kKimPassword);
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->SchoolChooser(), kWaitMs);
    OLCRSchoolChooseWidget* chooser = Classroom()->SchoolChooser()->Dialog();
    QTRY_VERIFY(chooser->isVisible());
    QVERIFY(Form()->isHidden());
    QListView* list = chooser->SchoolList();
    QCOMPARE(list->model()->rowCount(), 2);
    const QModelIndex second = list->model()->index(1, 0);
    // The model hands out the whole user record under a role of its own, so the school can be read
    // from it without depending on the text that the card shows.
    QCOMPARE(second.data(OLCRSchoolItemModel::kUserRole).value<EduUserModel>().GetOrg(), QStringLiteral("South School"));
    QCOMPARE(second.data(OLCRSchoolItemModel::kDisabledRole).toBool(), false);
    // A click on the card is the choice; there is no button to confirm it. The second card is used
    // because a program that took the first child by default would otherwise pass.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(second).center());
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetCloudLoginStatus() == 1, kWaitMs);
    const QList<QJsonObject> logins = CloudRequests(m_cloud, "/api/edu/login");
    // Choosing a school logs in a second time with the same account name plus the ChildId of the
    // card. The first request is the plain login, which brought the list of schools.
    QCOMPARE(logins.size(), 2);
    const QJsonObject again = logins.last().value("fields").toObject();
    QCOMPARE(again.value("LoginName").toString(), kKim);
    QCOMPARE(again.value("ChildId").toString(), QStringLiteral("c-2"));
    QCOMPARE(again.value("Credential").toString(), QStringLiteral("<redacted>"));
    // From here on the user is the child, c-2, and not the account that was typed, whose own id is
    // u-kim.
    QCOMPARE(Data()->GetUserDetail().GetId(), QStringLiteral("c-2"));
    QCOMPARE(Data()->GetUserDetail().GetOrg(), QStringLiteral("South School"));
    QTRY_VERIFY(!Classroom()->SchoolChooser());
}

void TestCloudAccount::chooserListRefills() {
    // The controller is built without a parent and without the manager, so the dialog is tested
    // alone and the test fills it by hand.
    OLCRSchoolChooseWidgetController chooser(nullptr, nullptr);
    chooser.SetAccounts({});
    chooser.Show();
    OLCRSchoolChooseWidget* dialog = chooser.Dialog();
    QCOMPARE(dialog->SchoolList()->model()->rowCount(), 0);
    // Even with no school to choose the dialog has to offer a way out, and that one button has the
    // reject role.
    QCOMPARE(dialog->buttons().size(), 1);
    QCOMPARE(static_cast<QPushButton*>(dialog->buttons().first())->text(), QStringLiteral("#3"));
    QCOMPARE(dialog->buttonRole(dialog->buttons().first()), QMessageBox::RejectRole);
    EduUserModel one;
    one.SetId("c-1");
    one.SetOrg("North School");
    // The count is taken first and compared as a difference, because the fill with the empty list
    // above may have counted already. Two calls with an equal list have to give two resets: the
    // dialog refills without comparing the old list to the new.
    const int resets = dialog->ResetCount();
    chooser.SetAccounts({one});
    chooser.SetAccounts({one});
    QCOMPARE(dialog->ResetCount(), resets + 2);
    QCOMPARE(dialog->SchoolList()->model()->rowCount(), 1);
    // The button ends where the cards end, not at the body's wider side.
    QListView* list = dialog->SchoolList();
    const QModelIndex index = list->model()->index(0, 0);
    QTRY_VERIFY(dialog->isVisible() && list->visualRect(index).isValid());
    // Both right edges are brought into the dialog's coordinates: the card's by way of the list's
    // viewport, the button's from its last pixel column. That column is width() - 1, which matches
    // QRect: a rectangle at x 10 with width 100 has its right edge at 109.
    const QRect card = OLCRSchoolItemDelegate::CardRect(list->visualRect(index));
    const int cardRight = list->viewport()->mapTo(dialog, card.topRight()).x();
    QAbstractButton* cancel = dialog->buttons().first();
    // The row takes its inset when the dialog shows; its layout follows with the next events.
    QTRY_COMPARE(cancel->mapTo(dialog, QPoint(cancel->width() - 1, 0)).x(), cardRight);
}

void TestCloudAccount::chooserKeepsLongSchoolNames() {
    // Two schools that share a long start: each card shows it on two lines, and its tool tip is whole.
    const QString start = QStringLiteral("Riverside Secondary School and Sixth Form College of the ");
    // The names differ only in their last word. Cut at the end, both cards would read the same,
    // and the teacher could not tell the schools apart.
    QList<EduUserModel> accounts;
    for (const QString& end : {QStringLiteral("Valley"), QStringLiteral("Hills")}) {
        EduUserModel user;
        user.SetId(end);
        user.SetOrg(start + end);
        user.SetUserName(QStringLiteral("m.keller"));
        accounts << user;
    }
    OLCRSchoolChooseWidgetController chooser(nullptr, nullptr);
    chooser.SetAccounts(accounts);
    chooser.Show();
    OLCRSchoolChooseWidget* dialog = chooser.Dialog();
    QListView* list = dialog->SchoolList();
    QTRY_VERIFY(list->visualRect(list->model()->index(1, 0)).isValid());
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        // The delegate is painted by hand into a recorder, with the size it asks for and the font
        // of the list. This gives the texts as they are drawn, after wrapping and shortening,
        // which the model's data would not show.
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), list->itemDelegate()->sizeHint(option, index));
        option.font = list->font();
        TextRecorder recorder;
        {
            // The painter lives in a block of its own, so that it has finished on the recorder
            // before the texts are read and before the recorder is destroyed.
            QPainter painter(&recorder);
            list->itemDelegate()->paint(&painter, option, index);
        }
        const QStringList texts = recorder.Texts();
        // Three texts are expected: two lines of the school's name and one line that ends with the
        // account. The lines joined with a space must give the full name, so the break falls at a
        // space and nothing is left out.
        QVERIFY2(texts.size() == 3, qPrintable(texts.join('|')));
        QCOMPARE(QString(texts.at(0) + QLatin1Char(' ') + texts.at(1)), accounts.at(row).GetOrg());
        QVERIFY(texts.at(2).endsWith(QStringLiteral("m.keller")));
        const QRect card = list->visualRect(index);
        // The help event is sent straight to the viewport, so the tip comes without a resting
        // mouse pointer or the delay of a real hover.
        QHelpEvent help(QEvent::ToolTip, card.center(), list->viewport()->mapToGlobal(card.center()));
        QApplication::sendEvent(list->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), accounts.at(row).GetOrg());
    }
    // The tip is global to the application. It is hidden here so that the next test that reads
    // QToolTip::text() does not see this one.
    QToolTip::hideText();
}

// Schools whose names come with megabytes: the accounts read from the login answer keep names of
// one line, and the cards paint and explain no more than that.
void TestCloudAccount::chooserBoundsHugeSchoolNames() {
    // 5 * 1024 * 1024 gives 5,242,880 characters without a single space, so there is no place to
    // wrap the text either.
    const QString huge(5 * 1024 * 1024, QLatin1Char('S'));
    EduCloudLoginApiResponse answer;
    // The answer is built as the cloud would send it, because the names are cut when the answer is
    // read. Setting them on a user record directly would go around the part under test.
    answer.SetAnswer(QJsonObject{
        {"code", 0},
        {"data", QJsonObject{{"Token", "t"},
                             {"Children", QJsonArray{QJsonObject{{"Id", "c-1"}, {"Org", huge}, {"UserName", huge}}}}}}});
    const QList<EduUserModel> accounts = answer.GetData().GetChildren();
    QCOMPARE(accounts.size(), 1);
    // The cut happens on reading: the records already hold the short form, so the model, the cards
    // and the tool tip get no chance to handle the long one.
    QCOMPARE(accounts.first().GetOrg(), text_bound::Name(huge));
    QCOMPARE(accounts.first().GetUserName().size(), text_bound::kMaxNameLength);
    OLCRSchoolChooseWidgetController chooser(nullptr, nullptr);
    chooser.SetAccounts(accounts);
    chooser.Show();
    QListView* list = chooser.Dialog()->SchoolList();
    const QModelIndex index = list->model()->index(0, 0);
    QCOMPARE(index.data(OLCRSchoolItemModel::kUserRole).value<EduUserModel>().GetOrg().size(),
             text_bound::kMaxNameLength);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), list->itemDelegate()->sizeHint(option, index));
    option.font = list->font();
    TextRecorder recorder;
    {
        QPainter painter(&recorder);
        list->itemDelegate()->paint(&painter, option, index);
    }
    QVERIFY(!recorder.Texts().isEmpty());
    // No single text that is drawn may be longer than the limit, whichever line of the card it
    // belongs to. The check before it makes sure that something was drawn, since the loop would
    // pass on an empty list.
    for (const QString& text : recorder.Texts()) QVERIFY(text.size() <= text_bound::kMaxNameLength);
    QTRY_VERIFY(list->visualRect(index).isValid());
    const QRect card = list->visualRect(index);
    QHelpEvent help(QEvent::ToolTip, card.center(), list->viewport()->mapToGlobal(card.center()));
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), text_bound::Name(huge));
    QToolTip::hideText();
}

void TestCloudAccount::mustChangePassword_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("action");  // apply, apply-refused, skip, or none (no prompt)
    QTest::addColumn<QString>("toast");
    // The toast column is compared in the two apply rows only. The rows for skip and for no prompt
    // return earlier, so their empty text does not assert that no toast came.
    QTest::newRow("type 2, apply") << kNewbie << kNewbiePassword << "apply" << "#1280";
    QTest::newRow("type 2, refused") << kNewbie << kNewbiePassword << "apply-refused" << "#1281";
    QTest::newRow("type 2, skip") << kNewbie << kNewbiePassword << "skip" << "";
    // This account has the same duty to change its password as the others and still gets no
    // prompt, because its login type is 1.
    QTest::newRow("type 1") << kOldtimer << kOldtimerPassword << "none" << "";
}

void TestCloudAccount::mustChangePassword() {
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, action);
    QFETCH(QString, toast);
    ToastRecorder toasts;
    LoginOnline(account, password);
    if (action == QLatin1String("none")) {
        QTRY_VERIFY_WITH_TIMEOUT(Data()->GetCloudLoginStatus() == 1, kWaitMs);
        QVERIFY(!Classroom()->PasswordPrompt());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->PasswordPrompt(), kWaitMs);
    // The prompt deletes itself when it is done, and the QPointer turns null then. The skip row
    // waits for exactly that.
    QPointer<UserModifyPwdWidget> prompt = Classroom()->PasswordPrompt();
    // The login is held while the prompt is open: the password was accepted, but the status is
    // still 0 and the user's details have not been asked for. Both follow after the teacher has
    // decided.
    QCOMPARE(Data()->GetCloudLoginStatus(), 0);
    QVERIFY(CloudRequests(m_cloud, "/api/edu/user/info").isEmpty());
    if (action == QLatin1String("skip")) {
        QTest::mouseClick(prompt->SkipButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Data()->GetCloudLoginStatus() == 1, kWaitMs);
        QTRY_VERIFY(!prompt);
        // Skipping must finish the login and leave the password in the cloud as it was.
        QVERIFY(m_cloud->CheckPassword(account, password));
        return;
    }
    // The refusal comes with HTTP status 200 and a code of 5 in the answer, so the program has to
    // look at the code. The expected toast is the program's own text and not the word "refused"
    // from the cloud.
    if (action == QLatin1String("apply-refused")) m_cloud->FailPath("/api/edu/user/password", 200, 5, "refused");
    prompt->Input(UserModifyPwdWidget::kNewPassword)->setText(kNewPassword);
    prompt->Input(UserModifyPwdWidget::kConfirmation)->setText(kNewPassword);
    QTRY_VERIFY(prompt->ApplyButton()->isEnabled());
    QTest::mouseClick(prompt->ApplyButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains(toast), kWaitMs);
    const QList<QJsonObject> changes = CloudRequests(m_cloud, "/api/edu/user/password");
    QCOMPARE(changes.size(), 1);
    const QJsonObject fields = changes.first().value("fields").toObject();
    QCOMPARE(fields.value("Password").toString(), QStringLiteral("<redacted>"));
    QCOMPARE(fields.value("NewPassword").toString(), QStringLiteral("<redacted>"));
    // The account type sent along is the login type of the profile, 2 for this account.
    QCOMPARE(fields.value("AccountType").toInt(), 2);
    QVERIFY(!fields.contains("LoginToken"));  // the token travels in the header
    if (action == QLatin1String("apply")) {
        QCOMPARE(changes.first().value("account").toString(), account);
        QVERIFY(m_cloud->CheckPassword(account, kNewPassword));
        // Back to the first password, for the next row.
        QVERIFY(m_cloud->AddAccount(kNewbie, kNewbiePassword));
        // The profile is written again along with the password, so that a later test meets the
        // duty to change it whatever the change above did to the flag.
        CloudSimulator::Profile newbie;
        newbie.mustChangePassword = true;
        newbie.loginType = 2;
        QVERIFY(m_cloud->SetProfile(kNewbie, newbie));
    }
}

void TestCloudAccount::loginErrorClosesChooser() {
    LoginOnline(kKim, kKimPassword);
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->SchoolChooser(), kWaitMs);
    // Held in a QPointer, so that the test can see the controller being deleted after the failed
    // login.
    QPointer<OLCRSchoolChooseWidgetController> chooser = Classroom()->SchoolChooser();
    ToastRecorder toasts;
    // The fault is planned only now, after the first login has gone through. It hits the second
    // login, the one that a click on a school card sends.
    m_cloud->FailPath("/api/edu/login", 200, OLCRLoginWidgetController::kCodeLoginError, "account no longer valid");
    QListView* list = chooser->Dialog()->SchoolList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(0, 0)).center());
    QTRY_VERIFY_WITH_TIMEOUT(!chooser, kWaitMs);
    QTRY_VERIFY(toasts.texts.contains("account no longer valid"));
    QCOMPARE(Data()->GetCloudLoginStatus(), 0);
}

void TestCloudAccount::tokenRefusalsClearAccount_data() {
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("code");
    // The two refusals arrive differently: the first as HTTP status 401, the second with HTTP
    // status 200 and the code 4042 inside the answer. Both have to clear the account.
    QTest::newRow("401") << 401 << 401;
    QTest::newRow("4042") << 200 << 4042;
}

void TestCloudAccount::tokenRefusalsClearAccount() {
    QFETCH(int, httpStatus);
    QFETCH(int, code);
    // The automatic login and the account are filled in first. Without that, the fields would be
    // empty from the start, and the checks below would prove nothing.
    Settings()->SetAutoLoginAccount(kAda);
    Settings()->SetAutoLoginEduId(kAdaId);
    Data()->UpdateLoginAccount(Account(kAda, QString(), false, kAdaId));
    ToastRecorder toasts;
    // Only the request for the user's details is refused; the login before it succeeds and brings
    // a token. This is the case of a token that the cloud gave out and then does not accept.
    m_cloud->FailPath("/api/edu/user/info", httpStatus, code, "token refused");
    LoginOnline(kAda, kAdaPassword);
    QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains("token refused"), kWaitMs);
    QTRY_VERIFY(Settings()->GetAutoLoginAccount().isEmpty());
    QVERIFY(Settings()->GetAutoLoginEduId().isEmpty());
    QVERIFY(Data()->GetLoginAccount().GetName().isEmpty());
    QCOMPARE(Data()->GetCloudLoginStatus(), 0);
}

void TestCloudAccount::refusedDetail() {
    ToastRecorder toasts;
    LoginOnline(kBlocked, kBlockedPassword);
    QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains("#1265"), kWaitMs);
    QCOMPARE(Data()->GetCloudLoginStatus(), 0);
    // SavedRow gives an empty record when there is none, so an empty name means that the
    // turned-down account was not saved.
    QVERIFY(SavedRow(kBlocked).GetName().isEmpty());
}

// ---- offline, relogin, automatic ----

void TestCloudAccount::offlineLogin_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("kept");  // the saved account kept its password
    // The toasts tell the cases apart: a name with no saved account, a password that differs from
    // the saved one, and, in the last row, a saved account that has no password to compare with.
    QTest::newRow("unknown name") << "nobody" << kAdaPassword << "#965" << true;
    QTest::newRow("wrong password") << kAda << "wrong-pass" << "#886" << true;
    QTest::newRow("right password") << kAda << kAdaPassword << "" << true;
    // The typed password is the right one here, but offline there is nothing to check it against.
    // The teacher gets a message of its own and not the one for a wrong password.
    QTest::newRow("password not kept") << kAda << kAdaPassword << "#91143" << false;
}

void TestCloudAccount::offlineLogin() {
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, toast);
    QFETCH(bool, kept);
    QVERIFY(Sql()->UpdateLoginInfo(Account(kAda, kept ? kAdaPassword : QString(), kept, kAdaId)));
    // The saved name differs from "Ada Lovelace" in the cloud's profile. When the login hands out
    // "Ada (saved)", the details must have come from the database.
    EduUserModel saved;
    saved.SetId(kAdaId);
    saved.SetName(QStringLiteral("Ada (saved)"));
    QVERIFY(Sql()->UpdateUser(saved));
    ToastRecorder toasts;
    QVERIFY(OpenLogin(false, false));
    QCOMPARE(Form()->LoginButton()->text(), QStringLiteral("#903"));
    // The spy needs the controller, which exists only after OpenLogin, and it has to be in place
    // before Submit.
    QSignalSpy loggedIn(Classroom()->CloudLoginController(), &OLCRLoginWidgetController::loginAccount);
    Form()->SetRemember(true);
    Submit(account, password);
    if (toast.isEmpty()) {
        QTRY_COMPARE(loggedIn.size(), 1);
        QCOMPARE(loggedIn.first().first().value<EduUserModel>().GetName(), QStringLiteral("Ada (saved)"));
        QTRY_COMPARE(Data()->GetCloudLoginStatus(), 1);
    } else {
        QTRY_COMPARE(toasts.texts, QStringList{toast});
        QCOMPARE(loggedIn.size(), 0);
    }
    // init cleared the log, so this covers the whole test: in no row, not even after a failed
    // login, did the program reach the cloud.
    QVERIFY(m_cloud->RequestLog().isEmpty());
}

void TestCloudAccount::reloginSendsNothing_data() {
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("isOnline");
    // The box is told how the account was entered: IsOnline is 1 with the cloud in reach and 2
    // without it.
    QTest::newRow("online") << true << 1;
    QTest::newRow("offline") << false << 2;
}

void TestCloudAccount::reloginSendsNothing() {
    QFETCH(bool, reachable);
    QFETCH(int, isOnline);
    OLCRLoginWidgetController* login = OpenLogin(false, reachable);
    QVERIFY(login);
    // Switches the open form over: from here on the login button emits relogin with the typed
    // values instead of asking the cloud or the saved accounts.
    login->SetRelogin(true);
    QSignalSpy relogin(login, &OLCRLoginWidgetController::relogin);
    Submit(QStringLiteral(" ada "), QStringLiteral("typed-pass"));
    // No wait is needed, since nothing is asked before the signal goes out. The account is trimmed
    // as in a normal login, and the password is passed on as typed.
    QCOMPARE(relogin.size(), 1);
    QCOMPARE(relogin.first().at(0).toString(), kAda);
    QCOMPARE(relogin.first().at(1).toString(), QStringLiteral("typed-pass"));
    QVERIFY(CloudRequests(m_cloud, "/api/edu/login").isEmpty());
    // The manager hands the typed values to the box.
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTSyncAccount").size(), 1, kWaitMs);
    const QJsonObject sync = m_classroom->LastSync();
    // A relogin is marked with the value 3 here, whatever BeginClassroom was called with; the new
    // lessons in syncRecord send 1.
    QCOMPARE(sync.value("StartNewLesson").toInt(), 3);
    QCOMPARE(sync.value("UserName").toString(), kAda);
    QCOMPARE(sync.value("Password").toString(), QStringLiteral("typed-pass"));
    QCOMPARE(sync.value("IsOnline").toInt(), isOnline);
    // A 0 answer only hides the login.
    QTRY_VERIFY(login->Widget()->isHidden());
    QVERIFY(!Classroom()->CourseContainer());
}

void TestCloudAccount::automaticLogin_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("logins");
    QTest::newRow("saved account") << kAdaPassword << false << 1;
    QTest::newRow("refused") << kAdaPassword << true << 1;
    // Without a saved password the automatic login has nothing to send, so the cloud must not see
    // a request, not even one that it would turn down.
    QTest::newRow("no saved password") << "" << false << 0;
}

void TestCloudAccount::automaticLogin() {
    QFETCH(QString, password);
    QFETCH(bool, refused);
    QFETCH(int, logins);
    Settings()->SetAutoLoginAccount(kAda);
    // The setting holds the password in sealed form, so the test seals it in the way the program
    // does. A plain text put here would not be the password after opening.
    Settings()->SetAutoLoginPassword(Sql()->SealText(password));
    Settings()->SetAutoLoginEduId(QString());
    Settings()->SetAutoLoginRemberFlag(true);
    if (refused) m_cloud->FailPath("/api/edu/login", 200, 1003, "wrong account or password");
    // A controller of the test's own, apart from the manager's, so that the spies are connected
    // before the automatic login can start.
    auto* login = new OLCRLoginWidgetController(nullptr, nullptr);
    QSignalSpy tokenInvalid(login, &OLCRLoginWidgetController::tokenInvalid);
    QSignalSpy loggedIn(login, &OLCRLoginWidgetController::loginAccount);
    ToastRecorder toasts;
    login->SetAutoLogin(true);
    QVERIFY(m_trip.Run());
    QVERIFY(m_cloud->RequestLog().isEmpty());  // nothing before the server status comes
    // The watcher is set up before the check is asked for, so the notification cannot slip by. It
    // is the arrival of this status that sets off the automatic login.
    classroom::NotificationWatcher status({"http server status changed"});
    Manager()->GetHttpNetworkManager()->CheckWebNetStatus();
    QTRY_VERIFY_WITH_TIMEOUT(!status.names.isEmpty(), kWaitMs);
    if (logins) {
        QTRY_COMPARE_WITH_TIMEOUT(CloudRequests(m_cloud, "/api/edu/login").size(), logins, kWaitMs);
        if (refused) {
            // A refusal reaches the program through tokenInvalid. The teacher did not ask for this
            // login, so no toast appears, which the last check of the test covers for all rows.
            QTRY_COMPARE(tokenInvalid.size(), 1);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(loggedIn.size(), 1, kWaitMs);
            QCOMPARE(tokenInvalid.size(), 0);
        }
        // The automatic login is tried once: the mark is gone after the attempt, whether it
        // succeeded or was refused, so a later status change does not send it again.
        QVERIFY(!login->IsAutoLogin());
    } else {
        QVERIFY(m_trip.Run());
        QVERIFY(CloudRequests(m_cloud, "/api/edu/login").isEmpty());
    }
    QVERIFY(toasts.texts.isEmpty());
    delete login;
}

// ---- hand-over to the box ----

void TestCloudAccount::SetLessonTeacher(const QString& id, int accountType) {
    // Replaces the whole header that the box will answer. Set it before the login, because the
    // program asks for the header after it has handed the account over. An empty id stands for a
    // lesson without a teacher.
    m_classroom->SetLessonHeader(QJsonObject{{"Type", 1}, {"ClassTeacherId", id}, {"TeacherAccountType", accountType}});
}

void TestCloudAccount::beginClassroomVisitorButton_data() {
    QTest::addColumn<bool>("startNewLesson");
    QTest::newRow("no new lesson") << false;
    QTest::newRow("new lesson") << true;
}

void TestCloudAccount::beginClassroomVisitorButton() {
    QFETCH(bool, startNewLesson);
    QVERIFY(OpenLogin(startNewLesson));
    QVERIFY(Form()->isVisible());
    // Visibility and enabling are separate matters: the button is shown only when a new lesson is
    // to start, while the cloud's status decides whether it is enabled. OpenLogin has already
    // waited for the latter.
    QCOMPARE(Form()->VisitorButton()->isVisible(), startNewLesson);
    QCOMPARE(Form()->VisitorTip()->isVisible(), startNewLesson);
}

void TestCloudAccount::syncRecord_data() {
    QTest::addColumn<QString>("how");  // cloud, visitor, visitor-named
    QTest::addColumn<int>("accountType");
    QTest::addColumn<QString>("userName");
    // The account type tells the box who teaches: 1 for a cloud account, 3 for a visitor. The
    // visitor rows differ only in what an earlier login has left in memory, and all of them expect
    // an empty name.
    QTest::newRow("cloud account") << "cloud" << 1 << kAda;
    QTest::newRow("visitor") << "visitor" << 3 << "";
    // A visitor never hands the box an account saved by someone's earlier cloud login.
    QTest::newRow("visitor with a saved name") << "visitor-named" << 3 << "";
    QTest::newRow("visitor after a cloud login") << "visitor-after-cloud" << 3 << "";
}

void TestCloudAccount::syncRecord() {
    QFETCH(QString, how);
    QFETCH(int, accountType);
    QFETCH(QString, userName);
    SetLessonTeacher(kAdaId);
    if (how == QLatin1String("cloud")) {
        LoginOnline(kAda, kAdaPassword, true);
    } else {
        if (how == QLatin1String("visitor-after-cloud")) {
            // A cloud teacher's class ends; the next one in this run is a visitor's.
            LoginOnline(kAda, kAdaPassword, true);
            // The first teacher's hand-over has to be complete before the reset. Otherwise it
            // could arrive late and be counted as the visitor's.
            QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTSyncAccount").size(), 1, kWaitMs);
            QVERIFY(m_trip.Run());
            QCOMPARE(m_classroom->LastSync().value("UserName").toString(), kAda);
            Classroom()->ResetCloudLogin();
            Classroom()->CloseCloudLogin();
            // Makes sure that the row tests what it says: the earlier account is still in memory
            // when the visitor comes.
            QVERIFY(!Data()->GetLoginAccount().GetName().isEmpty());
            // Cleared so that the count of 1 below means the visitor's own synchronisation and not
            // the one of the teacher before.
            m_box->ClearRequestLog();
        }
        QVERIFY(OpenLogin(true));
        // Put in after the form has opened and right before the click, so nothing on the way can
        // clear it.
        if (how == QLatin1String("visitor-named")) Data()->UpdateLoginAccount(Account(kAda, kAdaPassword, false, kAdaId));
        QTest::mouseClick(Form()->VisitorButton(), Qt::LeftButton);
    }
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTSyncAccount").size(), 1, kWaitMs);
    // LastSync is the box's own record of what it received, with the real values. The request log
    // further down hides the password and can show only that the field was there.
    const QJsonObject sync = m_classroom->LastSync();
    QCOMPARE(sync.value("TeacherAccountType").toInt(), accountType);
    QCOMPARE(sync.value("StartNewLesson").toInt(), 1);
    QCOMPARE(sync.value("IsOnline").toInt(), 1);
    QCOMPARE(sync.value("UserName").toString(), userName);
    // Every field that could identify an account has to be empty for a visitor, not just the name.
    if (accountType == 3) {
        QCOMPARE(sync.value("Password").toString(), QString());
        QCOMPARE(sync.value("EduId").toString(), QString());
        QCOMPARE(sync.value("Name").toString(), QString());
    }
    if (how == QLatin1String("cloud")) {
        QCOMPARE(sync.value("EduId").toString(), kAdaId);
        QCOMPARE(sync.value("Name").toString(), QStringLiteral("Ada Lovelace"));
        QCOMPARE(sync.value("Password").toString(), kAdaPassword);
    }
    // The box's log never holds the password.
    const QJsonObject logged = Requests(m_box, "HDKTSyncAccount").first().value("Data").toObject();
    if (!userName.isEmpty()) QCOMPARE(logged.value("Password").toString(), QStringLiteral("***"));
    if (accountType == 3) {
        // Nothing of an account reaches the box at all (the log hides every password, even an
        // empty one: the box's own record above shows it empty).
        for (const char* field : {"UserName", "EduId", "Name"})
            QVERIFY2(logged.value(QLatin1String(field)).toString().isEmpty(), field);
    }
    QVERIFY(Data()->GetCloudLoginStatus() != 0);
    QVERIFY(m_trip.Run());
}

void TestCloudAccount::lessonHeaderAfterSync_data() {
    QTest::addColumn<QJsonObject>("header");
    // Tells whether the program is expected to leave the box after it has read the header.
    QTest::addColumn<bool>("left");
    // No course entered yet: the box's header names no teacher.
    QTest::newRow("empty header") << QJsonObject() << false;
    QTest::newRow("own lesson") << QJsonObject{{"Type", 1}, {"ClassTeacherId", kAdaId}, {"TeacherAccountType", 1}}
                                << false;
    QTest::newRow("another teacher's lesson")
        << QJsonObject{{"Type", 1}, {"ClassTeacherId", "u-someone-else"}, {"TeacherAccountType", 1}} << true;
}

void TestCloudAccount::lessonHeaderAfterSync() {
    // A cloud teacher starts a class: the box takes the account, then answers the lesson header.
    QFETCH(QJsonObject, header);
    QFETCH(bool, left);
    // The header has to be in place before the login: the program asks for it after the box has
    // taken the account, and decides then whether to stay.
    m_classroom->SetLessonHeader(header);
    // The two signals stand for different things: finishClass would end the lesson on the box,
    // leaveBox only takes this program away from it. With another teacher's lesson only the second
    // may come.
    QSignalSpy finish(Classroom(), &HDKTClassroomManager::finishClass);
    QSignalSpy leave(Classroom(), &HDKTClassroomManager::leaveBox);
    LoginOnline(kAda, kAdaPassword, true);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTSyncAccount").size(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "HDKTLessonHeader").isEmpty(), kWaitMs);
    if (left) {
        // The program leaves the box; the other teacher's lesson stays there.
        QTRY_COMPARE_WITH_TIMEOUT(leave.size(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "Logout").size(), 1, kWaitMs);
        // EndLesson false is what keeps the other teacher's lesson running on the box after this
        // program has gone.
        QCOMPARE(Requests(m_box, "Logout").first().value("EndLesson").toBool(), false);
        QCOMPARE(finish.size(), 0);
        QVERIFY(!Classroom()->CourseContainer());
        QCOMPARE(Data()->GetCloudLoginStatus(), 0);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(Classroom()->CourseContainer(), kWaitMs);
        QVERIFY(m_trip.Run());
        QCOMPARE(finish.size(), 0);
        QVERIFY(Requests(m_box, "Logout").isEmpty());
        // For the empty header both sides are empty strings, so the row also shows that a header
        // without a teacher is accepted as it is.
        QCOMPARE(Data()->GetHDKTLessonHeaderData().GetTeacherAccountId(), header.value("ClassTeacherId").toString());
        QVERIFY(Data()->GetCloudLoginStatus() != 0);
    }
}

void TestCloudAccount::syncAnswers_data() {
    QTest::addColumn<bool>("visitor");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expect");  // courses, course-entered, relogin, hidden, notice, toast
    // The code 0 stands for acceptance and plans no refusal. A cloud teacher is then shown the
    // courses to choose from, while a visitor, who has none, is put into a lesson at once.
    QTest::newRow("0, cloud account") << false << 0 << "courses";
    QTest::newRow("0, visitor") << true << 0 << "course-entered";
    QTest::newRow("account gone") << false << 0x22010002 << "relogin";
    QTest::newRow("1001006") << false << 1001006 << "hidden";
    QTest::newRow("1001101") << false << 1001101 << "notice";
    QTest::newRow("other") << false << 77 << "toast";
}

void TestCloudAccount::syncAnswers() {
    QFETCH(bool, visitor);
    QFETCH(int, code);
    QFETCH(QString, expect);
    // A visitor's lesson names no teacher and has the account type 3. With Ada's id in the header
    // it would look like somebody else's lesson to the visitor.
    SetLessonTeacher(visitor ? QString() : kAdaId, visitor ? 3 : 1);
    const QJsonArray model{QJsonObject{{"ClassId", "class-7"}, {"CourseId", "course-7"}, {"CourseName", "Physics"}}};
    // The box holds two class lists, one for Ada's account and a general one. The test expects
    // class-7, so showing the general list with class-other would be noticed.
    m_classroom->SetAccountClassModel(kAda, model);
    m_classroom->SetClassModel(QJsonArray{QJsonObject{{"ClassId", "class-other"}}});
    // The box refuses the hand-over with the code of the row and the text "sync refused". Whether
    // that text reaches the teacher is one of the differences between the rows.
    if (code != 0) m_box->RefuseRequest("HDKTSyncAccount", code, "sync refused");
    ToastRecorder toasts;
    if (visitor) {
        QVERIFY(OpenLogin(true));
        QTest::mouseClick(Form()->VisitorButton(), Qt::LeftButton);
    } else {
        LoginOnline(kAda, kAdaPassword, true);
    }
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTSyncAccount").size(), 1, kWaitMs);
    if (expect == QLatin1String("courses")) {
        QTRY_VERIFY_WITH_TIMEOUT(Classroom()->CourseContainer(), kWaitMs);
        const QList<ClassModelSyncData> shown = Classroom()->CourseContainer()->CourseTabController()->ClassModel();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().GetClassId(), QStringLiteral("class-7"));
        // For a cloud teacher the program waits for the choice; entering a course by itself would
        // be wrong here.
        QVERIFY(Requests(m_box, "HDKTEnterCourse").isEmpty());
    } else if (expect == QLatin1String("course-entered")) {
        QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTEnterCourse").size(), 1, kWaitMs);
        // A visitor's course is entered as a temporary one and with force, with no container to
        // choose from. The lesson status then goes to 2.
        const QJsonObject course = Requests(m_box, "HDKTEnterCourse").first().value("Data").toObject();
        QCOMPARE(course.value("TeacherAccountType").toInt(), 3);
        QCOMPARE(course.value("IsTemp").toInt(), 1);
        QCOMPARE(course.value("ForceEnter").toInt(), 1);
        QCOMPARE(course.value("StudentTerminalType").toInt(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 2, kWaitMs);
        QVERIFY(!Classroom()->CourseContainer());
    } else if (expect == QLatin1String("relogin")) {
        QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains("sync refused"), kWaitMs);
        QVERIFY(Classroom()->CloudLoginController());
        QVERIFY(Form()->isVisible());
        // An account that the box reports as gone is dropped everywhere, from memory and from the
        // automatic login, and the form is shown again for another one.
        QVERIFY(Data()->GetLoginAccount().GetName().isEmpty());
        QVERIFY(Settings()->GetAutoLoginAccount().isEmpty());
        QCOMPARE(Data()->GetCloudLoginStatus(), 0);
    } else if (expect == QLatin1String("hidden")) {
        QTRY_VERIFY_WITH_TIMEOUT(Classroom()->CloudLoginController()->Widget()->isHidden(), kWaitMs);
        QVERIFY(m_trip.Run());
        // This answer closes the login quietly: the text that came with the refusal must not
        // appear.
        QVERIFY(toasts.texts.isEmpty());
    } else if (expect == QLatin1String("notice")) {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ActivityDisableWidget*>(Classroom()->NoticeBox()), kWaitMs);
        // The kind of the notice is chosen by its mode, so the type of the box alone would not
        // show that the right text is used.
        QCOMPARE(qobject_cast<ActivityDisableWidget*>(Classroom()->NoticeBox())->Mode(), 7);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains("sync refused"), kWaitMs);
        QVERIFY(!Classroom()->CourseContainer());
    }
}

void TestCloudAccount::visitorContainerListsNoClasses() {
    SetLessonTeacher(QString(), 3);
    // The box has a class to offer, so an empty container below cannot be explained by an empty
    // list.
    m_classroom->SetClassModel(QJsonArray{QJsonObject{{"ClassId", "class-other"}}});
    // A visitor whose lesson is entered otherwise (no new lesson): the container stays empty.
    Data()->UpdateCloudLoginStatus(0);
    QVERIFY(OpenLogin(true));
    QTest::mouseClick(Form()->VisitorButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTEnterCourse").size(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 2, kWaitMs);
    // The visitor was put into a course, which is status 2. Going back to 1 leaves that course
    // while the lesson goes on, the state in which the container can be shown.
    m_classroom->SetHDKTStatus(1);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 1, kWaitMs);
    // The class has reached the manager. The container therefore leaves it out because the teacher
    // is a visitor, and not because nothing came from the box.
    QCOMPARE(Classroom()->GetClassModelSyncData().size(), 1);
    Classroom()->ShowCourseContainer();
    QVERIFY(Classroom()->CourseContainer());
    QVERIFY(Classroom()->CourseContainer()->CourseTabController()->ClassModel().isEmpty());
}

void TestCloudAccount::openLessons_data() {
    QTest::addColumn<QString>("how");  // accept, refused, close
    QTest::addColumn<int>("shuts");
    QTest::addColumn<int>("complete");
    // checkLessonComplete tells that the question of open lessons is settled. Accepting shuts both
    // lessons and then reports once; an error of the cloud reports as well, so that the program
    // can go on; closing the box reports nothing.
    QTest::newRow("accept") << "accept" << 2 << 1;
    QTest::newRow("error code") << "refused" << 0 << 1;
    QTest::newRow("closed") << "close" << 0 << 0;
}

void TestCloudAccount::openLessons() {
    QFETCH(QString, how);
    QFETCH(int, shuts);
    QFETCH(int, complete);
    LoginOnline(kAda, kAdaPassword);
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetCloudLoginStatus() == 1, kWaitMs);
    // Planned after the login, so the question does not come up during it but only with the call
    // of GetAccountLessons below.
    m_cloud->SetOpenLessons(kAda, {"L-1", "L-2"});
    if (how == QLatin1String("refused")) m_cloud->FailPath("/api/edu/lessons/open", 200, 9, "no lessons today");
    m_cloud->ClearRequestLog();
    QSignalSpy completed(Classroom(), &HDKTClassroomManager::checkLessonComplete);
    Classroom()->GetAccountLessons(kAdaId);
    if (how == QLatin1String("refused")) {
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, kWaitMs);
        // When the cloud cannot name the open lessons, the teacher is not asked anything.
        QVERIFY(!Classroom()->NoticeBox());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->NoticeBox(), kWaitMs);
    QPointer<KRMessageBox> box = Classroom()->NoticeBox();
    QCOMPARE(box->title(), QStringLiteral("#1287"));
    QCOMPARE(box->message(), QStringLiteral("#1288"));
    if (how == QLatin1String("accept")) {
        box->accept();
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), complete, kWaitMs);
        const QList<QJsonObject> sent = CloudRequests(m_cloud, "/api/edu/lessons/shut");
        // Comparing the size first also protects the two lines below: a mismatch returns from the
        // test before at(0) and at(1) are read.
        QCOMPARE(sent.size(), shuts);
        QCOMPARE(sent.at(0).value("fields").toObject().value("LessonId").toString(), QStringLiteral("L-1"));
        QCOMPARE(sent.at(1).value("fields").toObject().value("LessonId").toString(), QStringLiteral("L-2"));
        QVERIFY(m_cloud->OpenLessons(kAda).isEmpty());
    } else {
        box->close();
        QTRY_VERIFY(!box);
        QVERIFY(m_trip.Run());
        QCOMPARE(completed.size(), 0);
        QVERIFY(CloudRequests(m_cloud, "/api/edu/lessons/shut").isEmpty());
        // Closing the box is not a yes: both lessons are still open in the cloud.
        QCOMPARE(m_cloud->OpenLessons(kAda).size(), 2);
    }
}

// ---- mended faults ----

void TestCloudAccount::failedSecondLoginKeepsToken() {
    LoginOnline(kAda, kAdaPassword);
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetCloudLoginStatus() == 1, kWaitMs);
    const QString token = Data()->GetLoginToken();
    QVERIFY(!token.isEmpty());
    ToastRecorder toasts;
    // The login hid the form but kept its controller, so the same form can be shown for a second
    // attempt while the first login is still valid.
    Classroom()->CloudLoginController()->Show();
    Submit(kAda, QStringLiteral("mistyped"));
    QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains("wrong account or password"), kWaitMs);
    // The failed attempt must leave the token of the good login alone. An attempt that cleared or
    // replaced it before the cloud's answer would log the teacher out by a typing mistake.
    QCOMPARE(Data()->GetLoginToken(), token);
}

void TestCloudAccount::statusChangesDuringCheckSyncOnce() {
    SetLessonTeacher(kAdaId);
    Data()->UpdateLoginAccount(Account(kAda, kAdaPassword, false, kAdaId));
    Data()->UpdateCloudLoginStatus(1);
    // Holds back the cloud's answers, so that the check the synchronisation waits for stays open
    // long enough for the status changes below to fall into it.
    m_cloud->DelayAnswers(1500);
    Classroom()->BeginClassroom(true);  // cloud status 1: straight to the synchronisation
    QVERIFY(m_trip.Run(1));
    QVERIFY(Requests(m_box, "HDKTSyncAccount").isEmpty());  // waiting for the check
    // Two status changes while the check is pending. Each could lead to a synchronisation of its
    // own; together with the one already waiting, the box must still get exactly one.
    Data()->UpdateHDKTStatus(1);
    Data()->UpdateHDKTStatus(0);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTSyncAccount").size(), 1, kWaitMs);
    m_cloud->ClearFaults();
    QVERIFY(m_trip.Run());
    // Another check's result sends nothing more.
    Manager()->GetHttpNetworkManager()->CheckWebNetStatus();
    // The spy may be set up after the check was started, because the answer comes through the
    // event loop, which does not run before the wait below.
    QSignalSpy checked(Manager()->GetHttpNetworkManager(), &HttpNetworkManager::webNetStatusChecked);
    QVERIFY(checked.wait(kWaitMs));
    QVERIFY(m_trip.Run());
    QCOMPARE(Requests(m_box, "HDKTSyncAccount").size(), 1);
}

// A box chosen for control that announces a running cloud lesson: the saved account's password
// goes with the status pushes only when the lesson is the account's own.
void TestCloudAccount::deviceLoginSendsPasswordForOwnLessonOnly_data() {
    QTest::addColumn<QString>("lessonTeacher");
    QTest::addColumn<int>("teacherKind");
    QTest::addColumn<bool>("passwordSent");
    // The rows come in pairs to show that the kind, 2 or 3, makes no difference. What decides is
    // whether the lesson's teacher id equals that of the saved account, and an empty id does not.
    QTest::newRow("own lesson, kind 2") << kAdaId << 2 << true;
    QTest::newRow("own lesson, kind 3") << kAdaId << 3 << true;
    QTest::newRow("another teacher's lesson, kind 2") << "u-mallory" << 2 << false;
    QTest::newRow("another teacher's lesson, kind 3") << "u-mallory" << 3 << false;
    QTest::newRow("a lesson of no teacher") << "" << 2 << false;
}

void TestCloudAccount::deviceLoginSendsPasswordForOwnLessonOnly() {
    QFETCH(QString, lessonTeacher);
    QFETCH(int, teacherKind);
    QFETCH(bool, passwordSent);
    // Only a box paired by its PIN is proven, and only a proven box gets the account by itself.
    const auto noPin = qScopeGuard([this] { m_box->SetPin(QString()); });
    // Pairing is needed once; later rows find the stored secret and skip it. A test that removes
    // the device's token makes the next row pair again.
    if (Sql()->GetDeviceToken(m_box->GetOptions().hwid).GetSecret().isEmpty()) PairFixtureBoxByPin();
    Manager()->ResetToLogin();
    QTRY_VERIFY_WITH_TIMEOUT(!ConnectManager::ShareInstance()->IsConnected(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController(), kWaitMs);
    Classroom()->ResetCloudLogin();
    Data()->UpdateCloudLoginStatus(0);
    Data()->UpdateLoginAccount(Account(kAda, kAdaPassword, true, kAdaId));
    SetLessonTeacher(lessonTeacher);
    // A copy of the record that the program has found, so the address and port are real. Only the
    // values about the lesson are changed, and the real box does not announce them.
    Device device = shell::FoundDevice(m_box);
    QVERIFY(!device.GetHWId().isEmpty());
    device.SetStatus(2);
    device.SetTeacherKind(teacherKind);
    device.SetClassTeacherId(lessonTeacher);
    m_box->ClearRequestLog();
    Manager()->LoginController()->OnDeviceSelected(device, false);
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetLoginInfo().IsLoggedIn(), kWaitMs);
    // The status must not be pushed before the program has subscribed, or it would go to nobody
    // and the wait for it would fail.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount(QStringLiteral("HDKTClassroomStatusNotify")) > 0, kWaitMs);
    // The first status push of a lesson hands the account over (and nothing without it).
    m_classroom->SetHDKTStatus(1);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 1, kWaitMs);
    QVERIFY(m_trip.Run());
    // The comparison works both ways: a hand-over has to be there for the own lesson, and none may
    // be there for the others.
    QCOMPARE(Requests(m_box, "HDKTSyncAccount").isEmpty(), !passwordSent);
    if (passwordSent) {
        // The own lesson goes on with another status, to see that nothing else is handed over by a
        // later push under a different name. It is left running; the next init ends it.
        m_classroom->SetHDKTStatus(3);
        QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 3, kWaitMs);
        QVERIFY(m_trip.Run());
    } else {
        // The lesson ends on the box and here, so that the next login finds none: another
        // teacher's lesson has been left already (back to the box list), one of nobody ends now.
        m_classroom->SetHDKTStatus(0);
        QTRY_VERIFY_WITH_TIMEOUT(!Data()->GetLoginInfo().IsLoggedIn(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController(), kWaitMs);
        Classroom()->ClearLoginAccount();
        // After the logout no push from the box reaches the program, so a status that is still set
        // here is put back by hand. Otherwise init would take it for a running lesson.
        if (Data()->GetHDKTStatus() != 0) Data()->UpdateHDKTStatus(0);
        // Back on the box for the next test; a choice made while the list still settles is
        // made again.
        bool home = false;
        // Up to five attempts with 3 seconds each. An attempt counts when the program shows its
        // home window, and each one starts by waiting until the login window and the box are there
        // again.
        for (int attempt = 0; attempt < 5 && !home; ++attempt) {
            QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController() && !shell::FoundDevice(m_box).GetHWId().isEmpty(), kWaitMs);
            static_cast<LoginWidget*>(Manager()->LoginController()->Widget())->SelectForControl(shell::FoundDevice(m_box));
            home = QTest::qWaitFor([] { return Manager()->HomeController() != nullptr; }, 3000);
        }
        QVERIFY(home);
    }
    // The log redacts every password field, set or not: the name tells what went.
    for (const QJsonObject& sync : Requests(m_box, "HDKTSyncAccount"))
        QCOMPARE(sync.value("Data").toObject().value("UserName").toString(), passwordSent ? kAda : QString());
    // Asked only when something was sent, because LastSync keeps no mark of the test that it
    // belongs to.
    if (passwordSent) QCOMPARE(m_classroom->LastSync().value("Password").toString(), kAdaPassword);
}

// Returns a bool instead of using the QVERIFY family, so the caller can stop its own test on a
// failure. The order matters: clear the log, choose the device, wait for the login, wait for the
// subscription, and only then push the status, since a push without a subscriber would be lost.
bool TestCloudAccount::DeviceLogin(const Device& device, BoxSimulator* box) {
    if (!Manager()->LoginController()) return false;
    box->ClearRequestLog();
    Manager()->LoginController()->OnDeviceSelected(device, false);
    if (!QTest::qWaitFor([] { return Data()->GetLoginInfo().IsLoggedIn(); }, kWaitMs)) return false;
    if (!QTest::qWaitFor([box] { return box->SubscriberCount(QStringLiteral("HDKTClassroomStatusNotify")) > 0; },
                         kWaitMs)) {
        return false;
    }
    BoxClassroom::Of(box)->SetHDKTStatus(1);
    // The status reached the program, and whatever synchronisation it sent was answered.
    return QTest::qWaitFor([] { return Data()->GetHDKTStatus() == 1; }, kWaitMs) && m_trip.Run();
}

// Makes sure that nothing but the PIN can let the program in, then logs in once with it.
// Afterwards the program is back at its login window, and the box still asks for the PIN, so the
// caller has to take it off again with an empty SetPin.
void TestCloudAccount::PairFixtureBoxByPin() {
    Manager()->ResetToLogin();
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController(), kWaitMs);
    m_box->SetPin(kBoxPin);
    // Both sides have to forget: the box its sessions, the station its stored token. If either
    // remained, the login might pass without a keypad, and the count of PINs below would be 0.
    m_box->DropSessions();
    Sql()->RemoveDeviceToken(m_box->GetOptions().hwid);
    // Has to exist before the device is chosen, since the keypad opens during the wait that
    // follows. It stops answering at the end of this function.
    Teacher teacher;
    Manager()->LoginController()->OnDeviceSelected(shell::FoundDevice(m_box), false);
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetLoginInfo().IsLoggedIn(), kWaitMs);
    QCOMPARE(teacher.pins, 1);
    // The secret is the lasting result of the pairing; with it later logins can be proven without
    // the PIN.
    QVERIFY(!Sql()->GetDeviceToken(m_box->GetOptions().hwid).GetSecret().isEmpty());
    // The program starts again; the box keeps the pairing, the station its sealed secret.
    Manager()->ResetToLogin();
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController(), kWaitMs);
}

// A box paired by a PIN login, and boxes that copy its public values (hardware id, a running cloud
// lesson, the teacher's id): after a restart the real box proves itself and gets the saved account
// with no click; an impostor (one that lets the program in at once without a proof, elsewhere or at
// the box's address, or one with a false proof) is not used, the teacher is asked, and the saved
// session stays where it was.
void TestCloudAccount::savedPasswordOnlyAfterTheBoxsProof_data() {
    QTest::addColumn<int>("impostor");  // 0 none, 1 elsewhere, 2 at the box's address, 3 there with a false proof
    QTest::addColumn<bool>("passwordSent");
    QTest::newRow("the paired box itself") << 0 << true;
    QTest::newRow("an impostor elsewhere") << 1 << false;
    QTest::newRow("an impostor at the box's address") << 2 << false;
    QTest::newRow("an impostor with a false proof") << 3 << false;
}

void TestCloudAccount::savedPasswordOnlyAfterTheBoxsProof() {
    QFETCH(int, impostor);
    QFETCH(bool, passwordSent);
    // A copy of the options, since the box itself may be stopped further down while its address
    // and hardware id are still needed.
    const BoxSimulator::Options real = m_box->GetOptions();
    // Declared before the guard below, which uses it by reference. Locals are destroyed in reverse
    // order, so the guard runs while this pointer is still valid.
    std::unique_ptr<BoxSimulator> fake;
    // Back to the fixture's box as it was, whatever failed on the way.
    auto restore = qScopeGuard([&] {
        Classroom()->ResetCloudLogin();
        Manager()->ResetToLogin();
        if (!QTest::qWaitFor([] { return Manager()->LoginController() != nullptr; }, kWaitMs))
            qWarning("no login window after the reset");
        if (Data()->GetHDKTStatus() != 0) Data()->UpdateHDKTStatus(0);
        Classroom()->ClearLoginAccount();
        // The fake has to go before the real box starts again, because in two of the rows it
        // occupies the real box's address.
        fake.reset();
        if (!m_box->IsRunning()) m_box->Start();
        m_box->SetPin(QString());
        m_classroom->SetHDKTStatus(0, false);
        // The list names the real box's address again before the next login.
        if (!QTest::qWaitFor([&] { return shell::FoundDevice(m_box).GetIpv4() == real.address; }, kWaitMs))
            qWarning("the box list does not name the real box's address again");
    });
    PairFixtureBoxByPin();
    if (QTest::currentTestFailed()) return;
    // Kept for the comparison at the end, which shows whether a login elsewhere has overwritten
    // what belongs to the real box.
    const TokenMap saved = Sql()->GetDeviceToken(real.hwid);
    Classroom()->ResetCloudLogin();
    Data()->UpdateCloudLoginStatus(0);
    Data()->UpdateLoginAccount(Account(kAda, kAdaPassword, true, kAdaId));

    BoxSimulator* target = m_box;
    if (impostor != 0) {
        // The first impostor has an address of its own and runs next to the real box; the other
        // two take over the real address.
        BoxSimulator::Options o = shell::BoxOptions(impostor == 1 ? testnet::Address(64) : real.address, kDiscoveryPort);
        o.classTeacherId = kAdaId;
        o.status = 2;
        // An address can serve only one of them, so the real box is stopped before the fake starts
        // on it. For the impostor elsewhere it keeps running.
        if (impostor != 1) m_box->Stop();
        fake.reset(new BoxSimulator(o));
        // The fake shows the hardware id of the real box, under which the station has stored its
        // pairing. The program therefore expects a proof and does not treat the box as a new one.
        fake->AnnounceAs(real.hwid);
        fake->Pairings().SetFalseProofs(impostor == 3);
        QVERIFY(fake->Start());
        target = fake.get();
    }
    BoxClassroom::Of(target)->SetLessonHeader(QJsonObject{{"Type", 1}, {"ClassTeacherId", kAdaId}, {"TeacherAccountType", 1}});
    Device device = shell::FoundDevice(m_box);
    // The record is put together by hand: the real hardware id with the address and port of the
    // target. It does not depend on which of the two boxes the list names at the moment.
    device.SetHWId(real.hwid);
    device.SetIpv4(target->GetOptions().address);
    device.SetControlPort(target->GetOptions().controlPort);
    device.SetStatus(2);
    device.SetTeacherKind(2);
    device.SetClassTeacherId(kAdaId);

    if (impostor != 0) {
        shell::ClearLog();
        target->ClearRequestLog();
        Teacher teacher;
        Manager()->LoginController()->OnDeviceSelected(device, false);
        // One question is the sign that the program noticed the missing or false proof. The helper
        // answers no, so the program must end up not logged in, and no PIN may be typed into the
        // stranger's keypad.
        QTRY_VERIFY_WITH_TIMEOUT(teacher.prompts == 1, kWaitMs);
        QVERIFY(shell::LogContains("the box did not prove itself"));
        QVERIFY(!Data()->GetLoginInfo().IsLoggedIn());
        QCOMPARE(teacher.pins, 0);
        QCOMPARE(target->LoggedApis(), QStringList{"Login"});  // nothing of ours after the login
    } else {
        QVERIFY(DeviceLogin(device, target));
        // No keypad: the real box's PIN was not asked again; the proof let it in.
        QCOMPARE(Requests(target, "LoginProof").size(), impostor == 0 ? 1 : 0);
    }
    for (const QJsonObject& sync : Requests(target, "HDKTSyncAccount"))
        QCOMPARE(sync.value("Data").toObject().value("UserName").toString(), passwordSent ? kAda : QString());
    // Looks at the target's own record with the real values: Ada's password for the real box, and
    // nothing for an impostor.
    QCOMPARE(BoxClassroom::Of(target)->LastSync().value("Password").toString(), passwordSent ? kAdaPassword : QString());
    // The saved session and pairing stay with the real box.
    const TokenMap after = Sql()->GetDeviceToken(real.hwid);
    QCOMPARE(after.GetAddress(), real.address);
    QCOMPARE(after.GetSecret(), saved.GetSecret());
    QCOMPARE(after.GetStation(), saved.GetStation());
    // The token is compared for the impostors only, since a login to the real box may bring a new
    // one. Address, secret and station have to be unchanged in every row.
    if (impostor != 0) QCOMPARE(after.GetToken(), saved.GetToken());
}

// A box never seen before hands out a pairing of its own with a login that asked no PIN, drops the
// connection and is back with a cloud lesson of the remembered account: the program keeps no
// pairing of it, its relogin is not proven, and no password goes to it.
void TestCloudAccount::selfPairedBoxGetsNoAccount() {
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(66), kDiscoveryPort);
    o.name = QStringLiteral("Room 66");
    o.classTeacherId = kAdaId;
    o.status = 2;
    BoxSimulator box(o);
    // Set before the box starts, so that its very first login answer already carries the pairing
    // that nobody asked for.
    box.SetSelfPairing(true);
    // Declared after the box, so it runs before the box is destroyed: the program is taken back to
    // its login window while the box still answers.
    auto restore = qScopeGuard([this] {
        Classroom()->ResetCloudLogin();
        Manager()->ResetToLogin();
        if (!QTest::qWaitFor([] { return Manager()->LoginController() != nullptr; }, kWaitMs))
            qWarning("no login window after the reset");
        if (Data()->GetHDKTStatus() != 0) Data()->UpdateHDKTStatus(0);
        Classroom()->ClearLoginAccount();
        m_classroom->SetHDKTStatus(0, false);
    });
    QVERIFY(box.Start());
    // The box has to be in the program's list before its record can be copied below.
    QTRY_VERIFY_WITH_TIMEOUT(!shell::FoundDevice(&box).GetHWId().isEmpty(), kWaitMs);
    Manager()->ResetToLogin();
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController(), kWaitMs);
    Classroom()->ResetCloudLogin();
    Data()->UpdateCloudLoginStatus(0);
    Data()->UpdateLoginAccount(Account(kAda, kAdaPassword, true, kAdaId));
    BoxClassroom::Of(&box)->SetLessonHeader(QJsonObject{{"Type", 1}, {"ClassTeacherId", kAdaId}, {"TeacherAccountType", 1}});
    Device device = shell::FoundDevice(&box);
    device.SetStatus(2);
    device.SetTeacherKind(2);
    device.SetClassTeacherId(kAdaId);
    QVERIFY(DeviceLogin(device, &box));
    // The box did offer a pairing, but no PIN was entered for it, so the station must not have
    // stored a secret.
    QVERIFY(Sql()->GetDeviceToken(o.hwid).GetSecret().isEmpty());
    // Cleared before the connection is cut, so the Login found below is the automatic one after
    // the drop and not the teacher's.
    box.ClearRequestLog();
    box.CloseConnections();
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(&box, "Login").isEmpty() && ConnectManager::ShareInstance()->IsLoggedIn() &&
                                 Data()->GetLoginInfo().IsLoggedIn(),
                             kWaitMs);
    // Two sides of the same fact: the program does not take the connection as proven, and it did
    // not ask for a proof either, having no secret to check it with.
    QVERIFY(!ConnectManager::ShareInstance()->IsProven());
    QVERIFY(Requests(&box, "LoginProof").isEmpty());
    BoxClassroom::Of(&box)->SetHDKTStatus(1);
    QTRY_VERIFY_WITH_TIMEOUT(box.SubscriberCount(QStringLiteral("HDKTClassroomStatusNotify")) > 0, kWaitMs);
    // A round trip to this box, so that a hand-over set off by the status would have arrived
    // before the checks that there is none.
    QVERIFY(BoxRoundTrip(&box));
    for (const QJsonObject& sync : Requests(&box, "HDKTSyncAccount"))
        QCOMPARE(sync.value("Data").toObject().value("UserName").toString(), QString());
    QCOMPARE(BoxClassroom::Of(&box)->LastSync().value("Password").toString(), QString());
}

// Device login to one box, logout, a cast-only login to a second (paired) box and "cast to control":
// the second box gets no account, the device-login choice was the first box's.
void TestCloudAccount::deviceLoginChoiceEndsWithTheLogout() {
    BoxSimulator::Options bo = shell::BoxOptions(testnet::Address(65), kDiscoveryPort);
    bo.name = QStringLiteral("Room 52");
    // Declared before the second box, so it runs after that box is destroyed. It therefore touches
    // only the program and the fixture's box.
    auto restore = qScopeGuard([this] {
        Classroom()->ResetCloudLogin();
        Manager()->ResetToLogin();
        if (!QTest::qWaitFor([] { return Manager()->LoginController() != nullptr; }, kWaitMs))
            qWarning("no login window after the reset");
        if (Data()->GetHDKTStatus() != 0) Data()->UpdateHDKTStatus(0);
        Classroom()->ClearLoginAccount();
        m_classroom->SetHDKTStatus(0, false);
    });
    bo.pin = kBoxPin;
    BoxSimulator second(bo);
    QVERIFY(second.Start());
    QTRY_VERIFY_WITH_TIMEOUT(!shell::FoundDevice(&second).GetHWId().isEmpty(), kWaitMs);
    // Paired once by its PIN, so that its later logins are proven.
    Manager()->ResetToLogin();
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController(), kWaitMs);
    {
        // Lives for this first login only. Later logins to the second box have to work by the
        // stored pairing; a keypad there would stay unanswered, and the wait would fail.
        Teacher teacher;
        shell::LoginThroughWindow(Manager(), &second, true);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(teacher.pins, 1);
    }
    QVERIFY(!Sql()->GetDeviceToken(bo.hwid).GetSecret().isEmpty());
    Manager()->ResetToLogin();
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController(), kWaitMs);

    Classroom()->ResetCloudLogin();
    Data()->UpdateCloudLoginStatus(0);
    Data()->UpdateLoginAccount(Account(kAda, kAdaPassword, true, kAdaId));
    SetLessonTeacher(kAdaId);
    Device first = shell::FoundDevice(m_box);
    first.SetStatus(2);
    first.SetTeacherKind(2);
    first.SetClassTeacherId(kAdaId);
    QVERIFY(DeviceLogin(first, m_box));
    // Shows that the first box did get the account, so the choice for a device login was in force
    // and the second half has something to lose.
    QTRY_COMPARE_WITH_TIMEOUT(m_classroom->LastSync().value("Password").toString(), kAdaPassword, kWaitMs);

    Manager()->Logout(true);
    QTRY_VERIFY_WITH_TIMEOUT(!Data()->GetLoginInfo().IsLoggedIn(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController(), kWaitMs);
    // The account is put back after the logout. Without it the second box would get nothing simply
    // because there is nothing to give.
    Data()->UpdateLoginAccount(Account(kAda, kAdaPassword, true, kAdaId));
    second.ClearRequestLog();
    // The second argument is true here, for the login that only casts; DeviceLogin passes false.
    Manager()->LoginController()->OnDeviceSelected(shell::FoundDevice(&second), true);
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetLoginInfo().IsLoggedIn(), kWaitMs);
    // The second box is proven, so a missing proof cannot be the reason why it gets no account.
    // What is left is the earlier choice, which must have ended with the logout.
    QVERIFY(ConnectManager::ShareInstance()->IsProven());
    // Turns the cast login into control. Only now does the program subscribe to the lesson status
    // of the second box, which the next line waits for.
    Manager()->ApplyRemote();
    QTRY_VERIFY_WITH_TIMEOUT(second.SubscriberCount(QStringLiteral("HDKTClassroomStatusNotify")) > 0, kWaitMs);
    BoxClassroom::Of(&second)->SetHDKTStatus(1);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 1, kWaitMs);
    QVERIFY(m_trip.Run());
    for (const QJsonObject& sync : Requests(&second, "HDKTSyncAccount"))
        QCOMPARE(sync.value("Data").toObject().value("UserName").toString(), QString());
    QCOMPARE(BoxClassroom::Of(&second)->LastSync().value("Password").toString(), QString());
}

void TestCloudAccount::pictureOnlyFromTheCloud_data() {
    QTest::addColumn<QString>("address");
    // Three kinds of address that a profile may name and the program must not follow: a file of
    // this computer, a resource of the program and a server other than the cloud.
    QTest::newRow("local file") << "file:///etc/hostname";
    QTest::newRow("resource") << "qrc:/icon_warning.png";
    QTest::newRow("another host") << "http://127.0.0.9:9/p.png";
}

void TestCloudAccount::pictureOnlyFromTheCloud() {
    QFETCH(QString, address);
    // Starts from the profile as it is and changes the picture's address alone, so the login
    // itself works as usual.
    CloudSimulator::Profile profile = m_cloud->GetProfile(kAda);
    profile.avatarUrl = address;
    QVERIFY(m_cloud->SetProfile(kAda, profile));
    LoginOnline(kAda, kAdaPassword);
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetCloudLoginStatus() == 1, kWaitMs);
    QSignalSpy photo(Classroom()->CloudLoginController(), &OLCRLoginWidgetController::updatePhoto);
    QVERIFY(m_trip.Run());
    // The address is taken back before the comparisons, because a failed one would return from the
    // test and leave the odd address to the tests that follow.
    profile.avatarUrl.clear();
    QVERIFY(m_cloud->SetProfile(kAda, profile));
    QCOMPARE(photo.size(), 0);
    // What is stored is the address as the cloud named it, never the file's bytes.
    QCOMPARE(Sql()->GetUserDetail(kAdaId).GetAvatar(), address);
    // The program does not fall back to the usual picture when the named address is unacceptable;
    // it fetches nothing.
    QVERIFY(CloudRequests(m_cloud, "/pictures/u-ada.png").isEmpty());
}

// ---- what is kept ----

void TestCloudAccount::secretsNeverInClear() {
    // Goes through the ways in which a secret passes the program, and then searches what was
    // written meanwhile. The tokens change with each login, so they are collected along the way.
    QStringList tokens;
    // A password change, then online and remembered.
    LoginWith(kNewbie, kNewbiePassword, true, true);
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->PasswordPrompt(), kWaitMs);
    // The token exists already while the prompt is open, because the change of the password is
    // sent with it.
    tokens << Data()->GetLoginToken();
    UserModifyPwdWidget* prompt = Classroom()->PasswordPrompt();
    prompt->Input(UserModifyPwdWidget::kNewPassword)->setText(kNewPassword);
    prompt->Input(UserModifyPwdWidget::kConfirmation)->setText(kNewPassword);
    QTRY_VERIFY(prompt->ApplyButton()->isEnabled());
    QTest::mouseClick(prompt->ApplyButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(CloudRequests(m_cloud, "/api/edu/user/password").size(), 1, kWaitMs);
    QVERIFY(m_trip.Run());
    // The account is cleared between the logins, so that each of them starts as a fresh one and
    // does not go on with the account of the last.
    Classroom()->ClearLoginAccount();
    LoginWith(kAda, kAdaPassword, true, true);
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetCloudLoginStatus() == 1, kWaitMs);
    tokens << Data()->GetLoginToken();
    // Offline with the remembered account, and a relogin.
    Classroom()->ClearLoginAccount();
    LoginWith(kAda, kAdaPassword, true, false);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetCloudLoginStatus(), 1, kWaitMs);
    Classroom()->ClearLoginAccount();
    QVERIFY(OpenLogin(false, false));
    Classroom()->CloudLoginController()->SetRelogin(true);
    Submit(kAda, kAdaPassword);
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "HDKTSyncAccount").isEmpty(), kWaitMs);
    QVERIFY(m_trip.Run());
    // The offline login saved the remembered account again.
    LoginWith(kAda, kAdaPassword, true, false);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetCloudLoginStatus(), 1, kWaitMs);

    QVERIFY(!Settings()->GetAutoLoginPassword().isEmpty());  // remembered, and sealed
    // Everything is gathered into one buffer: the settings file, the database, the log files, the
    // captured messages and the request logs of both simulators. A new place where the program
    // writes has to be added here to be covered.
    QByteArray everything = ReadFile(LocalSettings::DefaultFilePath());
    const QString data = Settings()->GetDirectiory(LocalSettings::DataDirectory);
    everything += ReadFile(QDir(data).filePath("Orvanta.db"));
    QDirIterator logs(Settings()->GetDirectiory(LocalSettings::LogDirectory), QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) everything += ReadFile(logs.next());
    everything += shell::Log().join('\n').toUtf8();
    for (const QJsonObject& line : m_cloud->RequestLog()) everything += QJsonDocument(line).toJson();
    for (const QJsonObject& line : m_box->RequestLog()) everything += QJsonDocument(line).toJson();
    for (const QString& secret : QStringList{kAdaPassword, kNewbiePassword, kNewPassword} + tokens) {
        // Comes first because an empty text is contained in any buffer. It also shows that the
        // tokens were really there when they were collected.
        QVERIFY(!secret.isEmpty());
        // A failure prints only the first three characters of the secret, enough to tell which one
        // it was.
        QVERIFY2(!everything.contains(secret.toUtf8()), qPrintable(secret.left(3)));
    }
    // The test changed this account's password in the cloud, so password and profile are written
    // again for later use.
    QVERIFY(m_cloud->AddAccount(kNewbie, kNewbiePassword));
    CloudSimulator::Profile newbie;
    newbie.mustChangePassword = true;
    newbie.loginType = 2;
    QVERIFY(m_cloud->SetProfile(kNewbie, newbie));
}

// Starts this same test program again, restricted to the slot secondProcess. The environment
// carries the mode and the application name, which leads the child to this process's files. While
// waitForFinished blocks, no event loop runs here, so the cloud has to answer the child without
// it.
int TestCloudAccount::RunSecondProcess(const QString& mode) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildVariable, mode);
    environment.insert(kChildAppNameVariable, QCoreApplication::applicationName());
    child.setProcessEnvironment(environment);
    // The child's output goes straight to this process's output, so a failure in the child can be
    // read in the same log.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("secondProcess")});
    // 60000 ms, well above the child's own waits of 15 seconds, so a child whose wait fails still
    // ends by itself and reports it. The call also returns false when the child could not be
    // started, which gives -1 as well.
    if (!child.waitForFinished(60000)) {
        child.kill();
        // Waits for the killed child, so that the QProcess is not destroyed while its process is
        // still running.
        child.waitForFinished();
        return -1;
    }
    // Qt Test returns the number of failed tests as the exit code. A crash has no meaningful code
    // and is turned into -2, so that it cannot pass for 0.
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}

void TestCloudAccount::rememberedAccountLogsInNextStart() {
    LoginWith(kAda, kAdaPassword, true, true);
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetCloudLoginStatus() == 1, kWaitMs);
    QVERIFY(Settings()->GetAutoLoginRemberFlag());
    QCOMPARE(SavedRow(kAda).GetPassword(), kAdaPassword);
    // Cleared before the child starts, so the one login counted below is the child's and not the
    // one made above.
    m_cloud->ClearRequestLog();
    QCOMPARE(RunSecondProcess(QStringLiteral("logs-in")), 0);
    QCOMPARE(CloudRequests(m_cloud, "/api/edu/login").size(), 1);
}

void TestCloudAccount::unrememberedAccountKeepsNoPassword() {
    // Remembered first, so that there is an earlier password to lose.
    LoginWith(kAda, kAdaPassword, true, true);
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetCloudLoginStatus() == 1, kWaitMs);
    QVERIFY(!SavedRow(kAda).GetPassword().isEmpty());
    for (bool online : {true, false}) {
        Classroom()->ClearLoginAccount();
        // An offline login needs a saved password to compare with, and the online pass of the loop
        // has just removed it. It is put back here, and the login without remembering has to
        // remove it again.
        if (!online) QVERIFY(Sql()->UpdateLoginInfo(Account(kAda, kAdaPassword, true, kAdaId)));
        LoginWith(kAda, kAdaPassword, false, online);
        QTRY_VERIFY_WITH_TIMEOUT(Data()->GetCloudLoginStatus() == 1, kWaitMs);
        // Not remembering drops the password and the flag, but the name stays, so that the form
        // can still offer it.
        QCOMPARE(Settings()->GetAutoLoginAccount(), kAda);
        QVERIFY(Settings()->GetAutoLoginPassword().isEmpty());
        QVERIFY(!Settings()->GetAutoLoginRemberFlag());
        const NamePwdInfo row = SavedRow(kAda);
        QCOMPARE(row.GetName(), kAda);
        QVERIFY(row.GetPassword().isEmpty());
        QVERIFY(!row.GetRemberFlag());
        // The file is read as well as the settings in memory, since only what is on disk reaches
        // the next start.
        const QJsonObject file = QJsonDocument::fromJson(ReadFile(LocalSettings::DefaultFilePath())).object();
        QCOMPARE(file.value("AutoLoginAccount").toString(), kAda);
        QVERIFY(file.value("AutoLoginPassword").toString().isEmpty());
    }
    m_cloud->ClearRequestLog();
    // In secondProcess any mode other than "logs-in" leads to the second branch, which expects the
    // form and no login.
    QCOMPARE(RunSecondProcess(QStringLiteral("shows-form")), 0);
    QVERIFY(CloudRequests(m_cloud, "/api/edu/login").isEmpty());
    // Such an account cannot log in offline: the teacher is told why and to log in online.
    Classroom()->ClearLoginAccount();
    ToastRecorder toasts;
    LoginWith(kAda, kAdaPassword, false, false);
    // The message is the one that offlineLogin expects for an account saved without a password.
    QTRY_COMPARE(toasts.texts, QStringList{"#91143"});
}

// The second start of the program (only in the child process).
void TestCloudAccount::secondProcess() {
    // In the first process the simulators exist but no mode is set, so the slot has nothing to
    // check there.
    if (!m_child) QSKIP("runs in the second process of the remember tests");
    const QString mode = qEnvironmentVariable(kChildVariable);
    classroom::NotificationWatcher status({"http server status changed"});
    if (mode == QLatin1String("logs-in")) {
        // Nothing in the child starts the login: it has to come from the program's start alone,
        // with the account and the sealed password that the first process saved.
        QTRY_VERIFY_WITH_TIMEOUT(Data()->GetCloudLoginStatus() == 1 && !Data()->GetLoginToken().isEmpty(), kWaitMs);
        QCOMPARE(Data()->GetUserDetail().GetId(), kAdaId);
        return;
    }
    // An automatic login starts with the first server status, as automaticLogin shows. Only after
    // that status has come does the missing login mean that none was tried.
    QTRY_VERIFY_WITH_TIMEOUT(!status.names.isEmpty(), kWaitMs);
    QCOMPARE(Data()->GetCloudLoginStatus(), 0);
    QVERIFY(Data()->GetLoginToken().isEmpty());
    // The name has survived the restart although the password was not kept, so the teacher finds
    // the account but has to type the password.
    QCOMPARE(Data()->GetLoginAccount().GetName(), kAda);
    Classroom()->BeginClassroom(false);
    QVERIFY(Classroom()->CloudLoginController());
    QVERIFY(Classroom()->CloudLoginController()->Widget()->isVisible());
}

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included at
// the end because classes with Q_OBJECT are declared in this source file and not in a header.
QTEST_MAIN(TestCloudAccount)
#include "tst_cloud_account.moc"
