// A teacher's day, end to end: the simulated box, its cloud and a network camera run as programs
// of their own, the program's windows run here, and every step is clicked and typed as a teacher
// would. Each step checks what the box received and what the window shows; the day fails at once
// when a simulator ends.
#include <QtTest>

#include <signal.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSet>
#include <QTemporaryDir>

#include "BookMarkEditWidget.h"
#include "BottomMenuWidget.h"
#include "CameraPosWidget.h"
#include "CameraSettingsWidget.h"
#include "CloudDirSelectWidget.h"
#include "CloudStorageModel.h"
#include "HDMIUSBWidget.h"
#include "CampusLiveWidgetController.h"
#include "OperateWidget.h"
#include "PlayerWidgetCallback.h"
#include "WebBaseWidget.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "DeviceListWidget.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "HistogramButton.h"
#include "HistogramWidget.h"
#include "KRLocalization.h"
#include "KRToast.h"
#include "LoginRoles.h"
#include "LoginWidget.h"
#include "LoginWidgetController.h"
#include "LogoutDlg.h"
#include "MoreSelectWidget.h"
#include "OLCRFinishClassWidget.h"
#include "OVManager.h"
#include "KRFormItem.h"
#include "KRInput.h"
#include "KRMessageBox.h"
#include "PageScrim.h"
#include "PersonalSettingsWidget.h"
#include "PinCodeKeyboard.h"
#include "QuestionHistogramWidget.h"
#include "QuestionWriteWidget.h"
#include "PlayerWidget.h"
#include "RtspTestServer.h"
#include "SettingsMenu.h"
#include "SettingsMenuController.h"
#include "ShellFixture.h"
#include "SourceBaseListView.h"
#include "SourceBookMarkWidget.h"
#include "SimProcess.h"
#include "TestNet.h"
#include "UiDriver.h"
#include "YUVRenderWidget.h"

namespace {

// Generous: the day runs on a busy machine.
constexpr int kWaitMs = 30000;
constexpr int kLongWaitMs = 60000;
// Lines of each simulator's request log printed when a step fails.
constexpr int kLogLinesShown = 12;

const QString kBoxName = QStringLiteral("Room 101");
const QString kBoxId = QStringLiteral("HW-JOURNEY");
const QString kPin = QStringLiteral("1234");
const QString kTeacher = QStringLiteral("teacher");
// A picture of the simulated cloud's demo files.
const QString kPicture = QStringLiteral("Blackboard.png");
const QString kCameraUser = QStringLiteral("teacher");
constexpr int kCameraSurface = 6;
constexpr int kTextLocalCourses = 1423;
constexpr int kTextCloseWhiteboard = 90541;
constexpr int kTextInClass = 926;
constexpr int kTextStartClass = 872;
constexpr int kTextLessonLost = 90610;
constexpr int kTextPairAgain = 91772;
constexpr int kTextLeaveQuestion = 90002;
constexpr int kTextLeaveQuestionInLesson = 90006;
constexpr int kSingleChoice = 1;
constexpr int kRandomPick = 5;
constexpr int kOperationStop = 1;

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
    void livePictureRecovers();
    void bookmark();
    void settingsEveryPage();
    void settingsRenameKept();
    void classAsCloudTeacher();
    void choiceQuestion();
    void randomPick();
    void writeBoard();
    void cloudSpace();
    void endOfClass();
    void classAsVisitor();
    void standByInClass();
    void boxRestartInClass();
    void boxResetInClass();
    void cameraWindow();
    void hdmiPreview();
    void screenshotSaved();
    void shareToGroups();
    void annotate();
    void whiteboard();
    void webWindow();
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
    // Chooses an activity from the bottom menu's activity popup.
    void ChooseActivity(const char* name);
    // Signs in to the cloud in the class login window, as the teacher or as a visitor.
    void SignInToClass(bool visitor);
    // Chooses the box in the list and types the PIN when it is asked for.
    void LogIn();
    void EndClass();
    // Begins a visitor class and enters it from the sign-in screen.
    void BeginVisitorClass();
    // Closes the main window and answers the logout question with button.
    void CloseHome(QPushButton* (LogoutDlg::*button)() const);
    QString ClassButtonText() const { return MenuButton("olcr-begin-btn") ? MenuButton("olcr-begin-btn")->text() : QString(); }
    // Opens the settings window and clicks down its menu to the page of type T (null when none).
    template <typename T>
    T* OpenSettingsPage() {
        ChooseMore("setting-btn");
        const bool shown = QTest::qWaitFor(
            [this] {
                return !SimulatorsAlive() || (m_manager->SettingsController() && m_manager->SettingsController()->Menu() &&
                                              m_manager->SettingsController()->Menu()->isVisible());
            },
            kWaitMs);
        if (!shown || !SimulatorsAlive()) return nullptr;
        SettingsMenu* menu = m_manager->SettingsController()->Menu();
        for (QPushButton* button : menu->Buttons()) {
            ui::Click(button);
            if (!QTest::qWaitFor([menu] { return menu->ShownPage() && menu->ShownPage()->isVisible(); }, kWaitMs))
                return nullptr;
            if (auto* page = qobject_cast<T*>(menu->ShownPage())) return page;
        }
        return nullptr;
    }
    // Opens the More popup and clicks its entry named name.
    void ChooseMore(const char* name);

    OVManager* m_manager = nullptr;
    QTemporaryDir m_dir;
    RtspTestServer m_camera;
    SimProcess* m_box = nullptr;
    SimProcess* m_cloud = nullptr;
    QString m_boxAddress;
    QString m_teacherPassword;
    QString m_cardName;  // the box's name on its card at the last login
    int m_mark = 0;  // the box's request log before the running step
    QString m_leaveQuestion;  // what the last question on closing the main window said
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
    // The box lets the program keep the PIN. The header that the program reads right after the
    // account's synchronisation is always still empty of the teacher, as on a slow box.
    QVERIFY2(m_box->Start({"--address", m_boxAddress, "--name", kBoxName, "--pin", kPin, "--save-password", "--hwid", kBoxId,
                           "--teacher-after-header",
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
    // A step that broke may have left the box: the next one starts at the box again.
    const QByteArray step = QTest::currentTestFunction();
    if (step != "boxListAndPin" && step != "closing" && !m_manager->HomeController()) LogIn();
    if (QTest::currentTestFailed()) return;
    m_mark = m_box->LogSize();
    m_toasts.Clear();
}

void TestJourney::cleanup() {
    if (QTest::currentTestFailed()) {
        // What the teacher saw when the step broke (JOURNEY_DUMP=<folder> keeps pictures of the windows).
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            fprintf(stderr, "shown: %s \"%s\" %s\n", top->metaObject()->className(), qPrintable(top->objectName()),
                    qPrintable(top->windowTitle()));
            const QString dump = qEnvironmentVariable("JOURNEY_DUMP");
            if (!dump.isEmpty())
                top->grab().save(QStringLiteral("%1/%2-%3.png").arg(dump, QTest::currentTestFunction(),
                                                                   top->metaObject()->className()));
        }
        fprintf(stderr, "toasts: %s\n", qPrintable(m_toasts.texts.join(QStringLiteral(" | "))));
        for (const SimProcess* sim : {m_box, m_cloud}) {
            const QList<QJsonObject> log = sim->Log();
            for (int i = qMax(0, log.size() - kLogLinesShown); i < log.size(); ++i)
                fprintf(stderr, "%s: %s\n", qPrintable(sim->Name()), QJsonDocument(log.at(i)).toJson(QJsonDocument::Compact).constData());
        }
    }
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
    DAY_WAIT(ui::HasContent(LiveRender()->CurrentImage()), kWaitMs);
}

void TestJourney::ChooseMore(const char* name) {
    ui::Click(MenuButton("more-btn"));
    DAY_WAIT(ui::Visible<QPushButton>(QLatin1String(name)), kWaitMs);
    ui::Click(ui::Visible<QPushButton>(QLatin1String(name)));
}

void TestJourney::ChooseActivity(const char* name) {
    ui::Click(MenuButton("activity-btn"));
    DAY_WAIT(ui::Visible<QPushButton>(QLatin1String(name)), kWaitMs);
    ui::Click(ui::Visible<QPushButton>(QLatin1String(name)));
}

void TestJourney::SignInToClass(bool visitor) {
    ui::Click(MenuButton("olcr-begin-btn"));
    // The window checks that the cloud answers first (the visitor button waits for it).
    DAY_WAIT(ui::Visible<QPushButton>(QStringLiteral("visitor-button")) &&
                 ui::Visible<QPushButton>(QStringLiteral("visitor-button"))->isEnabled(),
             kWaitMs);
    if (visitor) {
        ui::Click(ui::Visible<QPushButton>(QStringLiteral("visitor-button")));
        return;
    }
    QLineEdit* account = ui::Visible<QLineEdit>(QStringLiteral("account-edit"));
    QLineEdit* password = ui::Visible<QLineEdit>(QStringLiteral("password-edit"));
    QVERIFY(account && password);
    account->clear();
    ui::Type(account, kTeacher);
    password->clear();
    ui::Type(password, m_teacherPassword);
    QPushButton* login = ui::Visible<QPushButton>(QStringLiteral("login-button"));
    DAY_WAIT(login->isEnabled(), kWaitMs);
    ui::Click(login);
}

// The box shows up in the list; a click on its card asks for the PIN, which is typed on the keypad.
void TestJourney::boxListAndPin() {
    LogIn();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(m_cardName, kBoxName);
    const QList<QJsonObject> logins = m_box->Requests(QStringLiteral("Login"), m_mark);
    QVERIFY(logins.size() >= 2);  // asked for the PIN, then given it
    QVERIFY(m_manager->GetDataCenter()->GetLoginInfo().IsLoggedIn());
}

void TestJourney::LogIn() {
    DAY_WAIT(m_manager->LoginController() && m_manager->LoginController()->Widget()->isVisible(), kWaitMs);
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
    m_cardName = card.data(LoginRole::Data).value<Device>().GetFriendName();

    ui::WhenShown<PinCodeKeyboard> pin([](PinCodeKeyboard* keypad) { ui::Type(keypad, kPin); });
    list->scrollTo(card);
    ui::ClickLater(list->viewport(), list->visualRect(card).center());
    DAY_WAIT(m_manager->HomeController() && Home()->isVisible(), kLongWaitMs);
}

void TestJourney::livePicture() {
    DAY_WAIT(!m_box->Requests(QStringLiteral("RemoteRequestFullFrame")).isEmpty(), kWaitMs);
    ExpectLivePicture();
}

// The box drops a picture and from then on sends key frames only when asked (SIGUSR1 to the box
// program): the program asks for a full frame by itself and the picture goes on.
void TestJourney::livePictureRecovers() {
    ExpectLivePicture();
    const QString fullFrame = QStringLiteral("RemoteRequestFullFrame");
    const int asked = m_box->Requests(fullFrame, m_mark).size();
    const auto box = static_cast<pid_t>(m_box->ProcessId());
    QVERIFY(box > 0);
    QCOMPARE(::kill(box, SIGUSR1), 0);
    // Key frames every two seconds again for the steps after this one.
    auto periodic = qScopeGuard([box]() { ::kill(box, SIGUSR2); });
    DAY_WAIT(m_box->Requests(fullFrame, m_mark).size() > asked, kWaitMs);
    ExpectLivePicture();
}

// More, then Bookmarks: a bookmark added in its dialog (the page shaded under it) is on the
// page; a click shows it on the box; Close leaves the page.
void TestJourney::bookmark() {
    const QString name = QStringLiteral("Maths site");
    const QString address = testnet::LoopbackUrl(QStringLiteral("http"), 0, QStringLiteral("/maths"));
    ChooseMore("bookmark-btn");
    DAY_WAIT(ui::Visible<SourceBookMarkWidget>(), kWaitMs);
    SourceBookMarkWidget* page = ui::Visible<SourceBookMarkWidget>();
    ui::Click(page->AddButton());
    DAY_WAIT(page->EditDialog() && page->EditDialog()->isVisible(), kWaitMs);
    BookMarkEditWidget* dialog = page->EditDialog();
    QVERIFY(PageScrim::CoverOn(page->window()));
    ui::Type(dialog->InputWithTag(BookMarkEditWidget::TagName)->lineEdit(), name);
    // The empty address field offers its prefixes; one is picked, and the teacher types the whole
    // address behind it all the same.
    QLineEdit* url = dialog->InputWithTag(BookMarkEditWidget::TagUrl)->lineEdit();
    ui::Click(url);
    QListView* prefixes = dialog->PrefixList();
    DAY_WAIT(prefixes->isVisible(), kWaitMs);
    ui::Click(prefixes->viewport(), prefixes->visualRect(prefixes->model()->index(1, 0)).center());
    DAY_WAIT(!prefixes->isVisible() && url->text() == QStringLiteral("https://"), kWaitMs);
    ui::Type(url, address);
    QCOMPARE(url->text(), address);
    ui::Click(dialog->button(QMessageBox::Ok));
    auto added = [&] {
        for (const QJsonObject& r : m_box->Requests(QStringLiteral("RemoteBookMarkOperate"), m_mark))
            if (r.value("OperaFlag").toInt() == 1 && r.value("Item").toObject().value("Name").toString() == name)
                return true;
        return false;
    };
    DAY_WAIT(added(), kWaitMs);
    DAY_WAIT(!page->EditDialog() && !PageScrim::CoverOn(page->window()), kWaitMs);
    SourceBaseListView* list = page->ListView();
    DAY_WAIT(list->model()->rowCount() == 1, kWaitMs);
    ui::Click(list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
    DAY_WAIT(!m_box->Requests(QStringLiteral("DiskFileCast"), m_mark).isEmpty(), kWaitMs);
    QCOMPARE(m_box->Requests(QStringLiteral("DiskFileCast"), m_mark).first().value("Path").toString(), address);
    ui::Click(page->CloseButton());
    DAY_WAIT(!ui::Visible<SourceBookMarkWidget>(), kWaitMs);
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

// The box renamed on the personal page; the new name is there when the window opens again.
void TestJourney::settingsRenameKept() {
    const QString newName = QStringLiteral("Room 7B");
    for (int round = 0; round < 2; ++round) {
        auto* page = OpenSettingsPage<PersonalSettingsWidget>();
        QVERIFY(page);
        SettingsMenu* menu = m_manager->SettingsController()->Menu();
        DAY_WAIT(page->FindItem(PersonalSettingsWidget::kNameKey) &&
                     page->FindItem(PersonalSettingsWidget::kNameKey)->EditButton()->text() ==
                         (round == 0 ? kBoxName : newName),
                 kWaitMs);
        if (round == 0) {
            ui::Click(page->FindItem(PersonalSettingsWidget::kNameKey)->EditButton());
            DAY_WAIT(page->NameBox() && page->NameBox()->isVisible(), kWaitMs);
            QLineEdit* edit = page->NameBox()->textInput()->lineEdit();
            edit->selectAll();
            ui::Type(edit, newName);
            ui::Click(page->NameBox()->button(QMessageBox::Ok));
            DAY_WAIT(!m_box->Requests(QStringLiteral("ChangeName"), m_mark).isEmpty(), kWaitMs);
            QCOMPARE(m_box->Requests(QStringLiteral("ChangeName"), m_mark).first().value("Name").toString(), newName);
            DAY_WAIT(page->FindItem(PersonalSettingsWidget::kNameKey)->EditButton()->text() == newName, kWaitMs);
        }
        menu->close();
        DAY_WAIT(!m_manager->SettingsController(), kWaitMs);
    }
    // No word of a lost box on the way.
    QVERIFY2(m_toasts.texts.isEmpty(), qPrintable(m_toasts.texts.join(QStringLiteral(" | "))));
    ExpectLivePicture();
}

// Start class as the cloud teacher: the box learns the account, the seeded students sign in and
// the class begins.
void TestJourney::classAsCloudTeacher() {
    SignInToClass(false);
    DAY_WAIT(!m_box->Requests(QStringLiteral("HDKTSyncAccount"), m_mark).isEmpty(), kWaitMs);
    const QJsonObject sync = m_box->Requests(QStringLiteral("HDKTSyncAccount"), m_mark).first();
    QVERIFY2(QJsonDocument(sync).toJson().contains(kTeacher.toUtf8()), QJsonDocument(sync).toJson().constData());
    // No online lesson today: the teacher chooses a local course.
    auto localTab = [] {
        for (QPushButton* tab : ui::AllVisible<QPushButton>(QStringLiteral("tab-btn")))
            if (tab->text() == kr::Text(kTextLocalCourses)) return tab;
        return static_cast<QPushButton*>(nullptr);
    };
    DAY_WAIT(localTab(), kWaitMs);
    ui::Click(localTab());
    DAY_WAIT(ui::Visible<QPushButton>(QStringLiteral("enter-btn")), kWaitMs);
    ui::Click(ui::Visible<QPushButton>(QStringLiteral("enter-btn")));
    DAY_WAIT(!m_box->Requests(QStringLiteral("HDKTEnterCourse"), m_mark).isEmpty(), kWaitMs);
    DAY_WAIT(ui::Visible<QWidget>(QStringLiteral("SignInWidget")), kWaitMs);
    QLabel* signedIn = ui::Visible<QLabel>(QStringLiteral("sign-count-label"));
    QVERIFY(signedIn);
    // The seeded students sign in on their own: "n/m" with n above 0.
    DAY_WAIT(!signedIn->text().startsWith(QLatin1Char('0')), kLongWaitMs);
    ui::Click(ui::Visible<QPushButton>(QStringLiteral("enter-button")));
    DAY_WAIT(m_manager->GetDataCenter()->GetHDKTStatus() == 4, kWaitMs);
    DAY_WAIT(!ui::Visible<QWidget>(QStringLiteral("SignInWidget")), kWaitMs);
    QVERIFY(m_manager->HomeController());
    // The header read after the synchronisation came back empty; the lesson still has its teacher.
    const QStringList apis = m_box->Apis(m_mark);
    const int synced = apis.indexOf(QStringLiteral("HDKTSyncAccount"));
    QVERIFY2(apis.indexOf(QStringLiteral("HDKTLessonHeader"), synced) > synced, qPrintable(apis.join(' ')));
    const HDKTLessonHeaderData header = m_manager->GetDataCenter()->GetHDKTLessonHeaderData();
    QCOMPARE(header.GetTeacherName(), QStringLiteral("Demo Teacher"));
    QVERIFY(!header.GetClassTeacherId().isEmpty());
}

// A single-choice question: the students' answers come in, the teacher stops answering and the
// histogram shows them; Finish closes it.
void TestJourney::choiceQuestion() {
    ChooseActivity("single-btn");
    DAY_WAIT(!m_box->Requests(QStringLiteral("HDKTStartQuestion"), m_mark).isEmpty(), kWaitMs);
    QCOMPARE(m_box->Requests(QStringLiteral("HDKTStartQuestion"), m_mark).first().value("Data").toObject().value(
                 "QuestionType").toInt(),
             kSingleChoice);
    DAY_WAIT(ui::Visible<QuestionHistogramWidget>(), kWaitMs);
    QuestionHistogramWidget* question = ui::Visible<QuestionHistogramWidget>();
    auto answersShown = [&] {
        int answers = 0;
        for (int i = 0; question->Histogram()->Bar(i); ++i)
            answers += question->Histogram()->Bar(i)->Statistics().GetFilledCount();
        return answers;
    };
    // The first round runs while the answers come in: answering can be stopped, not yet finished.
    QPushButton* stop = question->findChild<QPushButton*>(QStringLiteral("stop-button"));
    QPushButton* finish = question->findChild<QPushButton*>(QStringLiteral("finish-button"));
    DAY_WAIT(answersShown() > 0, kLongWaitMs);
    QVERIFY2(stop->isVisible(), "the first round shows no way to stop answering");
    QVERIFY(!finish->isVisible());
    ui::Click(stop);
    auto stopped = [&] {
        for (const QJsonObject& r : m_box->Requests(QStringLiteral("HDKTQuestionOperation"), m_mark))
            if (r.value("Data").toObject().value("OperatingFlag").toInt() == kOperationStop) return true;
        return false;
    };
    DAY_WAIT(stopped(), kWaitMs);
    DAY_WAIT(finish->isVisible() && !stop->isVisible(), kWaitMs);
    ui::Click(finish);
    DAY_WAIT(!ui::Visible<QuestionHistogramWidget>(), kWaitMs);
}

// A random pick names one of the students.
void TestJourney::randomPick() {
    ChooseActivity("random-btn");
    DAY_WAIT(!m_box->Requests(QStringLiteral("HDKTStartQuestion"), m_mark).isEmpty(), kWaitMs);
    QCOMPARE(m_box->Requests(QStringLiteral("HDKTStartQuestion"), m_mark).first().value("Data").toObject().value(
                 "QuestionType").toInt(),
             kRandomPick);
    DAY_WAIT(ui::Visible<QLabel>(QStringLiteral("selected-name")) &&
                 !ui::Visible<QLabel>(QStringLiteral("selected-name"))->text().isEmpty(),
             kLongWaitMs);
    // The finished pick's window may be deleted, not only hidden.
    const QPointer<QWidget> pick = ui::Visible<QLabel>(QStringLiteral("selected-name"))->window();
    QPushButton* finish = pick->findChild<QPushButton*>(QStringLiteral("finish-button"));
    QVERIFY(finish);
    // The student named, the box stops the answering and the question may be finished.
    DAY_WAIT(finish->isVisible(), kWaitMs);
    ui::Click(finish);
    DAY_WAIT(!pick || !pick->isVisible(), kWaitMs);
}

// The write board: one cell for each student who came, and the students' drawings come in as
// thumbnails.
void TestJourney::writeBoard() {
    ChooseActivity("write-btn");
    DAY_WAIT(!m_box->Requests(QStringLiteral("HDKTStartQuestion"), m_mark).isEmpty(), kWaitMs);
    DAY_WAIT(ui::Visible<QuestionWriteWidget>(), kWaitMs);
    auto* list = ui::Visible<QListView>(QStringLiteral("student-listview"));
    QVERIFY(list);
    DAY_WAIT(list->model() && list->model()->rowCount() > 0, kLongWaitMs);
    // Students who are not there have no cell (more may sign in after the question started).
    QVERIFY2(list->model()->rowCount() <= m_manager->GetDataCenter()->GetHDKTSignCount(),
             qPrintable(QStringLiteral("%1 cells for %2 students signed in")
                            .arg(list->model()->rowCount())
                            .arg(m_manager->GetDataCenter()->GetHDKTSignCount())));
    // A board is white; a drawing is dark strokes on it.
    auto drawingShown = [list] {
        QAbstractItemModel* model = list->model();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            const QImage picture = model->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
            int dark = 0;
            for (int y = 0; y < picture.height(); y += 2)
                for (int x = 0; x < picture.width(); x += 2) dark += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
            if (dark > 10) return true;
        }
        return false;
    };
    DAY_WAIT(drawingShown(), kLongWaitMs);
    QVERIFY(!m_box->Requests(QStringLiteral("HDKTStudentWriteBoardAnswerThumbnailList"), m_mark).isEmpty());
    ui::Visible<QuestionWriteWidget>()->window()->close();
    DAY_WAIT(!ui::Visible<QuestionWriteWidget>(), kWaitMs);
}

// The cloud space from the in-class panel: a file of this computer goes up to the cloud, and a
// file of the cloud comes down to this computer.
void TestJourney::cloudSpace() {
    const QString notes = m_dir.filePath(QStringLiteral("lesson-notes.txt"));
    {
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Fractions: halves, thirds and quarters.\n");
    }
    ui::Click(MenuButton("olcr-begin-btn"));
    DAY_WAIT(ui::Visible<QPushButton>(QStringLiteral("cloud-space-btn")), kWaitMs);
    ui::Click(ui::Visible<QPushButton>(QStringLiteral("cloud-space-btn")));
    DAY_WAIT(ui::Visible<QListView>(QStringLiteral("storage-list")) &&
                 ui::Visible<QListView>(QStringLiteral("storage-list"))->model()->rowCount() > 0,
             kWaitMs);
    QListView* files = ui::Visible<QListView>(QStringLiteral("storage-list"));

    // Upload: the file is chosen in the file dialog, then the cloud folder.
    const int cloudMark = m_cloud->LogSize();
    ui::WhenShown<QFileDialog> choose([&](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ui::Type(name, notes);
        QTest::keyClick(name, Qt::Key_Return);
    });
    ui::ClickLater(ui::Visible<QPushButton>(QStringLiteral("upload-btn")));
    DAY_WAIT(ui::VisibleWindow<CloudDirSelectWidget>(), kWaitMs);
    QVERIFY(choose.Acted());
    ui::Click(ui::VisibleWindow<CloudDirSelectWidget>()->button(QMessageBox::Ok));
    auto uploaded = [&] {
        const QList<QJsonObject> log = m_cloud->Log();
        for (int i = cloudMark; i < log.size(); ++i)
            if (log.at(i).value("path").toString().contains(QLatin1String("/files/uploads")) &&
                log.at(i).value("status").toInt() == 200)
                return true;
        return false;
    };
    DAY_WAIT(!m_box->Requests(QStringLiteral("CloudUploadOpt"), m_mark).isEmpty(), kWaitMs);
    const QJsonArray sent = m_box->Requests(QStringLiteral("CloudUploadOpt"), m_mark).first().value("Files").toArray();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().toObject().value("Name").toString(), QStringLiteral("lesson-notes.txt"));
    DAY_WAIT(uploaded(), kLongWaitMs);
    // The list loads again with the new file in it; rows are picked from that list, not the one
    // that the reload replaces under the click.
    auto listed = [&](const QString& wanted) {
        for (int row = 0; row < files->model()->rowCount(); ++row)
            if (files->model()->index(row, 0).data(CloudStorageModel::kRecordRole).value<CloudFileItem>().GetName() ==
                wanted)
                return true;
        return false;
    };
    DAY_WAIT(listed(QStringLiteral("lesson-notes.txt")), kLongWaitMs);

    // Download: a click on a file of the list saves it on this computer, where the teacher says.
    QModelIndex file;
    QString name;
    for (int row = 0; row < files->model()->rowCount() && !file.isValid(); ++row) {
        const QModelIndex index = files->model()->index(row, 0);
        const CloudFileItem item = index.data(CloudStorageModel::kRecordRole).value<CloudFileItem>();
        const bool media = item.GetIsPicture() || item.GetIsVideo() || item.GetIsAudio();
        if (!item.GetIsDir() && !media && !item.GetName().isEmpty()) {
            file = index;
            name = item.GetName();
        }
    }
    QVERIFY2(file.isValid(), "no file in the cloud space");
    const QString target = m_dir.filePath(QStringLiteral("downloaded-") + QFileInfo(name).fileName());
    ui::WhenShown<QFileDialog> save([&](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->clear();
        ui::Type(name, target);
        QTest::keyClick(name, Qt::Key_Return);
    });
    files->scrollTo(file);
    ui::ClickLater(files->viewport(), files->visualRect(file).center());
    DAY_WAIT(save.Acted(), kWaitMs);
    DAY_WAIT(QFileInfo(target).size() > 0, kLongWaitMs);

    // A picture opens in the viewer over the cloud window: the picture itself, then the next one,
    // then the viewer's own close button.
    QModelIndex picture;
    for (int row = 0; row < files->model()->rowCount() && !picture.isValid(); ++row) {
        const QModelIndex index = files->model()->index(row, 0);
        if (index.data(CloudStorageModel::kRecordRole).value<CloudFileItem>().GetName() == kPicture) picture = index;
    }
    QVERIFY2(picture.isValid(), "no picture in the cloud space");
    files->scrollTo(picture);
    ui::Click(files->viewport(), files->visualRect(picture).center());
    DAY_WAIT(ui::Visible<QLabel>(QStringLiteral("picture-label")), kWaitMs);
    QLabel* shown = ui::Visible<QLabel>(QStringLiteral("picture-label"));
    QWidget* viewer = shown->window();
    QCOMPARE(viewer->windowTitle(), kPicture);
    // The picture, not the square icon shown until it arrives.
    DAY_WAIT(shown->pixmap() && !shown->pixmap()->isNull() && shown->pixmap()->width() != shown->pixmap()->height(),
             kWaitMs);
    ui::Click(viewer->findChild<QPushButton*>(QStringLiteral("next-btn")));
    DAY_WAIT(viewer->windowTitle() != kPicture, kWaitMs);
    ui::Click(viewer->findChild<QPushButton*>(QStringLiteral("head-close-btn")));
    DAY_WAIT(!ui::Visible<QLabel>(QStringLiteral("picture-label")), kWaitMs);
    files->window()->close();
    DAY_WAIT(!ui::Visible<QListView>(QStringLiteral("storage-list")), kWaitMs);
    if (QWidget* panel = ui::Visible<QPushButton>(QStringLiteral("finish-class-btn")))
        panel->window()->close();
}

// The class button opens the in-class panel; Finish class, confirmed, ends the lesson on the box.
void TestJourney::endOfClass() { EndClass(); }

void TestJourney::EndClass() {
    ui::Click(MenuButton("olcr-begin-btn"));
    DAY_WAIT(ui::Visible<QPushButton>(QStringLiteral("finish-class-btn")), kWaitMs);
    ui::Click(ui::Visible<QPushButton>(QStringLiteral("finish-class-btn")));
    DAY_WAIT(ui::VisibleWindow<OLCRFinishClassWidget>(), kWaitMs);
    ui::Click(ui::VisibleWindow<OLCRFinishClassWidget>()->FinishButton());
    DAY_WAIT(!m_box->Requests(QStringLiteral("HDKTStopClass"), m_mark).isEmpty(), kWaitMs);
    DAY_WAIT(m_manager->GetDataCenter()->GetHDKTStatus() == 0, kWaitMs);
    DAY_WAIT(!ui::VisibleWindow<OLCRFinishClassWidget>(), kWaitMs);
    // The lesson over, the program leaves the box: the box list returns, and the teacher logs in again.
    DAY_WAIT(!m_box->Requests(QStringLiteral("Logout"), m_mark).isEmpty(), kWaitMs);
    DAY_WAIT(m_manager->LoginController() && !m_manager->HomeController(), kWaitMs);
    LogIn();
}

// A class as a visitor: the box is told no account, not the one signed in before.
void TestJourney::classAsVisitor() {
    SignInToClass(true);
    DAY_WAIT(!m_box->Requests(QStringLiteral("HDKTSyncAccount"), m_mark).isEmpty(), kWaitMs);
    const QJsonObject sync = m_box->Requests(QStringLiteral("HDKTSyncAccount"), m_mark).first();
    const QByteArray sent = QJsonDocument(sync).toJson(QJsonDocument::Compact);
    const QJsonObject account = sync.value("Data").toObject();
    for (const char* field : {"UserName", "Name", "EduId", "Password"})
        QVERIFY2(account.value(QLatin1String(field)).toString().isEmpty(), sent.constData());
    DAY_WAIT(ui::Visible<QWidget>(QStringLiteral("SignInWidget")) || ui::Visible<QPushButton>(QStringLiteral("enter-btn")),
             kWaitMs);
    if (QPushButton* course = ui::Visible<QPushButton>(QStringLiteral("enter-btn"))) ui::Click(course);
    DAY_WAIT(ui::Visible<QPushButton>(QStringLiteral("enter-button")), kWaitMs);
    ui::Click(ui::Visible<QPushButton>(QStringLiteral("enter-button")));
    DAY_WAIT(m_manager->GetDataCenter()->GetHDKTStatus() == 4, kWaitMs);
    EndClass();
}

void TestJourney::BeginVisitorClass() {
    SignInToClass(true);
    DAY_WAIT(ui::Visible<QWidget>(QStringLiteral("SignInWidget")) || ui::Visible<QPushButton>(QStringLiteral("enter-btn")),
             kWaitMs);
    if (QPushButton* course = ui::Visible<QPushButton>(QStringLiteral("enter-btn"))) ui::Click(course);
    DAY_WAIT(ui::Visible<QPushButton>(QStringLiteral("enter-button")), kWaitMs);
    ui::Click(ui::Visible<QPushButton>(QStringLiteral("enter-button")));
    DAY_WAIT(m_manager->GetDataCenter()->GetHDKTStatus() == 4, kWaitMs);
    DAY_WAIT(ClassButtonText() == kr::Text(kTextInClass), kWaitMs);
}

void TestJourney::CloseHome(QPushButton* (LogoutDlg::*button)() const) {
    m_leaveQuestion.clear();
    ui::WhenShown<LogoutDlg> answer([this, button](LogoutDlg* dialog) {
        m_leaveQuestion = dialog->message();
        ui::Click((dialog->*button)());
    });
    QTimer::singleShot(0, Home(), [this] { Home()->close(); });
    DAY_WAIT(m_manager->LoginController() && m_manager->LoginController()->Widget()->isVisible(), kWaitMs);
    QVERIFY(answer.Acted());
    DAY_WAIT(!ConnectManager::ShareInstance()->IsConnected(), kWaitMs);
}

// A class running, the main window closed with Stand by: the box keeps the lesson. The teacher
// chooses the box again, is not asked for the PIN, finds the class on the menu and ends it there.
void TestJourney::standByInClass() {
    BeginVisitorClass();
    if (QTest::currentTestFailed()) return;
    CloseHome(&LogoutDlg::StandByButton);
    // The question said that logging out would end the lesson.
    QCOMPARE(m_leaveQuestion, kr::Text(kTextLeaveQuestionInLesson));
    const QList<QJsonObject> logouts = m_box->Requests(QStringLiteral("Logout"), m_mark);
    QCOMPARE(logouts.size(), 1);
    QCOMPARE(logouts.first().value("EndLesson").toBool(), false);

    const int before = m_box->LogSize();
    LogIn();
    if (QTest::currentTestFailed()) return;
    // One login, with the session kept: no PIN asked.
    QCOMPARE(m_box->Requests(QStringLiteral("Login"), before).size(), 1);
    DAY_WAIT(m_manager->GetDataCenter()->GetHDKTStatus() == 4, kWaitMs);
    DAY_WAIT(ClassButtonText() == kr::Text(kTextInClass), kWaitMs);
    ExpectLivePicture();
    m_mark = m_box->LogSize();
    EndClass();
    // The lesson was there all along: no word of a lost one, on the return or at its end.
    QVERIFY2(!m_toasts.texts.contains(kr::Text(kTextLessonLost)), qPrintable(m_toasts.texts.join(" | ")));
}

// The box dies mid-lesson and comes back with what it keeps (this computer's pairing, the
// session) but without the lesson: the program logs in again by itself, asks no PIN, and says
// that the lesson ended.
void TestJourney::boxRestartInClass() {
    BeginVisitorClass();
    if (QTest::currentTestFailed()) return;
    m_toasts.Clear();
    ui::WhenShown<PinCodeKeyboard> keypad([](PinCodeKeyboard* shown) { shown->reject(); });
    m_box->Kill();
    QString error;
    QVERIFY2(m_box->Restart(&error), qPrintable(error));
    m_mark = 0;
    const auto lessonLeft = [this] { return m_toasts.texts.contains(kr::Text(kTextLessonLost)); };
    DAY_WAIT(lessonLeft(), kLongWaitMs);
    DAY_WAIT(ClassButtonText() == kr::Text(kTextStartClass), kWaitMs);
    QCOMPARE(m_manager->GetDataCenter()->GetHDKTStatus(), 0);
    QVERIFY(m_manager->HomeController() && Home()->isVisible());
    QVERIFY2(!keypad.Acted(), "the restarted box was asked for its PIN");
    QVERIFY(!m_box->Requests(QStringLiteral("LoginProof")).isEmpty());
    // Nothing ended on the box's side: the program stayed.
    QVERIFY(m_box->Requests(QStringLiteral("Logout")).isEmpty());
    ExpectLivePicture();
}

// The box comes back with its kept folder gone (reset): it cannot prove itself any more, so the
// login to it says that the box no longer knows this computer; the teacher chooses to pair
// again, types the PIN, and is told that the lesson ended.
void TestJourney::boxResetInClass() {
    BeginVisitorClass();
    if (QTest::currentTestFailed()) return;
    m_toasts.Clear();
    m_box->Kill();
    QVERIFY(QDir(m_dir.filePath(QStringLiteral("box/.box-private"))).removeRecursively());
    ui::WhenShown<KRMessageBox> prompt(
        [](KRMessageBox* shown) {
            for (QPushButton* button : shown->findChildren<QPushButton*>()) {
                if (button->text() == kr::Text(kTextPairAgain)) ui::ClickLater(button);
            }
        },
        [](KRMessageBox* shown) { return shown->objectName() == QLatin1String("pairAgainPrompt"); });
    ui::WhenShown<PinCodeKeyboard> pin([](PinCodeKeyboard* keypad) { ui::Type(keypad, kPin); });
    QString error;
    QVERIFY2(m_box->Restart(&error), qPrintable(error));
    m_mark = 0;
    DAY_WAIT(prompt.Acted(), kLongWaitMs);
    DAY_WAIT(pin.Acted(), kLongWaitMs);
    DAY_WAIT(m_manager->HomeController() && Home()->isVisible(), kLongWaitMs);
    const auto lessonLeft = [this] { return m_toasts.texts.contains(kr::Text(kTextLessonLost)); };
    DAY_WAIT(lessonLeft(), kLongWaitMs);
    DAY_WAIT(ClassButtonText() == kr::Text(kTextStartClass), kWaitMs);
    QCOMPARE(m_manager->GetDataCenter()->GetHDKTStatus(), 0);
    ExpectLivePicture();
}

// A click on the camera in the live picture, then on the camera button of its toolbar, opens the
// camera window with the camera's own live picture.
void TestJourney::cameraWindow() {
    auto* player = Home()->findChild<PlayerWidget*>(QStringLiteral("PlayerWidget"));
    QVERIFY(player && player->GetCallback());
    PlayerWidgetCallback* layout = player->GetCallback();
    OperateWidget* layer = player->GetOperateWidget();
    QPoint where;
    auto cameraShown = [&] {
        const QList<QRect> rects = layout->GetSwitchRectList();
        const QList<int> ids = layout->GetSwitchIdList();
        const QMap<int, SurfaceItem> items = layout->GetSurfaceItemMap();
        for (int i = 0; i < rects.size() && i < ids.size(); ++i) {
            if (items.value(ids.at(i)).GetType() != kCameraSurface) continue;
            where = OperateWidget::MapRectToRect(rects.at(i), layer->GetTransRect(), layer->rect()).center();
            return true;
        }
        return false;
    };
    DAY_WAIT(cameraShown(), kWaitMs);
    ui::Click(layer, where);
    DAY_WAIT(ui::Visible<QPushButton>(QStringLiteral("CameraPosCtrlBtn")), kWaitMs);
    ui::Click(ui::Visible<QPushButton>(QStringLiteral("CameraPosCtrlBtn")));
    DAY_WAIT(m_manager->HomeController()->CameraPos() && ui::Visible<CameraPosWidget>(), kWaitMs);
    CameraPosWidget* camera = ui::Visible<CameraPosWidget>();
    YUVRenderWidget* picture = camera->PreviewWidget();
    DAY_WAIT(picture->FramesShown() > 5 && ui::HasContent(picture->CurrentImage()), kLongWaitMs);
    QVERIFY(!m_box->Requests(QStringLiteral("CameraDeviceInfoGet"), m_mark).isEmpty());
    camera->window()->close();
    DAY_WAIT(!ui::Visible<CameraPosWidget>(), kWaitMs);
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
    // While the box annotates, the picture is held and the bar in place of the menu is the way out.
    DAY_WAIT(ui::Visible<QPushButton>(QStringLiteral("annotation-stop-btn")), kWaitMs);
    QVERIFY(!Home()->BottomMenu()->isVisible());
    ui::Click(ui::Visible<QPushButton>(QStringLiteral("annotation-stop-btn")));
    DAY_WAIT(m_box->Requests(QStringLiteral("AnnotationControl"), m_mark).size() == 2, kWaitMs);
    QCOMPARE(m_box->Requests(QStringLiteral("AnnotationControl"), m_mark).last().value("Start").toBool(), false);
    DAY_WAIT(Home()->BottomMenu()->isVisible() && !MenuButton("annotation-btn")->isChecked(), kWaitMs);
    QVERIFY(!ui::Visible<QPushButton>(QStringLiteral("annotation-stop-btn")));
    ExpectLivePicture();
}

// The whiteboard: the bar in place of the menu names it, and closes it.
void TestJourney::whiteboard() {
    ui::Click(MenuButton("whiteboard-btn"));
    DAY_WAIT(!m_box->Requests(QStringLiteral("AnnotationControl"), m_mark).isEmpty(), kWaitMs);
    const QJsonObject start = m_box->Requests(QStringLiteral("AnnotationControl"), m_mark).first();
    QCOMPARE(start.value("Start").toBool(), true);
    QCOMPARE(start.value("BoardType").toInt(), 2);
    DAY_WAIT(ui::Visible<QPushButton>(QStringLiteral("annotation-stop-btn")), kWaitMs);
    QPushButton* close = ui::Visible<QPushButton>(QStringLiteral("annotation-stop-btn"));
    QCOMPARE(close->text(), kr::Text(kTextCloseWhiteboard));
    ui::Click(close);
    DAY_WAIT(m_box->Requests(QStringLiteral("AnnotationControl"), m_mark).size() == 2, kWaitMs);
    QCOMPARE(m_box->Requests(QStringLiteral("AnnotationControl"), m_mark).last().value("Start").toBool(), false);
    DAY_WAIT(Home()->BottomMenu()->isVisible() && !MenuButton("whiteboard-btn")->isChecked(), kWaitMs);
    ExpectLivePicture();
}

// The HDMI input's preview on the camera page shows the input's picture.
void TestJourney::hdmiPreview() {
    auto* page = OpenSettingsPage<CameraSettingsWidget>();
    QVERIFY(page);
    DAY_WAIT(page->FindItem(CameraSettingsWidget::kReservedPreviewKey), kWaitMs);
    ui::Click(page->FindItem(CameraSettingsWidget::kReservedPreviewKey)->EditButton());
    DAY_WAIT(ui::Visible<HDMIUSBWidget>(), kWaitMs);
    HDMIUSBWidget* preview = ui::Visible<HDMIUSBWidget>();
    DAY_WAIT(preview->RenderWidget()->FramesShown() > 5 && ui::HasContent(preview->RenderWidget()->CurrentImage()),
             kLongWaitMs);
    QVERIFY(m_toasts.texts.isEmpty());
    preview->window()->close();
    DAY_WAIT(!ui::Visible<HDMIUSBWidget>(), kWaitMs);
    m_manager->SettingsController()->Menu()->close();
    DAY_WAIT(!m_manager->SettingsController(), kWaitMs);
    ExpectLivePicture();
}

// More, then Campus live: a web window on the box's own page; closing it leaves the program running.
void TestJourney::webWindow() {
    ChooseMore("live-btn");
    DAY_WAIT(m_manager->CampusLiveController() && m_manager->CampusLiveController()->Window() &&
                 m_manager->CampusLiveController()->Window()->isVisible(),
             kWaitMs);
    WebBaseWidget* window = m_manager->CampusLiveController()->Window();
    DAY_WAIT(window->PageUrl().host() == m_boxAddress, kLongWaitMs);
    QWidget* view = window->GetWebView();
    DAY_WAIT(!view->property("title").toString().isEmpty() &&
                 view->property("title").toString() != view->property("url").toUrl().toString(),
             kLongWaitMs);
    window->close();
    DAY_WAIT(!m_manager->CampusLiveController(), kWaitMs);
    ExpectLivePicture();
}

// Closing the main window asks what to do; Log out ends the session and the lesson, and the box
// list returns.
void TestJourney::leaveTheBox() {
    CloseHome(&LogoutDlg::LogoutButton);
    QCOMPARE(m_leaveQuestion, kr::Text(kTextLeaveQuestion));  // no lesson runs
    const QList<QJsonObject> logouts = m_box->Requests(QStringLiteral("Logout"), m_mark);
    QCOMPARE(logouts.size(), 1);
    QCOMPARE(logouts.first().value("EndLesson").toBool(), true);
    QVERIFY(!m_manager->HomeController());
}

// Closing the box list ends the program: its event loop is told to end (here the loop run in
// its place, which a quit ends with code 0).
void TestJourney::closing() {
    constexpr int kStillRunning = 1;
    QEventLoop program;
    QTimer::singleShot(kWaitMs, &program, [&program] { program.exit(kStillRunning); });
    QWidget* login = m_manager->LoginController()->Widget();
    QTimer::singleShot(0, login, [login] { login->close(); });
    QCOMPARE(program.exec(), 0);
    QVERIFY(!login->isVisible());
}

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
