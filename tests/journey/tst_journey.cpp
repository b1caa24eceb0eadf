// A teacher's day, end to end: the simulated box, its cloud and a network camera run as programs
// of their own, the program's windows run here, and every step is clicked and typed as a teacher
// would. Each step checks what the box received and what the window shows; the day fails at once
// when a simulator ends.
#include <QtTest>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSet>
#include <QTemporaryDir>

#include "BottomMenuWidget.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "DeviceListWidget.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "KRToast.h"
#include "LoginRoles.h"
#include "LoginWidget.h"
#include "LoginWidgetController.h"
#include "LogoutDlg.h"
#include "MoreSelectWidget.h"
#include "OVManager.h"
#include "PinCodeKeyboard.h"
#include "PlayerWidget.h"
#include "RtspTestServer.h"
#include "SettingsMenu.h"
#include "SettingsMenuController.h"
#include "ShellFixture.h"
#include "SimProcess.h"
#include "TestNet.h"
#include "UiDriver.h"
#include "YUVRenderWidget.h"

namespace {

// Generous: the day runs on a busy machine.
constexpr int kWaitMs = 30000;
constexpr int kLongWaitMs = 60000;

const QString kBoxName = QStringLiteral("Room 101");
const QString kBoxId = QStringLiteral("HW-JOURNEY");
const QString kPin = QStringLiteral("1234");
const QString kTeacher = QStringLiteral("teacher");
const QString kCameraUser = QStringLiteral("teacher");

QString Secret() {
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

// Texts of the toasts shown since the last Clear().
class ToastRecorder : public QObject {
public:
    ToastRecorder() { qApp->installEventFilter(this); }
    ~ToastRecorder() override { qApp->removeEventFilter(this); }
    void Clear() {
        texts.clear();
        m_seen.clear();
    }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* toast = qobject_cast<KRToast*>(watched);
            if (toast && !m_seen.contains(toast)) {
                m_seen.insert(toast);
                texts << toast->Text();
            }
        }
        return false;
    }

private:
    QSet<QObject*> m_seen;
};

}  // namespace

// Waits for cond; fails at once when a simulator has ended meanwhile.
#define DAY_WAIT(cond, ms)                                                                    \
    do {                                                                                      \
        QTRY_VERIFY_WITH_TIMEOUT((cond) || !SimulatorsAlive(), ms);                           \
        QVERIFY2(SimulatorsAlive(), qPrintable(DeathReports()));                              \
    } while (false)

class TestJourney : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void boxListAndPin();
    void livePicture();
    void settingsEveryPage();
    void settingsRenameKept();
    void screenshotSaved();
    void shareToGroups();
    void annotate();
    void leaveTheBox();
    void closing();

private:
    bool SimulatorsAlive() const { return m_box && m_box->Alive() && m_cloud && m_cloud->Alive(); }
    QString DeathReports() const {
        QStringList out;
        for (const SimProcess* p : {m_box, m_cloud})
            if (p && !p->Alive()) out << p->DeathReport();
        return out.join('\n');
    }
    HomeWidget* Home() const {
        HomeWidgetController* home = m_manager->HomeController();
        return home ? home->GetHomeWidget() : nullptr;
    }
    QPushButton* MenuButton(const char* name) const {
        return Home() ? Home()->BottomMenu()->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
    }
    YUVRenderWidget* LiveRender() const {
        auto* player = Home() ? Home()->findChild<PlayerWidget*>(QStringLiteral("PlayerWidget")) : nullptr;
        return player ? player->GetRenderWidget() : nullptr;
    }
    void ExpectLivePicture();
    // Opens the More popup and clicks its entry named name.
    void ChooseMore(const char* name);

    OVManager* m_manager = nullptr;
    QTemporaryDir m_dir;
    RtspTestServer m_camera;
    SimProcess* m_box = nullptr;
    SimProcess* m_cloud = nullptr;
    QString m_boxAddress;
    QString m_teacherPassword;
    int m_mark = 0;  // the box's request log before the running step
    ToastRecorder m_toasts;
};

void TestJourney::initTestCase() {
    QVERIFY(m_dir.isValid());
    const quint16 discoveryPort = testnet::Port(1);
    const quint16 cloudPort = testnet::Port(2);
    shell::PrepareEnvironment(QStringLiteral("tst_journey"), discoveryPort);

    // The passwords of this run, handed to the simulators through their environment only.
    m_teacherPassword = Secret();
    const QString cameraPassword = Secret();
    QProcessEnvironment env;
    env.insert(QStringLiteral("ORVANTA_CLOUD_PASSWORD"), Secret());
    env.insert(QStringLiteral("ORVANTA_TEACHER_PASSWORD"), m_teacherPassword);
    env.insert(QStringLiteral("ORVANTA_CAMERA_PASSWORD"), cameraPassword);

    QVERIFY(m_camera.Start({{QStringLiteral("cam1"), kCameraUser, cameraPassword, 1280, 720},
                            {QStringLiteral("cam1_SUB"), kCameraUser, cameraPassword, 640, 360}}));

    QString error;
    const QString cloudRoot = QStringLiteral("http://%1:%2").arg(testnet::Loopback()).arg(cloudPort);
    m_cloud = new SimProcess(QStringLiteral(CLOUD_SIMULATOR_PROGRAM), m_dir.path(), this);
    QVERIFY2(m_cloud->Start({"--address", testnet::Loopback(), "--port", QString::number(cloudPort), "--sandbox",
                             m_dir.filePath("cloud"), "--account", "room101", "--teacher", kTeacher},
                            env, QStringLiteral("port %1").arg(cloudPort), &error),
             qPrintable(error));

    m_boxAddress = testnet::Address(2);
    QDir(m_dir.path()).mkpath(QStringLiteral("box"));
    m_box = new SimProcess(QStringLiteral(BOX_SIMULATOR_PROGRAM), m_dir.path(), this);
    QVERIFY2(m_box->Start({"--address", m_boxAddress, "--name", kBoxName, "--pin", kPin, "--hwid", kBoxId,
                           "--announce", QStringLiteral("%1:%2").arg(testnet::Loopback()).arg(discoveryPort),
                           "--sandbox", m_dir.filePath("box"), "--cloud", cloudRoot + "/api", "--cloud-account",
                           "room101", "--camera", m_camera.Url("cam1"), "--camera-account", kCameraUser},
                          env, QString(), &error),
             qPrintable(error));

    m_manager = OVManager::ShareInstance();
    LocalSettings* settings = m_manager->GetSettings();
    settings->SetCloudServerUrl(cloudRoot + "/api");
    settings->SetModeTallimerCloudFront(cloudRoot + "/pages/front");
    settings->SetModeLessonStatisticsUrl(cloudRoot + "/pages/statistics");
    settings->SetModePersonalCenterUrl(cloudRoot + "/pages/personal");
    // Pictures and downloads of this run stay in its own folder.
    settings->SetScreenshotDirectory(m_dir.filePath(QStringLiteral("pictures")));
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    DAY_WAIT(m_manager->LoginController() && m_manager->LoginController()->Widget()->isVisible(), kWaitMs);
}

void TestJourney::init() {
    QVERIFY2(SimulatorsAlive(), qPrintable(DeathReports()));
    m_mark = m_box->LogSize();
    m_toasts.Clear();
}

void TestJourney::cleanup() {
    QVERIFY2(SimulatorsAlive(), qPrintable(DeathReports()));
}

void TestJourney::cleanupTestCase() {
    if (m_box) m_box->Stop();
    if (m_cloud) m_cloud->Stop();
    m_camera.Stop();
}

void TestJourney::ExpectLivePicture() {
    YUVRenderWidget* render = LiveRender();
    QVERIFY(render);
    const int shown = render->FramesShown();
    DAY_WAIT(LiveRender() && LiveRender()->FramesShown() > shown + 5, kWaitMs);
    if (qEnvironmentVariableIsSet("JOURNEY_DUMP")) LiveRender()->CurrentImage().save("/tmp/journey-live.png");
    DAY_WAIT(ui::HasContent(LiveRender()->CurrentImage()), kWaitMs);
}

void TestJourney::ChooseMore(const char* name) {
    ui::Click(MenuButton("more-btn"));
    DAY_WAIT(ui::Visible<QPushButton>(QLatin1String(name)), kWaitMs);
    ui::Click(ui::Visible<QPushButton>(QLatin1String(name)));
}

// The box shows up in the list; a click on its card asks for the PIN, which is typed on the keypad.
void TestJourney::boxListAndPin() {
    auto* login = static_cast<LoginWidget*>(m_manager->LoginController()->Widget());
    QListView* list = login->DeviceList()->ListView();
    QModelIndex card;
    auto findCard = [&] {
        QAbstractItemModel* model = list->model();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data(LoginRole::Data).value<Device>().GetHWId() == kBoxId) {
                card = index;
                return true;
            }
        }
        return false;
    };
    DAY_WAIT(findCard(), kLongWaitMs);
    QCOMPARE(card.data(LoginRole::Data).value<Device>().GetFriendName(), kBoxName);

    ui::WhenShown<PinCodeKeyboard> pin([](PinCodeKeyboard* keypad) { ui::Type(keypad, kPin); });
    list->scrollTo(card);
    ui::ClickLater(list->viewport(), list->visualRect(card).center());
    DAY_WAIT(m_manager->HomeController() && Home()->isVisible(), kLongWaitMs);
    QVERIFY(pin.Acted());
    const QList<QJsonObject> logins = m_box->Requests(QStringLiteral("Login"), m_mark);
    QVERIFY(logins.size() >= 2);  // asked for the PIN, then given it
    QVERIFY(m_manager->GetDataCenter()->GetLoginInfo().IsLoggedIn());
}

void TestJourney::livePicture() {
    DAY_WAIT(!m_box->Requests(QStringLiteral("RemoteRequestFullFrame")).isEmpty(), kWaitMs);
    ExpectLivePicture();
}

// Every page of the settings window opens; the live picture comes back after the window closes.
void TestJourney::settingsEveryPage() {
    ChooseMore("setting-btn");
    DAY_WAIT(m_manager->SettingsController() && m_manager->SettingsController()->Menu() &&
                 m_manager->SettingsController()->Menu()->isVisible(),
             kWaitMs);
    SettingsMenu* menu = m_manager->SettingsController()->Menu();
    const QList<QPushButton*> buttons = menu->Buttons();
    QVERIFY(buttons.size() > 5);
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = menu->Buttons().at(i);
        ui::Click(button);
        DAY_WAIT(menu->CheckedPosition() == i && menu->ShownPage() && menu->ShownPage()->isVisible(), kWaitMs);
    }
    menu->close();
    DAY_WAIT(!m_manager->SettingsController(), kWaitMs);
    ExpectLivePicture();
}

void TestJourney::settingsRenameKept() {
    QSKIP("later");
}

void TestJourney::screenshotSaved() {
    const QString folder = m_manager->GetSettings()->GetDirectiory(LocalSettings::ScreenshotDirectoryKind);
    const QStringList before = QDir(folder).entryList(QDir::Files);
    ui::Click(MenuButton("capture-btn"));
    DAY_WAIT(!m_box->Requests(QStringLiteral("RemoteSnapshot"), m_mark).isEmpty(), kWaitMs);
    auto saved = [&] {
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
            if (!before.contains(f.fileName()) && f.size() > 0 && !QImage(f.filePath()).isNull()) return true;
        return false;
    };
    DAY_WAIT(saved(), kWaitMs);
    // The teacher is told, in words.
    DAY_WAIT(!m_toasts.texts.isEmpty(), kWaitMs);
    for (const QString& text : m_toasts.texts) QVERIFY2(!text.trimmed().isEmpty(), "an empty toast");
}

void TestJourney::shareToGroups() {
    ui::Click(MenuButton("share-btn"));
    DAY_WAIT(!m_box->Requests(QStringLiteral("ShareControl"), m_mark).isEmpty(), kWaitMs);
    QCOMPARE(m_box->Requests(QStringLiteral("ShareControl"), m_mark).first().value("Start").toBool(), true);
    DAY_WAIT(MenuButton("share-btn")->isChecked(), kWaitMs);
    ui::Click(MenuButton("share-btn"));
    DAY_WAIT(m_box->Requests(QStringLiteral("ShareControl"), m_mark).size() == 2, kWaitMs);
    QCOMPARE(m_box->Requests(QStringLiteral("ShareControl"), m_mark).last().value("Start").toBool(), false);
    DAY_WAIT(!MenuButton("share-btn")->isChecked(), kWaitMs);
}

void TestJourney::annotate() {
    ui::Click(MenuButton("annotation-btn"));
    DAY_WAIT(!m_box->Requests(QStringLiteral("AnnotationControl"), m_mark).isEmpty(), kWaitMs);
    const QJsonObject start = m_box->Requests(QStringLiteral("AnnotationControl"), m_mark).first();
    QCOMPARE(start.value("Start").toBool(), true);
    QCOMPARE(start.value("BoardType").toInt(), 1);
    DAY_WAIT(MenuButton("annotation-btn")->isChecked(), kWaitMs);
    ui::Click(MenuButton("annotation-btn"));
    DAY_WAIT(m_box->Requests(QStringLiteral("AnnotationControl"), m_mark).size() == 2, kWaitMs);
    QCOMPARE(m_box->Requests(QStringLiteral("AnnotationControl"), m_mark).last().value("Start").toBool(), false);
}

// Closing the main window asks what to do; Log out ends the session and the box list returns.
void TestJourney::leaveTheBox() {
    ui::WhenShown<LogoutDlg> answer([](LogoutDlg* dialog) { ui::Click(dialog->LogoutButton()); });
    QTimer::singleShot(0, Home(), [this] { Home()->close(); });
    DAY_WAIT(m_manager->LoginController() && m_manager->LoginController()->Widget()->isVisible(), kWaitMs);
    QVERIFY(answer.Acted());
    const QList<QJsonObject> logouts = m_box->Requests(QStringLiteral("Logout"), m_mark);
    QCOMPARE(logouts.size(), 1);
    DAY_WAIT(!ConnectManager::ShareInstance()->IsConnected(), kWaitMs);
    QVERIFY(!m_manager->HomeController());
}

// Closing the box list ends the program.
void TestJourney::closing() {
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QWidget* login = m_manager->LoginController()->Widget();
    login->close();
    DAY_WAIT(!login->isVisible() || quitting.count() > 0, kWaitMs);
}

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
