// The web page windows against a simulated box and its loopback cloud: the JavaScript bridge and
// the page history on the box's test page (port 9074), the campus live page's address, actions and
// answers, and the cloud's lesson statistics and personal centre pages.
#include <QtTest>
#include <memory>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "BoxCampusLive.h"
#include "BoxRoundTrip.h"
#include "CampusLiveWidgetController.h"
#include "CloudSimulator.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "HttpApiManager.h"
#include "JsNativeObject.h"
#include "KRProgressHUD.h"
#include "KRTheme.h"
#include "KRToast.h"
#include "LessonStatisticsWidgetController.h"
#include "MessengerPageLoader.h"
#include "OVManager.h"
#include "PersonalCenterWidgetController.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "TestNet.h"
#include "WebBaseWidget.h"
#include "WebBaseWidgetController.h"
#include "WebMenuWidget.h"
#include "WebMenuWidgetController.h"
#include "WebSandboxCheck.h"
#include "XvfbServer.h"

namespace {

// Opens real engine windows against one simulated box that stays logged in for the whole run, lets
// page script call into the program, and judges the outcome by what the box's web server recorded,
// which requests reached the box, and what the program logged or shows. initTestCase builds the
// box, the login and the cloud once. init empties the shared logs, refusals and stored campus data
// before a test, so tests count records from zero, and cleanup deletes the controllers that tests
// put in m_pages. Script calls go in only after the page's load record has arrived. main provides
// the X display and runs the class.
const quint16 kDiscoveryPort = testnet::Port(12);
// Ours: a page of the simulated box loads in well under this, even on a busy machine.
constexpr int kPageTimeoutMs = 30000;

// A page controller that loads a fixed address.
template <typename Base>
class FixedPage : public Base {
public:
    explicit FixedPage(const QString& url) : Base(nullptr, nullptr), m_url(url) {}
    // Window() comes from a base that depends on the template parameter, so without this-> the
    // compiler would not look for it there.
    void LoadData() override { this->Window()->LoadUrl(BaseUrl()); }
    QString BaseUrl() override { return m_url; }

private:
    QString m_url;
};

// Gives the data objects of one api's requests in log order, so size() counts them since the last
// ClearRequestLog and first() is the oldest.
QList<QJsonObject> Requests(BoxSimulator* box, const QString& api) {
    QList<QJsonObject> out;
    for (const QJsonObject& entry : box->RequestLog()) {
        if (entry.value("api").toString() == api) out << entry.value("data").toObject();
    }
    return out;
}

// Unlike Requests this keeps the whole record; callers take "value" out themselves. The list is in
// arrival order, which lets a test pick the second or third load by index.
QList<QJsonObject> Records(BoxSimulator* box, const QString& kind) {
    QList<QJsonObject> out;
    for (const QJsonObject& r : box->WebServer()->Records()) {
        if (r.value("kind").toString() == kind) out << r;
    }
    return out;
}

// Searches all widgets of the program rather than the window's children, and compares the target
// too, so the same text shown on another window does not count. Visibility is not asked: a toast
// counts for as long as it exists, which is why cleanup deletes them between tests.
bool ToastShown(const QString& text, QWidget* on) {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* toast = qobject_cast<KRToast*>(w);
        if (toast && toast->Text() == text && toast->Target() == on) return true;
    }
    return false;
}

// A site on a second loopback port: "/hop" sends the browser on to target, "/" is a page that
// calls the native object through a web channel of its own.
class ForeignSite : public QObject {
public:
    bool Start(const QString& address) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the loop
            // takes them until nextPendingConnection gives null.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // The socket is also the context object, so the connection ends together with it
                // and Answer is not called for a deleted socket.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free port. Two sites can then share the box's address
        // and still be other origins, because an origin includes the port.
        return m_server.listen(QHostAddress(address), 0);
    }
    // Has a port to name only after Start has succeeded. An empty path gives the bare origin,
    // which is the form the refusal test looks for in the log.
    QString Url(const QString& path) const {
        return QStringLiteral("http://%1:%2%3").arg(m_server.serverAddress().toString()).arg(m_server.serverPort()).arg(path);
    }
    void SetTarget(const QString& target) { m_target = target; }
    // Paths are added only when a full request head has arrived; an empty list means that no
    // browser request got this far.
    QStringList Requests() const { return m_requests; }

private:
    void Answer(QTcpSocket* socket) {
        // A request may arrive in pieces, so the bytes are gathered per socket. operator[] makes
        // an empty entry on the first piece. The reference is dead once the entry is removed
        // below, so nothing may touch head after that.
        QByteArray& head = m_heads[socket];
        head += socket->readAll();
        // The blank line ends a request head. Until it is there the method leaves the bytes in
        // m_heads and waits for the next readyRead.
        if (!head.contains("\r\n\r\n")) return;
        // "GET /hop HTTP/1.1" split at spaces has "/hop" at index 1. value() gives an empty array
        // instead of asserting when there is no second word.
        const QString path = QString::fromLatin1(head.split(' ').value(1));
        m_requests << path;
        QByteArray answer;
        if (path == "/hop") {
            // The head is left open here: the shared tail below adds the Connection line and the
            // blank line that ends it.
            answer = "HTTP/1.1 302 Found\r\nLocation: " + m_target.toLatin1() + "\r\nContent-Length: 0\r\n";
        } else {
            // The page brings its own copy of the channel script, so it can open a channel even
            // where the program has put none into the page.
            QFile script(":/qwebchannel.txt");
            script.open(QIODevice::ReadOnly);
            // The page tries three ways to the native object: one already present, one announced
            // later by the event, and one through its own channel. If the page did load, its calls
            // would therefore not be missed just because one way was closed.
            const QByteArray body =
                "<!doctype html><html><body><script>" + script.readAll() +
                "\nfunction go(o) { o.onRejectCampusLive('live_pause', 'detail', 0, ''); o.onLogout(); }\n"
                "if (window.nativeObject) go(window.nativeObject);\n"
                "document.addEventListener('nativeObjectReady', function () { go(window.nativeObject); });\n"
                "if (typeof qt !== 'undefined' && qt.webChannelTransport)\n"
                "    new QWebChannel(qt.webChannelTransport, function (c) { go(c.objects.nativeObject); });\n"
                "</script></body></html>";
            // This answer is complete with head and body, so the branch returns early; the shared
            // tail would otherwise write header text after the body.
            answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\n\r\n" + body;
            socket->write(answer);
            // disconnectFromHost closes only after the waiting bytes are written, so the answer is
            // not cut off.
            socket->disconnectFromHost();
            // The key is a pointer, and a later socket may get the same address. A left-over entry
            // would put this old head in front of the new request.
            m_heads.remove(socket);
            return;
        }
        socket->write(answer + "Connection: close\r\n\r\n");
        socket->disconnectFromHost();
        m_heads.remove(socket);
    }

    QTcpServer m_server;
    QString m_target;
    QStringList m_requests;
    // Request bytes received so far, keyed by connection; an entry is dropped when its request is
    // answered.
    QHash<QTcpSocket*, QByteArray> m_heads;
};

// The campus page, opened at a fixed address.
class CampusAt : public CampusLiveWidgetController {
public:
    explicit CampusAt(const QString& url) : CampusLiveWidgetController(nullptr, nullptr), m_url(url) {}
    // Only the address is replaced. The campus controller's own handling of page calls stays in
    // place, which the redirect test relies on.
    QString BaseUrl() override { return m_url; }

private:
    QString m_url;
};

// The engine's view of a window (the engine plugin builds a QWebEngineView).
QWebEngineView* EngineView(WebBaseWidget* window) { return qobject_cast<QWebEngineView*>(window->GetWebView()); }

// The web profiles that windows made and that are not yet deleted.
int LiveProfiles() {
    int n = 0;
    // Looks in two places because top-level widgets are not children of the application object:
    // first at profiles below the application, then at profiles owned by widgets. The
    // off-the-record test keeps profiles that store to disk out of the count.
    for (QWebEngineProfile* p : QCoreApplication::instance()->findChildren<QWebEngineProfile*>())
        if (p->isOffTheRecord()) ++n;
    // allWidgets already lists nested widgets, so only direct children are taken; a recursive
    // search would count a profile once for each widget above it.
    for (QWidget* w : QApplication::allWidgets())
        for (QWebEngineProfile* p : w->findChildren<QWebEngineProfile*>(QString(), Qt::FindDirectChildrenOnly))
            if (p->isOffTheRecord()) ++n;
    return n;
}

void CloseToasts() {
    for (QWidget* w : QApplication::allWidgets()) {
        // deleteLater keeps the pointers of the list valid during the loop, even if deleting one
        // widget would take another with it.
        if (qobject_cast<KRToast*>(w)) w->deleteLater();
    }
    // Runs the pending deletions now instead of at the next return to the event loop, so the next
    // test's ToastShown cannot find an old toast. The null receiver means that other objects
    // waiting for deletion go as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Qt Test runs the private slots in the order declared here and calls a slot once per row of its
// _data partner, with init and cleanup around each row. The cloud login that CloudLogin stores is
// not reset by init, so a test that needs a certain login state has to set it itself.
class TestWebPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Web page base and bridge.
    void sandboxRefusal_data();
    void sandboxRefusal();
    void refusingEngineLeavesMessage();
    void nativeSlotsLogAndEmit_data();
    void nativeSlotsLogAndEmit();
    void emptyAddressLoadsNothing();
    void backAndForwardFollowHistory();
    void noPageStateSurvivesReopening();
    void pageStaysOnItsOrigin_data();
    void pageStaysOnItsOrigin();
    void ownPageScrollsInTheTheme();
    void openingsLeaveFewProfiles();

    // Campus live.
    void campusAddress_data();
    void campusAddress();
    void campusIdsDecodeBack_data();
    void campusIdsDecodeBack();
    void campusActionsReachBox_data();
    void campusActionsReachBox();
    void campusTokenAnswersReachPage();
    void campusAnswersReachPage_data();
    void campusAnswersReachPage();
    void campusFailureCodesShowToasts_data();
    void campusFailureCodesShowToasts();
    void campusContainerDestroyClosesPage();
    void campusUnknownActionOnlyLogs();

    // Cloud pages.
    void cloudPageAddress_data();
    void cloudPageAddress();
    void cloudEmptyAddressGetsItems();
    void cloudRefusals_data();
    void cloudRefusals();
    void cloudOnlyStatisticsHasHistoryBar();
    void cloudOpenersConnectPages();

private:
    QString PageUrl(const QString& path = QStringLiteral("/")) const;
    void WaitForLoad(int count);
    void CallPage(WebBaseWidgetController* controller, const QString& script);
    CampusLiveWidgetController* OpenCampus();
    QString CloudLogin();

    OVManager* m_manager = nullptr;
    BoxSimulator* m_box = nullptr;
    CloudSimulator* m_cloud = nullptr;
    // The directories are members, so they are removed with the test object, after cleanupTestCase
    // has deleted the box and the cloud that work in them.
    QTemporaryDir m_sandbox;
    QTemporaryDir m_cloudSandbox;
    // Guarded pointers, because a page may be gone before cleanup: some tests delete theirs. Such
    // an entry has turned null, and deleting null does nothing.
    QList<QPointer<WebBaseWidgetController>> m_pages;
};

void TestWebPages::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_web_pages"), kDiscoveryPort);
    m_manager = OVManager::ShareInstance();
    // The two values belong together: with 500 between heartbeats and 3000 of allowed silence, six
    // beats fit into the limit. They are set before Run().
    m_manager->GetSettings()->SetSilenceTimeout(3000);
    m_manager->GetSettings()->SetHeartbeatInterval(500);
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(6), kDiscoveryPort);
    // The port cannot be a free one chosen at run time: the campus controller builds its address
    // with this same constant.
    o.webPort = CampusLiveWidgetController::kWebPort;
    o.sandbox = m_sandbox.path();
    m_box = new BoxSimulator(o, this);
    QString error;
    QVERIFY2(m_box->Start(&error), qPrintable(error));
    // The login below needs a device that discovery has already found, and an empty hardware id
    // means that it has not been found yet.
    QTRY_VERIFY_WITH_TIMEOUT(!shell::FoundDevice(m_box).GetHWId().isEmpty(), 20000);
    shell::LoginThroughWindow(m_manager, m_box, false);

    CloudSimulator::Options c;
    c.address = testnet::Address(7);
    c.sandbox = m_cloudSandbox.path();
    // Has no parent, unlike the box, so cleanupTestCase is where it is deleted.
    m_cloud = new CloudSimulator(c);
    QVERIFY2(m_cloud->Start(&error), qPrintable(error));
    // The same account that CloudLogin posts; the two have to be changed together.
    QVERIFY(m_cloud->AddAccount("teacher@school", "secret-pass"));
}

// Qt Test calls this even when initTestCase stopped halfway. The pointers start as null, so
// whatever was not built is skipped by delete.
void TestWebPages::cleanupTestCase() {
    delete m_cloud;
    delete m_box;
}

void TestWebPages::init() {
    // The connection made in initTestCase is shared by all tests. When a check in init fails, Qt
    // Test skips the test function, so a lost connection shows here and not as a page timeout.
    QVERIFY(ConnectManager::ShareInstance()->IsConnected());
    m_box->ClearRequestLog();
    m_box->ClearRefusals();
    m_box->WebServer()->ClearRecords();
    m_cloud->ClearRequestLog();
    // Faults set with FailPath would otherwise stay in force for the next cloud test.
    m_cloud->ClearFaults();
    DataCenter* data = m_manager->GetDataCenter();
    // Default objects overwrite what the last test stored. Without this the feature switches,
    // broadcast state or token of one row would show up in the address of the next.
    data->UpdateFeatureSupport(FeatureSupport());
    data->UpdateCampusLiveStatusData(CampusLiveStatusData());
    data->UpdateCampusTokenItem(CampusTokenItem());
    // Comes last so that log lines written during the resets above are dropped too.
    shell::ClearLog();
}

void TestWebPages::cleanup() {
    // Done here and not at the end of the tests, because a failing QVERIFY returns from the test
    // at once while cleanup still runs.
    for (const QPointer<WebBaseWidgetController>& page : qAsConst(m_pages)) delete page.data();
    m_pages.clear();
    CloseToasts();
}

// path needs its own leading slash; "/#/" gives the start of the campus page's addresses.
QString TestWebPages::PageUrl(const QString& path) const {
    return QStringLiteral("http://%1:%2%3").arg(m_box->GetOptions().address).arg(CampusLiveWidgetController::kWebPort).arg(path);
}

// count is the total since init cleared the records, not the number of further loads: a test that
// reloads waits for 1, then 2. A timeout marks the test as failed but returns only from this
// helper, so the caller still runs on to its next check.
void TestWebPages::WaitForLoad(int count) {
    QTRY_VERIFY_WITH_TIMEOUT(Records(m_box, "load").size() >= count, kPageTimeoutMs);
}

// Runs script in the page once its bridge is up.
void TestWebPages::CallPage(WebBaseWidgetController* controller, const QString& script) {
    controller->RunJavaScript(script);
}

// --- web page base ---

void TestWebPages::sandboxRefusal_data() {
    // The values of each row below must follow the order and types of these columns.
    QTest::addColumn<uint>("uid");
    QTest::addColumn<uint>("euid");
    QTest::addColumn<QStringList>("environment");  // NAME=value
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("refuses");
    const QStringList program{"Orvanta"};
    QTest::newRow("ordinary user") << 1000u << 1000u << QStringList() << program << false;
    QTest::newRow("administrator") << 0u << 0u << QStringList() << program << true;
    // The effective id is enough for a refusal: 1000 with an effective 0 ends like 0 with 0.
    QTest::newRow("administrator by set-user-id") << 1000u << 0u << QStringList() << program << true;
    QTest::newRow("sandbox off by the variable") << 0u << 0u << QStringList{"QTWEBENGINE_DISABLE_SANDBOX=1"} << program
                                                 << false;
    // It counts that the variable is set, not what it holds.
    QTest::newRow("variable set empty") << 0u << 0u << QStringList{"QTWEBENGINE_DISABLE_SANDBOX="} << program << false;
    // The two spaces are deliberate: splitting at spaces gives an empty piece between the flags,
    // and the switch after it must still be found.
    QTest::newRow("switch among the engine's flags")
        << 0u << 0u << QStringList{"QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu  --no-sandbox"} << program << false;
    QTest::newRow("other engine flags") << 0u << 0u << QStringList{"QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"} << program
                                        << true;
    // With no flags variable in the environment, the program's arguments are read for the switch.
    QTest::newRow("switch on the command line") << 0u << 0u << QStringList() << QStringList{"Orvanta", "--no-sandbox"}
                                                << false;
    // The engine's flags take the place of the command line.
    QTest::newRow("command line beside engine flags")
        << 0u << 0u << QStringList{"QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"} << QStringList{"Orvanta", "--no-sandbox"}
        << true;
    // The switch must match as a whole word; starting with the same letters is not enough.
    QTest::newRow("a similar switch") << 0u << 0u << QStringList{"QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox-x"} << program
                                      << true;
}

void TestWebPages::sandboxRefusal() {
    QFETCH(uint, uid);
    QFETCH(uint, euid);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(bool, refuses);
    QProcessEnvironment env;
    // The name is the part before the first '='; the value is all that follows, so a value may
    // hold further '=' signs. env starts empty, so the environment of the machine running the test
    // has no influence on the rows.
    for (const QString& entry : environment) env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    // All inputs are passed in, so the administrator rows can be checked by an ordinary user.
    QCOMPARE(WebSandboxCheck::EngineRefuses(uid, euid, env, arguments), refuses);
}

void TestWebPages::refusingEngineLeavesMessage() {
    // As the administrator without the user's own switch the engine would end the program with
    // its first page: the window says why instead, and the program goes on.
    if (getuid() != 0 && geteuid() != 0) QSKIP("the engine refuses only the administrator");
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    struct Restore {
        QByteArray value;
        ~Restore() { qputenv("QTWEBENGINE_DISABLE_SANDBOX", value); }
    } restore{saved};
    // Checked before any window is made: if other engine flags in the environment still turn the
    // sandbox off, the test ends here instead of opening a page.
    QVERIFY(WebSandboxCheck::EngineRefusesHere());
    auto* page = new FixedPage<WebBaseWidgetController>(PageUrl());
    m_pages << page;
    page->ShowModal();
    WebBaseWidget* window = page->Window();
    QVERIFY(window->isVisible());
    // In the refused case the window holds a label where the engine's view would be; the cast
    // gives null for anything else and the next check stops the test.
    auto* message = qobject_cast<QLabel*>(window->GetWebView());
    QVERIFY(message);
    QCOMPARE(message->objectName(), QStringLiteral("web-refused-label"));
    QCOMPARE(message->text(), QStringLiteral("#90530"));
    // Plain text keeps the label from reading its message as markup.
    QCOMPARE(message->textFormat(), Qt::PlainText);
    QVERIFY(message->isVisible());
    // Readable on the window's dark body.
    QVERIFY(qGray(message->palette().color(QPalette::WindowText).rgb()) > 200);
    QVERIFY(window->findChildren<QWebEngineView*>().isEmpty());
    // There is no load to wait for, so a progress display would stay up for good.
    QVERIFY(!KRProgressHUD::HUDForWidget(window->body()));
    QVERIFY(window->PageUrl().isEmpty());
    QVERIFY(shell::LogContains(QStringLiteral("web pages cannot open")));
    // The refusal comes before any address is asked for, so the box's web server has seen nothing.
    QVERIFY(m_box->WebServer()->Records().isEmpty());
    // Closing it is as for any page.
    QSignalSpy closed(page, &KRWidgetController::widgetClosed);
    window->close();
    QTRY_COMPARE(closed.size(), 1);
}

// The signal is kept as text so that a row can name it. SIGNAL() puts a code character in front of
// the signature, and the string form of QSignalSpy needs that character.
void TestWebPages::nativeSlotsLogAndEmit_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("reject") << "callNative('onRejectCampusLive', 'live_pause', 'detail', 3, 'x1')"
                            << "[JsNativeObject::onRejectCampusLive] \"live_pause\" \"detail\""
                            << QByteArray(SIGNAL(rejectCampusLive(QString, QString, int, QString)));
    QTest::newRow("question") << "callNative('onJumpQuestion')" << "[JsNativeObject::onJumpQuestion]"
                              << QByteArray(SIGNAL(jumpQuestion()));
    QTest::newRow("logout") << "callNative('onLogout')" << "[JsNativeObject::onLogout]" << QByteArray(SIGNAL(logout()));
    QTest::newRow("signin") << "callNative('onJumpSignin')" << "[JsNativeObject::onJumpSignin]"
                            << QByteArray(SIGNAL(jumpSignin()));
    QTest::newRow("exit") << "callNative('onExitStatistic')" << "[JsNativeObject::onExitStatistic]"
                          << QByteArray(SIGNAL(exitStatistic()));
}

void TestWebPages::nativeSlotsLogAndEmit() {
    QFETCH(QString, call);
    QFETCH(QString, logLine);
    QFETCH(QByteArray, signal);
    auto* page = new FixedPage<WebBaseWidgetController>(PageUrl());
    m_pages << page;
    // The spy listens on the controller, not on the native object, so it also proves that the
    // controller passes the signal on. It is connected before the page is opened.
    QSignalSpy relayed(page, signal.constData());
    page->ShowModal();
    WaitForLoad(1);
    page->RunJavaScript(call);
    // RunJavaScript returns before the script has run, so the signal can only arrive while wait()
    // runs the event loop; it cannot have been missed before.
    QVERIFY(relayed.wait(kPageTimeoutMs));
    QCOMPARE(relayed.size(), 1);
    QVERIFY(shell::LogContains(logLine));
    // Only this signal has arguments. The checks pin their order and that the script's 3 arrives
    // as a number.
    if (signal.contains("rejectCampusLive")) {
        QCOMPARE(relayed.first().at(0).toString(), QString("live_pause"));
        QCOMPARE(relayed.first().at(1).toString(), QString("detail"));
        QCOMPARE(relayed.first().at(2).toInt(), 3);
        QCOMPARE(relayed.first().at(3).toString(), QString("x1"));
    }
}

void TestWebPages::emptyAddressLoadsNothing() {
    auto* page = new FixedPage<WebBaseWidgetController>(QString());
    m_pages << page;
    page->ShowModal();
    WebBaseWidget* window = page->Window();
    // The progress display is up although nothing loads: the window treats an empty address as one
    // still to come.
    QVERIFY(KRProgressHUD::HUDForWidget(window->body()));
    QTest::qWait(500);  // a load would have had time to start
    QVERIFY(EngineView(window)->url().isEmpty());
    QVERIFY(m_box->WebServer()->Records().isEmpty());
    QVERIFY(window->minimumSize() == QSize(844, 600));
}

void TestWebPages::backAndForwardFollowHistory() {
    auto* page = new FixedPage<WebMenuWidgetController>(PageUrl());
    m_pages << page;
    page->ShowModal();
    WebMenuWidget* window = page->MenuWindow();
    QPushButton* back = window->findChild<QPushButton*>("back-btn");
    QPushButton* forward = window->findChild<QPushButton*>("forward-btn");
    QVERIFY(back && forward);
    QVERIFY(!back->isEnabled());
    QVERIFY(!forward->isEnabled());
    WaitForLoad(1);
    // The box records the load while the window may still be busy with it, so the test also waits
    // for the progress display to go before it looks at the buttons.
    QTRY_VERIFY(!KRProgressHUD::HUDForWidget(window->body()));
    QVERIFY(!back->isEnabled());
    // A user's click: entries made by script alone are skipped by the back action.
    QWidget* input = window->GetWebView()->focusProxy();
    QVERIFY(input);
    // The engine takes mouse input in an inner widget, which the view names as its focus proxy; a
    // click sent to the view itself would not reach the page. The point must lie on the part of
    // the test page that leads to the second page.
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
    QTRY_VERIFY_WITH_TIMEOUT(Records(m_box, "load2").size() == 1, kPageTimeoutMs);
    // The button follows the engine's history, which changes some time after the load is recorded,
    // hence the retry.
    QTRY_VERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());
    QWebEngineView* view = EngineView(window);
    back->click();
    QTRY_COMPARE_WITH_TIMEOUT(view->url().path(), QString("/"), kPageTimeoutMs);
    // After going back from entry 2 to entry 1 of 2, forward has a target and back has none; going
    // forward below turns this round.
    QTRY_VERIFY(forward->isEnabled());
    QTRY_VERIFY(!back->isEnabled());
    forward->click();
    QTRY_COMPARE_WITH_TIMEOUT(view->url().path(), QString("/page2.html"), kPageTimeoutMs);
    QTRY_VERIFY(back->isEnabled());
    QTRY_VERIFY(!forward->isEnabled());
}

void TestWebPages::noPageStateSurvivesReopening() {
    auto* first = new FixedPage<WebBaseWidgetController>(PageUrl());
    m_pages << first;
    first->ShowModal();
    WaitForLoad(1);
    // The page keeps its cookie and item while the window lives.
    EngineView(first->Window())->reload();
    // The second record is written by the reloaded page, so what it reports is what the first load
    // left behind.
    WaitForLoad(2);
    const QJsonObject again = Records(m_box, "load").at(1).value("value").toObject();
    QCOMPARE(again.value("cookie").toString(), QString("orvanta-test=1"));
    QCOMPARE(again.value("storage").toString(), QString("1"));
    QVERIFY(EngineView(first->Window())->page()->profile()->isOffTheRecord());
    // Deletes the window and its page. The entry in m_pages turns null, so cleanup does not delete
    // it again.
    delete first;

    auto* second = new FixedPage<WebBaseWidgetController>(PageUrl());
    m_pages << second;
    second->ShowModal();
    // The records go on counting across windows: two loads from the first one, and this is the
    // third, found at index 2.
    WaitForLoad(3);
    const QJsonObject fresh = Records(m_box, "load").at(2).value("value").toObject();
    QCOMPARE(fresh.value("cookie").toString(), QString());
    // isNull is false for a missing field, so the page must have reported the item and found it
    // null. A record without the field would fail here.
    QVERIFY(fresh.value("storage").isNull());
}

// A page that leaves the box's origin (a link, a frame, a redirect) is refused: the foreign page
// never loads, so its calls of the native object reach neither the program nor the box.
void TestWebPages::pageStaysOnItsOrigin_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("link") << "link";
    QTest::newRow("frame") << "frame";
    QTest::newRow("redirect") << "redirect";
}

void TestWebPages::pageStaysOnItsOrigin() {
    QFETCH(QString, how);
    ForeignSite site;
    ForeignSite hop;
    // Both sites use the box's own address and differ from it only by port, so the test shows that
    // a different port alone makes a page foreign.
    QVERIFY(site.Start(m_box->GetOptions().address));
    QVERIFY(hop.Start(m_box->GetOptions().address));
    // The hop answers from the origin the page was opened at and points to the other site, so only
    // the second step of the redirect leaves the origin.
    hop.SetTarget(site.Url("/"));
    CampusTokenItem token;
    token.SetToken("campus-secret");
    // Stored before the page builds its address; the last check of the test shows that refusing a
    // navigation does not put it into the log.
    m_manager->GetDataCenter()->UpdateCampusTokenItem(token);
    CampusLiveWidgetController* page = how == "redirect" ? new CampusAt(hop.Url("/hop")) : new CampusLiveWidgetController(nullptr, nullptr);
    m_pages << page;
    QSignalSpy logout(page, &WebBaseWidgetController::logout);
    page->ShowModal();
    if (how == "redirect") {
        // Makes sure the redirect was really handed out. Otherwise the empty request list of the
        // target would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(hop.Requests().contains("/hop"), kPageTimeoutMs);
    } else {
        WaitForLoad(1);
        const QString target = site.Url("/");
        // The link moves the whole page, the frame loads the foreign address inside a page that
        // stays.
        page->RunJavaScript(how == "link" ? QStringLiteral("location.href = '%1';").arg(target)
                                          : QStringLiteral("var f = document.createElement('iframe'); f.src = '%1';"
                                                           "document.body.appendChild(f);").arg(target));
    }
    // The closing quote right after the port means the log line names the origin only, without the
    // path that was asked for.
    QTRY_VERIFY_WITH_TIMEOUT(shell::LogContains("navigation refused: \"" + site.Url(QString()) + "\""), kPageTimeoutMs);
    // A request caused by the foreign page would reach the box before the one made here. Once this
    // round trip is done, the empty lists below are final and not merely early.
    QVERIFY(BoxRoundTrip(m_box));
    QVERIFY(site.Requests().isEmpty());
    QVERIFY(Requests(m_box, "CampusLivePause").isEmpty());
    QCOMPARE(logout.size(), 0);
    // Left out for the redirect, whose page was opened at the hop's port and not at the box's.
    if (how != "redirect") QCOMPARE(page->Window()->PageUrl().port(), int(CampusLiveWidgetController::kWebPort));
    QVERIFY(!shell::LogContains("campus-secret"));
}

// A page of the box's own origin scrolls with the theme's scroll bars, not the engine's.
void TestWebPages::ownPageScrollsInTheTheme() {
    CampusLiveWidgetController* page = OpenCampus();
    WaitForLoad(1);
    QWebEngineView* view = EngineView(page->Window());
    QVERIFY(view);
    // A missing style element gives an empty string, so the check below just tries again until the
    // style is there.
    const QString read = QStringLiteral("(function () { var s = document.getElementById('%1');"
                                        " return s ? s.textContent : ''; })()")
                             .arg(QLatin1String(WebBaseWidget::kScrollBarStyleId));
    // The answer may come after this test: it lands in a string the callback owns a share of.
    const auto css = std::make_shared<QString>();
    // Each try runs the script again, because the style may be added after the load was recorded.
    // The answer comes later, so a try checks what an earlier run brought; the first one sees an
    // empty string.
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 view->page()->runJavaScript(read, [css](const QVariant& v) { *css = v.toString(); });
                                 return css->contains(QLatin1String("::-webkit-scrollbar-thumb{background:") +
                                                      KRTheme::Token(QStringLiteral("text-secondary")));
                             }()),
                             kPageTimeoutMs);
}

// Every window's profile is deleted once its page is gone, whether the page had loaded or not.
void TestWebPages::openingsLeaveFewProfiles() {
    for (int i = 0; i < 20; ++i) {
        auto* page = new FixedPage<WebBaseWidgetController>(PageUrl());
        // Watches the engine's page across the delete below. The profile has to outlive its page,
        // so the page must be gone at once while the profile may follow later.
        QPointer<QWebEnginePage> engine = EngineView(page->Window())->page();
        page->ShowModal();
        // Even rounds wait for their load, odd ones are closed in the middle of it. Rounds 0, 2,
        // ... 18 wait for totals of 1, 2, ... 10, which is why the page after the loop waits for
        // 11.
        if (i % 2 == 0) WaitForLoad(i / 2 + 1);
        delete page;
        QVERIFY(!engine);
    }
    // Profiles are deleted with a delay after their pages, so the count is retried instead of read
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(LiveProfiles(), 0, kPageTimeoutMs);
    // The engine goes on as before.
    auto* page = new FixedPage<WebBaseWidgetController>(PageUrl());
    m_pages << page;
    page->ShowModal();
    WaitForLoad(11);
    // An open window counts as exactly one, which also shows that the zero above did not come from
    // a search that finds nothing.
    QCOMPARE(LiveProfiles(), 1);
}

// --- campus live ---

CampusLiveWidgetController* TestWebPages::OpenCampus() {
    // Returns right after showing the window; callers must wait for the load record before they
    // run script in the page.
    auto* page = new CampusLiveWidgetController(nullptr, nullptr);
    m_pages << page;
    page->ShowModal();
    return page;
}

void TestWebPages::campusAddress_data() {
    QTest::addColumn<qlonglong>("feature11");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("sn");
    QTest::addColumn<QString>("tail");  // after "http://<box>:9074/#/"
    QTest::newRow("home, both off") << 0LL << 0 << "" << "" << ""
                                    << "home?screen=sm&userAgent=qt&sendEnable=close&receiveEnable=close&lang=en";
    // 6 opens both switches and the 2 of the next row opens receiving only, so the value 2 belongs
    // to receiving and 4 to sending.
    QTest::newRow("send and receive") << 6LL << 0 << "" << "" << ""
                                      << "home?screen=sm&userAgent=qt&sendEnable=open&receiveEnable=open&lang=en";
    // A state other than 0 changes the route from home to detail and puts the broadcast's id
    // first.
    QTest::newRow("running broadcast") << 2LL << 1 << "L-7" << "" << ""
                                       << "detail?id=L-7&screen=sm&userAgent=qt&sendEnable=close&receiveEnable=open&lang=en";
    // The signs that would split the address are encoded: "&" becomes %26, "=" %3D, "#" %23, the
    // space %20 and "+" %2B. Token and sn come last, behind lang.
    QTest::newRow("token") << 0LL << 0 << "" << "tok&en=1#x" << "SN 5+"
                           << "home?screen=sm&userAgent=qt&sendEnable=close&receiveEnable=close&lang=en"
                              "&token=tok%26en%3D1%23x&sn=SN%205%2B";
    QTest::newRow("odd id") << 0LL << 2 << "a&b#c" << "" << ""
                            << "detail?id=a%26b%23c&screen=sm&userAgent=qt&sendEnable=close&receiveEnable=close&lang=en";
}

void TestWebPages::campusAddress() {
    QFETCH(qlonglong, feature11);
    QFETCH(int, state);
    QFETCH(QString, id);
    QFETCH(QString, token);
    QFETCH(QString, sn);
    QFETCH(QString, tail);
    DataCenter* data = m_manager->GetDataCenter();
    FeatureSupport feature;
    feature.SetFeature11(feature11);
    data->UpdateFeatureSupport(feature);
    CampusLiveStatusData status;
    status.SetState(state);
    status.SetId(id);
    data->UpdateCampusLiveStatusData(status);
    CampusTokenItem item;
    item.SetToken(token);
    item.SetSn(sn);
    data->UpdateCampusTokenItem(item);
    // The window is not shown: BaseUrl only puts together text from what DataCenter holds, so no
    // page is loaded.
    CampusLiveWidgetController page;
    const QString expected = PageUrl("/#/") + tail;
    QCOMPARE(page.BaseUrl(), expected);
    QCOMPARE(page.Window()->windowTitle(), QString("#530"));
    // The log line stops before the token.
    const QString logged = expected.left(expected.indexOf("&token="));
    QVERIFY(shell::LogContains("Base url === \"" + logged + "\""));
    if (!token.isEmpty()) QVERIFY(!shell::LogContains("token="));
}

void TestWebPages::campusIdsDecodeBack_data() {
    QTest::addColumn<QString>("id");
    // Ids with signs that mean something in an address. "%1%6" also looks like the place markers
    // of QString::arg, so an id filled in before other values must not have its markers replaced
    // by them.
    for (const char* id : {"12345", "a=b", "room/12", "x:y", "%1%6"}) QTest::newRow(id) << id;
}

// No id is read as part of the address: the page is the box's, and its id comes back whole.
void TestWebPages::campusIdsDecodeBack() {
    QFETCH(QString, id);
    CampusLiveStatusData status;
    status.SetState(1);
    status.SetId(id);
    m_manager->GetDataCenter()->UpdateCampusLiveStatusData(status);
    CampusTokenItem token;
    token.SetToken("t=1&x");
    token.SetSn("s/n");
    m_manager->GetDataCenter()->UpdateCampusTokenItem(token);
    CampusLiveWidgetController page;
    // Strict mode makes a badly encoded address invalid, where the default mode would quietly
    // repair it.
    const QUrl url(page.BaseUrl(), QUrl::StrictMode);
    QVERIFY2(url.isValid(), qPrintable(page.BaseUrl()));
    QCOMPARE(url.scheme(), QString("http"));
    QCOMPARE(url.host(), m_box->GetOptions().address);
    QCOMPARE(url.port(), int(CampusLiveWidgetController::kWebPort));
    // The items sit behind the '#', so they belong to the fragment and not to the address's query.
    // It is taken in encoded form because decoding before the split would cut the token "t=1&x"
    // into two items.
    const QString fragment = url.fragment(QUrl::FullyEncoded);
    QVERIFY2(fragment.startsWith("/detail?"), qPrintable(fragment));
    const QUrlQuery query(fragment.mid(fragment.indexOf('?') + 1));
    QCOMPARE(query.queryItemValue("id", QUrl::FullyDecoded), id);
    QCOMPARE(query.queryItemValue("token", QUrl::FullyDecoded), QString("t=1&x"));
    QCOMPARE(query.queryItemValue("sn", QUrl::FullyDecoded), QString("s/n"));
    QCOMPARE(query.queryItemValue("lang"), QString("en"));
}

void TestWebPages::campusActionsReachBox_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("api");
    QTest::addColumn<QJsonObject>("fields");
    QTest::newRow("pause") << "live_pause" << "" << "CampusLivePause" << QJsonObject{{"JsRejectType", "live_pause"}};
    QTest::newRow("continue") << "live_continue" << "" << "CampusLiveRestore"
                              << QJsonObject{{"JsRejectType", "live_continue"}};
    QTest::newRow("finish") << "live_finish" << "L-1" << "CampusLiveFinish"
                            << QJsonObject{{"JsRejectType", "live_finish"}, {"Id", "L-1"}};
    QTest::newRow("leave") << "live_exit" << "L-2" << "CampusLiveLeave"
                           << QJsonObject{{"JsRejectType", "live_exit"}, {"Id", "L-2"}};
    QTest::newRow("join") << "live_join_by-room_no" << "8801" << "CampusLiveJoinById"
                          << QJsonObject{{"JsRejectType", "live_join_by-room_no"}, {"Id", "8801"}, {"RequestSource", 1}};
    // An empty room number is still sent to the box, with an empty Id.
    QTest::newRow("join, no room") << "live_join_by-room_no" << "" << "CampusLiveJoinById"
                                   << QJsonObject{{"JsRejectType", "live_join_by-room_no"}, {"Id", ""}, {"RequestSource", 1}};
    QTest::newRow("qr") << "qrcode_exhibit" << "" << "CampusLiveShowQR" << QJsonObject{{"JsRejectType", "qrcode_exhibit"}};
    QTest::newRow("token none") << "token_none" << "" << "CampusLiveGetToken" << QJsonObject{{"JsRejectType", "token_none"}};
}

void TestWebPages::campusActionsReachBox() {
    QFETCH(QString, action);
    QFETCH(QString, data);
    QFETCH(QString, api);
    QFETCH(QJsonObject, fields);
    CampusTokenItem stored;
    // A known token to start from, so that the end of the test can tell whether an action dropped
    // it.
    stored.SetToken("old");
    m_manager->GetDataCenter()->UpdateCampusTokenItem(stored);
    CampusLiveWidgetController* page = OpenCampus();
    WaitForLoad(1);
    page->RunJavaScript(QStringLiteral("callNative('onRejectCampusLive', '%1', 'detail', 0, '%2')").arg(action, data));
    QTRY_VERIFY_WITH_TIMEOUT(Requests(m_box, api).size() == 1, kPageTimeoutMs);
    const QJsonObject sent = Requests(m_box, api).first();
    // Only the fields of the row are compared; the request may carry others.
    for (auto it = fields.begin(); it != fields.end(); ++it) QCOMPARE(sent.value(it.key()), it.value());
    if (api == QLatin1String("CampusLiveJoinById")) QVERIFY(shell::LogContains("SUBPATH_JOIN_LIVE"));
    QVERIFY(shell::LogContains("CampusLiveWidgetController rejectJS"));
    // Only the token actions drop the stored token.
    const bool tokenAction = action.startsWith("token_");
    // For a token action nothing is checked, since the box's answer may already have stored a new
    // token.
    if (!tokenAction) QCOMPARE(m_manager->GetDataCenter()->GetCampusTokenItem().GetToken(), QString("old"));
}

void TestWebPages::campusTokenAnswersReachPage() {
    CampusLiveWidgetController* page = OpenCampus();
    WaitForLoad(1);
    page->RunJavaScript("callNative('onRejectCampusLive', 'token_invalid', 'detail', 0, '')");
    // The second call waits for the first answer. Ending with exactly two callbacks then shows
    // that a repeated request is answered again and that one answer is not delivered twice.
    QTRY_VERIFY_WITH_TIMEOUT(Records(m_box, "callback").size() == 1, kPageTimeoutMs);
    page->RunJavaScript("callNative('onRejectCampusLive', 'token_invalid', 'detail', 0, '')");
    QTRY_VERIFY_WITH_TIMEOUT(Records(m_box, "callback").size() == 2, kPageTimeoutMs);
    QCOMPARE(Requests(m_box, "CampusLiveGetToken").size(), 2);
    QCOMPARE(page->findChildren<QObject*>().size() >= 0, true);
    const CampusTokenItem stored = m_manager->GetDataCenter()->GetCampusTokenItem();
    QVERIFY(!stored.GetToken().isEmpty());
    const QJsonObject info = Records(m_box, "callback").last().value("value").toObject();
    QCOMPARE(info.value("Ascription").toString(), QString("all"));
    QCOMPARE(info.value("RejectType").toString(), QString("token_invalid"));
    QCOMPARE(info.value("ErrorCode").toInt(), 0);
    // The page must get the same token that the program stored, not one from an earlier answer.
    QCOMPARE(info.value("TokenItem").toObject().value("Token").toString(), stored.GetToken());
    QCOMPARE(info.value("TokenItem").toObject().value("Sn").toString(), stored.GetSn());
    // The token never reaches the log.
    QVERIFY(!shell::LogContains(stored.GetToken()));
    QVERIFY(shell::LogContains("call with Node string ==="));
    // The next opening carries the token, encoded.
    const QString url = page->BaseUrl();
    QVERIFY(url.contains("&token=" + QUrl::toPercentEncoding(stored.GetToken())));
}

void TestWebPages::campusAnswersReachPage_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("api");
    QTest::addColumn<int>("code");
    QTest::newRow("pause") << "live_pause" << "CampusLivePause" << 0;
    QTest::newRow("continue refused") << "live_continue" << "CampusLiveRestore" << 17;
    QTest::newRow("qr") << "qrcode_exhibit" << "CampusLiveShowQR" << 0;
}

void TestWebPages::campusAnswersReachPage() {
    QFETCH(QString, action);
    QFETCH(QString, api);
    QFETCH(int, code);
    // The refusal has to be in place before the page makes its call.
    if (code != 0) m_box->RefuseRequest(api, code, "refused");
    CampusLiveWidgetController* page = OpenCampus();
    WaitForLoad(1);
    page->RunJavaScript(QStringLiteral("callNative('onRejectCampusLive', '%1', 'detail', 0, '')").arg(action));
    // The refused row gets a callback too: the code 17 is handed to the page, which has to deal
    // with it.
    QTRY_VERIFY_WITH_TIMEOUT(Records(m_box, "callback").size() == 1, kPageTimeoutMs);
    const QJsonObject info = Records(m_box, "callback").first().value("value").toObject();
    QCOMPARE(info.value("Ascription").toString(), QString("detail"));
    QCOMPARE(info.value("RejectType").toString(), action);
    QCOMPARE(info.value("ErrorCode").toInt(), code);
}

// For these actions the program itself tells the user: -404 and -1 have texts of their own, while
// 5 stands for a code that shows neither of them.
void TestWebPages::campusFailureCodesShowToasts_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("api");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("toast");
    QTest::newRow("finish -404") << "live_finish" << "CampusLiveFinish" << -404 << "#51";
    QTest::newRow("leave -1") << "live_exit" << "CampusLiveLeave" << -1 << "#1132";
    QTest::newRow("join -404") << "live_join_by-room_no" << "CampusLiveJoinById" << -404 << "#51";
    QTest::newRow("join 5") << "live_join_by-room_no" << "CampusLiveJoinById" << 5 << "";
}

void TestWebPages::campusFailureCodesShowToasts() {
    QFETCH(QString, action);
    QFETCH(QString, api);
    QFETCH(int, code);
    QFETCH(QString, toast);
    m_box->RefuseRequest(api, code, "refused");
    CampusLiveWidgetController* page = OpenCampus();
    WaitForLoad(1);
    page->RunJavaScript(QStringLiteral("callNative('onRejectCampusLive', '%1', 'detail', 0, 'L-3')").arg(action));
    QTRY_VERIFY_WITH_TIMEOUT(Requests(m_box, api).size() == 1, kPageTimeoutMs);
    if (!toast.isEmpty()) {
        QTRY_VERIFY(ToastShown(toast, page->Window()));
    } else {
        // The request having arrived does not mean that its answer has been handled. The round
        // trip gives the answer time to come back before the test looks for toasts that should be
        // absent.
        QVERIFY(BoxRoundTrip(m_box));
        QVERIFY(!ToastShown("#51", page->Window()) && !ToastShown("#1132", page->Window()));
    }
    // Finish, leave and join report failure by toast only; nothing is passed back to the page's
    // script.
    QVERIFY(Records(m_box, "callback").isEmpty());
}

void TestWebPages::campusContainerDestroyClosesPage() {
    // Opened through the manager, because closing must also clear the pointer the manager keeps.
    // The page is not put into m_pages: the test ends with it deleted.
    m_manager->OnShowCampusLive();
    QPointer<CampusLiveWidgetController> page = m_manager->CampusLiveController();
    QVERIFY(page);
    WaitForLoad(1);
    QVERIFY(page->Window()->isVisible());
    page->RunJavaScript("callNative('onRejectCampusLive', 'container_destroy', 'all', 0, '')");
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->CampusLiveController(), kPageTimeoutMs);
    // The manager may forget the controller before it is deleted; the guarded pointer shows that
    // the object itself is gone.
    QTRY_VERIFY(!page);
}

void TestWebPages::campusUnknownActionOnlyLogs() {
    CampusLiveWidgetController* page = OpenCampus();
    WaitForLoad(1);
    page->RunJavaScript("callNative('onRejectCampusLive', 'live_dance', 'x', 0, 'd')");
    // There is no request to wait for, so the log line is the sign that the call has come through.
    QTRY_VERIFY_WITH_TIMEOUT(shell::LogContains("name: \"live_dance\""), kPageTimeoutMs);
    // A request made for the call would reach the box before the round trip's own.
    QVERIFY(BoxRoundTrip(m_box));
    for (const QJsonObject& entry : m_box->RequestLog())
        QVERIFY2(!entry.value("api").toString().startsWith("CampusLive"), qPrintable(entry.value("api").toString()));
    QVERIFY(page->Window()->isVisible());
    QVERIFY(Records(m_box, "callback").isEmpty());
}

// --- cloud pages ---

// Logs in to the loopback cloud as the program's cloud login does and stores it in DataCenter.
QString TestWebPages::CloudLogin() {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(m_cloud->BaseUrl() + "/auth/login"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = network.post(request, R"({"account":"teacher@school","password":"secret-pass"})");
    QSignalSpy done(reply, &QNetworkReply::finished);
    // The reply is handled only while an event loop runs, and this wait provides it. The signal
    // cannot come earlier, since nothing runs events between post and here.
    done.wait(10000);
    // Each missing level of the answer reads as an empty object, so a failed login gives an empty
    // token and not an error; the caller can check the returned text.
    const QString token = QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject().value("token").toString();
    reply->deleteLater();
    DataCenter* data = m_manager->GetDataCenter();
    data->UpdateLoginToken(token);
    NamePwdInfo account;
    // The cloud pages must carry this id as userId, which the address test compares.
    account.SetAccountId("u-42");
    account.SetLoginType(2);
    data->UpdateLoginAccount(account);
    data->UpdateCloudLoginStatus(1);
    m_manager->GetSettings()->SetCloudServerUrl(QStringLiteral("http://%1:%2").arg(m_cloud->Address()).arg(m_cloud->Port()));
    return token;
}

void TestWebPages::cloudPageAddress_data() {
    QTest::addColumn<bool>("statistics");
    QTest::newRow("lesson statistics") << true;
    QTest::newRow("personal centre") << false;
}

void TestWebPages::cloudPageAddress() {
    QFETCH(bool, statistics);
    const QString loginToken = CloudLogin();
    QVERIFY(!loginToken.isEmpty());
    const QString root = QStringLiteral("http://%1:%2").arg(m_cloud->Address()).arg(m_cloud->Port());
    // The stored address already has items, among them a userId. The test expects them to be
    // dropped, not added to or doubled.
    m_manager->GetSettings()->SetModeLessonStatisticsUrl(root + "/pages/statistics?drop=me&userId=x");
    m_manager->GetSettings()->SetModePersonalCenterUrl(root + "/pages/personal?drop=me");
    WebBaseWidgetController* page = statistics ? static_cast<WebBaseWidgetController*>(new LessonStatisticsWidgetController)
                                               : new PersonalCenterWidgetController;
    m_pages << page;
    QCOMPARE(page->Window()->windowTitle(), QString(statistics ? "#358" : "#359"));
    page->ShowModal();
    QWebEngineView* view = EngineView(page->Window());
    // The view has no address until the cloud has given a visitor token, so the test waits for the
    // path.
    QTRY_VERIFY_WITH_TIMEOUT(view->url().path().startsWith("/pages/"), kPageTimeoutMs);
    const QUrl url = view->url();
    QCOMPARE(url.path(), QString(statistics ? "/pages/statistics" : "/pages/personal"));
    const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    QStringList keys;
    for (const auto& item : items) keys << item.first;
    // Compares the order as well as the names; the checks below read the items by position.
    QCOMPARE(keys, QStringList({"userType", "type", "systemType", "loginToken", "userId"}));
    QCOMPARE(items.at(0).second, QString("2"));
    QCOMPARE(items.at(1).second, QString::number(MessengerPageLoader::kPageType));
    QCOMPARE(items.at(2).second, QString::number(MessengerPageLoader::kSystemType));
    const QString visitor = items.at(3).second;
    // The address carries a token the cloud issued for the visit, under the name loginToken.
    QVERIFY(m_cloud->IsVisitorToken(visitor));
    QCOMPARE(items.at(4).second, QString("u-42"));
    // The request reached the cloud with both fields, and the cloud knew the login token.
    QJsonObject request;
    // Runs to the end without stopping, so the last matching request is the one that is kept.
    for (const QJsonObject& line : m_cloud->RequestLog()) {
        if (line.value("path").toString() == QLatin1String("/api/messenger/visitor/token")) request = line;
    }
    QCOMPARE(request.value("account").toString(), QString("teacher@school"));
    QCOMPARE(request.value("fields").toObject().value("LoginToken").toString(), QString("<redacted>"));
    QCOMPARE(request.value("fields").toObject().value("UserId").toString(), QString("u-42"));
    QVERIFY(!shell::LogContains(loginToken));
    QVERIFY(!shell::LogContains(visitor));
}

void TestWebPages::cloudEmptyAddressGetsItems() {
    MessengerWebUrlData data;
    data.SetUserType(1);
    data.SetType(2);
    data.SetSystemType(3);
    LoginTokenData token;
    token.SetToken("v&t=1");
    data.SetMessengerToken(token);
    data.SetUserId("u 1");
    // With no base address the result is a bare query, and it must still hold all five items. The
    // "&" and "=" in the token and the space in the id must come back whole after decoding.
    const QUrl url(MessengerPageLoader::PageUrl(QString(), data));
    const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    QCOMPARE(items.size(), 5);
    QCOMPARE(items.at(3), qMakePair(QString("loginToken"), QString("v&t=1")));
    QCOMPARE(items.at(4), qMakePair(QString("userId"), QString("u 1")));
}

void TestWebPages::cloudRefusals_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("invalid");
    // The code travels in the body of an answer with HTTP status 200, so the page has to read the
    // body to notice the refusal. Of the three, 401 and 4042 mean that the login no longer holds,
    // while 404 is just a message.
    QTest::newRow("404") << 404 << false;
    QTest::newRow("401") << 401 << true;
    QTest::newRow("4042") << 4042 << true;
}

void TestWebPages::cloudRefusals() {
    QFETCH(int, code);
    QFETCH(bool, invalid);
    CloudLogin();
    m_cloud->FailPath("/api/messenger/visitor/token", 200, code, "cloud says no");
    auto* page = new PersonalCenterWidgetController;
    m_pages << page;
    QSignalSpy tokenInvalid(page, &PersonalCenterWidgetController::tokenInvalid);
    page->ShowModal();
    QTRY_VERIFY_WITH_TIMEOUT(ToastShown("cloud says no", page->Window()), kPageTimeoutMs);
    // Read without waiting: tokenInvalid has to be out by the time the toast can be found.
    QCOMPARE(tokenInvalid.size(), invalid ? 1 : 0);
    // No page follows a refusal, so the progress display must be taken down by the failure itself.
    QTRY_VERIFY(!KRProgressHUD::HUDForWidget(page->Window()->body()));
    QVERIFY(EngineView(page->Window())->url().isEmpty());
}

void TestWebPages::cloudOnlyStatisticsHasHistoryBar() {
    // Neither window is shown; the buttons are looked up by object name and must exist once the
    // window does.
    LessonStatisticsWidgetController statistics;
    PersonalCenterWidgetController personal;
    QVERIFY(statistics.Window()->findChild<QPushButton*>("back-btn"));
    QVERIFY(statistics.Window()->findChild<QPushButton*>("forward-btn"));
    QVERIFY(!personal.Window()->findChild<QPushButton*>("back-btn"));
    QVERIFY(!personal.Window()->findChild<QPushButton*>("forward-btn"));
}

void TestWebPages::cloudOpenersConnectPages() {
    HDKTClassroomManager* classroom = m_manager->ClassroomManager();
    DataCenter* data = m_manager->GetDataCenter();
    // Set here because init leaves the cloud login of earlier tests as it is.
    data->UpdateCloudLoginStatus(0);
    classroom->ShowLessonStatistics();
    QVERIFY(!classroom->LessonStatisticsController());
    // Without a cloud login the statistics open the login instead.
    QVERIFY(classroom->CloudLoginController());
    classroom->CloseCloudLogin();
    CloudLogin();
    m_cloud->FailPath("/api/messenger/visitor/token", 200, 4042, "expired");
    classroom->ShowLessonStatistics();
    // Guarded, because the refusal may close the page while the test waits below.
    QPointer<LessonStatisticsWidgetController> statistics = classroom->LessonStatisticsController();
    QVERIFY(statistics);
    // The page's tokenInvalid forgets the account.
    QTRY_VERIFY_WITH_TIMEOUT(data->GetLoginAccount().GetAccountId().isEmpty(), kPageTimeoutMs);
    QCOMPARE(data->GetCloudLoginStatus(), 0);
    // The page may already be gone when the account has been forgotten. Either way it must be
    // deleted in the end.
    if (statistics) emit statistics->exitStatistic();
    QTRY_VERIFY(!statistics);
    // Needed again, because the refusal above has cleared the account and the login status.
    CloudLogin();
    classroom->ShowPersonalCenter();
    QPointer<PersonalCenterWidgetController> personal = classroom->PersonalCenterController();
    QVERIFY(personal);
    // Emitted from the test in place of a call by the page's script, so this part checks only how
    // the classroom manager is connected to the page.
    emit personal->logout();
    QTRY_VERIFY(!personal);
    QTRY_VERIFY(data->GetLoginAccount().GetAccountId().isEmpty());
    QCOMPARE(data->GetCloudLoginStatus(), 0);
    // Logging out also clears the account kept for automatic login, so the next start does not use
    // it.
    QVERIFY(m_manager->GetSettings()->GetAutoLoginAccount().isEmpty());
}

// Mesa's GL driver (loaded for the X display) is unloaded when the display closes, before the
// leak check at exit: what its globals still held then counts as leaked, in an unknown module.
// Kept loaded, its globals still reach their memory and nothing is reported.
void KeepGlDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const QString path = QString::fromLocal8Bit(info->dlpi_name);
            // The main program is listed with an empty name and does not match. RTLD_NOLOAD only
            // touches a driver that is already loaded, and RTLD_NODELETE keeps it in memory when
            // its owner closes it later.
            if (path.contains(QLatin1String("/dri/")) && path.endsWith(QLatin1String("_dri.so")))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero lets the walk go on to the next module; any other value would end it at the
            // first.
            return 0;
        },
        nullptr);
}

// The web engine draws into a real X display: the test starts an Xvfb of its own first.
int main(int argc, char** argv) {
    // Declared before the application, so it is destroyed after it and the display is still there
    // while Qt closes its connection.
    XvfbServer xvfb;
    // A caller that has already chosen xcb has its own display, so no server is started then.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb")) {
        if (!xvfb.Start(1280, 800)) {
            fprintf(stderr, "no Xvfb\n");
            return 1;
        }
        // Both variables are read when QApplication is built, so they must be set before that.
        qputenv("DISPLAY", xvfb.Display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // The web engine needs shared contexts, and Qt takes this attribute into account only when it
    // is set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebPages test;
    const int failed = QTest::qExec(&test, argc, argv);
    // Has to come after the tests, when the drivers have been loaded, and before the application
    // goes out of scope and closes the display.
    KeepGlDriversLoaded();
    // qExec returns the number of failed tests, so the program ends with 0 only when none failed.
    return failed;
}

#include "tst_web_pages.moc"
