/*
 * Drives an AppManager against a simulated box running in the same process and checks login,
 * relogin, status sync, commands, logout, settings, sealed storage, discovery and translations.
 * init() builds a new BoxSimulator and a new TestApp, whose overrides write the manager's hooks
 * into a string list. Tests that need a session call LoginAndHandOver() first, then act on the
 * manager or the box and poll that list while the event loop runs. ConnectManager, DeviceFinder
 * and KRNotificationCenter are shared by the whole process, so what a test sets there outlives its
 * TestApp. The database tests work on SQLManager alone, in folders of their own.
 */
#include <QtTest>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUdpSocket>
#include <sys/stat.h>

#include "AppManager.h"
#include "BoxClassroom.h"
#include "BoxSimulator.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "DeviceFinder.h"
#include "KRNotificationCenter.h"
#include "LocalSettings.h"
#include "LoginManager.h"
#include "SQLManager.h"
#include "TestNet.h"

namespace {
const QString kAddress = testnet::Address(43);
const quint16 kDiscoveryPort = testnet::Port(0);

// The messages of the process while a test looks at them.
QStringList g_messages;
// Matches Qt's message handler signature. The message is kept but not passed on, so while this
// handler is installed nothing logged reaches the test output.
void KeepMessage(QtMsgType, const QMessageLogContext&, const QString& message) { g_messages << message; }

// Turns the manager's virtual hooks into text that a test can compare. OnDisconnected still runs
// the base handling; the two overrides that lead back to the login call Reset() themselves in
// place of the base version.
class TestApp : public AppManager {
public:
    using AppManager::InstallTranslator;
    // In call order, with the arguments appended to the name: a casting value of 1 gives
    // "CastStatus1". Tests match these texts exactly, so a changed format here has to be changed
    // there too.
    QStringList hooks;
    void OnShowLogin() override { hooks << "ShowLogin"; }
    void OnDisconnected() override {
        hooks << "Disconnected";
        AppManager::OnDisconnected();
    }
    void OnReLoginSucceed() override { hooks << "ReLoginSucceed"; }
    void OnResetToLogin() override {
        // Recorded before Reset(), so the hook is in the list ahead of anything the reset itself
        // might cause.
        hooks << "ResetToLogin";
        Reset();
    }
    void OnReturnToLogin() override {
        hooks << "ReturnToLogin";
        Reset();
    }
    void OnStatusReady() override { hooks << "StatusReady"; }
    void OnCastStatusChanged(quint32 casting) override { hooks << QString("CastStatus%1").arg(casting); }
    void OnRecordResult(int r) override { hooks << QString("Record%1").arg(r); }
    // The failure hooks share one format, name, code and text: code 17 with "not now" becomes
    // "CastFailed 17 not now".
    void OnCastFailed(quint32 code, QString message) override { hooks << QString("CastFailed %1 %2").arg(code).arg(message); }
    void OnShareFailed(quint32 code, QString message) override { hooks << QString("ShareFailed %1 %2").arg(code).arg(message); }
    void OnCommandFailed(quint32 code, QString message) override {
        hooks << QString("CommandFailed %1 %2").arg(code).arg(message);
    }
};

// Collects notification names in the order they are posted. It sees just the names it was
// registered for with AddObserver.
struct Watcher : KRNotificationCallback {
    QStringList names;
    QList<int> oldStatus;  // of the classroom status notifications
    void OnReceiveNotification(const KRNotification& n) override {
        names << QString::fromStdString(n.GetName());
        // The cast is unchecked, so it is limited to the notifications that carry a
        // ClassroomStatus. The text matches both the HDKT and the online classroom name. The
        // status in it is the one before the change; the new one is read from the DataCenter.
        if (names.last().contains("classroom status changed"))
            oldStatus << static_cast<const ClassroomStatus*>(n.GetUserInfo())->GetStatus();
    }
};

// done is set on both outcomes so that a wait ends early on a failure as well. code stays at -1
// when the call itself fails, which keeps that apart from 0, the value taken as logged in.
struct LoginRecorder : ApiManagerCallback {
    int code = -1;
    bool done = false;
    void OnCallApiDidSuccess(ApiManager*, ApiResponse* r) override {
        code = static_cast<LoginResponse*>(r)->GetErrorCode();
        done = true;
    }
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
};

// The struct starts zeroed, so a failed stat gives 0 and a comparison with 0600 fails as it
// should. The mask drops the file type bits: a regular file's 0100600 becomes 0600.
mode_t ModeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}
}  // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each test and each data row. A slot ending in _data supplies the rows for the test it is named
// after.
class TestAppManager : public QObject {
    Q_OBJECT
private:
    // Lives for the whole run, unlike the box and the manager, so files in it pass from one test
    // to the next. Tests that create a database therefore use separate subfolders.
    QTemporaryDir m_dir;
    std::unique_ptr<BoxSimulator> m_box;
    std::unique_ptr<TestApp> m_app;

    // Logs in as the login window does and tells the manager, as the program does.
    bool LoginAndHandOver(const QString& password = QString()) {
        // Declared before the LoginManager so that it is destroyed after it: the manager holds a
        // pointer to this callback.
        LoginRecorder r;
        LoginManager login;
        login.SetCallback(&r);
        Device d;
        d.SetIpv4(kAddress);
        d.SetHWId(m_box->GetOptions().hwid);
        login.SetDevice(d);
        login.LoadData();
        if (!QTest::qWaitFor([&]() { return r.done; }, 10000)) return false;
        // The first attempt carries no password, even when one was given. With an empty password a
        // refusal falls through to the check below and the function returns false.
        if (r.code != 0 && !password.isEmpty()) {
            // The box asks for its PIN: typed, as on the keypad.
            r.done = false;
            // Only done was cleared, so if this second call fails outright, code still holds the
            // first attempt's nonzero value and the login counts as failed.
            login.SetPassword(password);
            login.SetPinTyped(true);
            login.LoadData();
            if (!QTest::qWaitFor([&]() { return r.done; }, 10000)) return false;
        }
        if (r.code != 0) return false;
        LoginInfo info;
        // The session id is read from ConnectManager after the login, and the manager under test
        // learns of the session through this LoginInfo.
        info.SetSessionId(ConnectManager::ShareInstance()->GetSessionId());
        info.SetPassword(password);
        m_app->OnLoginSucceed(info);
        return true;
    }

private slots:
    void initTestCase() {
        // The database keeps pairings and sessions: this run's own, apart from every other run of
        // this test (other build trees, other suites at the same time).
        QCoreApplication::setApplicationName(
            QStringLiteral("tst_app_manager-%1").arg(QCoreApplication::applicationPid()));
        // Moves the standard paths to Qt's test locations. Together with the application name
        // above, this is what limits the recursive delete in cleanupTestCase() to this run's data.
        QStandardPaths::setTestModeEnabled(true);
        // settingsFolders() reads the file back from this same path, so the two have to agree.
        qputenv("ORVANTA_SETTINGS_FILE", m_dir.filePath("settings/LocalSettings.json").toUtf8());
    }
    void init() {
        BoxSimulator::Options o;
        o.address = kAddress;
        o.httpPort = 0;
        m_box = std::make_unique<BoxSimulator>(o);
        QVERIFY(m_box->Start());
        m_app = std::make_unique<TestApp>();
        // Short times keep the tests quick. They are set again before each test because
        // ConnectManager is shared and reloginGivesUpAfterTimeout() changes the relogin timeout.
        m_app->GetSettings()->SetReLoginInterval(100);
        m_app->GetSettings()->SetReLoginTimeout(10000);
        auto* c = ConnectManager::ShareInstance();
        c->SetHeartbeatInterval(100);
        // Six heartbeat intervals of 100, so one late answer does not make a live box count as
        // silent. killedBoxRelogsIn() uses this 600 in its time limit.
        c->SetSilenceTimeout(600);
        c->SetRequestTimeout(2000);
    }
    void cleanupTestCase() {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }
    void cleanup() {
        // The order matters: the session is reset while manager and box both exist, then the
        // manager goes before the box, so it does not take the box's end for a lost connection.
        m_app->Reset();
        m_app.reset();
        m_box.reset();
    }

    void runShowsLogin() {
        // One port beside the one that discoveryFromAnnouncements() announces on, which keeps the
        // two tests apart.
        m_app->GetSettings()->SetDiscoveryPort(kDiscoveryPort + 1);
        QVERIFY(m_app->Run());
        QCOMPARE(m_app->hooks, QStringList{"ShowLogin"});
        QCOMPARE(AppManager::DefaultManager(), m_app.get());
        // The finder is shared by the process and would otherwise go on running into the tests
        // that follow.
        DeviceFinder::ShareInstance()->Stop();
    }

    void loginSavesSessionAndToken() {
        m_app->CanRun();  // the version record is the program's, not this test's: only the database counts here
        QVERIFY(m_app->GetSQLManager()->IsOpen());
        QVERIFY(LoginAndHandOver());
        const QString hwid = m_box->GetOptions().hwid;
        QCOMPARE(m_app->GetDataCenter()->GetDevice().GetHWId(), hwid);
        QVERIFY(m_app->GetDataCenter()->GetLoginInfo().IsLoggedIn());
        // A box that asks no PIN is not paired: nothing of it is kept to be sent later.
        QVERIFY(m_app->GetDeviceToken(hwid, kAddress).GetToken().isEmpty());
        // Set after the first login, so the next LoginAndHandOver() meets a box that asks for its
        // PIN and goes through the typed PIN branch.
        m_box->SetPin("1234");
        QVERIFY(LoginAndHandOver("1234"));
        QVERIFY(ConnectManager::ShareInstance()->IsProven());
        // The saved token is the session id itself, which is what a later relogin can present to
        // the box.
        QCOMPARE(m_app->GetDeviceToken(hwid, kAddress).GetToken(), ConnectManager::ShareInstance()->GetSessionId());
        // A paired box proves itself wherever it answers: the pairing is not bound to the address.
        QCOMPARE(m_app->GetDeviceToken(hwid, testnet::Address(44)).GetToken(), ConnectManager::ShareInstance()->GetSessionId());
    }

    // Box gone: the disconnect hook runs, the relogin reuses the session and "reconnect and logged in" is posted.
    void killedBoxRelogsIn_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("connection closed") << false;
        QTest::newRow("box silent") << true;
    }
    void killedBoxRelogsIn() {
        QFETCH(bool, silent);
        QVERIFY(LoginAndHandOver());
        BoxStatusNotifyManager notify;  // a subscription carries over to the new connection
        notify.LoadData();
        // The subscription has to be in place before the box goes. Otherwise a late first
        // subscription could pass for one carried over to the new connection.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("BoxStatusNotify"), 1, 10000);
        Watcher w;
        KRNotificationCenter::DefaultCenter()->AddObserver(&w, "reconnect and logged in");
        KRNotificationCenter::DefaultCenter()->AddObserver(&w, "box disconnected");
        QElapsedTimer clock;
        clock.start();
        if (silent) {
            // The connection stays open here, so no close event tells the manager anything: it has
            // to notice that the answers stopped.
            m_box->SetSilent(true);
            QTRY_VERIFY_WITH_TIMEOUT(m_app->hooks.contains("Disconnected"), 10000);
            // The silence timeout of 600 ms plus 3000 ms of slack for a slow machine. The clock
            // started just before the box fell silent.
            QVERIFY(clock.elapsed() < 600 + 3000);
            // The box has to answer again before the relogin can succeed.
            m_box->SetSilent(false);
        } else {
            m_box->CloseConnections();
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_app->hooks.contains("ReLoginSucceed"), 15000);
        // Comparing the whole list also rules out a second disconnect or a reset on the way.
        QCOMPARE(m_app->hooks, (QStringList{"Disconnected", "ReLoginSucceed"}));
        QCOMPARE(w.names, (QStringList{"box disconnected", "reconnect and logged in"}));
        // One login from LoginAndHandOver(), which needs no second attempt as the box has no PIN,
        // and one from the relogin.
        QCOMPARE(m_box->LoggedApis().count("Login"), 2);
        QVERIFY(ConnectManager::ShareInstance()->IsLoggedIn());
        // Exactly 1 again: 0 would mean the subscription was lost, 2 that it was made twice.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("BoxStatusNotify"), 1, 10000);
    }

    void reloginRefusedResets() {
        m_box->SetPin("1234");
        QVERIFY(LoginAndHandOver("1234"));
        // Both steps come before the connections close, because the relogin starts soon after.
        // With the session dropped and the PIN changed, neither the old session nor the old PIN
        // lets the manager back in.
        m_box->DropSessions();
        m_box->SetPin("5678");
        m_box->CloseConnections();
        QTRY_VERIFY_WITH_TIMEOUT(m_app->hooks.contains("ResetToLogin"), 15000);
        QVERIFY(!m_app->IsReLoggingIn());
        QVERIFY(!m_app->GetDataCenter()->GetLoginInfo().IsLoggedIn());
    }

    void reloginGivesUpAfterTimeout() {
        QVERIFY(LoginAndHandOver());
        // Shortened after the login and before the box stops; at an interval of 100 it still
        // leaves room for several attempts.
        m_app->GetSettings()->SetReLoginTimeout(800);
        m_box->Stop();
        QTRY_VERIFY_WITH_TIMEOUT(m_app->hooks.contains("ResetToLogin"), 15000);
        QVERIFY(m_app->hooks.indexOf("Disconnected") < m_app->hooks.indexOf("ResetToLogin"));
    }

    void statusSyncAndCommands() {
        QVERIFY(LoginAndHandOver());
        Watcher w;
        // Registered before the sync starts, so the single notification expected below also shows
        // that syncing with an idle box announces no cast change.
        KRNotificationCenter::DefaultCenter()->AddObserver(&w, "cast status changed");
        m_app->StartStatusSync();
        QTRY_VERIFY_WITH_TIMEOUT(m_app->hooks.contains("StatusReady"), 10000);
        QVERIFY(m_app->GetDataCenter()->GetFeatureSupport().IsFeature1Enable(6));
        QVERIFY(m_app->StartOrvanta());
        QTRY_VERIFY_WITH_TIMEOUT(m_app->GetDataCenter()->IsCasting(), 10000);
        QCOMPARE(w.names, QStringList{"cast status changed"});
        QVERIFY(m_app->hooks.contains("CastStatus1"));
        // A change on the box's side arrives as a push.
        QJsonObject status = m_box->State("status");
        // QJsonObject::value() returns a copy, so the inner object is changed and put back at each
        // level before the state is set.
        QJsonObject inner = status.value("Status").toObject();
        inner.insert("Casting", false);
        status.insert("Status", inner);
        m_box->SetState("status", status);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->GetDataCenter()->IsCasting(), 10000);
        m_app->Record(1);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->hooks.contains("Record1"), 10000);
        QVERIFY(m_app->GetDataCenter()->IsRecording());
    }

    // Teacher pictures are kept up to the bound, the oldest given up first; an update renews one.
    void avatarsAreBounded() {
        DataCenter data;
        QPixmap picture(4, 4);
        picture.fill(Qt::red);
        // The loop runs one past the bound, from 0 to kMaxAvatars inclusive, so storing the last
        // picture pushes out "0".
        for (int i = 0; i <= DataCenter::kMaxAvatars; ++i) data.UpdateHDKTAvatar(QString::number(i), picture);
        data.UpdateHDKTAvatar(QStringLiteral("1"), picture);  // renewed: now the newest
        // With "1" renewed just before, the oldest picture left is "2", and that is the one this
        // insertion pushes out. Without renewal it would have been "1".
        data.UpdateHDKTAvatar(QStringLiteral("extra"), picture);
        QCOMPARE(data.HDKTAvatarCount(), DataCenter::kMaxAvatars);
        QVERIFY(data.GetHDKTAvatar(QStringLiteral("0")).isNull());
        QVERIFY(data.GetHDKTAvatar(QStringLiteral("2")).isNull());
        QVERIFY(!data.GetHDKTAvatar(QStringLiteral("1")).isNull());
        QVERIFY(!data.GetHDKTAvatar(QStringLiteral("extra")).isNull());
    }

    // A command that the box refuses reaches its failure hook with the box's result and text.
    void refusedCommandsReachFailureHooks_data() {
        QTest::addColumn<QString>("api");
        // Selects the case in the switch of the test. Starting and stopping a cast use the same
        // api, but a refused start has its own hook while a refused stop is reported as a general
        // command failure.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("hook");
        QTest::newRow("start casting") << "CastControl" << 0 << "CastFailed";
        QTest::newRow("stop casting") << "CastControl" << 1 << "CommandFailed";
        QTest::newRow("share") << "ShareControl" << 2 << "ShareFailed";
        QTest::newRow("record") << "RecordControl" << 3 << "CommandFailed";
        QTest::newRow("annotation") << "AnnotationControl" << 4 << "CommandFailed";
    }
    void refusedCommandsReachFailureHooks() {
        QFETCH(QString, api);
        QFETCH(int, command);
        QFETCH(QString, hook);
        QVERIFY(LoginAndHandOver());
        // Set up before the command is sent. The code and the text are sample values that have to
        // come through to the hook unchanged.
        m_box->RefuseRequest(api, 17, QStringLiteral("not now"));
        switch (command) {
        case 0: QVERIFY(m_app->StartOrvanta()); break;
        case 1: m_app->StopOrvanta(); break;
        case 2: m_app->Share(true, {}); break;
        case 3: m_app->Record(1); break;
        default: m_app->Annotation(true, 0); break;
        }
        const QString expected = hook + QStringLiteral(" 17 not now");
        QTRY_VERIFY_WITH_TIMEOUT(m_app->hooks.contains(expected), 10000);
        // A refused command must not be reported as done as well. The expected failure texts
        // contain neither "Record" nor "CastStatus", so this filter finds only success hooks.
        QVERIFY2(m_app->hooks.filter(QRegularExpression("Record|CastStatus")).isEmpty(), qPrintable(m_app->hooks.join(',')));
        // One request in the log means that the refused command was not sent a second time.
        QCOMPARE(m_box->LoggedApis().count(api), 1);
    }

    void logoutReturnsToLogin() {
        QVERIFY(LoginAndHandOver());
        m_app->Logout(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->hooks.contains("ReturnToLogin"), 10000);
        // The connection ends with the logout too, but an end that the user asked for must not be
        // reported as a lost box.
        QVERIFY(!m_app->hooks.contains("Disconnected"));
        QCOMPARE(m_box->RequestLog().last().value("api").toString(), QString("Logout"));
        // EndLesson is the opposite of the argument of Logout(): false, no stand-by, asks the box
        // to end the lesson.
        QCOMPARE(m_box->RequestLog().last().value("data").toObject().value("EndLesson").toBool(), true);
        QVERIFY(!ConnectManager::ShareInstance()->IsLoggedIn());
    }

    // The lesson states the box pushed belong to its session: the next session does not start in
    // a lesson the last one left (ending that stale lesson would log the new session out).
    void lessonStatesEndWithSession_data() {
        QTest::addColumn<QString>("api");
        QTest::addColumn<bool>("standBy");
        QTest::newRow("classroom, logout") << "HDKTClassroomStatusNotify" << false;
        QTest::newRow("classroom, stand-by") << "HDKTClassroomStatusNotify" << true;
        QTest::newRow("online classroom, logout") << "OLCRClassroomStatusNotify" << false;
    }
    void lessonStatesEndWithSession() {
        QFETCH(QString, api);
        QFETCH(bool, standBy);
        const int kInLesson = 2;
        QVERIFY(LoginAndHandOver());
        m_app->StartStatusSync();
        // A push goes to subscribers, so one sent before the subscription exists would be lost and
        // the wait below would time out.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount(api), 1, 10000);
        m_box->Push(api, QJsonObject{{"Status", QJsonObject{{"Status", kInLesson}}}, {"Pushed", true}});
        DataCenter* data = m_app->GetDataCenter();
        // Reads the DataCenter on every call, so the same lambda serves for the wait during the
        // lesson and for the check after the logout.
        const auto status = [&] { return api.startsWith("HDKT") ? data->GetHDKTStatus() : data->GetOLCRStatus(); };
        QTRY_COMPARE_WITH_TIMEOUT(status(), kInLesson, 10000);
        m_app->Logout(standBy);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->hooks.contains("ReturnToLogin"), 10000);
        QCOMPARE(status(), 0);
    }

    // Every login asks the box for its classroom statuses: a lesson that the box kept (stand-by)
    // is taken up, one that it lost (a restart while the program was away) is dropped. Only a
    // change is announced, marked as found at login.
    void classroomStatusAtLogin_data() {
        QTest::addColumn<QString>("api");
        // Together with onBox this gives the expected result: held 4 and onBox 0 is a lesson lost
        // while away, held 4 and onBox 4 one that simply went on.
        QTest::addColumn<int>("held");   // the program's status before the box went (0: a new login)
        QTest::addColumn<int>("onBox");  // the box's status at the login
        QTest::addColumn<bool>("anew");  // the relogin refused: a login anew with the PIN
        QTest::newRow("classroom kept") << "HDKTClassroomStatusNotify" << 0 << 2 << false;
        QTest::newRow("classroom lost on a relogin") << "HDKTClassroomStatusNotify" << 4 << 0 << false;
        QTest::newRow("classroom as it was") << "HDKTClassroomStatusNotify" << 4 << 4 << false;
        QTest::newRow("online classroom kept") << "OLCRClassroomStatusNotify" << 0 << 2 << false;
        QTest::newRow("online classroom lost on a relogin") << "OLCRClassroomStatusNotify" << 1 << 0 << false;
        QTest::newRow("classroom lost, logged in anew") << "HDKTClassroomStatusNotify" << 4 << 0 << true;
        QTest::newRow("classroom kept, logged in anew") << "HDKTClassroomStatusNotify" << 4 << 4 << true;
        QTest::newRow("online classroom lost, logged in anew") << "OLCRClassroomStatusNotify" << 2 << 0 << true;
    }
    void classroomStatusAtLogin() {
        QFETCH(QString, api);
        QFETCH(int, held);
        QFETCH(int, onBox);
        QFETCH(bool, anew);
        const bool hdkt = api.startsWith("HDKT");
        BoxClassroom* classroom = BoxClassroom::Of(m_box.get());
        QVERIFY(classroom);
        const auto setOnBox = [&](int status) {
            if (hdkt) classroom->SetHDKTStatus(status);
            else classroom->SetOLCRStatus(status);
        };
        DataCenter* data = m_app->GetDataCenter();
        const auto record = [&] { return hdkt ? data->GetHDKTClassroomStatus() : data->GetOLCRClassroomStatus(); };
        // The statuses answered for one sync have arrived once a second sync is ready: its answers
        // come behind them on the one ordered connection.
        const auto syncAndSettle = [&] {
            for (int round = 0; round < 2; ++round) {
                // Counted before the sync starts, so a StatusReady left from an earlier round
                // cannot end the wait.
                const int ready = m_app->hooks.count("StatusReady");
                m_app->StartStatusSync();
                if (!QTest::qWaitFor([&] { return m_app->hooks.count("StatusReady") > ready; }, 10000)) return false;
            }
            return true;
        };
        // With held at 0 the box is already in its final status at the first login. Otherwise it
        // begins with held, which the program takes up before the box goes away.
        setOnBox(held == 0 ? onBox : held);
        const QString pin = QStringLiteral("1234");
        m_box->SetPin(pin);
        QVERIFY(LoginAndHandOver(pin));
        Watcher w;
        const char* changed = hdkt ? "HDKT classroom status changed" : "online classroom status changed";
        KRNotificationCenter::DefaultCenter()->AddObserver(&w, changed);
        QVERIFY(syncAndSettle());
        if (held != 0) {
            // The program follows the lesson; the box goes, and comes back with its status.
            QCOMPARE(record().GetStatus(), held);
            // Forgets the notification for taking up the held lesson (0 to held), so that the
            // counts at the end cover just what is found after the box is back.
            w.names.clear();
            w.oldStatus.clear();
            if (anew) {
                // The box forgot the session (and the PIN changed): the relogin is refused.
                m_box->DropSessions();
                m_box->SetPin(QStringLiteral("5678"));
            }
            m_box->CloseConnections();
            // Changed after the connections are closed, so the program has to find the new status
            // at its next login and not through a push on the old connection.
            setOnBox(onBox);
            if (anew) {
                QTRY_VERIFY_WITH_TIMEOUT(m_app->hooks.contains("ResetToLogin"), 15000);
                // The reset clears the status without a notification; the check on the names comes
                // before the new login, which may post one.
                QCOMPARE(record().GetStatus(), 0);
                QVERIFY(w.names.isEmpty());
                QVERIFY(LoginAndHandOver(QStringLiteral("5678")));
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(m_app->hooks.contains("ReLoginSucceed"), 15000);
            }
            QVERIFY(syncAndSettle());
        }
        QCOMPARE(record().GetStatus(), onBox);
        // A login anew starts from no lesson: one that the box kept is taken up again.
        const int from = anew && onBox != 0 ? 0 : held;
        QCOMPARE(w.names.size(), from == onBox ? 0 : 1);
        if (from != onBox) {
            QVERIFY(record().GetAtLogin());
            QCOMPARE(w.oldStatus, QList<int>{from});
        }
        KRNotificationCenter::DefaultCenter()->RemoveObserver(&w, "");
    }

    // A reset while the logout is under way drops the logout: its failed answer does not return to the login again.
    void resetDuringLogout() {
        QVERIFY(LoginAndHandOver());
        m_app->Logout(true);
        // Follows the logout directly, before the test waits for events, so the logout is still
        // under way.
        m_app->Reset();
        // Cleared after the reset, so that just the hooks that arrive later count against the
        // check below.
        m_app->hooks.clear();
        // The test is that nothing happens, so there is no event to wait for and a fixed time has
        // to do.
        QTest::qWait(500);
        QVERIFY2(m_app->hooks.isEmpty(), qPrintable(m_app->hooks.join(',')));
        QVERIFY(!ConnectManager::ShareInstance()->IsLoggedIn());
    }

    void settingsFolders() {
        LocalSettings* s = m_app->GetSettings();
        for (int n = 0; n <= 5; ++n) {
            // Callers can append a file name directly as long as every folder number from 0 to 5
            // gives a path with a closing slash.
            QVERIFY2(s->GetDirectiory(n).endsWith('/'), qPrintable(s->GetDirectiory(n)));
        }
        QVERIFY(s->GetDirectiory(0).endsWith("/log/"));
        s->SetAutoControlCastID("HW-1");
        s->OnAutoControlCastIDChanged();
        QVERIFY(s->Save(""));
        const QString path = m_dir.filePath("settings/LocalSettings.json");
        // Readable and writable by the owner alone.
        QCOMPARE(ModeOf(path), mode_t(0600));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Matches compact JSON, without a space after the colon; an indented file would fail here
        // even with the right value.
        QVERIFY(f.readAll().contains("\"AutoControlCastID\":\"HW-1\""));
    }

    void databaseKeepsSecretsSealed() {
        const QString folder = m_dir.filePath("db");
        {
            SQLManager sql;
            QVERIFY(sql.Open(folder));
            TokenMap t;
            t.SetHWId("HW-9");
            t.SetToken("session-secret-123");
            t.SetPassword("pin-4711");
            QVERIFY(sql.SaveDeviceToken(t));
            Device d;
            d.SetHWId("HW-9");
            d.SetFriendName("Room 9");
            QVERIFY(sql.SaveConnectedBox(d));
        }
        // The key lies in the same folder as the database it seals, so both files have to be
        // closed to other users.
        QCOMPARE(ModeOf(folder + "/Orvanta.db"), mode_t(0600));
        QCOMPARE(ModeOf(folder + "/Orvanta.key"), mode_t(0600));
        QFile raw(folder + "/Orvanta.db");
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // Searching the raw file, not a query result, finds a plain secret wherever SQLite may
        // have put it. The SQLManager above has left its scope by now.
        const QByteArray bytes = raw.readAll();
        QVERIFY(!bytes.contains("session-secret-123"));
        QVERIFY(!bytes.contains("pin-4711"));
        SQLManager again;
        QVERIFY(again.Open(folder));
        QCOMPARE(again.GetDeviceToken("HW-9").GetToken(), QString("session-secret-123"));
        QCOMPARE(again.GetDeviceToken("HW-9").GetPassword(), QString("pin-4711"));
        QCOMPARE(again.GetConnectedBoxByHWID("HW-9").GetFriendName(), QString("Room 9"));
        // The test set no connect time on the device, so a value here comes from saving it.
        QVERIFY(again.GetConnectedBoxByHWID("HW-9").GetConnectTime() > 0);
        // An unknown id gives an empty record, which callers can tell by its empty HWId.
        QVERIFY(again.GetConnectedBoxByHWID("nope").GetHWId().isEmpty());
        // A tampered value is refused, not misread.
        QByteArray sealed = again.Seal("x");
        // Flipping the lowest bit changes the byte whatever its value was, so the sealed text is
        // certain to differ.
        sealed[sealed.size() - 1] = static_cast<char>(sealed[sealed.size() - 1] ^ 1);
        QString out;
        QVERIFY(!again.Unseal(sealed, &out));
    }

    // Secrets sealed by an earlier version (a keyed HMAC stream and tag) are read once and sealed
    // anew with libsodium's secretbox when the database opens.
    void earlierSealsAreSealedAnew() {
        const QString folder = m_dir.filePath("earlier-seals");
        {
            // Opening creates the key file and the database. The row is saved without a token just
            // so that it exists: the UPDATE further down changes a row but does not add one.
            SQLManager sql;
            QVERIFY(sql.Open(folder));
            TokenMap t;
            t.SetHWId("HW-SEAL");
            QVERIFY(sql.SaveDeviceToken(t));
        }
        QFile keyFile(folder + "/Orvanta.key");
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        // The file holds the key as hex text, while the HMAC below needs the raw bytes.
        const QByteArray key = QByteArray::fromHex(keyFile.readAll().trimmed());
        // The earlier format, made here as that version made it: nonce, keyed stream, tag.
        const QByteArray plain = "old-session-77";
        const QByteArray nonce(16, '\x5a');
        QByteArray stream;
        // Each round adds 32 bytes, the HMAC-SHA256 of "enc", the nonce and the counter in the
        // machine's byte order. The 14 bytes of plain text need one round, with counter 0.
        for (quint32 counter = 0; stream.size() < plain.size(); ++counter) {
            QByteArray block = "enc" + nonce;
            block.append(reinterpret_cast<const char*>(&counter), sizeof(counter));
            stream += QMessageAuthenticationCode::hash(block, key, QCryptographicHash::Sha256);
        }
        QByteArray cipher(plain.size(), Qt::Uninitialized);
        for (int i = 0; i < plain.size(); ++i) cipher[i] = static_cast<char>(plain[i] ^ stream[i]);
        // 16 bytes of nonce, 14 of cipher and a tag cut to 16 make 46 in all. The tag covers nonce
        // and cipher, and its "tag" prefix keeps it apart from the stream blocks made with the
        // same key.
        const QByteArray old =
            nonce + cipher + QMessageAuthenticationCode::hash("tag" + nonce + cipher, key, QCryptographicHash::Sha256).left(16);
        // Works in both directions: an empty value is filled from the token column, any other is
        // written to it. It uses a connection of its own, so the stored bytes are reached without
        // SQLManager's sealing.
        auto column = [&](QByteArray* value) {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seals");
            db.setDatabaseName(folder + "/Orvanta.db");
            bool ok = db.open();
            QSqlQuery q(db);
            if (value->isEmpty()) {
                ok = ok && q.exec("SELECT token FROM tokens WHERE hwid = 'HW-SEAL'") && q.next();
                if (ok) *value = q.value(0).toByteArray();
            } else {
                q.prepare("UPDATE tokens SET token = ? WHERE hwid = 'HW-SEAL'");
                q.addBindValue(*value);
                ok = ok && q.exec();
            }
            // The query is finished and the handle dropped before the name is removed, as Qt warns
            // about removing a connection that a QSqlDatabase still refers to. The second call
            // needs the name free again.
            q.finish();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("seals");
            return ok;
        };
        QByteArray written = old;
        QVERIFY(column(&written));
        {
            // Nothing is saved in this scope: opening the database has to be enough to replace the
            // old seal.
            SQLManager sql;
            QVERIFY(sql.Open(folder));
            QCOMPARE(sql.GetDeviceToken("HW-SEAL").GetToken(), QString("old-session-77"));
        }
        QByteArray now;
        QVERIFY(column(&now));
        QVERIFY(now != old);
        QVERIFY(!now.contains(plain));
        SQLManager again;
        QVERIFY(again.Open(folder));
        QCOMPARE(again.GetDeviceToken("HW-SEAL").GetToken(), QString("old-session-77"));
        // Starts as true, so the check below passes just when Unseal() itself sets it to false.
        bool wasOld = true;
        QString out;
        QVERIFY(again.Unseal(now, &out, &wasOld));
        QVERIFY(!wasOld);
    }

    // A database of an earlier version (no address beside the secrets) opens and keeps its rows; their
    // secrets count as obtained from the address the box was saved with.
    void earlierDatabaseKeepsItsSecrets() {
        const QString folder = m_dir.filePath("earlier");
        {
            // Builds a database in the current form first; dropping the address column afterwards
            // turns it into the earlier one. The token is saved without an address, the box with
            // one.
            SQLManager sql;
            QVERIFY(sql.Open(folder));
            TokenMap t;
            t.SetHWId("HW-OLD");
            t.SetToken("old-session");
            QVERIFY(sql.SaveDeviceToken(t));
            Device d;
            d.SetHWId("HW-OLD");
            d.SetIpv4(testnet::Address(77));
            QVERIFY(sql.SaveConnectedBox(d));
        }
        {
            // The scope ends the handle and the query before removeDatabase() is called on their
            // connection name.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "earlier");
            db.setDatabaseName(folder + "/Orvanta.db");
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Needs an SQLite that knows DROP COLUMN; without it the test fails here, before the
            // upgrade is tried.
            QVERIFY(q.exec("ALTER TABLE tokens DROP COLUMN address"));
            db.close();
        }
        QSqlDatabase::removeDatabase("earlier");
        SQLManager sql;
        QVERIFY(sql.Open(folder));
        const TokenMap old = sql.GetDeviceToken("HW-OLD");
        QCOMPARE(old.GetToken(), QString("old-session"));
        // The address comes from the saved box with the same HWId, as the token row had none to
        // offer.
        QCOMPARE(old.GetAddress(), testnet::Address(77));
        // A row saved after the upgrade shows that the column is back and keeps its own address,
        // 78, and not one taken from a box.
        TokenMap fresh;
        fresh.SetHWId("HW-NEW");
        fresh.SetToken("new-session");
        fresh.SetAddress(testnet::Address(78));
        QVERIFY(sql.SaveDeviceToken(fresh));
        QCOMPARE(sql.GetDeviceToken("HW-NEW").GetAddress(), testnet::Address(78));
    }

    void discoveryFromAnnouncements() {
        // The box from init() uses the same address and does not announce on this port, so it goes
        // before its replacement is started.
        m_box.reset();
        BoxSimulator::Options o;
        o.address = kAddress;
        o.httpPort = 0;
        o.announcePort = kDiscoveryPort;
        o.announceInterval = 100;
        o.name = "Room 7";
        m_box = std::make_unique<BoxSimulator>(o);
        QVERIFY(m_box->Start());
        DeviceFinder* finder = DeviceFinder::ShareInstance();
        finder->SetPort(kDiscoveryPort);
        // Six announcement intervals of 100, so a few lost datagrams do not make a present box
        // vanish.
        finder->SetVanishTime(600);
        // Both spies are connected before the finder starts, so the first announcement cannot slip
        // by.
        QSignalSpy appear(finder, &DeviceFinder::DeviceAppear);
        QSignalSpy dismiss(finder, &DeviceFinder::DeviceDismiss);
        QVERIFY(finder->ReStart());
        // An announcement that does not come from the address it names is ignored.
        QUdpSocket spoof;
        // Bound to address 44, while the datagram describes the box at address 43.
        QVERIFY(spoof.bind(QHostAddress(testnet::Address(44)), 0));
        QJsonObject fake = m_box->DeviceJson();
        fake.insert("HWId", "FAKE");
        spoof.writeDatagram(QJsonDocument(fake).toJson(), QHostAddress::LocalHost, kDiscoveryPort);
        QTRY_COMPARE_WITH_TIMEOUT(appear.size(), 1, 10000);
        const Device d = appear.first().first().value<Device>();
        QCOMPARE(d.GetFriendName(), QString("Room 7"));
        QCOMPARE(d.GetIpv4(), QString(kAddress));
        // Time for about three more announcements: repeats from a known box must not signal it
        // again, and the datagram with the HWId "FAKE" must not have added a second device.
        QTest::qWait(300);
        QCOMPARE(finder->GetDevices().size(), 1);
        QCOMPARE(appear.size(), 1);
        m_box->Stop();
        QTRY_COMPARE_WITH_TIMEOUT(dismiss.size(), 1, 10000);
        QVERIFY(finder->GetDevices().isEmpty());
        finder->Stop();
    }
    // The program looks for translations beside itself; without that folder it loads none and
    // says nothing about it.
    void translationsFolderBesideTheProgram_data() {
        QTest::addColumn<bool>("present");
        QTest::newRow("absent") << false;
        QTest::newRow("present") << true;
    }
    void translationsFolderBesideTheProgram() {
        QFETCH(bool, present);
        // The closing slash belongs to the expected value, as the listed folder is compared as a
        // whole string.
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations/");
        // Clears what an interrupted run may have left beside the program, which would spoil the
        // row that expects no folder.
        QDir(folder).removeRecursively();
        if (present) QVERIFY(QDir().mkpath(folder + QStringLiteral("en")));
        // Taken while the folder still exists; the comparison waits until the folder is removed
        // again.
        const QStringList listed = m_app->TranslatorDirectories();
        g_messages.clear();
        QtMessageHandler previous = qInstallMessageHandler(&KeepMessage);
        m_app->InstallTranslator();
        // The handler is put back and the folder removed before the first check: a failing check
        // returns from the function at once and would skip any clean-up placed after it.
        qInstallMessageHandler(previous);
        QDir(folder).removeRecursively();
        QCOMPARE(listed, present ? QStringList{folder} : QStringList());
        QVERIFY2(g_messages.filter(QStringLiteral("localization directory")).isEmpty(), qPrintable(g_messages.join('\n')));
    }
};

// Supplies main() with the application object that the event loop and the pixmaps need. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestAppManager)
#include "tst_app_manager.moc"
