// The box list and the login against a simulated box: list rules, search, automatic connection,
// the error-code table with the PIN keypad, the OpenGL check, what a success saves and carries,
// and that no secret reaches the log, the settings file or the database in clear text.
#include <QtTest>

#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>

#include "BoxRestart.h"
#include "api_admin.h"
#include "BoxProof.h"
#include "CommonTool.h"
#include "ControlFraming.h"
#include "ForwardingRelay.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "DeviceListWidget.h"
#include "KRMessageBox.h"
#include "KRToast.h"
#include "LogHandler.h"
#include "LoginRoles.h"
#include "LoginWidget.h"
#include "LoginWidgetController.h"
#include "OVManager.h"
#include "PinCodeKeyboard.h"
#include "SQLManager.h"
#include "ShellFixture.h"
#include "TestNet.h"

namespace {

const quint16 kDiscoveryPort = testnet::Port(1);
const QString kPin = QStringLiteral("4321");

Device MakeDevice(const QString& name, qlonglong connectTime) {
    Device d;
    d.SetHWId(QStringLiteral("HW-") + name);
    d.SetFriendName(name);
    d.SetConnectTime(connectTime);
    return d;
}

// The second step of a paired login: the station's proof, with what waited for the box's.
QList<QJsonObject> LoginProofs(const BoxSimulator* box) {
    QList<QJsonObject> out;
    for (const QJsonObject& entry : box->RequestLog()) {
        if (entry.value("api").toString() == QLatin1String("LoginProof")) out << entry;
    }
    return out;
}

QStringList Names(const QList<Device>& list) {
    QStringList names;
    for (const Device& d : list) names << d.GetFriendName();
    return names;
}

template <typename T>
T* VisibleTopLevel(std::function<bool(T*)> match = nullptr) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* t = qobject_cast<T*>(w);
        if (t && t->isVisible() && (!match || match(t))) return t;
    }
    return nullptr;
}

bool ToastShown(const QString& prefix, QWidget* on = nullptr) {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* toast = qobject_cast<KRToast*>(w);
        if (toast && toast->Text().startsWith(prefix) && (!on || toast->Target() == on)) return true;
    }
    return false;
}

// Runs action on the first visible T (a modal box or keypad) from inside its nested event loop.
template <typename T>
class ModalActor : public QObject {
public:
    explicit ModalActor(std::function<void(T*)> action) : m_action(std::move(action)) {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (T* t = VisibleTopLevel<T>()) {
                m_timer.stop();
                m_seen = true;
                m_action(t);
            }
        });
        m_timer.start();
    }
    bool Acted() const { return m_seen; }

private:
    std::function<void(T*)> m_action;
    QTimer m_timer;
    bool m_seen = false;
};

// A box on a loopback address of this process's own that asks for the PIN and lets the program keep it.
BoxSimulator::Options PinBox(int n, const QString& name) {
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(n), kDiscoveryPort);
    o.name = name;
    o.pin = kPin;
    o.savePassword = true;
    return o;
}

void TypePin(PinCodeKeyboard* keypad, const QString& pin) {
    for (const QChar c : pin) keypad->PressKey(c.digitValue());
}

}  // namespace

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void groupBoxes_data();
    void groupBoxes();
    void listShowsHeadersAndBox();
    void searchMatchesLiterally_data();
    void searchMatchesLiterally();
    void automaticConnectionOncePerRun();
    void automaticLoginAfterNoAnswer_data();
    void automaticLoginAfterNoAnswer();
    void automaticLoginBoxBackSoon();
    void teacherPhotoDownloadedWithEncodedPath();
    void failedPhotoIsNotFetchedAtEveryRebuild();
    void photoReachesEveryBoxOfItsTeacherOnly();

    void refusedLogin_data();
    void refusedLogin();
    void keypadCancelCancels();
    void wrongPinWarnsOnlyAfterAcceptedPin();
    void openGLCheck_data();
    void openGLCheck();
    void successSavesBoxAndCarriesInfo();
    void castOnlyLoginSendsSavedPassword();
    void noSecretInLogSettingsOrDatabase();
    void refusedLoginAnswerShowsItsText();
    void reloginStaysWithTheBoxLoggedInTo();
    void pairedBoxThatCannotProveItself_data();
    void pairedBoxThatCannotProveItself();
    void boxAtNewAddressProvesItself();
    void relayAtSavedAddressReadsNothing();
    void restartedBoxKeepsItsPairing();
    void oldRowWithoutPairingAsksThePinFirst();
    void boxWithoutPairingKeepsThePlainLogin();

private:
    LoginWidgetController* Login() { return m_manager->LoginController(); }
    void BackToLogin();
    bool WaitForBox(const QString& hwid);
    void ChooseBox(bool cast = false);
    Device BoxDevice();
    // The box as the list knows it (at that address when one is given), or an empty record.
    static Device Found(const QString& hwid, const QString& address = QString());
    static bool Gone(const QString& hwid) { return Found(hwid).GetHWId().isEmpty(); }
    // Chooses the box for control, types the PIN when the box asks, and waits for the main window.
    void LogInWithPin(const Device& device);

    OVManager* m_manager = nullptr;
    BoxSimulator* m_box = nullptr;
    BoxSimulator* m_autoBox = nullptr;
};

void TestLogin::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_login"), kDiscoveryPort);
    m_manager = OVManager::ShareInstance();
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    QVERIFY(Login());
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(51), kDiscoveryPort);
    o.pin = kPin;
    m_box = new BoxSimulator(o, this);
    QString error;
    QVERIFY2(m_box->Start(&error), qPrintable(error));
    QVERIFY(WaitForBox(o.hwid));
}

void TestLogin::cleanupTestCase() {
    delete m_box;
    delete m_autoBox;
}

void TestLogin::init() {
    BackToLogin();
    qputenv("ORVANTA_OPENGL_VERSION", "4.5 (Core Profile) test");
    m_box->ClearRequestLog();
    m_box->DropSessions();
    // The box forgot this computer, and this computer the box: each test pairs anew.
    m_manager->GetSQLManager()->RemoveDeviceToken(m_box->GetOptions().hwid);
    shell::ClearLog();
}

void TestLogin::BackToLogin() {
    if (!Login() || m_manager->GetDataCenter()->GetLoginInfo().IsLoggedIn() ||
        ConnectManager::ShareInstance()->IsConnected()) {
        m_manager->ResetToLogin();
    }
    QVERIFY(Login());
}

bool TestLogin::WaitForBox(const QString& hwid) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        for (const Device& d : DeviceFinder::ShareInstance()->GetDevices()) {
            if (d.GetHWId() == hwid) return true;
        }
        QTest::qWait(50);
    }
    return false;
}

Device TestLogin::BoxDevice() {
    for (const Device& d : DeviceFinder::ShareInstance()->GetDevices()) {
        if (d.GetHWId() == m_box->GetOptions().hwid) return d;
    }
    return Device();
}

Device TestLogin::Found(const QString& hwid, const QString& address) {
    for (const Device& d : DeviceFinder::ShareInstance()->GetDevices()) {
        if (d.GetHWId() == hwid && (address.isEmpty() || d.GetIpv4() == address)) return d;
    }
    return Device();
}

void TestLogin::LogInWithPin(const Device& device) {
    ModalActor<PinCodeKeyboard> pinActor([](PinCodeKeyboard* k) { TypePin(k, kPin); });
    static_cast<LoginWidget*>(Login()->Widget())->SelectForControl(device);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);
}

void TestLogin::ChooseBox(bool cast) {
    Login()->Widget();
    auto* window = static_cast<LoginWidget*>(Login()->Widget());
    if (cast) {
        window->SelectForCast(BoxDevice());
    } else {
        window->SelectForControl(BoxDevice());
    }
}

// --- list rules ---

void TestLogin::groupBoxes_data() {
    QTest::addColumn<QList<Device>>("boxes");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QStringList>("others");
    QTest::newRow("equal times by name, case ignored")
        << QList<Device>{MakeDevice("beta", 5), MakeDevice("Alpha", 5), MakeDevice("gamma", 0)}
        << QStringList{"Alpha", "beta"} << QStringList{"gamma"};
    QTest::newRow("never connected is never recent")
        << QList<Device>{MakeDevice("b", 0), MakeDevice("a", 0)} << QStringList{} << QStringList{"a", "b"};
    QTest::newRow("fourth goes to others, sorted by name")
        << QList<Device>{MakeDevice("d", 4), MakeDevice("c", 3), MakeDevice("b", 2), MakeDevice("a", 1),
                         MakeDevice("z", 0)}
        << QStringList{"d", "c", "b"} << QStringList{"a", "z"};
    QTest::newRow("none") << QList<Device>{} << QStringList{} << QStringList{};
}

void TestLogin::groupBoxes() {
    QFETCH(QList<Device>, boxes);
    QFETCH(QStringList, recent);
    QFETCH(QStringList, others);
    QList<Device> r, o;
    LoginWidgetController::GroupBoxes(boxes, &r, &o);
    QCOMPARE(Names(r), recent);
    QCOMPARE(Names(o), others);
}

void TestLogin::listShowsHeadersAndBox() {
    QStandardItemModel* model = Login()->SourceModel();
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() >= 2, 10000);
    // The box was never logged in to: the others' header, then the box.
    int boxRow = -1;
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->item(i)->data(LoginRole::Kind).toInt() == 1 &&
            model->item(i)->data(Qt::DisplayRole).toString() == m_box->GetOptions().hwid) {
            boxRow = i;
        }
    }
    QVERIFY(boxRow > 0);
    QStandardItem* header = model->item(0);
    QCOMPARE(header->data(LoginRole::Kind).toInt(), 0);
    const QString firstHeader = header->data(LoginRole::Data).toString();
    QVERIFY(firstHeader == "#1473" || firstHeader == "#1472");
    QStandardItem* row = model->item(boxRow);
    QCOMPARE(row->data(LoginRole::SearchKey).toString(), QString("ROOM 51"));
    QCOMPARE(row->data(LoginRole::Data).value<Device>().GetHWId(), m_box->GetOptions().hwid);
}

void TestLogin::searchMatchesLiterally_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boxRows");
    QTest::addColumn<int>("headerRows");
    QTest::newRow("cleared shows all") << "" << 1 << 1;
    QTest::newRow("case ignored") << "  room 5 " << 1 << 0;
    QTest::newRow("bracket is a character") << "(" << 0 << 0;
    QTest::newRow("dot is not a wildcard") << "ROOM.51" << 0 << 0;
    QTest::newRow("no match") << "Hall" << 0 << 0;
    QTest::newRow("nested quantifiers") << "(a+)+$" << 0 << 0;
}

void TestLogin::searchMatchesLiterally() {
    QFETCH(QString, text);
    QFETCH(int, boxRows);
    QFETCH(int, headerRows);
    auto* window = static_cast<LoginWidget*>(Login()->Widget());
    QTRY_VERIFY_WITH_TIMEOUT(Login()->SourceModel()->rowCount() >= 2, 10000);
    window->SearchEdit()->setText(QStringLiteral("x"));
    window->SearchEdit()->setText(text);
    QSortFilterProxyModel* proxy = Login()->ProxyModel();
    int boxes = 0, headers = 0;
    for (int i = 0; i < proxy->rowCount(); ++i) {
        (proxy->index(i, 0).data(LoginRole::Kind).toInt() == 1 ? boxes : headers)++;
    }
    QCOMPARE(boxes, boxRows);
    QVERIFY(headerRows == 0 ? headers == 0 : headers >= 1);
    QVERIFY(shell::LogContains("searchTextChanged:"));
    window->SearchEdit()->clear();
}

void TestLogin::automaticConnectionOncePerRun() {
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(54), kDiscoveryPort);
    o.name = QStringLiteral("Auto Room");
    LocalSettings* settings = m_manager->GetSettings();
    settings->SetAutoControlCastID(o.hwid);
    settings->SetAutoControl(true);
    settings->SetAutoCast(true);  // control wins
    QVERIFY(!m_manager->GetAutoControlHasTried());
    m_autoBox = new BoxSimulator(o, this);
    QVERIFY(m_autoBox->Start());
    QTRY_VERIFY_WITH_TIMEOUT(shell::Logins(m_autoBox).size() == 1, 15000);
    QCOMPARE(shell::Logins(m_autoBox).first().value("data").toObject().value("ConnectType").toInt(), 0);
    QVERIFY(m_manager->GetAutoControlHasTried());
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);

    // A new login window, and the box going and coming back: no second automatic login.
    m_manager->ResetToLogin();
    m_autoBox->Stop();
    QTRY_VERIFY_WITH_TIMEOUT(Gone(o.hwid), 15000);
    m_autoBox->ClearRequestLog();
    QSignalSpy announced(m_autoBox, &BoxSimulator::announced);
    QVERIFY(m_autoBox->Start());
    QVERIFY(WaitForBox(o.hwid));
    // The list took the box in; an automatic login would be under way by its next announcement.
    const int seen = announced.count();
    QTRY_VERIFY_WITH_TIMEOUT(announced.count() > seen + 1, 10000);
    QCOMPARE(shell::Logins(m_autoBox).size(), 0);
    QVERIFY(!ConnectManager::ShareInstance()->IsConnected());
    m_autoBox->Stop();
    settings->SetAutoControl(false);
    settings->SetAutoCast(false);
}

// An automatic login that got no answer (the box went mid-login, or said nothing) is tried again
// when the box comes back; one that the box refused is not.
void TestLogin::automaticLoginAfterNoAnswer_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("again");
    QTest::newRow("connection closed") << "closed" << true;
    QTest::newRow("no answer") << "silent" << true;
    QTest::newRow("refused") << "refused" << false;
}

void TestLogin::automaticLoginAfterNoAnswer() {
    QFETCH(QString, fault);
    QFETCH(bool, again);
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(60), kDiscoveryPort);
    o.name = QStringLiteral("Retry Room");
    QTRY_VERIFY_WITH_TIMEOUT(Gone(o.hwid), 15000);
    LocalSettings* settings = m_manager->GetSettings();
    const int timeout = settings->GetRequestTimeout();
    settings->SetRequestTimeout(1500);
    settings->SetAutoControlCastID(o.hwid);
    settings->SetAutoControl(true);
    settings->SetAutoCast(false);
    m_manager->SetAutoControlHasTried(false);
    BoxSimulator box(o);
    if (fault == "refused") {
        box.RefuseRequest(QStringLiteral("Login"), 5, QStringLiteral("not now"));
    } else {
        box.DropAnswers(-1);
    }
    QVERIFY(box.Start());
    QTRY_COMPARE_WITH_TIMEOUT(shell::Logins(&box).size(), 1, 15000);
    if (fault == "closed") box.CloseConnections();
    if (again) {
        // A silent box is given up on only after the request's time-out and the connection's silence.
        QTRY_VERIFY_WITH_TIMEOUT(!m_manager->GetAutoControlHasTried(), 45000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(shell::LogContains("Login refused, result: 5"), 15000);
        QVERIFY(m_manager->GetAutoControlHasTried());
    }

    // The box goes and comes back, answering now.
    box.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(Gone(o.hwid), 15000);
    box.DropAnswers(0);
    box.ClearRefusals();
    box.ClearRequestLog();
    QSignalSpy announced(&box, &BoxSimulator::announced);
    QVERIFY(box.Start());
    QVERIFY(WaitForBox(o.hwid));
    if (again) {
        QTRY_COMPARE_WITH_TIMEOUT(shell::Logins(&box).size(), 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);
    } else {
        // An automatic login would be under way by the box's next announcement.
        const int seen = announced.count();
        QTRY_VERIFY_WITH_TIMEOUT(announced.count() > seen + 1, 10000);
        QCOMPARE(shell::Logins(&box).size(), 0);
    }
    settings->SetAutoControl(false);
    settings->SetRequestTimeout(timeout);
    m_manager->ResetToLogin();
    box.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(Gone(o.hwid), 15000);
}

// A box that goes while the automatic login waits for its answer, and is back before the list
// misses it, gets the login again: the retry follows the failure, not the list.
void TestLogin::automaticLoginBoxBackSoon() {
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(61), kDiscoveryPort);
    o.name = QStringLiteral("Quick Room");
    o.announceInterval = 200;  // never missed while it restarts
    QTRY_VERIFY_WITH_TIMEOUT(Gone(o.hwid), 15000);
    LocalSettings* settings = m_manager->GetSettings();
    settings->SetAutoControlCastID(o.hwid);
    settings->SetAutoControl(true);
    settings->SetAutoCast(false);
    m_manager->SetAutoControlHasTried(false);
    BoxSimulator box(o);
    box.DropAnswers(-1);
    QVERIFY(box.Start());
    QTRY_COMPARE_WITH_TIMEOUT(shell::Logins(&box).size(), 1, 15000);
    QSignalSpy dismissed(DeviceFinder::ShareInstance(), &DeviceFinder::DeviceDismiss);
    box.Stop();
    box.DropAnswers(0);
    box.ClearRequestLog();
    QVERIFY(box.Start());
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);
    QVERIFY(!shell::Logins(&box).isEmpty());
    for (const QList<QVariant>& d : dismissed) QVERIFY(d.first().value<Device>().GetHWId() != o.hwid);
    settings->SetAutoControl(false);
    m_manager->ResetToLogin();
    box.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(Gone(o.hwid), 15000);
}

void TestLogin::teacherPhotoDownloadedWithEncodedPath() {
    QTemporaryDir sandbox;
    QVERIFY(QDir(sandbox.path()).mkpath("photos"));
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(sandbox.filePath("photos/a b&c+d#e.png"), "PNG"));
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(55), kDiscoveryPort);
    o.name = QStringLiteral("Photo Room");
    o.httpPort = 9072;
    o.sandbox = sandbox.path();
    o.classTeacherId = QStringLiteral("teacher-7");
    o.classTeacherPhoto = QStringLiteral("photos/a b&c+d#e.png");
    o.status = 2;
    BoxSimulator box(o);
    QVERIFY(box.Start());
    QVERIFY(WaitForBox(o.hwid));
    QStandardItemModel* model = Login()->SourceModel();
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->GetDataCenter()->GetHDKTAvatar("teacher-7").isNull(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (int i = 0; i < model->rowCount(); ++i) {
                QStandardItem* item = model->item(i);
                if (item->data(LoginRole::TeacherId).toString() == "teacher-7")
                    return !item->data(LoginRole::Picture).value<QPixmap>().isNull();
            }
            return false;
        }(),
        10000);
    box.Stop();
}

void TestLogin::failedPhotoIsNotFetchedAtEveryRebuild() {
    // The box's file service answers every request with 404 and counts them.
    QTcpServer files;
    QVERIFY(files.listen(QHostAddress(testnet::Address(56)), 9072));
    int requests = 0;
    connect(&files, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* socket = files.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [&requests, socket] {
            if (!socket->readAll().contains("\r\n\r\n")) return;
            ++requests;
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(56), kDiscoveryPort);
    o.name = QStringLiteral("No Photo Room");
    o.classTeacherId = QStringLiteral("teacher-404");
    o.classTeacherPhoto = QStringLiteral("photos/missing.png");
    BoxSimulator box(o);
    QVERIFY(box.Start());
    QVERIFY(WaitForBox(o.hwid));
    QTRY_COMPARE_WITH_TIMEOUT(requests, 1, 15000);
    Device changed;
    for (const Device& d : DeviceFinder::ShareInstance()->GetDevices())
        if (d.GetHWId() == o.hwid) changed = d;
    for (int i = 0; i < 5; ++i) {  // its row is refreshed five times
        changed.SetStatus(i % 2 ? 2 : 0);
        Login()->OnDeviceUpdate(changed);
    }
    QTest::qWait(500);
    QCOMPARE(requests, 1);
    QVERIFY(m_manager->GetDataCenter()->GetHDKTAvatar("teacher-404").isNull());
    box.Stop();
}

// One download for a teacher fills the rows of all that teacher's boxes, and no other teacher's
// row whose id merely starts the same.
void TestLogin::photoReachesEveryBoxOfItsTeacherOnly() {
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(picture.save(&buffer, "PNG"));
    // The first photo box's file service holds its answer until every row is listed.
    QTcpServer files;
    QVERIFY(files.listen(QHostAddress(testnet::Address(58)), 9072));
    QPointer<QTcpSocket> pending;
    connect(&files, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* socket = files.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [&pending, socket] {
            if (socket->readAll().contains("\r\n\r\n")) pending = socket;
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
    auto options = [](const QString& address, const QString& name, const QString& teacher, bool photo) {
        BoxSimulator::Options o = shell::BoxOptions(address, kDiscoveryPort);
        o.name = name;
        o.classTeacherId = teacher;
        if (photo) o.classTeacherPhoto = QStringLiteral("photos/t8.png");
        return o;
    };
    BoxSimulator other(options(testnet::Address(57), "Aa Other Teacher", "teacher-80", false));
    BoxSimulator first(options(testnet::Address(58), "Photo Room One", "teacher-8", true));
    QVERIFY(other.Start());
    QVERIFY(first.Start());
    QVERIFY(WaitForBox(other.GetOptions().hwid));
    QVERIFY(WaitForBox(first.GetOptions().hwid));
    QTRY_VERIFY_WITH_TIMEOUT(pending, 15000);
    BoxSimulator second(options(testnet::Address(59), "Photo Room Two", "teacher-8", true));
    QVERIFY(second.Start());
    QVERIFY(WaitForBox(second.GetOptions().hwid));
    QVERIFY(m_manager->GetDataCenter()->GetHDKTAvatar("teacher-8").isNull());

    pending->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(png.size()) +
                   "\r\nConnection: close\r\n\r\n" + png);
    pending->disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->GetDataCenter()->GetHDKTAvatar("teacher-8").isNull(), 15000);
    // The rows as the download's answer left them.
    QStandardItemModel* model = Login()->SourceModel();
    QMap<QString, bool> hasPicture;
    for (int i = 0; i < model->rowCount(); ++i) {
        QStandardItem* item = model->item(i);
        if (item->data(LoginRole::Kind).toInt() != 1) continue;
        hasPicture[item->data(Qt::DisplayRole).toString()] = !item->data(LoginRole::Picture).value<QPixmap>().isNull();
    }
    QCOMPARE(hasPicture.value(first.GetOptions().hwid), true);
    QCOMPARE(hasPicture.value(second.GetOptions().hwid), true);
    QCOMPARE(hasPicture.value(other.GetOptions().hwid, true), false);
    other.Stop();
    first.Stop();
    second.Stop();
}

// --- refusals ---

void TestLogin::refusedLogin_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("cast");
    QTest::addColumn<QString>("message");   // a modal message box with this text, else none
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("1 control") << 1 << false << "#346" << false << true;
    QTest::newRow("1 cast only") << 1 << true << "#349" << false << true;
    QTest::newRow("4") << 4 << false << "#348" << false << true;
    QTest::newRow("2") << 2 << false << "" << true << false;
    QTest::newRow("11") << 11 << false << "" << true << false;
    QTest::newRow("3") << 3 << false << "" << true << false;
    QTest::newRow("12") << 12 << false << "" << true << false;
    QTest::newRow("13 asks for a new class") << 13 << false << "#1032" << false << false;
    QTest::newRow("other") << 99 << false << "" << false << true;
}

void TestLogin::refusedLogin() {
    QFETCH(int, code);
    QFETCH(bool, cast);
    QFETCH(QString, message);
    QFETCH(bool, keypad);
    QFETCH(bool, cancelled);
    m_box->QueueLoginCodes({code});
    QString keypadTitle;
    bool keypadToast = true;
    ModalActor<PinCodeKeyboard> pinActor([&](PinCodeKeyboard* k) {
        keypadTitle = k->title();
        keypadToast = ToastShown("#347", k);
        TypePin(k, kPin);  // the last digit accepts
    });
    QString shownMessage;
    ModalActor<KRMessageBox> boxActor([&](KRMessageBox* b) {
        if (qobject_cast<PinCodeKeyboard*>(b)) return;
        shownMessage = b->message();
        b->accept();
    });
    ChooseBox(cast);
    QTRY_VERIFY_WITH_TIMEOUT(shell::Logins(m_box).size() >= 1, 10000);
    const QJsonObject first = shell::Logins(m_box).first().value("data").toObject();
    QCOMPARE(first.value("ConnectType").toInt(), cast ? 1 : 0);
    QCOMPARE(first.value("HWId").toString(), m_box->GetOptions().hwid);

    if (keypad) {
        QTRY_VERIFY_WITH_TIMEOUT(pinActor.Acted(), 10000);
        QCOMPARE(keypadTitle, QString("#343"));
        QVERIFY(!keypadToast);  // no PIN was accepted before on this window
        // The retry carries the PIN and no session id, and succeeds.
        QTRY_VERIFY_WITH_TIMEOUT(shell::Logins(m_box).size() == 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 10000);
        QVERIFY(!shell::LogContains("Login failed"));
    } else if (!message.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(boxActor.Acted(), 10000);
        QCOMPARE(shownMessage, message);
    }
    if (code == 13) {
        // The question is not modal; its Ok starts a new class on the box.
        QTRY_VERIFY_WITH_TIMEOUT(shell::LogContains("BeginOnlineClassroom"), 10000);
        QVERIFY(Login()->GetStartNewLessonFlag());
    }
    if (cancelled) {
        QTRY_VERIFY_WITH_TIMEOUT(shell::LogContains(QStringLiteral("Login failed, error code: %1").arg(code)), 10000);
        QTest::qWait(200);
        QCOMPARE(shell::Logins(m_box).size(), 1);
        QVERIFY(Login());
        QVERIFY(!ConnectManager::ShareInstance()->IsLoggedIn());
    } else if (!keypad) {
        QTest::qWait(200);
        QVERIFY(!shell::LogContains("Login failed"));
        QCOMPARE(shell::Logins(m_box).size(), 1);
    }
}

void TestLogin::keypadCancelCancels() {
    ModalActor<PinCodeKeyboard> pinActor([](PinCodeKeyboard* k) { k->reject(); });
    ChooseBox();
    QTRY_VERIFY_WITH_TIMEOUT(pinActor.Acted(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(shell::LogContains("Login failed, error code: 2"), 10000);
    QCOMPARE(shell::Logins(m_box).size(), 1);
    QVERIFY(Login());
}

void TestLogin::wrongPinWarnsOnlyAfterAcceptedPin() {
    int round = 0;
    bool toastFirst = true;
    bool toastSecond = false;
    std::unique_ptr<ModalActor<PinCodeKeyboard>> second;
    ModalActor<PinCodeKeyboard> first([&](PinCodeKeyboard* k) {
        toastFirst = ToastShown("#347", k);
        ++round;
        second.reset(new ModalActor<PinCodeKeyboard>([&](PinCodeKeyboard* k2) {
            if (k2 == nullptr) return;
            toastSecond = ToastShown("#347", k2);
            ++round;
            TypePin(k2, kPin);
        }));
        TypePin(k, "1111");  // wrong: the box answers 3
    });
    ChooseBox();
    QTRY_VERIFY_WITH_TIMEOUT(round == 2, 15000);
    QVERIFY(!toastFirst);
    QVERIFY(toastSecond);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 10000);
    QCOMPARE(shell::Logins(m_box).size(), 3);
}

void TestLogin::openGLCheck_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("passes");
    QTest::newRow("1.4.0 stops") << "1.4.0" << false;
    QTest::newRow("2.1 passes") << "2.1 Mesa" << true;
    QTest::newRow("no number stops") << "unknown" << false;
    QTest::newRow("empty stops") << "" << false;
}

void TestLogin::openGLCheck() {
    QFETCH(QString, version);
    QFETCH(bool, passes);
    qputenv("ORVANTA_OPENGL_VERSION", version.toUtf8());
    ModalActor<PinCodeKeyboard> pinActor([](PinCodeKeyboard* k) { k->reject(); });
    ChooseBox();
    if (passes) {
        QTRY_VERIFY_WITH_TIMEOUT(shell::Logins(m_box).size() == 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(pinActor.Acted(), 10000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(ToastShown("#345", Login()->Widget()), 10000);
        QTest::qWait(300);
        QCOMPARE(shell::Logins(m_box).size(), 0);
    }
    QVERIFY(shell::LogContains("Graphics card opengl version : "));
}

void TestLogin::successSavesBoxAndCarriesInfo() {
    // A cloud user is logged in: its id goes to the box and into the login info.
    DataCenter* data = m_manager->GetDataCenter();
    NamePwdInfo account;
    account.SetAccountId(QStringLiteral("T-100"));
    account.SetName(QStringLiteral("Teacher"));
    data->UpdateLoginAccount(account);
    data->UpdateCloudLoginStatus(1);

    LoginInfo captured;
    bool got = false;
    QObject scope;  // the login controller outlives this test: so must not the capture
    connect(Login(), &LoginWidgetController::loginSucceed, &scope, [&](LoginInfo& info) {
        captured = info;
        got = true;
    });
    ModalActor<PinCodeKeyboard> pinActor([](PinCodeKeyboard* k) { TypePin(k, kPin); });
    ChooseBox();
    QTRY_VERIFY_WITH_TIMEOUT(got, 15000);
    data->UpdateCloudLoginStatus(0);
    data->UpdateLoginAccount(NamePwdInfo());

    QVERIFY(!captured.GetSessionId().isEmpty());
    QVERIFY(m_box->Sessions().contains(captured.GetSessionId()));
    QCOMPARE(captured.GetStreamWidth(), 1280);
    QCOMPARE(captured.GetStreamHeight(), 720);
    QVERIFY(captured.GetPassword().isEmpty());  // the box did not ask to keep it
    QCOMPARE(captured.GetEduUserIdList(), QStringList{"T-100"});
    const QJsonObject sent = shell::Logins(m_box).last().value("data").toObject();
    QCOMPARE(sent.value("UserIdList").toArray().first().toString(), QString("T-100"));
    QCOMPARE(sent.value("StartNewLessonFlag").toBool(), false);

    QCOMPARE(m_manager->GetSettings()->GetAutoControlCastID(), m_box->GetOptions().hwid);
    QCOMPARE(m_manager->GetSQLManager()->GetConnectedBoxByHWID(m_box->GetOptions().hwid).GetHWId(),
             m_box->GetOptions().hwid);
    // The manager takes over: login window gone, main window branch run.
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 10000);
    QVERIFY(!Login());
    QVERIFY(shell::LogContains("[OVManager::OnLoginSucceed] control"));
    QVERIFY(!m_manager->GetDataCenter()->GetLoginInfo().IsOnlyCast());

    // Next time the box is in the recent group.
    m_manager->ResetToLogin();
    QStandardItemModel* model = Login()->SourceModel();
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() >= 3, 10000);
    QCOMPARE(model->item(0)->data(LoginRole::Data).toString(), QString("#1472"));
    QCOMPARE(model->item(1)->data(Qt::DisplayRole).toString(), m_box->GetOptions().hwid);
    QCOMPARE(model->item(2)->data(LoginRole::Data).toString(), QString("#1473"));
}

void TestLogin::castOnlyLoginSendsSavedPassword() {
    // Log in once for control to get a saved session, then cast only with it.
    ModalActor<PinCodeKeyboard> pinActor([](PinCodeKeyboard* k) { TypePin(k, kPin); });
    ChooseBox();
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);
    m_manager->ResetToLogin();
    m_box->ClearRequestLog();
    ChooseBox(true);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->CastController() != nullptr, 15000);
    QCOMPARE(shell::Logins(m_box).size(), 1);  // the saved session was enough
    const QJsonObject sent = shell::Logins(m_box).first().value("data").toObject();
    QCOMPARE(sent.value("ConnectType").toInt(), 1);
    QVERIFY(sent.value("UserIdList").toArray().isEmpty());
    QVERIFY(m_manager->GetDataCenter()->GetLoginInfo().IsOnlyCast());
    QVERIFY(shell::LogContains("[OVManager::OnLoginSucceed] cast only"));
    QTRY_VERIFY_WITH_TIMEOUT(m_box->LoggedApis().contains("CastControl"), 10000);
}

void TestLogin::noSecretInLogSettingsOrDatabase() {
    // A box that asks to keep its six-digit PIN; every line of this run also goes to the daily log.
    QTemporaryDir logDir;
    SetLogDirectory(logDir.path());
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        LogMessageHandler(type, context, message);
        shell::CaptureHandler(type, context, message);
    });
    const QString pin = QStringLiteral("918273");
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(53), kDiscoveryPort);
    o.name = QStringLiteral("Secret Room");
    o.pin = pin;
    o.pinLength = 6;
    o.savePassword = true;
    BoxSimulator box(o);
    QVERIFY(box.Start());
    QVERIFY(WaitForBox(o.hwid));
    Device device;
    for (const Device& d : DeviceFinder::ShareInstance()->GetDevices())
        if (d.GetHWId() == o.hwid) device = d;

    LoginInfo captured;
    bool got = false;
    QObject scope;  // the login controller outlives this test: so must not the capture
    connect(Login(), &LoginWidgetController::loginSucceed, &scope, [&](LoginInfo& info) {
        captured = info;
        got = true;
    });
    ModalActor<PinCodeKeyboard> pinActor([&](PinCodeKeyboard* k) { TypePin(k, pin); });
    static_cast<LoginWidget*>(Login()->Widget())->SelectForControl(device);
    QTRY_VERIFY_WITH_TIMEOUT(got, 15000);
    QCOMPARE(captured.GetPassword(), pin);  // kept: the box asked for it
    const QString session = captured.GetSessionId();
    QVERIFY(!session.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 10000);
    // The session secret of the PIN login, kept sealed like the rest.
    const QString secret = m_manager->GetSQLManager()->GetDeviceToken(o.hwid).GetSecret();
    QCOMPARE(secret.size(), 64);
    m_manager->GetSettings()->Save(QString());
    qInstallMessageHandler(shell::CaptureHandler);
    SetLogDirectory(QString());

    QStringList files{m_manager->GetSettings()->FilePath()};
    QDirIterator data(LocalSettings::DataRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (data.hasNext()) files << data.next();
    QDirIterator logs(logDir.path(), QDir::Files);
    while (logs.hasNext()) files << logs.next();
    bool sawLog = false;
    for (const QString& path : files) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        sawLog = sawLog || path.contains("OrvantaLog");
        QVERIFY2(!bytes.contains(pin.toUtf8()), qPrintable(path));
        QVERIFY2(!bytes.contains(session.toUtf8()), qPrintable(path));
        QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(path));
        QVERIFY2(!bytes.contains(QByteArray::fromHex(secret.toLatin1())), qPrintable(path));
    }
    QVERIFY(sawLog);
    m_manager->ResetToLogin();
}

// A login that the box refuses outright (a non-zero result, no error code) shows the box's text,
// cut to a readable length, and leaves no half-open connection.
void TestLogin::refusedLoginAnswerShowsItsText() {
    const QString text = QStringLiteral("box busy ") + QString(100000, QLatin1Char('z'));
    m_box->RefuseRequest(QStringLiteral("Login"), 503, text);
    ChooseBox();
    QTRY_VERIFY_WITH_TIMEOUT(ToastShown("box busy zzz", Login()->Widget()), 10000);
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* toast = qobject_cast<KRToast*>(w)) QVERIFY(toast->Text().size() <= CommonTool::kMaxShownTextLength);
    }
    QVERIFY(shell::LogContains("Login refused, result: 503"));
    QCOMPARE(shell::Logins(m_box).size(), 1);
    QVERIFY(Login());
    QVERIFY(!m_manager->HomeController());
    QTRY_VERIFY_WITH_TIMEOUT(!ConnectManager::ShareInstance()->IsConnected(), 10000);
}

// The login answer of a box names another box, then the connection drops: the relogin goes back to
// the box that was logged in to, and the session id is saved under that box's hardware id. The
// other box hears nothing, least of all the session id or the kept PIN.
void TestLogin::reloginStaysWithTheBoxLoggedInTo() {
    const BoxSimulator::Options ao = PinBox(70, QStringLiteral("Chosen Room"));
    BoxSimulator chosen(ao);
    BoxSimulator::Options bo = shell::BoxOptions(testnet::Address(71), kDiscoveryPort);
    bo.announcePort = 0;  // only the answer names it
    BoxSimulator other(bo);
    QVERIFY(chosen.Start());
    QVERIFY(other.Start());
    QVERIFY(chosen.NameInLoginAnswer(bo.address, bo.hwid));
    QVERIFY(WaitForBox(ao.hwid));
    LogInWithPin(Found(ao.hwid));
    const QString session = m_manager->GetDataCenter()->GetLoginInfo().GetSessionId();
    QVERIFY(!session.isEmpty());

    chosen.ClearRequestLog();
    chosen.CloseConnections();
    QTRY_VERIFY_WITH_TIMEOUT(shell::Logins(&chosen).size() + shell::Logins(&other).size() >= 1, 20000);
    for (const QJsonObject& login : shell::Logins(&other)) {
        const QJsonObject sent = login.value("data").toObject();
        QCOMPARE(sent.value("SessionId").toString(), QString());
        QCOMPARE(sent.value("Password").toString(), QString());
    }
    QVERIFY(other.RequestLog().isEmpty());
    QCOMPARE(shell::Logins(&chosen).size(), 1);
    // The session id goes only with our proof, once the box has proved itself.
    QCOMPARE(shell::Logins(&chosen).first().value("data").toObject().value("SessionId").toString(), QString());
    QCOMPARE(LoginProofs(&chosen).size(), 1);
    QCOMPARE(LoginProofs(&chosen).first().value("data").toObject().value("SessionId").toString(), QString("***"));
    QCOMPARE(m_manager->GetDataCenter()->GetDevice().GetIpv4(), ao.address);

    SQLManager* sql = m_manager->GetSQLManager();
    QVERIFY(sql->GetDeviceToken(bo.hwid).GetToken().isEmpty());
    QCOMPARE(sql->GetDeviceToken(ao.hwid).GetToken(), session);
    QCOMPARE(sql->GetDeviceToken(ao.hwid).GetAddress(), ao.address);
    m_manager->ResetToLogin();
}

// A box that answers for a paired hardware id without proving itself: an impostor at another
// address (it never had the secret), the real box's address answering at once without any proof,
// and a false proof. It gets no saved secret, the program does not stay logged in to it and the
// login window says why; the saved pairing stays. Pairing again is the teacher's choice, by PIN.
void TestLogin::pairedBoxThatCannotProveItself_data() {
    QTest::addColumn<int>("fault");  // 0 elsewhere, 1 at the address without proof, 2 a false proof
    QTest::addColumn<bool>("pairAgain");
    QTest::newRow("another box elsewhere, cancelled") << 0 << false;
    QTest::newRow("another box elsewhere, paired again") << 0 << true;
    QTest::newRow("in at once without a proof") << 1 << false;
    QTest::newRow("a false proof") << 2 << false;
}

void TestLogin::pairedBoxThatCannotProveItself() {
    QFETCH(int, fault);
    QFETCH(bool, pairAgain);
    QTemporaryDir folder;
    BoxSimulator::Options ro = PinBox(72, QStringLiteral("Real Room"));
    ro.sandbox = folder.path();
    m_manager->GetSQLManager()->RemoveDeviceToken(ro.hwid);  // a box never seen before
    auto real = std::make_unique<BoxSimulator>(ro);
    QVERIFY(real->Start());
    QTRY_VERIFY_WITH_TIMEOUT(!Found(ro.hwid, ro.address).GetHWId().isEmpty(), 15000);
    LogInWithPin(Found(ro.hwid, ro.address));
    const TokenMap saved = m_manager->GetSQLManager()->GetDeviceToken(ro.hwid);
    QVERIFY(!saved.GetSecret().isEmpty());
    m_manager->ResetToLogin();

    std::unique_ptr<BoxSimulator> impostor;
    BoxSimulator* target = real.get();
    if (fault == 0) {
        real->Stop();
        QTRY_VERIFY_WITH_TIMEOUT(Gone(ro.hwid), 15000);
        BoxSimulator::Options io = PinBox(73, QStringLiteral("Real Room"));
        io.hwid = ro.hwid;
        impostor = std::make_unique<BoxSimulator>(io);
        QVERIFY(impostor->Start());
        target = impostor.get();
    } else {
        real->SetAnswerWithoutProof(fault == 1);
        real->Pairings().SetFalseProofs(fault == 2);
    }
    target->ClearRequestLog();
    QTRY_VERIFY_WITH_TIMEOUT(!Found(ro.hwid, target->GetOptions().address).GetHWId().isEmpty(), 15000);
    QString told;
    ModalActor<KRMessageBox> promptActor([&](KRMessageBox* b) {
        told = b->objectName();
        if (pairAgain) b->accept();
        else b->reject();
    });
    ModalActor<PinCodeKeyboard> pinActor([](PinCodeKeyboard* k) { TypePin(k, kPin); });
    static_cast<LoginWidget*>(Login()->Widget())->SelectForControl(Found(ro.hwid, target->GetOptions().address));
    QTRY_VERIFY_WITH_TIMEOUT(promptActor.Acted(), 15000);
    QCOMPARE(told, QString("pairAgainPrompt"));
    // Only the hardware id and our challenge went; no session, no PIN, no proof of ours.
    const QJsonObject sent = shell::Logins(target).first().value("data").toObject();
    QCOMPARE(sent.value("SessionId").toString(), QString());
    QCOMPARE(sent.value("Password").toString(), QString());
    QCOMPARE(sent.value("Station").toString(), saved.GetStation());
    QVERIFY(LoginProofs(target).isEmpty());
    if (!pairAgain) {
        QTRY_VERIFY_WITH_TIMEOUT(!ConnectManager::ShareInstance()->IsConnected(), 10000);
        QVERIFY(!m_manager->HomeController());
        QVERIFY(!pinActor.Acted());
        QCOMPARE(target->LoggedApis(), QStringList{"Login"});
        const TokenMap after = m_manager->GetSQLManager()->GetDeviceToken(ro.hwid);
        QCOMPARE(after.GetSecret(), saved.GetSecret());
        QCOMPARE(after.GetToken(), saved.GetToken());
        return;
    }
    // The teacher chose to pair again: the PIN, in the exchange, and a new pairing replaces the old.
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);
    QVERIFY(pinActor.Acted());
    for (const QJsonObject& login : shell::Logins(target)) {
        QCOMPARE(login.value("data").toObject().value("SessionId").toString(), QString());
        QCOMPARE(login.value("data").toObject().value("Password").toString(), QString());
    }
    const TokenMap after = m_manager->GetSQLManager()->GetDeviceToken(ro.hwid);
    QVERIFY(!after.GetSecret().isEmpty());
    QVERIFY(after.GetSecret() != saved.GetSecret());
    QCOMPARE(after.GetAddress(), target->GetOptions().address);
    m_manager->ResetToLogin();
}

// The same box at a new address (its folder, its pairing): it proves itself there and the saved
// session goes, sealed, with no PIN.
void TestLogin::boxAtNewAddressProvesItself() {
    QTemporaryDir folder;
    BoxSimulator::Options oo = PinBox(74, QStringLiteral("Moving Room"));
    oo.sandbox = folder.path();
    auto box = std::make_unique<BoxSimulator>(oo);
    QVERIFY(box->Start());
    QTRY_VERIFY_WITH_TIMEOUT(!Found(oo.hwid, oo.address).GetHWId().isEmpty(), 15000);
    LogInWithPin(Found(oo.hwid, oo.address));
    const QString session = m_manager->GetDataCenter()->GetLoginInfo().GetSessionId();
    m_manager->ResetToLogin();
    box.reset();

    BoxSimulator::Options no = oo;
    no.address = testnet::Address(75);
    box = std::make_unique<BoxSimulator>(no);
    QVERIFY(box->Start());
    QTRY_VERIFY_WITH_TIMEOUT(!Found(oo.hwid, no.address).GetHWId().isEmpty(), 15000);
    static_cast<LoginWidget*>(Login()->Widget())->SelectForControl(Found(oo.hwid, no.address));
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);
    QCOMPARE(shell::Logins(box.get()).size(), 1);
    QCOMPARE(shell::Logins(box.get()).first().value("data").toObject().value("SessionId").toString(), QString());
    QCOMPARE(LoginProofs(box.get()).size(), 1);
    QCOMPARE(LoginProofs(box.get()).first().value("data").toObject().value("SessionId").toString(), QString("***"));
    QCOMPARE(m_manager->GetDataCenter()->GetLoginInfo().GetSessionId(), session);
    QVERIFY(ConnectManager::ShareInstance()->IsProven());
    QCOMPARE(m_manager->GetSQLManager()->GetDeviceToken(oo.hwid).GetAddress(), no.address);
    m_manager->ResetToLogin();
}

// A relay at the box's saved address forwards every byte to the box: through the PIN login, a
// later login with the saved session and PIN, and a request that carries a password, it reads
// neither the PIN, the session id, the pairing secret nor the password; a request of its own on
// the connection is refused by the box.
void TestLogin::relayAtSavedAddressReadsNothing() {
    const QString pin = QStringLiteral("918273");
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(76), kDiscoveryPort);
    o.name = QStringLiteral("Relayed Room");
    o.pin = pin;
    o.pinLength = 6;
    o.savePassword = true;
    o.announcePort = 0;  // only the relay's address is known
    BoxSimulator box(o);
    QVERIFY(box.Start());
    const QString relayAddress = testnet::Address(77);
    shell::ForwardingRelay relay(relayAddress, o.controlPort, o.address, o.controlPort);
    QVERIFY(relay.Start());
    Device device;
    device.SetHWId(o.hwid);
    device.SetFriendName(o.name);
    device.SetIpv4(relayAddress);
    device.SetControlPort(o.controlPort);

    ModalActor<PinCodeKeyboard> pinActor([&](PinCodeKeyboard* k) { TypePin(k, pin); });
    static_cast<LoginWidget*>(Login()->Widget())->SelectForControl(device);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);
    QVERIFY(pinActor.Acted());
    const QByteArray pairing = relay.Seen();
    const QString session = m_manager->GetDataCenter()->GetLoginInfo().GetSessionId();
    const TokenMap saved = m_manager->GetSQLManager()->GetDeviceToken(o.hwid);
    QCOMPARE(saved.GetSecret().size(), 64);
    m_manager->ResetToLogin();

    // Again through the relay, with what was saved: the box proves itself through it.
    m_manager->GetSettings()->SetAutoControlCastID(QString());
    static_cast<LoginWidget*>(Login()->Widget())->SelectForCast(device);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->CastController() != nullptr, 15000);
    QVERIFY(ConnectManager::ShareInstance()->IsProven());
    QCOMPARE(box.LoggedApis().count("LoginProof"), 1);
    // A request of the program's with a password in it.
    const QString adminPassword = QStringLiteral("admin-secret-5521");
    CheckAdminPasswordManager check;
    check.SetPassword(adminPassword);
    check.LoadData();
    QTRY_VERIFY_WITH_TIMEOUT(box.LoggedApis().contains("CheckAdminPassword"), 10000);

    const QByteArray seen = relay.Seen();
    for (const QByteArray& secret : {pin.toUtf8(), session.toUtf8(), saved.GetSecret().toLatin1(),
                                     QByteArray::fromHex(saved.GetSecret().toLatin1()), adminPassword.toUtf8()}) {
        QVERIFY2(!seen.contains(secret), secret.constData());
    }
    QVERIFY(!pairing.contains("SessionSecret"));
    QVERIFY(!pairing.contains("\"Station\""));

    // The relay's own request on the proven connection: refused, nothing read.
    box.ClearRequestLog();
    QVERIFY(relay.Inject(ControlFraming::Encode(
        {{"type", "request"}, {"seq", 999999}, {"api", "GetCastPolicy"}, {"data", QJsonObject()}})));
    QTRY_VERIFY_WITH_TIMEOUT(relay.FromBoxSinceInject().contains("999999"), 10000);
    QVERIFY(relay.FromBoxSinceInject().contains("\"result\":400"));
    m_manager->ResetToLogin();
}

// The box restarted with its folder keeps this computer's pairing: the next login proves itself,
// with no PIN.
void TestLogin::restartedBoxKeepsItsPairing() {
    QTemporaryDir folder;
    BoxSimulator::Options o = PinBox(78, QStringLiteral("Restarted Room"));
    o.sandbox = folder.path();
    auto box = std::make_unique<BoxSimulator>(o);
    QVERIFY(box->Start());
    QVERIFY(WaitForBox(o.hwid));
    LogInWithPin(Found(o.hwid));
    m_manager->ResetToLogin();

    QVERIFY(shell::RestartBox(box));
    QCOMPARE(box->Pairings().Count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!Found(o.hwid).GetHWId().isEmpty(), 15000);
    static_cast<LoginWidget*>(Login()->Widget())->SelectForControl(Found(o.hwid));
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);
    QCOMPARE(shell::Logins(box.get()).size(), 1);
    QCOMPARE(LoginProofs(box.get()).size(), 1);
    QVERIFY(ConnectManager::ShareInstance()->IsProven());
    // The kept file holds no secret in clear.
    QDirIterator kept(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const TokenMap saved = m_manager->GetSQLManager()->GetDeviceToken(o.hwid);
    while (kept.hasNext()) {
        QFile f(kept.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY2(!bytes.contains(saved.GetSecret().toLatin1()), qPrintable(f.fileName()));
        QVERIFY2(!bytes.contains(kPin.toUtf8()) || f.fileName().endsWith("box.key"), qPrintable(f.fileName()));
    }
    m_manager->ResetToLogin();
    box.reset();
}

// A row saved by an earlier version (a session and PIN, no pairing): the box is asked for its PIN
// and paired before anything saved is sent.
void TestLogin::oldRowWithoutPairingAsksThePinFirst() {
    TokenMap old;
    old.SetHWId(m_box->GetOptions().hwid);
    old.SetToken(QStringLiteral("old-session-4711"));
    old.SetPassword(kPin);
    old.SetAddress(m_box->GetOptions().address);
    QVERIFY(m_manager->GetSQLManager()->SaveDeviceToken(old));
    ModalActor<PinCodeKeyboard> pinActor([](PinCodeKeyboard* k) { TypePin(k, kPin); });
    ChooseBox(true);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->CastController() != nullptr, 15000);
    QVERIFY(pinActor.Acted());
    const QList<QJsonObject> logins = shell::Logins(m_box);
    QCOMPARE(logins.size(), 2);  // the question, then the PIN typed
    for (const QJsonObject& login : logins) {
        QCOMPARE(login.value("data").toObject().value("SessionId").toString(), QString());
        QCOMPARE(login.value("data").toObject().value("Password").toString(), QString());
    }
    QVERIFY(logins.last().value("data").toObject().contains("SealedPin"));
    QVERIFY(!m_manager->GetSQLManager()->GetDeviceToken(m_box->GetOptions().hwid).GetSecret().isEmpty());
    QVERIFY(ConnectManager::ShareInstance()->IsProven());
    m_manager->ResetToLogin();
}

// A box that offers no pairing (its PIN question carries no key) keeps the plain login: the PIN
// typed goes as typed, the connection is not proven and nothing is kept to be sent to it later.
void TestLogin::boxWithoutPairingKeepsThePlainLogin() {
    m_box->SetOffersNoPairing(true);
    const auto pairing = qScopeGuard([this] { m_box->SetOffersNoPairing(false); });
    ModalActor<PinCodeKeyboard> pinActor([](PinCodeKeyboard* k) { TypePin(k, kPin); });
    ChooseBox();
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->HomeController() != nullptr, 15000);
    QVERIFY(pinActor.Acted());
    QCOMPARE(shell::Logins(m_box).size(), 2);
    QCOMPARE(shell::Logins(m_box).last().value("data").toObject().value("Password").toString(), QString("***"));
    QVERIFY(!ConnectManager::ShareInstance()->IsProven());
    const TokenMap saved = m_manager->GetSQLManager()->GetDeviceToken(m_box->GetOptions().hwid);
    QVERIFY(saved.GetSecret().isEmpty());
    QVERIFY(saved.GetToken().isEmpty());
    m_manager->ResetToLogin();
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
