// Navigation between the windows and the small dialogs, against a simulated box: the login paths,
// the sender screen, the recording indicator, screenshots and the welcome theme.
#include <QtTest>

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "FilledPicture.h"
#include "AboutDlg.h"
#include "BoxNavigation.h"
#include "CampusLiveWidgetController.h"
#include "CastWidget.h"
#include "CastWidgetController.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "HomeWidgetController.h"
#include "HttpDownloadFileManager.h"
#include "KRProgressHUD.h"
#include "KRLocalization.h"
#include "KRToast.h"
#include "LoginWidget.h"
#include "LoginWidgetController.h"
#include "CourseContainerWidgetController.h"
#include "HDKTClassroomManager.h"
#include "OVManager.h"
#include "PageScrim.h"
#include "PhotosWidgetController.h"
#include "RecordWidget.h"
#include "RecordWidgetController.h"
#include "ScreenshotWidget.h"
#include "ScreenshotWidgetController.h"
#include "SenderWidget.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "TestNet.h"
#include "WelcomeThemeWidget.h"
#include "WelcomeThemeWidgetController.h"

namespace {

const quint16 kDiscoveryPort = testnet::Port(7);

// Looks through all widgets of the application, hidden ones included. The toast must belong to
// exactly this target, and its text need only begin with the prefix, so an empty prefix matches
// any toast on the target.
bool ToastShown(const QString& prefix, QWidget* on) {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* toast = qobject_cast<KRToast*>(w);
        if (toast && toast->Text().startsWith(prefix) && toast->Target() == on) return true;
    }
    return false;
}

// Removes the toasts of earlier tests, which ToastShown could otherwise take for new ones.
void CloseToasts() {
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* toast = qobject_cast<KRToast*>(w)) toast->deleteLater();
    }
    // deleteLater only posts an event. Delivering the deferred deletions here makes sure that the
    // toasts are gone when the function returns, without waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns the data of the matching requests in the log's order, so first() and last() give the
// earliest and the latest one. Both crash on an empty list, hence the size or emptiness checks
// before them.
QList<QJsonObject> Requests(BoxSimulator* box, const QString& api) {
    QList<QJsonObject> out;
    for (const QJsonObject& entry : box->RequestLog()) {
        if (entry.value("api").toString() == api) out << entry.value("data").toObject();
    }
    return out;
}

// The time part of screenshot file names, exact to the second: 09:05:07 ends in "-090507". Two
// captures within one second get the same stamp, which screenshotsOfOneSecondKeepEveryFile relies
// on.
QString Stamp(const QDateTime& time) { return time.toString(QStringLiteral("yyyyMMdd-HHmmss")); }

}  // namespace

// The manager, its data center and the box live for the whole run, while windows and controllers
// come and go. init returns to the login window and clears what tests share. Tests that need a
// login call LoginTo themselves, and others build a controller of their own and feed it through
// the data center.
class TestNavigation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void controlLoginShowsMainWindow();
    void castOnlyLoginCastsAndShowsSender();
    void connectDeviceWithLesson_data();
    void connectDeviceWithLesson();
    void photosClosedReturnsToSender();
    void castToControl();
    void castToControlRefused();
    void secondRequestShowsSameWindow();
    void closeAfterAnotherPathDroppedDoesNothing();

    void senderClickKeepsButton();
    void senderFollowsCastState();
    void senderTitleNamesBox_data();
    void senderTitleNamesBox();
    void senderUnreachableThenReachable();
    void senderCloseWhileCasting();
    void senderCloseWhileNotCasting();

    void recordFormat_data();
    void recordFormat();
    void recordClockCountsOnlyWhileRunning();
    void recordPauseButtonByFlag();
    void recordButtonsReachBox();
    void recordOffClosesDialog();
    void recordElapsedFromBoxStatus();
    void recordDialogOpensAtBoxTime();
    void recordIndicatorCentredOverMainWindow();
    void recordDialogLeavesMainWindowUsable();

    void screenshotBase64();
    void screenshotDownloadsKeepCaptureTime();
    void screenshotExtension_data();
    void screenshotExtension();
    void screenshotOddPathDownloads();
    void screenshotReport_data();
    void screenshotReport();
    void screenshotFailures_data();
    void screenshotFailures();
    void screenshotWithoutAddress();
    void screenshotsOfOneSecondKeepEveryFile_data();
    void screenshotsOfOneSecondKeepEveryFile();
    void screenshotPreviewAndSend();
    void fileDownloadsGoOnAfterFailure_data();
    void fileDownloadsGoOnAfterFailure();

    void welcomeState_data();
    void welcomeState();
    void welcomeRequests();
    void welcomeCloseSendsExit();
    void welcomeRefusalShowsMessage();
    void warningToastEmptyShowsNothing();

    // Last: once the program's exit was asked, no event loop of this process runs again.
    void closingLoginWindowEndsProgram();

private:
    // False once the login failed: the caller stops there (what follows needs its windows).
    bool LoginTo(bool castOnly);
    // Asks discovery again on each call, so the device is as currently known and not a stored
    // copy.
    Device BoxDevice();
    void UseBoxAddress();
    // Ends in a slash, so file names can be appended directly.
    QString ShotFolder() const { return m_shots.path() + '/'; }

    OVManager* m_manager = nullptr;
    BoxSimulator* m_box = nullptr;
    QTemporaryDir m_sandbox;
    QTemporaryDir m_shots;
};

void TestNavigation::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_navigation"), kDiscoveryPort);
    m_manager = OVManager::ShareInstance();
    m_manager->GetSettings()->SetSilenceTimeout(1500);
    m_manager->GetSettings()->SetHeartbeatInterval(300);
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(3), kDiscoveryPort);
    // The screenshot controller builds its download addresses with this fixed port, so the box's
    // file server has to listen there.
    o.httpPort = ScreenshotWidgetController::kFilePort;
    // The box paths named by hand in these tests lie in this folder, such as missing.png, which is
    // never written.
    o.sandbox = m_sandbox.path();
    m_box = new BoxSimulator(o, this);
    QVERIFY(m_box->Start());
    // An empty hardware id means that discovery has not delivered the box yet. The logins need the
    // device, so nothing starts before.
    QTRY_VERIFY_WITH_TIMEOUT(!BoxDevice().GetHWId().isEmpty(), 20000);
}

void TestNavigation::cleanupTestCase() { delete m_box; }

// Brings back the state each test expects: login window shown, box disconnected, no logged
// requests or planned refusals, an empty screenshot folder and no toasts.
void TestNavigation::init() {
    if (!m_manager->LoginController() || m_manager->GetDataCenter()->GetLoginInfo().IsLoggedIn()) {
        m_manager->ResetToLogin();
    }
    // The logout of the previous test may still be under way. Clearing the log before it is over
    // would let its requests count for the next test.
    QTRY_VERIFY(!ConnectManager::ShareInstance()->IsConnected());
    m_box->ClearRequestLog();
    m_box->ClearRefusals();
    // screenshotFailures points this setting at a plain file, so it is set again for each test.
    m_manager->GetSettings()->SetScreenshotDirectory(m_shots.path());
    // The folder is emptied by removing and recreating it under the same path. Names and counts of
    // saved files are compared exactly, and a leftover picture with the same stamp would change
    // the name of a new one.
    QDir(m_shots.path()).removeRecursively();
    QDir().mkpath(m_shots.path());
    // screenshotReport sets a disk kind that would otherwise show up in the messages of later
    // tests.
    m_manager->GetDataCenter()->UpdateStorageDisk(StorageDisk());
    CloseToasts();
    shell::ClearLog();
}

Device TestNavigation::BoxDevice() { return shell::FoundDevice(m_box); }

// Gives the data center a device with nothing but an address. The download tests need no more than
// that, so they can do without a login.
void TestNavigation::UseBoxAddress() {
    Device device;
    device.SetIpv4(m_box->GetOptions().address);
    m_manager->GetDataCenter()->UpdateDevice(device);
}

// LoginThroughWindow reports failures through QTest and not by a result. The failure flag of the
// running test tells whether its windows can be used.
bool TestNavigation::LoginTo(bool castOnly) {
    shell::LoginThroughWindow(m_manager, m_box, castOnly);
    return !QTest::currentTestFailed();
}

// --- navigation ---

void TestNavigation::controlLoginShowsMainWindow() {
    // Taken before the login, because the login controller and its window go away with it. The
    // QPointer turning null is the proof of the deletion.
    QPointer<QWidget> loginWindow = m_manager->LoginController()->Widget();
    // The classroom's windows close with the box login.
    m_manager->ClassroomManager()->ShowCourseContainer();
    QPointer<CourseContainerWidgetController> courses = m_manager->ClassroomManager()->CourseContainer();
    QVERIFY(LoginTo(false));
    QVERIFY(m_manager->HomeController()->Widget()->isVisible());
    QTRY_VERIFY(!loginWindow);  // deleted with its controller
    QTRY_VERIFY(!courses);
    // A login for control opens the main window and no sender screen beside it.
    QVERIFY(!m_manager->CastController());
}

void TestNavigation::castOnlyLoginCastsAndShowsSender() {
    QVERIFY(LoginTo(true));
    // Nobody clicks a cast button here: a cast-only login starts casting by itself, and the single
    // CastControl request below confirms it.
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetDataCenter()->IsCasting(), 15000);
    const QList<QJsonObject> casts = Requests(m_box, "CastControl");
    QCOMPARE(casts.size(), 1);
    QCOMPARE(casts.first().value("Start").toBool(), true);
    QVERIFY(m_manager->CastController()->Widget()->isVisible());
    // The counterpart of controlLoginShowsMainWindow: this login builds the sender screen and no
    // main window.
    QVERIFY(!m_manager->HomeController());
    QCOMPARE(m_manager->CastController()->Widget()->size(), QSize(910, 505));
}

// The box's lesson decides the path. Kinds 2 and 3 go through the classroom manager whoever is
// logged in. Kind 0 compares the account with the lesson's teacher: the same one logs in directly,
// another one is asked first.
void TestNavigation::connectDeviceWithLesson_data() {
    QTest::addColumn<int>("teacherKind");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("expected");
    QTest::newRow("kind 2") << 2 << "someone" << "process";
    QTest::newRow("kind 3") << 3 << "someone" << "process";
    QTest::newRow("current user") << 0 << "teacher-1" << "login";
    QTest::newRow("another user") << 0 << "someone" << "prompt";
}

void TestNavigation::connectDeviceWithLesson() {
    QFETCH(int, teacherKind);
    QFETCH(QString, account);
    QFETCH(QString, expected);
    DataCenter* data = m_manager->GetDataCenter();
    NamePwdInfo login;
    login.SetAccountId(account);
    data->UpdateLoginAccount(login);
    // The starting value that tells the paths apart: the classroom manager's path moves it to 2, a
    // direct login leaves it at 1.
    data->UpdateCloudLoginStatus(1);
    Device device = BoxDevice();
    device.SetStatus(0x2);
    device.SetTeacherKind(teacherKind);
    // Equals the account of the "current user" row only, so that row alone counts as the lesson's
    // own teacher.
    device.SetClassTeacherId(QStringLiteral("teacher-1"));
    // An open classroom window makes the classroom manager's path visible, since that path closes
    // it before it logs in.
    m_manager->ClassroomManager()->ShowCourseContainer();
    QPointer<CourseContainerWidgetController> courses = m_manager->ClassroomManager()->CourseContainer();
    // As the login window reports a box chosen for control.
    m_manager->LoginController()->OnDeviceSelected(device, false);
    if (expected == "process") {
        QTRY_VERIFY(!courses);  // the classroom's windows close before the box login
        // Compared as soon as the courses are gone and before the main window is awaited: the
        // status has already left 1 by then.
        QCOMPARE(data->GetCloudLoginStatus(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);
    } else if (expected == "login") {
        QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);
        // Exactly one login request: the direct path neither asks first nor logs in twice.
        QCOMPARE(shell::Logins(m_box).size(), 1);
        QCOMPARE(data->GetCloudLoginStatus(), 1);  // not through the classroom manager
    } else {
        auto* window = m_manager->LoginController()->Widget();
        // The lambda is called inside the macro, so each retry searches the window's children
        // again and finds a box that opens late. Texts appear as "#" and their id in this run, so
        // the prompt is known by its id.
        QTRY_VERIFY([window] {
            for (auto* box : window->findChildren<KRMessageBox*>()) {
                if (box->message() == "#1032") return true;
            }
            return false;
        }());
        // While the prompt is open and unanswered, nothing may have been sent to the box.
        QVERIFY(shell::Logins(m_box).isEmpty());
    }
    // The data center outlives the test, so account and cloud status go back to their empty values
    // for the tests that follow.
    data->UpdateLoginAccount(NamePwdInfo());
    data->UpdateCloudLoginStatus(0);
}

void TestNavigation::closingLoginWindowEndsProgram() {
    // A login is pending: the box does not answer.
    m_box->DelayAnswers(5000);
    auto* window = static_cast<LoginWidget*>(m_manager->LoginController()->Widget());
    // Starts the login that stays pending because of the delay above. The window is closed in the
    // middle of it.
    window->SelectForControl(BoxDevice());
    // The loop's result tells the two endings apart: quitting the application ends running loops
    // with code 0, while the timer below ends this one with 99 after 20 seconds.
    QEventLoop loop;
    QTimer::singleShot(20000, &loop, [&loop] { loop.exit(99); });
    // Posted, so that the close happens inside exec(). Closed before it, the window would ask for
    // the exit while no loop was running, and exec() could not return 0.
    QTimer::singleShot(0, window, [window] { window->close(); });
    const int code = loop.exec();
    // Window and delay are restored before the check, because a failed QCOMPARE returns at once.
    m_manager->ResetToLogin();
    m_box->DelayAnswers(0);
    QCOMPARE(code, 0);
}

void TestNavigation::photosClosedReturnsToSender() {
    QVERIFY(LoginTo(true));
    // Opening the photos hides the sender screen.
    m_manager->ShowPhotos(0);
    QVERIFY(!m_manager->CastController()->Widget()->isVisible());
    m_manager->PhotosController()->Close();
    QTRY_VERIFY(!m_manager->PhotosController());
    // After a cast-only login the way back leads to the sender screen. The null test comes first,
    // as the controller may not be there on an early retry.
    QTRY_VERIFY(m_manager->CastController() && m_manager->CastController()->Widget()->isVisible());
    QVERIFY(!m_manager->HomeController());
}

void TestNavigation::castToControl() {
    QVERIFY(LoginTo(true));
    CastWidgetController* cast = m_manager->CastController();
    // The window is kept separately for the check after the call. The cast controller itself goes
    // away when the switch succeeds.
    QWidget* window = cast->Widget();
    cast->OnCastToCtrl();
    // The progress display must be up as soon as the call returns, before the box has answered.
    QVERIFY(KRProgressHUD::HUDForWidget(window));
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);
    QVERIFY(!m_manager->CastController());
    QVERIFY(m_manager->HomeController()->Widget()->isVisible());
    // One request for control is enough. Neither the progress display nor the change of windows
    // may send a second one.
    QCOMPARE(Requests(m_box, "ApplyRemote").size(), 1);
}

void TestNavigation::castToControlRefused() {
    QVERIFY(LoginTo(true));
    // The box turns the request down with this message, and the same text is expected in the toast
    // on the sender window.
    m_box->RefuseRequest("ApplyRemote", 9, QStringLiteral("control is taken"));
    CastWidgetController* cast = m_manager->CastController();
    cast->OnCastToCtrl();
    QTRY_VERIFY_WITH_TIMEOUT(ToastShown("control is taken", cast->Widget()), 15000);
    // A refusal has to take the progress display away again, or the window would stay covered.
    QVERIFY(!KRProgressHUD::HUDForWidget(cast->Widget()));
    // The same controller object remains, so the sender screen was neither closed nor rebuilt.
    QCOMPARE(m_manager->CastController(), cast);
    QVERIFY(!m_manager->HomeController());
}

void TestNavigation::secondRequestShowsSameWindow() {
    m_manager->OnShowCampusLive();
    QPointer<CampusLiveWidgetController> first = m_manager->CampusLiveController();
    QVERIFY(first);
    m_manager->OnShowCampusLive();
    // Still set after the second request: the first page was shown again and not replaced. A
    // replacement would have turned this pointer null or failed the comparison below.
    QVERIFY(first);
    QCOMPARE(m_manager->CampusLiveController(), first.data());
    m_manager->ShowAbout();
    AboutDlg* about = m_manager->About();
    m_manager->ShowAbout();
    QCOMPARE(m_manager->About(), about);
    QVERIFY(about->isVisible());
    about->close();
    // Closing the dialog also makes the manager forget it, so that a later request builds a new
    // one.
    QTRY_VERIFY(!m_manager->About());
}

void TestNavigation::closeAfterAnotherPathDroppedDoesNothing() {
    m_manager->OnShowCampusLive();
    QPointer<CampusLiveWidgetController> campus = m_manager->CampusLiveController();
    QVERIFY(campus);
    // The box closes the page: it is closed and dropped at once; the queued close reaction that
    // follows finds nothing left to do.
    KRNotificationCenter::DefaultCenter()->SendNotification("Campus live web need close", nullptr);
    QVERIFY(!m_manager->CampusLiveController());
    QTRY_VERIFY(!campus);  // deleted once
    QVERIFY(!m_manager->CampusLiveController());
    m_manager->OnShowCampusLive();  // and the next request builds it anew
    QVERIFY(m_manager->CampusLiveController());
    // The page built anew closes in the normal way, which shows that the earlier drop left nothing
    // behind to disturb it.
    m_manager->CampusLiveController()->Close();
    QTRY_VERIFY(!m_manager->CampusLiveController());
}

// --- sender screen ---

void TestNavigation::senderClickKeepsButton() {
    // A controller outside the manager: its castStart and castStop signals are only counted and
    // reach no box.
    CastWidgetController controller;
    controller.ShowSender();
    SenderWidget* sender = controller.Window()->Sender();
    QSignalSpy start(&controller, &CastWidgetController::castStart);
    QSignalSpy stop(&controller, &CastWidgetController::castStop);
    QVERIFY(!sender->SenderButton()->isChecked());
    sender->SenderButton()->click();
    QCOMPARE(start.count(), 1);
    // A checkable button toggles on a click. It has to show the real cast state, so it must still
    // be unchecked until UpdateState reports casting.
    QVERIFY(!sender->SenderButton()->isChecked());
    // The first argument is the cast state. From here on a click has to ask for a stop, and again
    // it must leave the button as it is.
    sender->UpdateState(true, true);
    sender->SenderButton()->click();
    QCOMPARE(stop.count(), 1);
    QVERIFY(sender->SenderButton()->isChecked());
    QCOMPARE(sender->size(), QSize(892, 451));
}

void TestNavigation::senderFollowsCastState() {
    QVERIFY(LoginTo(true));
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetDataCenter()->IsCasting(), 15000);
    SenderWidget* sender = m_manager->CastController()->Window()->Sender();
    // Awaited and not compared at once, because the button follows the data center's cast state
    // and not the login.
    QTRY_VERIFY(sender->SenderButton()->isChecked());
    QCOMPARE(sender->SenderButton()->text(), QString("#638"));
    QCOMPARE(sender->Animation()->state(), QMovie::Running);
    // The line names the box logged in to.
    QCOMPARE(sender->TitleLabel()->text(), "#90783 " + m_box->GetOptions().name);
    // The program stops the cast itself here, without the button. The button must follow all the
    // same: unchecked, with the start text and still enabled.
    m_manager->StopOrvanta();
    QTRY_VERIFY_WITH_TIMEOUT(!sender->SenderButton()->isChecked(), 15000);
    QCOMPARE(sender->SenderButton()->text(), QString("#637"));
    // Compared with "not running" and not with one fixed state, so a paused animation passes as
    // well as a stopped one.
    QVERIFY(sender->Animation()->state() != QMovie::Running);
    QVERIFY(sender->SenderButton()->isEnabled());
    QCOMPARE(sender->TitleLabel()->text(), QString());
}

void TestNavigation::senderTitleNamesBox_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");  // the whole casting line (the tool tip when it is cut)
    QTest::addColumn<bool>("cut");
    // Without a name a different text is used, so the line does not end in a gap where the name
    // would stand.
    QTest::newRow("unnamed") << QString() << QString("#635") << false;
    QTest::newRow("named") << QString("Room 101") << QString("#90783 Room 101") << false;
    // A name is outside data. It has to appear letter by letter and must not be rendered as bold
    // text.
    QTest::newRow("markup") << QString("<b>Lab</b>") << QString("#90783 <b>Lab</b>") << false;
    const QString longName = QString("Room ").repeated(100);
    // The name has 5 * 100 = 500 characters. It is capped at 256: the first 255 and an ellipsis,
    // placed after the seven characters of "#90783 ".
    QTest::newRow("long") << longName << "#90783 " + longName.left(256 - 1) + QChar(0x2026) << true;
}

void TestNavigation::senderTitleNamesBox() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(bool, cut);
    CastWidgetController controller;
    controller.ShowSender();
    SenderWidget* sender = controller.Window()->Sender();
    // Another name is set first, so that the name under test has to replace a line already on
    // show.
    sender->SetBoxName(QStringLiteral("Earlier box"));
    sender->UpdateState(true, true);
    // A new name reaches the line while it is shown.
    sender->SetBoxName(name);
    QLabel* label = sender->TitleLabel();
    // With the default format QLabel would guess from the content and could treat the markup row
    // as rich text.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // A long name is shortened twice: to 256 characters for the tool tip and then to the label's
    // width for the visible text. So only the tool tip is compared in full, and the visible text
    // is checked for its ellipsis and its width.
    if (cut) {
        QCOMPARE(label->toolTip(), title);
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
    } else {
        QCOMPARE(label->text(), title);
        // An uncut line gets no tool tip, since it would only repeat the visible text.
        QCOMPARE(label->toolTip(), QString());
    }
    // Not casting: the line is empty, whatever the name.
    sender->UpdateState(false, true);
    QCOMPARE(label->text(), QString());
}

void TestNavigation::senderUnreachableThenReachable() {
    // No connection to any box: the push finds it unreachable.
    CastWidgetController controller;
    controller.ShowSender();
    SenderWidget* sender = controller.Window()->Sender();
    // Reaches the controller through the data center during the call, so the results can be
    // compared without waiting.
    m_manager->GetDataCenter()->UpdateCasting(true);
    QCOMPARE(sender->TitleLabel()->text(), QString("#491"));
    // Unreachable does not mean stopped: the button cannot be clicked, but it stays checked
    // because the cast state is still true.
    QVERIFY(!sender->SenderButton()->isEnabled());
    QVERIFY(sender->SenderButton()->isChecked());
    // Put back before the login, so that the wait for IsCasting below is met by the real cast and
    // not by this value.
    m_manager->GetDataCenter()->UpdateCasting(false);

    QVERIFY(LoginTo(true));
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetDataCenter()->IsCasting(), 15000);
    // The same screen that showed the box as unreachable recovers with the next cast state, now
    // that the box is connected.
    QVERIFY(sender->SenderButton()->isEnabled());
    QCOMPARE(sender->TitleLabel()->text(), "#90783 " + m_box->GetOptions().name);
}

void TestNavigation::senderCloseWhileCasting() {
    QVERIFY(LoginTo(true));
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetDataCenter()->IsCasting(), 15000);
    // Drops the CastControl request with which the login started casting, so that the one counted
    // below is the stop.
    m_box->ClearRequestLog();
    CastWidgetController* cast = m_manager->CastController();
    QSignalSpy stops(cast, &CastWidgetController::castStop);
    cast->Widget()->close();
    // Closing while casting emits castStop twice, against once when not casting. The box must
    // still receive a single stop request, which is checked below.
    QCOMPARE(stops.count(), 2);
    // The login window comes back first, and the sender controller is dropped after it or along
    // with it. Both need the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->LoginController() != nullptr, 15000);
    QTRY_VERIFY(!m_manager->CastController());
    const QList<QJsonObject> casts = Requests(m_box, "CastControl");
    QCOMPARE(casts.size(), 1);
    QCOMPARE(casts.first().value("Start").toBool(), false);
    QCOMPARE(Requests(m_box, "Logout").size(), 1);
    // A sender stopping is no end of a lesson on the box.
    QCOMPARE(Requests(m_box, "Logout").first().value("EndLesson").toBool(), false);
}

void TestNavigation::senderCloseWhileNotCasting() {
    QVERIFY(LoginTo(true));
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetDataCenter()->IsCasting(), 15000);
    m_manager->StopOrvanta();
    // Waits until the cast has really ended, so that the close below meets a sender that is not
    // casting.
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->GetDataCenter()->IsCasting(), 15000);
    CastWidgetController* cast = m_manager->CastController();
    QSignalSpy stops(cast, &CastWidgetController::castStop);
    cast->Widget()->close();
    // Once only: the signal also serves to leave the sender screen, so it comes even without a
    // cast to stop.
    QCOMPARE(stops.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->LoginController() != nullptr, 15000);
    QCOMPARE(Requests(m_box, "Logout").size(), 1);
    QCOMPARE(Requests(m_box, "Logout").first().value("EndLesson").toBool(), false);
}

// --- recording indicator ---

void TestNavigation::recordFormat_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "00:00:00";
    // 3725 = 1 * 3600 + 2 * 60 + 5, with each part padded to two digits.
    QTest::newRow("3725") << 3725 << "01:02:05";
    // 360000 / 3600 = 100: the hours neither wrap at 24 nor are cut to two digits.
    QTest::newRow("100 hours") << 360000 << "100:00:00";
}

void TestNavigation::recordFormat() {
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(RecordWidgetController::FormatElapsed(seconds), text);
}

void TestNavigation::recordClockCountsOnlyWhileRunning() {
    RecordStatus status;
    status.SetRecording(true);
    status.SetElapsedTime(3725);
    // Stored before the controller is built, which shows that a new controller takes its time from
    // the data center without waiting for the next change.
    m_manager->GetDataCenter()->UpdateRecordStatus(status);
    RecordWidgetController controller;
    auto* dialog = static_cast<RecordWidget*>(controller.Widget());
    QCOMPARE(dialog->TimeLabel()->text(), QString("01:02:05"));
    // Fires the timer's signal by hand, so a second passes without a real wait. One tick takes
    // 3725 to 3726, shown as 01:02:06.
    QMetaObject::invokeMethod(controller.Clock(), "timeout");
    QCOMPARE(dialog->TimeLabel()->text(), QString("01:02:06"));

    status.SetPaused(true);
    // The status brings a new time together with the pause. The label must keep 01:02:06 even so,
    // and the two ticks that follow must not move it.
    status.SetElapsedTime(3800);
    m_manager->GetDataCenter()->UpdateRecordStatus(status);
    QCOMPARE(dialog->PauseButton()->text(), QString("#56"));
    QMetaObject::invokeMethod(controller.Clock(), "timeout");
    QMetaObject::invokeMethod(controller.Clock(), "timeout");
    QCOMPARE(dialog->TimeLabel()->text(), QString("01:02:06"));

    status.SetPaused(false);
    m_manager->GetDataCenter()->UpdateRecordStatus(status);
    QCOMPARE(dialog->PauseButton()->text(), QString("#57"));
    QMetaObject::invokeMethod(controller.Clock(), "timeout");
    // The first tick after the resume shows the box's 3800 seconds: 3600 + 3 * 60 + 20 gives
    // 01:03:20. Counting on from the old label would have given 01:02:07.
    QCOMPARE(dialog->TimeLabel()->text(), QString("01:03:20"));
    // An empty status ends the recording in the shared data center, so that later controllers do
    // not start with it.
    m_manager->GetDataCenter()->UpdateRecordStatus(RecordStatus());
}

// One button serves two requests, and the paused flag in the status decides which signal a click
// emits. The click itself changes no state: only the next status turns pause into resume.
void TestNavigation::recordPauseButtonByFlag() {
    RecordStatus status;
    status.SetRecording(true);
    m_manager->GetDataCenter()->UpdateRecordStatus(status);
    RecordWidgetController controller;
    auto* dialog = static_cast<RecordWidget*>(controller.Widget());
    QSignalSpy pause(&controller, &RecordWidgetController::pause);
    QSignalSpy resume(&controller, &RecordWidgetController::resume);
    QSignalSpy stop(&controller, &RecordWidgetController::stop);
    dialog->PauseButton()->click();
    QCOMPARE(pause.count(), 1);
    status.SetPaused(true);
    m_manager->GetDataCenter()->UpdateRecordStatus(status);
    dialog->PauseButton()->click();
    QCOMPARE(resume.count(), 1);
    // Still one: the second click emitted resume alone.
    QCOMPARE(pause.count(), 1);
    dialog->StopButton()->click();
    QCOMPARE(stop.count(), 1);
    QCOMPARE(dialog->result(), int(KRMessageBox::Rejected));  // the buttons never end the box by themselves
    m_manager->GetDataCenter()->UpdateRecordStatus(RecordStatus());
}

void TestNavigation::recordButtonsReachBox() {
    QVERIFY(LoginTo(false));
    // The box reports its status through this subscription. Without a subscriber, the change to
    // recording would not be told and the waits below would run out.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("BoxStatusNotify") > 0, 15000);
    // The Operate values used here: 1 starts a recording and also resumes a paused one, 2 pauses
    // and 0 stops.
    m_manager->Record(1);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetDataCenter()->IsRecording(), 15000);
    m_box->ClearRequestLog();
    // The dialog is fetched from the manager before each click and not kept from the stage before,
    // so the test does not depend on one controller lasting through the status changes.
    auto* dialog = static_cast<RecordWidget*>(m_manager->RecordController(m_manager->HomeController()->Widget())->Widget());
    dialog->PauseButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "RecordControl").isEmpty(), 15000);
    QCOMPARE(Requests(m_box, "RecordControl").first().value("Operate").toInt(), 2);
    // The request alone is not enough. The button turns into resume only with the paused status
    // from the box, so the next stage has to wait for it.
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetDataCenter()->GetRecordStatus().GetPaused(), 15000);

    m_box->ClearRequestLog();
    dialog = static_cast<RecordWidget*>(m_manager->RecordController(m_manager->HomeController()->Widget())->Widget());
    QCOMPARE(dialog->PauseButton()->text(), QString("#56"));
    dialog->PauseButton()->click();
    // The log was cleared before the click, so first() is the request of this click and not the
    // pause before it.
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "RecordControl").isEmpty(), 15000);
    QCOMPARE(Requests(m_box, "RecordControl").first().value("Operate").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->GetDataCenter()->GetRecordStatus().GetPaused(), 15000);

    m_box->ClearRequestLog();
    dialog = static_cast<RecordWidget*>(m_manager->RecordController(m_manager->HomeController()->Widget())->Widget());
    dialog->StopButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "RecordControl").isEmpty(), 15000);
    QCOMPARE(Requests(m_box, "RecordControl").first().value("Operate").toInt(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->GetDataCenter()->IsRecording(), 15000);
}

void TestNavigation::recordOffClosesDialog() {
    RecordStatus status;
    status.SetRecording(true);
    m_manager->GetDataCenter()->UpdateRecordStatus(status);
    RecordWidgetController controller;
    controller.ShowCentered();
    QVERIFY(controller.Widget()->isVisible());
    // Handled during the call, so the dialog is hidden at once. The controller and its widget live
    // on and can still be asked.
    m_manager->GetDataCenter()->UpdateRecordStatus(RecordStatus());
    QVERIFY(!controller.Widget()->isVisible());
}

void TestNavigation::recordElapsedFromBoxStatus() {
    QVERIFY(LoginTo(false));
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("BoxStatusNotify") > 0, 15000);
    // The time is set before the recording flag, so the status that announces the recording
    // already carries 3725 seconds.
    m_box->SetStatusField("RecordElapsedTime", 3725);
    m_box->SetStatusField("Recording", true);
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->GetDataCenter()->GetRecordStatus().GetElapsedTime(), 3725, 15000);
    // Made only after the status has arrived. It has to open at the box's time and not at zero.
    RecordWidgetController* indicator = m_manager->RecordController(m_manager->HomeController()->Widget());
    indicator->ShowCentered();
    QCOMPARE(static_cast<RecordWidget*>(indicator->Widget())->TimeLabel()->text(), QString("01:02:05"));
    // Ends the recording on the box, which outlives the test, and waits until the program knows.
    m_box->SetStatusField("Recording", false);
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->GetDataCenter()->IsRecording(), 15000);
}

// The indicator made when recording starts is shown only later: it opens at the time the box
// has recorded by then, not at the start.
void TestNavigation::recordDialogOpensAtBoxTime() {
    QVERIFY(LoginTo(false));
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("BoxStatusNotify") > 0, 15000);
    m_manager->Record(1);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetDataCenter()->IsRecording(), 15000);
    // Makes the indicator early without showing it. This is the case under test: a controller that
    // is older than the time it has to show.
    QVERIFY(m_manager->RecordController(m_manager->HomeController()->Widget()));
    // At two seconds or more, the time differs clearly from the start, so an indicator that kept
    // its first value would fail.
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->GetDataCenter()->GetRecordStatus().GetElapsedTime() >= 2, 15000);
    // Nothing between this line and the label check waits on the event loop, so no newer status
    // can come in between and the two times must be equal.
    const int told = m_manager->GetDataCenter()->GetRecordStatus().GetElapsedTime();
    m_manager->OnRecordClicked(true);
    RecordWidgetController* indicator = m_manager->RecordController(m_manager->HomeController()->Widget());
    auto* dialog = static_cast<RecordWidget*>(indicator->Widget());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->TimeLabel()->text(), RecordWidgetController::FormatElapsed(told));
    m_manager->Record(0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->GetDataCenter()->IsRecording(), 15000);
}

void TestNavigation::recordIndicatorCentredOverMainWindow() {
    QVERIFY(LoginTo(false));
    QWidget* home = m_manager->HomeController()->Widget();
    // Calls the manager's reaction directly and needs no recording. The indicator has to lie over
    // the main window: for 1000 x 600 and a dialog of 300 x 100 the offset is (350, 250).
    m_manager->OnRecordClicked(true);
    RecordWidgetController* indicator = m_manager->RecordIndicator();
    QVERIFY(indicator);
    QWidget* dialog = indicator->Widget();
    QVERIFY(dialog->isVisible());
    const QPoint inside((home->width() - dialog->width()) / 2, (home->height() - dialog->height()) / 2);
    QCOMPARE(dialog->pos(), home->mapToGlobal(inside));
}

// The recording dialog is an indicator: the main window stays usable and unshaded under it.
void TestNavigation::recordDialogLeavesMainWindowUsable() {
    QVERIFY(LoginTo(false));
    QWidget* home = m_manager->HomeController()->Widget();
    QTRY_VERIFY_WITH_TIMEOUT(home->isVisible(), 15000);
    m_manager->OnRecordClicked(true);
    RecordWidgetController* indicator = m_manager->RecordIndicator();
    QVERIFY(indicator);
    QWidget* dialog = indicator->Widget();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 15000);
    // Three ways in which a dialog could block the main window are ruled out: its own modality,
    // any modal widget in the application and a cover laid over the page.
    QVERIFY(!dialog->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!PageScrim::CoverOn(home));
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 15000);
}

// --- screenshots ---

void TestNavigation::screenshotBase64() {
    // Builds a real PNG in memory and hands it over as base64 text, the other way besides a
    // download in which a picture reaches the controller.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The first argument is the box's status for the capture, and 0 means success
    // (screenshotReport passes 5 for a failure). The second is the parent window, which only the
    // preview needs.
    ScreenshotWidgetController controller(0, nullptr);
    QSignalSpy result(&controller, &ScreenshotWidgetController::result);
    controller.SaveBase64Image(QString::fromLatin1(png.toBase64()));
    QTRY_COMPARE_WITH_TIMEOUT(result.count(), 1, 15000);
    QCOMPARE(result.first().at(0).toBool(), true);
    // A single base64 picture gets the bare stamp. Downloaded pictures also get a number, as in
    // "-1". The stamp is the capture time and not the time of saving.
    const QString expected = ShotFolder() + "screenshot_" + Stamp(controller.CaptureTime()) + ".png";
    QCOMPARE(controller.FilePath(), expected);
    // Loading the file again proves that a complete picture was written and not just a file of the
    // right name.
    const QImage saved(expected);
    QCOMPARE(saved.size(), QSize(40, 30));
}

void TestNavigation::screenshotDownloadsKeepCaptureTime() {
    UseBoxAddress();
    const QString a = PutScreenshotFile(m_box, "shots/a.jpg", "jpg");
    const QString b = PutScreenshotFile(m_box, "shots/b.png", "png");
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    ScreenshotWidgetController controller(0, nullptr);
    const QString stamp = Stamp(controller.CaptureTime());
    // The downloads end in a later second than the capture.
    QTRY_VERIFY_WITH_TIMEOUT(Stamp(QDateTime::currentDateTime()) != stamp, 5000);
    QSignalSpy result(&controller, &ScreenshotWidgetController::result);
    controller.DownloadScreenshots({a, b});
    QVERIFY(result.wait(15000));
    QCOMPARE(result.first().at(0).toBool(), true);
    // The number is the position in the list, counted from 1, and each file keeps its own
    // extension.
    const QString first = ShotFolder() + "screenshot_" + stamp + "-1.jpg";
    const QString second = ShotFolder() + "screenshot_" + stamp + "-2.png";
    // With several pictures, FilePath() names the first one.
    QCOMPARE(controller.FilePath(), first);
    QCOMPARE(QImage(first).size(), QSize(64, 36));
    QCOMPARE(QImage(second).size(), QSize(64, 36));
    // Reads the format from the file's content, so a PNG saved under a .jpg name would be found.
    QCOMPARE(QImageReader(first).format(), QByteArray("jpeg"));
}

// The saved extension is normalised: upper case becomes lower case and jpeg becomes jpg. The
// picture put on the box has the matching format.
void TestNavigation::screenshotExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::newRow("jpg") << "one.jpg" << "jpg";
    QTest::newRow("JPG") << "two.JPG" << "jpg";
    QTest::newRow("jpeg") << "three.jpeg" << "jpg";
    QTest::newRow("png") << "four.png" << "png";
}

void TestNavigation::screenshotExtension() {
    QFETCH(QString, name);
    QFETCH(QString, extension);
    UseBoxAddress();
    const QString path = PutScreenshotFile(m_box, name, extension == "jpg" ? "jpg" : "png");
    ScreenshotWidgetController controller(0, nullptr);
    QSignalSpy result(&controller, &ScreenshotWidgetController::result);
    controller.DownloadScreenshots({path});
    QVERIFY(result.wait(15000));
    QCOMPARE(result.first().at(0).toBool(), true);
    // Even a single download carries the number, so its name ends in "-1" before the extension.
    QCOMPARE(controller.FilePath(), ShotFolder() + "screenshot_" + Stamp(controller.CaptureTime()) + "-1." + extension);
    QVERIFY(QFileInfo::exists(controller.FilePath()));
}

void TestNavigation::screenshotOddPathDownloads() {
    UseBoxAddress();
    // A decoy where the unescaped address would end the path.
    const QString decoy = PutScreenshotFile(m_box, "odd/a", "png");
    // The name holds characters with a meaning in an address: "&" and "#" would cut the path off
    // after "odd/a", "+" can be read as a space, and "%41" would be decoded to "A" unless its
    // percent sign is escaped too.
    const QString path = PutScreenshotFile(m_box, QString::fromUtf8("odd/a&b#c+d e%41 Ünïcødé.png"), "png");
    QVERIFY(!decoy.isEmpty() && !path.isEmpty());
    QFile::resize(decoy, 10);  // no picture: fetching it would be wrong anyway
    ScreenshotWidgetController controller(0, nullptr);
    QSignalSpy result(&controller, &ScreenshotWidgetController::result);
    controller.DownloadScreenshots({path});
    QVERIFY(result.wait(15000));
    QCOMPARE(result.first().at(0).toBool(), true);
    QCOMPARE(QImage(controller.FilePath()).size(), QSize(64, 36));
    const QString request = m_box->HttpRequests().last();
    // Each escape stands for one character of the name: & # + space % and Ü, which is two bytes in
    // UTF-8. Upper and lower case are both accepted, as hex digits mean the same in either.
    for (const char* escaped : {"%26", "%23", "%2B", "%20", "%25", "%C3%9C"}) {
        QVERIFY2(request.contains(escaped, Qt::CaseInsensitive), qPrintable(request));
    }
}

// status is the box's result for the capture and disk the kind of storage. text and kind are text
// ids, and kind 0 means that the message has no place for a disk name. The last row shows that a
// failure on the box is reported as one although the picture was saved.
void TestNavigation::screenshotReport_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("disk");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("usb") << 0 << 1 << true << 741 << 386;
    QTest::newRow("cloud") << 0 << 2 << true << 741 << 387;
    QTest::newRow("hard disk") << 0 << 3 << true << 741 << 388;
    QTest::newRow("disk of unknown kind") << 0 << 0 << true << 90741 << 0;
    QTest::newRow("box failed, picture saved") << 5 << 1 << false << 739 << 0;
}

void TestNavigation::screenshotReport() {
    QFETCH(int, status);
    QFETCH(int, disk);
    QFETCH(bool, success);
    QFETCH(int, text);
    QFETCH(int, kind);
    StorageDisk storage;
    storage.SetType(disk);
    m_manager->GetDataCenter()->UpdateStorageDisk(storage);
    UseBoxAddress();
    const QString path = PutScreenshotFile(m_box, "report.png", "png");
    // The real texts, so that the disk's kind shows in the message.
    qputenv("ORVANTA_TEXT_IDS", "0");
    ScreenshotWidgetController controller(status, nullptr);
    QSignalSpy result(&controller, &ScreenshotWidgetController::result);
    controller.DownloadScreenshots({path});
    const bool answered = result.wait(15000);
    // Built while the real texts are still switched on, in the same way as the controller's
    // message: the disk's name goes into the placeholder of the main text.
    const QString expected = kind ? kr::Text(text).arg(kr::Text(kind)) : kr::Text(text);
    // Back to ids before the first check, because a failed check returns and would leave the real
    // texts on for the tests that follow.
    qputenv("ORVANTA_TEXT_IDS", "1");
    QVERIFY(answered);
    QCOMPARE(result.count(), 1);
    QCOMPARE(result.first().at(0).toBool(), success);
    QCOMPARE(result.first().at(1).toString(), expected);
    QVERIFY(QFileInfo::exists(controller.FilePath()));  // the file stays either way
}

void TestNavigation::screenshotFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("no picture") << "base64";
    QTest::newRow("folder not writable") << "folder";
    QTest::newRow("download fails") << "download";
}

void TestNavigation::screenshotFailures() {
    QFETCH(QString, kind);
    UseBoxAddress();
    ScreenshotWidgetController controller(0, nullptr);
    QSignalSpy result(&controller, &ScreenshotWidgetController::result);
    if (kind == "base64") {
        // Well-formed base64, but its bytes are no picture, so the failure lies in the picture and
        // not in the decoding.
        controller.SaveBase64Image(QStringLiteral("bm90IGEgcGljdHVyZQ=="));
    } else if (kind == "folder") {
        // A file where the folder should be.
        const QString file = m_shots.path() + "/plain-file";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The folder's path now names an ordinary file, so no file can be created below it,
        // whatever rights the user has. init sets the real folder again.
        m_manager->GetSettings()->SetScreenshotDirectory(file);
        controller.SaveBase64Image(QString::fromLatin1(BoxSimulator::BlankPng(8, 8).toBase64()));
    } else {
        // The box has no such file, so this download ends with an error from the server.
        controller.DownloadScreenshots({m_sandbox.path() + "/missing.png"});
    }
    QTRY_COMPARE_WITH_TIMEOUT(result.count(), 1, 15000);
    // All three failures end alike: one result, false and the same message. The caller need not
    // know which step failed.
    QCOMPARE(result.first().at(0).toBool(), false);
    QCOMPARE(result.first().at(1).toString(), QString("#739"));
    // A name taken for the picture is given back when nothing was written into it.
    const QFileInfoList left = QDir(ShotFolder()).entryInfoList(QDir::Files);
    for (const QFileInfo& file : left)
        if (file.fileName() != "plain-file") QVERIFY2(file.size() > 0, qPrintable(file.filePath()));
}

void TestNavigation::screenshotWithoutAddress() {
    // A device without an address, so there is no box from which the picture could be fetched.
    m_manager->GetDataCenter()->UpdateDevice(Device());
    const QString path = PutScreenshotFile(m_box, "none.png", "png");
    ScreenshotWidgetController controller(0, nullptr);
    QSignalSpy result(&controller, &ScreenshotWidgetController::result);
    controller.DownloadScreenshots({path});
    // Waits a full second for a result that must not come: without an address the download does
    // not start, and neither success nor failure is reported.
    QVERIFY(!result.wait(1000));
    // The emptiness test comes first because last() must not be called on an empty list. An
    // earlier test may have left requests for other files.
    QVERIFY(m_box->HttpRequests().isEmpty() || !m_box->HttpRequests().last().contains("none.png"));
}

void TestNavigation::screenshotPreviewAndSend() {
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    ScreenshotWidgetController controller(0, &parent);
    QSignalSpy saved(&controller, &ScreenshotWidgetController::result);
    controller.SaveBase64Image(QString::fromLatin1(png.toBase64()));
    // The preview shows the saved file and sends its path, so the save has to be finished first.
    QVERIFY(saved.wait(15000));
    controller.ShowPreview();
    QPointer<ScreenshotWidget> window = static_cast<ScreenshotWidget*>(controller.Widget());
    QCOMPARE(window->parentWidget(), &parent);
    QCOMPARE(window->size(), QSize(242, 188));
    // The preview sits 5 pixels from the right and bottom edges: x = 553 and 553 + 242 = 795 of
    // 800, y = 407 and 407 + 188 = 595 of 600.
    QCOMPARE(window->pos(), QPoint(800 - 247, 600 - 193));
    QVERIFY(window->isVisible());
    // The null test comes first because pixmap() returns a pointer here, which is null while the
    // label has no picture.
    QVERIFY(window->PictureLabel()->pixmap() && !window->PictureLabel()->pixmap()->isNull());
    QSignalSpy send(&controller, &ScreenshotWidgetController::sendGroupFile);
    // One click emits the list and closes the preview. The window may be deleted only after the
    // click has been handled, as it is still in use until then, hence the QPointer and the wait at
    // the end.
    window->SendButton()->click();
    QCOMPARE(send.count(), 1);
    const auto list = send.first().at(0).value<QList<PhotoModel>>();
    QCOMPARE(list.size(), 1);
    // The list carries the path of the saved file and not a copy of the picture.
    QCOMPARE(list.first().GetFilePath(), controller.FilePath());
    QCOMPARE(list.first().GetLoadType(), 1);
    QCOMPARE(send.first().at(1).toBool(), false);
    QTRY_VERIFY(!window);  // deleted once its click is over
}

void TestNavigation::fileDownloadsGoOnAfterFailure_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("over the size limit") << "size";
    QTest::newRow("redirect off the box") << "redirect";
}

void TestNavigation::fileDownloadsGoOnAfterFailure() {
    QFETCH(QString, fault);
    const QString good = PutScreenshotFile(m_box, "good.png", "png");
    QString bad = m_sandbox.path() + "/missing.png";
    HttpDownloadFileManager downloads;
    if (fault == "size") {
        // Both downloads ask for the same existing file, and a limit of 16 bytes is below any PNG,
        // so in this row both of them fail.
        bad = good;
        downloads.SetMaxSize(16);
    } else if (fault == "redirect") {
        BoxSimulator::FileAnswer away;
        away.kind = BoxSimulator::FileAnswer::Redirect;
        // Leads away from the box's own address. The download has to end as an error and not
        // follow it.
        away.location = testnet::LoopbackUrl("http", 1, "/elsewhere.png");
        m_box->SetFileAnswer(bad, away);
    }
    auto pair = [](const QString& id, const QString& path, const QString& address) {
        HttpDownloadPair p;
        // The id doubles as the path to save to, which is why the files are looked for under these
        // names below.
        p.SetDownloadId(id);
        p.SetDownloadUrl(ScreenshotWidgetController::FileUrl(address, path));
        return p;
    };
    const QString address = m_box->GetOptions().address;
    downloads.AddDownloadPair(pair(ShotFolder() + "first.png", bad, address));
    downloads.AddDownloadPair(pair(ShotFolder() + "second.png", good, address));
    QSignalSpy finished(&downloads, &HttpDownloadFileManager::finished);
    QSignalSpy error(&downloads, &HttpDownloadFileManager::error);
    QSignalSpy saved(&downloads, &HttpDownloadFileManager::finishedOne);
    downloads.LoadData();
    // Each download ends in exactly one of the two signals, so their sum reaches 2 whatever the
    // outcome. Waiting for finished() would run out, since it does not come after a failure.
    QTRY_COMPARE_WITH_TIMEOUT(error.count() + saved.count(), 2, 15000);
    QVERIFY(!downloads.IsLoading());
    // The failed file reports itself and leaves nothing half-written; the next one is still
    // saved (unless it breaks the same limit); finished() is only for a run without failures.
    const bool secondSaved = fault != "size";
    // One error when only the first file is faulty, two when both break the size limit.
    QCOMPARE(error.count(), secondSaved ? 1 : 2);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!QFileInfo::exists(ShotFolder() + "first.png"));
    QCOMPARE(QFileInfo::exists(ShotFolder() + "second.png"), secondSaved);
    QFile::remove(ShotFolder() + "second.png");
    // init does not reset the answers set for single files, so the redirect is taken back here.
    m_box->ClearFileAnswers();
}

// --- welcome theme ---

void TestNavigation::welcomeState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("music");
    QTest::addColumn<int>("playing");
    QTest::addColumn<int>("groupShow");
    QTest::addColumn<int>("share");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("musicEnabled");
    QTest::addColumn<bool>("musicChecked");
    QTest::addColumn<bool>("groupEnabled");
    QTest::addColumn<bool>("groupChecked");
    QTest::addColumn<bool>("buttonsHidden");
    QTest::newRow("off") << 0 << true << 1 << 1 << 0 << false << false << false << false << false << false;
    // Music playing 1 checks the music button. Group value 0 leaves the group button enabled but
    // unchecked, and value 1 checks it, as the next row shows.
    QTest::newRow("playing") << 1 << true << 1 << 0 << 0 << true << true << true << true << false << false;
    QTest::newRow("no music") << 1 << false << 0 << 1 << 0 << true << false << false << true << true << false;
    // In state 2 the music button is disabled and unchecked even though music is reported as
    // playing, and a group value of -1 disables the group button.
    QTest::newRow("state 2 playing") << 2 << true << 1 << -1 << 0 << true << false << false << false << false << false;
    // Share value 2 hides all three buttons while the dialog itself stays visible. The next row
    // differs only in share value 1, which keeps them.
    QTest::newRow("state 3 share 2") << 3 << true << 0 << 0 << 2 << true << true << false << true << false << true;
    QTest::newRow("state 3 share 1") << 3 << true << 0 << 0 << 1 << true << true << false << true << false << false;
}

void TestNavigation::welcomeState() {
    QFETCH(int, state);
    QFETCH(bool, music);
    QFETCH(int, playing);
    QFETCH(int, groupShow);
    QFETCH(int, share);
    QFETCH(bool, visible);
    QFETCH(bool, musicEnabled);
    QFETCH(bool, musicChecked);
    QFETCH(bool, groupEnabled);
    QFETCH(bool, groupChecked);
    QFETCH(bool, buttonsHidden);
    DataCenter* data = m_manager->GetDataCenter();
    ShareStatus shareStatus;
    shareStatus.SetValue(share);
    // Set before the controller exists, so the share value has to be read from the data center.
    // The theme status below arrives after it and has to be followed as a change.
    data->UpdateShareStatus(share != 0, shareStatus);
    WelcomeThemeWidgetController controller;
    WelcomeThemeStatus status;
    status.SetState(state);
    status.SetMusic(music);
    status.SetMusicPlaying(playing);
    status.SetGroupShowStatus(groupShow);
    data->UpdateWelcomeThemeStatus(status);
    auto* dialog = static_cast<WelcomeThemeWidget*>(controller.Widget());
    QCOMPARE(dialog->isVisible(), visible);
    if (visible) {
        // The dialog must not block the main window, which stays in use while the theme is shown.
        QCOMPARE(dialog->windowModality(), Qt::NonModal);
        QCOMPARE(dialog->MusicButton()->isEnabled(), musicEnabled);
        QCOMPARE(dialog->MusicButton()->isChecked(), musicChecked);
        QCOMPARE(dialog->MusicButton()->text(), QString(musicChecked ? "#1179" : "#1178"));
        QCOMPARE(dialog->GroupButton()->isEnabled(), groupEnabled);
        QCOMPARE(dialog->GroupButton()->isChecked(), groupChecked);
        // isHidden() tells whether the button itself was hidden, whatever the state of its parent,
        // so it fits a check on single buttons better than isVisible().
        QCOMPARE(dialog->ExitButton()->isHidden(), buttonsHidden);
        QCOMPARE(dialog->MusicButton()->isHidden(), buttonsHidden);
        QCOMPARE(dialog->GroupButton()->isHidden(), buttonsHidden);
    }
    // A default status stands for no theme, so it hides the dialog in each row. It also clears the
    // shared state for the next one.
    data->UpdateWelcomeThemeStatus(WelcomeThemeStatus());
    QVERIFY(!dialog->isVisible());
    data->UpdateShareStatus(false, ShareStatus());
}

void TestNavigation::welcomeRequests() {
    QVERIFY(LoginTo(false));
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("BoxStatusNotify") > 0, 15000);
    WelcomeThemeWidgetController controller;
    // Starts the theme on the box with music available but not playing. The dialog has to open
    // through the status report and not by a call.
    SetWelcomeTheme(m_box, 1, true, 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(controller.Widget()->isVisible(), 15000);
    auto* dialog = static_cast<WelcomeThemeWidget*>(controller.Widget());

    dialog->MusicButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!Requests(m_box, "WelcomeThemePlayMusicList").isEmpty(), 15000);
    QCOMPARE(Requests(m_box, "WelcomeThemePlayMusicList").first().value("Play").toBool(), true);
    // The click itself may check the button; the text follows the box's answer.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->MusicButton()->text(), QString("#1179"), 15000);
    // Checked after the text has changed, so it confirms the state told by the box and not merely
    // the toggle of the click.
    QVERIFY(dialog->MusicButton()->isChecked());

    dialog->GroupButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->GetDataCenter()->GetWelcomeThemeStatus().GetGroupShowStatus(), 1, 15000);
    // ShowStatus in the request is not the value reported back: 1 shows the theme to the groups,
    // while 2 takes it away and is then reported as 0.
    QCOMPARE(Requests(m_box, "GroupWelcomeShow").first().value("ShowStatus").toInt(), 1);
    QVERIFY(dialog->GroupButton()->isChecked());
    // The second click has to wait for the value 1 above, because the button's state decides
    // whether it shows or takes back.
    dialog->GroupButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->GetDataCenter()->GetWelcomeThemeStatus().GetGroupShowStatus(), 0, 15000);
    QCOMPARE(Requests(m_box, "GroupWelcomeShow").last().value("ShowStatus").toInt(), 2);

    m_box->ClearRequestLog();
    dialog->ExitButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 15000);
    QCOMPARE(Requests(m_box, "WelcomeThemeExit").size(), 1);  // hiding at state 0 sends nothing more
}

void TestNavigation::welcomeCloseSendsExit() {
    QVERIFY(LoginTo(false));
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("BoxStatusNotify") > 0, 15000);
    WelcomeThemeWidgetController controller;
    SetWelcomeTheme(m_box, 1, true, 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(controller.Widget()->isVisible(), 15000);
    m_box->ClearRequestLog();
    // Closing the window counts as leaving the theme and has to tell the box, just as the exit
    // button does.
    controller.Widget()->close();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "WelcomeThemeExit").size(), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->GetDataCenter()->GetWelcomeThemeStatus().GetState(), 0, 15000);
    // Counted again after state 0 has come back. The status then hides the dialog, and that must
    // not be taken for another close with a second exit request.
    QCOMPARE(Requests(m_box, "WelcomeThemeExit").size(), 1);
}

void TestNavigation::welcomeRefusalShowsMessage() {
    QVERIFY(LoginTo(false));
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("BoxStatusNotify") > 0, 15000);
    WelcomeThemeWidgetController controller;
    SetWelcomeTheme(m_box, 1, true, 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(controller.Widget()->isVisible(), 15000);
    m_box->RefuseRequest("WelcomeThemePlayMusicList", 7, QStringLiteral("music is busy"));
    // Calls the controller's reaction directly, since only the refusal matters here and not the
    // button.
    controller.OnPlayMusic(true);
    // The toast carries the box's own message and lies on the theme dialog. The two refusals use
    // different texts, so the second wait cannot be met by the first toast.
    QTRY_VERIFY_WITH_TIMEOUT(ToastShown("music is busy", controller.Widget()), 15000);
    m_box->RefuseRequest("GroupWelcomeShow", 8, QStringLiteral("groups are busy"));
    controller.OnShowToGroup(true);
    QTRY_VERIFY_WITH_TIMEOUT(ToastShown("groups are busy", controller.Widget()), 15000);
    // A refused request leaves the stored state alone: it changes only with the box's status, not
    // in advance.
    QCOMPARE(m_manager->GetDataCenter()->GetWelcomeThemeStatus().GetGroupShowStatus(), 0);
    // Ends the theme on the box, which lives on into the next test.
    SetWelcomeTheme(m_box, 0, false, 0, 0);
}

void TestNavigation::warningToastEmptyShowsNothing() {
    WelcomeThemeWidget dialog;
    dialog.ShowWarningToastIfNeeded(QString());
    // An empty prefix matches any toast, so this proves that there is none at all on this dialog.
    QVERIFY(!ToastShown("", &dialog));
    dialog.ShowWarningToastIfNeeded(QStringLiteral("careful"));
    QVERIFY(ToastShown("careful", &dialog));
}


void TestNavigation::screenshotsOfOneSecondKeepEveryFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("base64") << "base64";
    QTest::newRow("download") << "download";
    QTest::newRow("earlier file") << "earlier";
}

// Captures stamped with the same second, or a picture of an earlier run under the same name:
// every file stays.
void TestNavigation::screenshotsOfOneSecondKeepEveryFile() {
    QFETCH(QString, kind);
    UseBoxAddress();
    std::unique_ptr<ScreenshotWidgetController> first;
    std::unique_ptr<ScreenshotWidgetController> second;
    // The two controllers can fall on either side of a change of second. A new pair is made in
    // that case, three at most, and the comparison after the loop fails if no pair shares a stamp.
    for (int attempt = 0; attempt < 3; ++attempt) {
        first = std::make_unique<ScreenshotWidgetController>(0, nullptr);
        second = std::make_unique<ScreenshotWidgetController>(0, nullptr);
        if (Stamp(first->CaptureTime()) == Stamp(second->CaptureTime())) break;
    }
    QCOMPARE(Stamp(first->CaptureTime()), Stamp(second->CaptureTime()));
    const QString stamp = Stamp(first->CaptureTime());
    QSignalSpy firstResult(first.get(), &ScreenshotWidgetController::result);
    QSignalSpy secondResult(second.get(), &ScreenshotWidgetController::result);
    auto png = [](Qt::GlobalColor color) {
        return QString::fromLatin1(test_pictures::Filled(QSize(20, 10), color).toBase64());
    };
    if (kind == "base64") {
        first->SaveBase64Image(png(Qt::red));
        // The second save starts before the first has been awaited, so both want the same file
        // name at about the same time.
        second->SaveBase64Image(png(Qt::blue));
        QTRY_COMPARE_WITH_TIMEOUT(firstResult.count(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(secondResult.count(), 1, 15000);
        // Each controller's path has to lead to its own picture. Had one overwritten the other,
        // both files would show the same colour.
        QCOMPARE(QImage(first->FilePath()).pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(QImage(second->FilePath()).pixelColor(0, 0), QColor(Qt::blue));
    } else if (kind == "download") {
        const QString a = PutScreenshotFile(m_box, "shots/a.png", "png");
        const QString b = PutScreenshotFile(m_box, "shots/b.png", "png");
        QVERIFY(first->DownloadScreenshots({a}));
        // Both lists hold one picture, so both downloads would take the same name with the number
        // 1.
        QVERIFY(second->DownloadScreenshots({b}));
        QTRY_COMPARE_WITH_TIMEOUT(firstResult.count(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(secondResult.count(), 1, 15000);
        QCOMPARE(QImage(first->FilePath()).size(), QSize(64, 36));
        QCOMPARE(QImage(second->FilePath()).size(), QSize(64, 36));
    } else {
        // Stands for a picture left by an earlier run, placed under exactly the name that the new
        // capture would use.
        QFile earlier(ShotFolder() + "screenshot_" + stamp + ".png");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier picture");
        earlier.close();
        first->SaveBase64Image(png(Qt::red));
        QTRY_COMPARE_WITH_TIMEOUT(firstResult.count(), 1, 15000);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        // The old content must be untouched. The new picture moves aside to a name ending in "_2".
        QCOMPARE(earlier.readAll(), QByteArray("earlier picture"));
        QCOMPARE(first->FilePath(), ShotFolder() + "screenshot_" + stamp + "_2.png");
        QCOMPARE(QImage(first->FilePath()).pixelColor(0, 0), QColor(Qt::red));
        // The second controller saves nothing in this row, so the shared checks below do not
        // apply.
        return;
    }
    QCOMPARE(firstResult.first().at(0).toBool(), true);
    QCOMPARE(secondResult.first().at(0).toBool(), true);
    QVERIFY(first->FilePath() != second->FilePath());
    // Exactly two files: none was lost, and no reserved but unused name stayed behind. The count
    // relies on init having emptied the folder.
    QCOMPARE(QDir(ShotFolder()).entryList(QDir::Files).size(), 2);
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
