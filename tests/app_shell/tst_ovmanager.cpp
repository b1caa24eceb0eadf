// The central manager against a simulated box: the disconnect hook's branches, the reset path with
// the controllers it keeps and drops, record results, sending to groups, notification reactions
// and the local pipe.
#include <QtTest>

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QWindow>

#include "AboutDlg.h"
#include "CastWidgetController.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "CourseContainerWidgetController.h"
#include "HDKTClassroomManager.h"
#include "HomeWidgetController.h"
#include "KRToast.h"
#include "LoginWidget.h"
#include "LoginWidgetController.h"
#include "OVManager.h"
#include "KRLocalization.h"
#include "SelectDiskPopupWidget.h"
#include "PageScrim.h"
#include "PhotosWidgetController.h"
#include "RecordWidgetController.h"
#include "RemoteEditWidgetController.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "TestNet.h"

namespace {

// The test environment and the simulated box are both given this port; they have to agree for the
// manager to find the box.
const quint16 kDiscoveryPort = testnet::Port(2);

// Matches by the start of the text, so "#" finds any toast whose text begins that way. With
// anyTarget false the target must equal `on`, and a null `on` then means a toast without a parent.
// Visibility is not checked: a toast left from an earlier test would count, which is why init()
// calls CloseToasts().
bool ToastShown(const QString& prefix, QWidget* on, bool anyTarget = false) {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* toast = qobject_cast<KRToast*>(w);
        if (toast && toast->Text().startsWith(prefix) && (anyTarget || toast->Target() == on)) return true;
    }
    return false;
}

// deleteLater() keeps the pointers in the list valid while the loop runs; the toasts are destroyed
// only by the flush after it.
void CloseToasts() {
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* toast = qobject_cast<KRToast*>(w)) toast->deleteLater();
    }
    // Deferred deletes normally wait for the event loop. Delivering them here means ToastShown()
    // can no longer find the old toasts once this function returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds one type 8 item per state, with ids counted from 1. Groups({1, 1}) gives items 1 and 2,
// both in state 1, and an empty list gives data with an empty group list.
SurfaceItemData Groups(QList<int> states) {
    QList<SurfaceItem> groups;
    int id = 1;
    for (int state : states) {
        SurfaceItem item;
        item.SetId(id++);
        item.SetType(8);
        item.SetState(state);
        groups << item;
    }
    SurfaceItemData data;
    data.SetGroupList(groups);
    return data;
}

}  // namespace

// The tests share one manager singleton and one simulated box, so whatever a test changes on them
// lasts into the next unless it or init() puts it back. Qt Test runs the slots in the order
// declared here.
class TestOVManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void controlDisconnectLogsInAgain();
    void castOnlyCastingLogsInAgainThenCasts();
    void castOnlyNotCastingResetsToLogin();

    void recordClickedStartsOrShowsIndicator();
    void recordResultWithoutHomeOnlyDropsIndicator();
    void recordResultWithHome_data();
    void recordResultWithHome();
    void sendGroupFileWithoutWindow_data();
    void sendGroupFileWithoutWindow();
    void shareStatusWhileNotSharingChangesNothing();
    void recordSpaceWarning_data();
    void recordSpaceWarning();
    void classroomStatusTwoChangesNothing();
    void reopenedFeatureSurvivesEarlierClose_data();
    void reopenedFeatureSurvivesEarlierClose();
    void standInWindowsShowTitled_data();
    void standInWindowsShowTitled();

    void pipeLogsAndEmitsEachRead();
    void pipeSecondStartKeepsServer();
    void pipeLimitsMessageSize();

private:
    void LoginTo(bool castOnly);
    Device BoxDevice();

    // Owned by OVManager itself; the tests only borrow it and never delete it.
    OVManager* m_manager = nullptr;
    // Has this object as its parent, but cleanupTestCase() deletes it earlier, which also takes it
    // off the parent's list of children.
    BoxSimulator* m_box = nullptr;
    // Holds the pipe of the local server tests and is removed together with this object.
    QTemporaryDir m_pipeDir;
};

// Order matters here: the environment is prepared before the singleton is first asked for, the
// timeouts are set before Run(), and the box starts only once the login window and the cloud login
// controller exist.
void TestOVManager::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_ovmanager"), kDiscoveryPort);
    m_manager = OVManager::ShareInstance();
    m_manager->GetSettings()->SetSilenceTimeout(1500);
    m_manager->GetSettings()->SetHeartbeatInterval(300);
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    // The first window goes on screen before the cloud login (which waits for a remembered
    // account's server) is made; it is made once the window is shown.
    QVERIFY(!m_manager->ClassroomManager()->CloudLoginController());
    // windowHandle() is null until the native window has been created, so it is tested before
    // isExposed() is called on it.
    QTRY_VERIFY(m_manager->LoginController()->Widget()->windowHandle() &&
                m_manager->LoginController()->Widget()->windowHandle()->isExposed());
    QTRY_VERIFY(m_manager->ClassroomManager()->CloudLoginController());
    m_box = new BoxSimulator(shell::BoxOptions(testnet::Address(52), kDiscoveryPort), this);
    QVERIFY(m_box->Start());
    // Discovery takes time. Until it has found the box, BoxDevice() has an empty hardware id, and
    // the login tests need a found device.
    QTRY_VERIFY_WITH_TIMEOUT(!BoxDevice().GetHWId().isEmpty(), 20000);
}

void TestOVManager::cleanupTestCase() { delete m_box; }

// Runs before each test and each data row, and brings the shared manager back to a login window
// with no connection, groups, toasts or log. This also recovers from a test that stopped at a
// failed check before its own ResetToLogin().
void TestOVManager::init() {
    if (!m_manager->LoginController() || m_manager->GetDataCenter()->GetLoginInfo().IsLoggedIn()) {
        m_manager->ResetToLogin();
    }
    // Waits for the old connection to end before the logs are cleared, so that its last requests
    // and log lines do not show up in the next test.
    QTRY_VERIFY(!ConnectManager::ShareInstance()->IsConnected());
    m_box->ClearRequestLog();
    m_manager->GetDataCenter()->UpdateSurfaceItemData(SurfaceItemData());
    CloseToasts();
    shell::ClearLog();
}

Device TestOVManager::BoxDevice() { return shell::FoundDevice(m_box); }

// With castOnly false the tests go on to use the home controller; with true they use the cast
// controller and wait for casting to start.
void TestOVManager::LoginTo(bool castOnly) {
    shell::LoginThroughWindow(m_manager, m_box, castOnly);
}

// --- disconnect hook ---

void TestOVManager::controlDisconnectLogsInAgain() {
    LoginTo(false);
    // A QPointer turns null when its object is deleted, so the checks at the end can tell a
    // controller that survived from one that was replaced.
    QPointer<HomeWidgetController> home = m_manager->HomeController();
    // Forgets the first login, so that the count of exactly one below is the repeated login alone.
    m_box->ClearRequestLog();
    m_box->CloseConnections();
    QTRY_VERIFY_WITH_TIMEOUT(shell::LogContains("disconnect and re login"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(shell::Logins(m_box).size() == 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(m_box->LoggedApis().contains("FeatureSupportGet"), 15000);  // status sync again
    // The window stays.
    QVERIFY(home);
    QCOMPARE(m_manager->HomeController(), home.data());
    QVERIFY(!m_manager->LoginController());
}

void TestOVManager::castOnlyCastingLogsInAgainThenCasts() {
    LoginTo(true);
    // The disconnect hook branches on whether a cast is running, so the connection may only be cut
    // once casting has been seen.
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetDataCenter()->IsCasting(), 15000);
    m_box->ClearRequestLog();
    m_box->CloseConnections();
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetRecoverCast(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(m_box->LoggedApis().contains("CastControl"), 15000);
    // A copy is taken so that the order checks below all look at the same list.
    const QStringList apis = m_box->LoggedApis();
    QVERIFY(apis.indexOf("Login") >= 0);
    // Compares the first login with the last cast request. For a log of Login, FeatureSupportGet,
    // CastControl this is 0 < 2. A cast requested only before the login would fail.
    QVERIFY(apis.indexOf("Login") < apis.lastIndexOf("CastControl"));
    // That log line belongs to the control mode branch, which must not be taken here.
    QVERIFY(!shell::LogContains("disconnect and re login"));
    QVERIFY(m_manager->CastController());
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetDataCenter()->IsCasting(), 15000);
    // The flag lives on the shared manager and would otherwise still be set for the tests that
    // follow.
    m_manager->SetRecoverCast(false);
}

void TestOVManager::castOnlyNotCastingResetsToLogin() {
    LoginTo(true);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetDataCenter()->IsCasting(), 15000);
    // Ends the cast while the box stays connected, so that the later disconnect meets a cast-only
    // session that is not casting.
    m_manager->StopOrvanta();
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->GetDataCenter()->IsCasting(), 15000);

    // Feature windows of every kind.
    // A share the box reports running keeps its controller (one it reports ended closes it).
    QRShareStatus sharing;
    sharing.SetKind(1);
    sharing.SetState(1);
    m_manager->GetDataCenter()->UpdateQRShareStatus(sharing);
    m_manager->ShowSettings(QStringLiteral("page"));
    m_manager->ShowAbout();
    m_manager->ShowQRShare(0, true);
    m_manager->ShowRemoteEdit();
    emit m_manager->ClassroomManager()->cloudSpace();
    m_manager->RecordController(nullptr);
    // One group in state 0 lets the send window open. With no groups, or with all of them in state
    // 1, a toast is shown instead, as sendGroupFileWithoutWindow() checks.
    m_manager->GetDataCenter()->UpdateSurfaceItemData(Groups({0}));
    m_manager->OnSendGroupFile({}, true);
    m_manager->ShowPhotos(0);
    // Everything has to exist before the reset; otherwise the checks for dropped controllers would
    // pass without proving anything.
    QVERIFY(m_manager->SettingsController() && m_manager->About() && m_manager->QRShareController() &&
            m_manager->RemoteEditController() && m_manager->CloudSpaceController() && m_manager->RecordIndicator() &&
            m_manager->SendGroupFileController() && m_manager->PhotosController() && m_manager->CastController());
    QPointer<HDKTClassroomManager> classroom = m_manager->ClassroomManager();
    // The classroom's own windows and cloud login go with the reset too.
    m_manager->GetDataCenter()->UpdateCloudLoginStatus(1);
    classroom->ShowCourseContainer();
    // Watches the object itself: the classroom lets go of its pointer at once, while the deletion
    // may need further turns of the event loop, hence the QTRY_VERIFY at the end.
    QPointer<CourseContainerWidgetController> courses = classroom->CourseContainer();
    QVERIFY(courses);

    m_box->CloseConnections();
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->LoginController() != nullptr, 15000);
    // Dropped.
    QVERIFY(!m_manager->SettingsController());
    QVERIFY(!m_manager->PhotosController());
    QVERIFY(!m_manager->CastController());
    QVERIFY(!m_manager->HomeController());
    QVERIFY(!m_manager->QRShareController());
    QVERIFY(!m_manager->RemoteEditController());
    QVERIFY(!m_manager->CloudSpaceController());
    QVERIFY(!m_manager->RecordIndicator());
    // Kept.
    QVERIFY(m_manager->About());
    QVERIFY(m_manager->SendGroupFileController());
    QVERIFY(classroom);
    QCOMPARE(m_manager->ClassroomManager(), classroom.data());
    QCOMPARE(m_manager->GetDataCenter()->GetCloudLoginStatus(), 0);
    QVERIFY(!classroom->CourseContainer());
    QTRY_VERIFY(!courses);
    QVERIFY(!shell::LogContains("disconnect and re login"));
    QVERIFY(m_manager->LoginController()->Widget()->isVisible());
}

// --- record results ---

void TestOVManager::recordClickedStartsOrShowsIndicator() {
    LoginTo(false);
    m_box->ClearRequestLog();
    m_manager->OnRecordClicked(false);
    QTRY_VERIFY_WITH_TIMEOUT(m_box->LoggedApis().contains("RecordControl"), 10000);
    // Looks at each logged RecordControl request, so one with another Operate value fails the test
    // even if a correct one was sent as well.
    for (const QJsonObject& entry : m_box->RequestLog()) {
        if (entry.value("api").toString() == "RecordControl") {
            QCOMPARE(entry.value("data").toObject().value("Operate").toInt(), 1);
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(ToastShown("#370", m_manager->HomeController()->Widget()), 10000);  // hook 11
    // The started result leaves an indicator that is still hidden, as recordResultWithHome()
    // checks; a click while recording is what makes it visible.
    m_manager->OnRecordClicked(true);
    QVERIFY(m_manager->RecordIndicator());
    QCOMPARE(m_manager->RecordIndicator()->ParentWindow(), m_manager->HomeController()->Widget());
    QVERIFY(m_manager->RecordIndicator()->Widget()->isVisible());
}

void TestOVManager::recordResultWithoutHomeOnlyDropsIndicator() {
    QVERIFY(!m_manager->HomeController());
    m_manager->RecordController(nullptr);
    m_manager->OnRecordResult(1);
    QVERIFY(!m_manager->RecordIndicator());
    // Looks for a toast on any target, since there is no home window that one could belong to.
    QVERIFY(!ToastShown("#", nullptr, true));
}

// Only result 1 leaves an indicator behind. Result 7 covers a value outside the three named ones:
// no toast, and the old indicator still goes.
void TestOVManager::recordResultWithHome_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("indicator");
    QTest::newRow("stopped") << 0 << "#372" << false;
    QTest::newRow("started") << 1 << "#370" << true;
    QTest::newRow("paused") << 2 << "#371" << false;
    QTest::newRow("other") << 7 << "" << false;
}

void TestOVManager::recordResultWithHome() {
    QFETCH(int, result);
    QFETCH(QString, toast);
    QFETCH(bool, indicator);
    m_manager->ShowHomeWidget();
    QWidget* home = m_manager->HomeController()->Widget();
    // An indicator is made beforehand so that its removal can be observed for each result.
    RecordWidgetController* old = m_manager->RecordController(home);
    QPointer<RecordWidgetController> oldPointer(old);
    m_manager->OnRecordResult(result);
    // Checked without running the event loop, so the old indicator must be deleted inside
    // OnRecordResult() and not by deleteLater(). For result 1 the indicator found next is
    // therefore a new object.
    QVERIFY(oldPointer.isNull());  // dropped whatever the result
    QCOMPARE(m_manager->RecordIndicator() != nullptr, indicator);
    if (indicator) {
        QCOMPARE(m_manager->RecordIndicator()->ParentWindow(), home);
        QVERIFY(!m_manager->RecordIndicator()->Widget()->isVisible());
    }
    if (toast.isEmpty()) {
        QVERIFY(!ToastShown("#", home));
    } else {
        QVERIFY(ToastShown(toast, home));
    }
    m_manager->ResetToLogin();
}

// --- sending to groups ---

void TestOVManager::sendGroupFileWithoutWindow_data() {
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QString>("toast");
    QTest::newRow("no group") << QList<int>{} << "#1213";
    QTest::newRow("every group offline") << QList<int>{1, 1} << "#1214";
}

void TestOVManager::sendGroupFileWithoutWindow() {
    QFETCH(QList<int>, states);
    QFETCH(QString, toast);
    // Neither window that could serve as the toast's parent may exist, or the null target expected
    // below would not be put to the test.
    QVERIFY(!m_manager->PhotosController() && !m_manager->HomeController());
    m_manager->GetDataCenter()->UpdateSurfaceItemData(Groups(states));
    m_manager->OnSendGroupFile({PhotoModel()}, false);
    QVERIFY(ToastShown(toast, nullptr));  // shown without a parent, no crash
    QVERIFY(!m_manager->SendGroupFileController() || !shell::LogContains("SendGroupFile]"));
}

// --- notifications ---

void TestOVManager::shareStatusWhileNotSharingChangesNothing() {
    m_manager->ShowHomeWidget();
    m_manager->ShowSettings(QString());
    QVERIFY(!m_manager->GetDataCenter()->IsSharing());
    KRNotificationCenter::DefaultCenter()->SendNotification("share status changed", nullptr);
    // Lets queued reactions run before the check; without it the settings window could still be
    // there merely because nothing had been handled yet.
    QCoreApplication::processEvents();
    QVERIFY(m_manager->SettingsController());
    m_manager->ResetToLogin();
}

// Both rows have a recording running, so only the time left decides: 59 warns and 0 does not.
void TestOVManager::recordSpaceWarning_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("shown");
    QTest::newRow("59 seconds") << 59 << true;
    QTest::newRow("none left") << 0 << false;
}

void TestOVManager::recordSpaceWarning() {
    QFETCH(int, left);
    QFETCH(bool, shown);
    m_manager->ShowHomeWidget();
    RecordStatus status;
    status.SetRecording(true);
    status.SetLeftTime(left);
    // The warning call takes no arguments, so the status has to be in the data center before it.
    m_manager->GetDataCenter()->UpdateRecordStatus(status);
    m_manager->ShowRecordSpaceWarning();
    QCOMPARE(ToastShown("#378", m_manager->HomeController()->Widget()), shown);
    m_manager->ResetToLogin();
}

// Status 2 must leave the windows open and status 3 must close them. The second half also proves
// that the notification reaches the manager, without which the first half would pass for nothing.
void TestOVManager::classroomStatusTwoChangesNothing() {
    m_manager->ShowHomeWidget();
    m_manager->ShowSettings(QString());
    m_manager->ShowAbout();
    m_manager->GetDataCenter()->UpdateHDKTStatus(2);
    KRNotificationCenter::DefaultCenter()->SendNotification("HDKT classroom status changed", nullptr);
    QCoreApplication::processEvents();
    QVERIFY(m_manager->SettingsController());
    QVERIFY(m_manager->About());
    m_manager->GetDataCenter()->UpdateHDKTStatus(3);
    KRNotificationCenter::DefaultCenter()->SendNotification("HDKT classroom status changed", nullptr);
    QCoreApplication::processEvents();
    QVERIFY(!m_manager->SettingsController());
    QVERIFY(!m_manager->About());
    // Back to no lesson without ending a class (which would log out of the box later on).
    m_manager->ClassroomManager()->BeginClassroom(true);
    m_manager->GetDataCenter()->UpdateHDKTStatus(0);
    m_manager->ResetToLogin();
}

// --- local pipe ---

void TestOVManager::pipeLogsAndEmitsEachRead() {
    // Only this test sets the pipe name; the pipe tests after it use whatever name the manager
    // then holds.
    m_manager->SetPipeName(QDir(m_pipeDir.path()).filePath(QStringLiteral("App_Pipe_Orvanta")));
    QVERIFY(m_manager->StartLocalServer());
    QSignalSpy spy(m_manager, &OVManager::ReceiveMessageFromPipe);

    QLocalSocket first;
    QLocalSocket second;
    first.connectToServer(m_manager->PipeName());
    second.connectToServer(m_manager->PipeName());
    QVERIFY(first.waitForConnected(5000) && second.waitForConnected(5000));
    // Carries a line break and an escape sequence on purpose. The signal must deliver the text
    // unchanged, while the log must show it escaped, so that a message cannot forge a log line of
    // its own.
    first.write("hello\r\nfake line\x1b[0m");
    QVERIFY(first.waitForBytesWritten(5000));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    QCOMPARE(spy.at(0).at(0).toString(), QString("hello\r\nfake line\x1b[0m"));
    QVERIFY(shell::LogContains("receive data: hello\\r\\nfake line\\x1b[0m"));
    // Written only after the first message has been emitted, which fixes the order of the two
    // entries in the spy.
    second.write("from the second");
    QVERIFY(second.waitForBytesWritten(5000));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 10000);
    QCOMPARE(spy.at(1).at(0).toString(), QString("from the second"));
    QCOMPARE(shell::LogCount("new local socket connect"), 2);

    // The server's socket goes away with the client.
    QCOMPARE(m_manager->LocalServer()->findChildren<QLocalSocket*>().size(), 2);
    first.disconnectFromServer();
    second.disconnectFromServer();
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->LocalServer()->findChildren<QLocalSocket*>().size(), 0, 10000);
}

void TestOVManager::pipeSecondStartKeepsServer() {
    QVERIFY(m_manager->StartLocalServer());
    QVERIFY(m_manager->LocalServer()->isListening());
    // Removes the lines of the first start, so that "Server is started" can only come from the
    // second call.
    shell::ClearLog();
    QVERIFY(m_manager->StartLocalServer());
    QVERIFY(shell::LogContains("Server is started"));
    QVERIFY(m_manager->LocalServer()->isListening());
}

void TestOVManager::pipeLimitsMessageSize() {
    QVERIFY(m_manager->StartLocalServer());
    QSignalSpy spy(m_manager, &OVManager::ReceiveMessageFromPipe);
    QLocalSocket client;
    client.connectToServer(m_manager->PipeName());
    QVERIFY(client.waitForConnected(5000));
    // Written in one go; what one read holds beyond 4 KiB is dropped.
    client.write(QByteArray(20000, 'a'));
    // The 20000 bytes may reach the server in one read or in several, so the number of signals is
    // not fixed and at least one is awaited.
    QVERIFY(client.waitForBytesWritten(5000));
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 1, 10000);
    // Gives further reads time to arrive, so that their signals are checked too.
    QTest::qWait(300);
    for (const QList<QVariant>& emission : spy) {
        // Each byte is an ASCII letter, so the length of the string in characters equals the bytes
        // kept from that read.
        QVERIFY(emission.at(0).toString().size() <= 4096);
    }
}

// A feature window closed and opened again before the event loop turns: the close's queued reaction
// deletes the closed instance only, and the window opened again stays.
void TestOVManager::reopenedFeatureSurvivesEarlierClose_data() {
    QTest::addColumn<int>("feature");
    QTest::newRow("photos") << 0;
    QTest::newRow("about") << 1;
    QTest::newRow("remote display editor") << 2;
}

void TestOVManager::reopenedFeatureSurvivesEarlierClose() {
    QFETCH(int, feature);
    auto open = [&] {
        if (feature == 0) m_manager->ShowPhotos(0);
        else if (feature == 1) m_manager->ShowAbout();
        else m_manager->ShowRemoteEdit();
    };
    // May return null once the feature has closed. The window lambda below goes through the
    // controller without checking, so it may be called only while this one returns an object.
    auto held = [&]() -> QObject* {
        if (feature == 0) return m_manager->PhotosController();
        if (feature == 1) return m_manager->About();
        return m_manager->RemoteEditController();
    };
    auto window = [&]() -> QWidget* {
        if (feature == 0) return m_manager->PhotosController()->Widget();
        if (feature == 1) return m_manager->About();
        return m_manager->RemoteEditController()->Widget();
    };
    open();
    QPointer<QObject> first = held();
    QVERIFY(first);
    QVERIFY(window()->isVisible());
    window()->close();
    // No event loop has run since close(), so the reaction to that close is still pending when the
    // feature opens again.
    open();
    QPointer<QObject> second = held();
    QVERIFY(second);
    // Waiting turns the event loop and lets the pending reaction run. With the first object gone
    // and the second alive, the two must also be different objects.
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 10000);  // the close's reaction has run
    QVERIFY(second);
    QCOMPARE(held(), second.data());
    QVERIFY(window()->isVisible());
    // A plain close with no reopening must delete the instance and empty the manager's pointer.
    window()->close();
    QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 10000);
    QVERIFY(!held());
}

// The windows that stand in for features still to come open as windows of their own, titled and
// of a usable size; the dialogs among them shade the main window they open over.
void TestOVManager::standInWindowsShowTitled_data() {
    // The title column holds a localization id that is looked up when the row runs, so the
    // expected text follows the language in use. The last column is a lower limit for the size,
    // not an exact one.
    QTest::addColumn<int>("feature");
    QTest::addColumn<int>("title");
    QTest::addColumn<bool>("shades");
    QTest::addColumn<QSize>("least");
    QTest::newRow("photos") << 0 << 565 << false << QSize(640, 400);
    QTest::newRow("storage") << 1 << 524 << true << QSize(400, 240);
    QTest::newRow("about") << 2 << 8 << true << QSize(300, 120);
}

void TestOVManager::standInWindowsShowTitled() {
    QFETCH(int, feature);
    QFETCH(int, title);
    QFETCH(bool, shades);
    QFETCH(QSize, least);
    m_manager->ShowHomeWidget();
    QWidget* home = m_manager->HomeController()->Widget();
    // The main window is made active first, so that the feature opens over it and the shade can be
    // looked for there.
    home->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(home));
    QWidget* window = nullptr;
    if (feature == 0) {
        m_manager->ShowPhotos(1);
        window = m_manager->PhotosController()->Widget();
    } else if (feature == 1) {
        m_manager->OnShowStoreageSet();
        window = m_manager->SelectDiskPopup();
    } else {
        m_manager->ShowAbout();
        window = m_manager->About();
    }
    QVERIFY(window);
    // Closing may delete the window, so the wait after close() goes through this guard and accepts
    // either a deleted or a hidden window.
    QPointer<QWidget> guard = window;
    QTRY_VERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowTitle(), KRLocalization::ShareInstance()->krString(title));
    QVERIFY2(window->width() >= least.width() && window->height() >= least.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(window->width()).arg(window->height())));
    // Checks both directions: the two dialogs must put a shade on the main window, and the photos
    // window must not.
    QCOMPARE(PageScrim::CoverOn(home) != nullptr, shades);
    window->close();
    QTRY_VERIFY(!guard || !guard->isVisible());
    // The shade has to go with the dialog, or the main window would stay covered. For photos this
    // holds from the start.
    QTRY_VERIFY(!PageScrim::CoverOn(home));
}

// Creates the QApplication that the widgets need and runs the slots. The moc include after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestOVManager)
#include "tst_ovmanager.moc"
