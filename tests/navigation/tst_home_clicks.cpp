// A teacher's clicks on the main window, with real mouse events on the widgets shown, against a
// simulated box: what reaches the box, which toast comes back, and where the windows open.
#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "AboutDlg.h"
#include "BaseWidget.h"
#include "BottomMenuWidget.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "KLClassroomManager.h"
#include "KLLoginWidget.h"
#include "KRHeadView.h"
#include "KRLocalization.h"
#include "KRToast.h"
#include "LogoutDlg.h"
#include "MoreSelectWidget.h"
#include "OVManager.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "TestNet.h"

using ManagerCall = std::function<void(OVManager*)>;
Q_DECLARE_METATYPE(ManagerCall)

namespace {

const quint16 kDiscoveryPort = testnet::Port(9);
constexpr int kWaitMs = 15000;
constexpr int kClassRecordingItem = 11;
constexpr int kPlatformLogin = 1;
enum Kind { Success, Warning };

QList<QJsonObject> Requests(const BoxSimulator* box, const QString& api) {
    QList<QJsonObject> out;
    for (const QJsonObject& entry : box->RequestLog()) {
        if (entry.value("api").toString() == api) out << entry.value("data").toObject();
    }
    return out;
}

// The toast over a window that shows this text, or null.
KRToast* ToastWithText(QWidget* window, const QString& text) {
    for (KRToast* toast : window->findChildren<KRToast*>()) {
        if (toast->isVisible() && toast->Text() == text) return toast;
    }
    return nullptr;
}

// The texts of the toasts shown while it lives, in order.
class ToastLog : public QObject {
public:
    ToastLog() { qApp->installEventFilter(this); }
    ~ToastLog() override { qApp->removeEventFilter(this); }
    bool Has(const QString& text) const { return texts.contains(text); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* toast = qobject_cast<KRToast*>(watched)) texts << toast->Text();
        return false;
    }
};

bool SamePicture(const QPixmap& shown, const QPixmap& source) {
    const QPixmap expected = source.height() > 24 ? source.scaledToHeight(24, Qt::SmoothTransformation) : source;
    return !shown.isNull() && shown.toImage() == expected.toImage();
}

// A window of the program's own look: its title bar names it and carries a close button.
QString TitleBarFault(QWidget* window) {
    auto* base = qobject_cast<BaseWidget*>(window);
    if (!base) return QStringLiteral("not a window with a title bar: %1").arg(window->metaObject()->className());
    if (base->HeadView()->Title().isEmpty()) return QStringLiteral("no title");
    QPushButton* close = base->HeadView()->ButtonAt(KRHeadView::CloseButton);
    if (!close || !close->isVisible()) return QStringLiteral("no close button");
    return QString();
}

}  // namespace

class TestHomeClicks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void toggleButtonsAskTheOtherState_data();
    void toggleButtonsAskTheOtherState();
    void screenshotWithoutPictureSaysWhy_data();
    void screenshotWithoutPictureSaysWhy();
    void toastPictureFollowsItsKind_data();
    void toastPictureFollowsItsKind();
    void logoutDialogAnswers_data();
    void logoutDialogAnswers();
    void moreRecordClassOpensThePlatformLogin();
    void moreWindowsOpenCentredWithTitleBar_data();
    void moreWindowsOpenCentredWithTitleBar();

private:
    HomeWidget* Home() const { return m_manager->HomeController()->GetHomeWidget(); }
    QPushButton* MenuButton(const char* name) const { return Home()->findChild<QPushButton*>(QLatin1String(name)); }
    // Opens the "more" menu with the button and presses one of its entries.
    QString ClickMoreEntry(const char* name);
    // The shown windows other than the main window, its popups and toasts.
    QList<QWidget*> OtherWindows() const;

    OVManager* m_manager = nullptr;
    BoxSimulator* m_box = nullptr;
};

void TestHomeClicks::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_home_clicks"), kDiscoveryPort);
    m_manager = OVManager::ShareInstance();
    m_manager->GetSettings()->SetSilenceTimeout(1500);
    m_manager->GetSettings()->SetHeartbeatInterval(300);
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    m_box = new BoxSimulator(shell::BoxOptions(testnet::Address(4), kDiscoveryPort), this);
    QVERIFY(m_box->Start());
    QTRY_VERIFY_WITH_TIMEOUT(!shell::FoundDevice(m_box).GetHWId().isEmpty(), 20000);
}

void TestHomeClicks::cleanupTestCase() { delete m_box; }

void TestHomeClicks::init() {
    if (!m_manager->LoginController() || m_manager->GetDataCenter()->GetLoginInfo().IsLoggedIn()) {
        m_manager->ResetToLogin();
    }
    QTRY_VERIFY(!ConnectManager::ShareInstance()->IsConnected());
    m_box->ClearRefusals();
    // Each test starts with nothing shared or annotated on the box.
    m_box->SetStatusField(QStringLiteral("Sharing"), false);
    m_box->SetStatusField(QStringLiteral("AnnotationRunning"), false);
    shell::LoginThroughWindow(m_manager, m_box, false);
    QVERIFY(!QTest::currentTestFailed());

    QVERIFY(QTest::qWaitForWindowExposed(Home()));
    m_box->ClearRequestLog();
}

// Opens the More menu and clicks one entry; says what went wrong, empty when clicked. (The
// fixture captures qWarning, so the fault is returned for the check to print.)
QString TestHomeClicks::ClickMoreEntry(const char* name) {
    QPushButton* more = MenuButton("more-btn");
    if (!more || !more->isVisible()) return QStringLiteral("no visible More button");
    // A state the box reports while the menu is open builds the menu anew: wait on the current one.
    // A popup opened while the window still settles from a move may close at once; More is
    // clicked once more then, as a user would.
    MoreSelectWidget* menu = nullptr;
    bool shown = false;
    for (int attempt = 0; attempt < 2 && !shown; ++attempt) {
        QTest::mouseClick(more, Qt::LeftButton);
        if (!Home()->CurrentMoreMenu()) return QStringLiteral("More opened no menu");
        shown = QTest::qWaitFor(
            [&] {
                menu = Home()->CurrentMoreMenu();
                return menu && menu->isVisible() && menu->windowHandle() && menu->windowHandle()->isExposed();
            },
            kWaitMs / 3);
    }
    if (!shown)
        return QStringLiteral("the More menu was not shown (menu %1, visible %2, More checked %3)")
            .arg(menu ? "held" : "gone")
            .arg(menu && menu->isVisible())
            .arg(more->isChecked());
    QPushButton* entry = menu->findChild<QPushButton*>(QLatin1String(name));
    if (!entry || !entry->isVisible()) return QStringLiteral("no visible entry %1").arg(QLatin1String(name));
    QTest::mouseClick(entry, Qt::LeftButton);
    return QString();
}

QList<QWidget*> TestHomeClicks::OtherWindows() const {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == Home() || qobject_cast<KRToast*>(w) || qobject_cast<MoreSelectWidget*>(w)) continue;
        if (w->windowFlags().testFlag(Qt::ToolTip) || w->windowType() == Qt::Popup) continue;
        out << w;
    }
    return out;
}

// Share, annotation and whiteboard: a click asks the box for the other state than the button
// shows, and the button keeps showing the box's state until the box reports a change.
void TestHomeClicks::toggleButtonsAskTheOtherState_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("api");
    QTest::addColumn<QVariantMap>("fields");
    QTest::newRow("share starts") << "share-btn" << false << "ShareControl" << QVariantMap{{"Start", true}};
    QTest::newRow("share stops") << "share-btn" << true << "ShareControl" << QVariantMap{{"Start", false}};
    QTest::newRow("annotation starts") << "annotation-btn" << false << "AnnotationControl"
                                       << QVariantMap{{"Start", true}, {"BoardType", 1}};
    QTest::newRow("annotation stops") << "annotation-btn" << true << "AnnotationControl"
                                      << QVariantMap{{"Start", false}, {"BoardType", 1}};
    QTest::newRow("whiteboard starts") << "whiteboard-btn" << false << "AnnotationControl"
                                       << QVariantMap{{"Start", true}, {"BoardType", 2}};
    QTest::newRow("whiteboard stops") << "whiteboard-btn" << true << "AnnotationControl"
                                      << QVariantMap{{"Start", false}, {"BoardType", 2}};
}

void TestHomeClicks::toggleButtonsAskTheOtherState() {
    QFETCH(QString, button);
    QFETCH(bool, running);
    QFETCH(QString, api);
    QFETCH(QVariantMap, fields);
    QPushButton* b = MenuButton(qPrintable(button));
    QVERIFY(b);
    // Shown once the box's features are in.
    QTRY_VERIFY_WITH_TIMEOUT(b->isVisible() && b->isEnabled(), kWaitMs);
    b->setChecked(running);  // as the box's status would set it
    // The box logs the request and refuses it, so that its state stays as the next test expects.
    m_box->RefuseRequest(api, 17, QStringLiteral("not now"));
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(b->isChecked(), running);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, api).size(), 1, kWaitMs);
    const QJsonObject sent = Requests(m_box, api).first();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) QCOMPARE(sent.value(it.key()).toVariant(), it.value());
}

// A screenshot the box refuses, or answers without a picture, says why; never an empty toast.
void TestHomeClicks::screenshotWithoutPictureSaysWhy_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("toast");
    QTest::newRow("refused with words") << 17 << "the disk is busy" << "the disk is busy";
    QTest::newRow("refused without words") << 17 << "" << "#739";
    QTest::newRow("answered without a picture") << 0 << "" << "#739";
}

void TestHomeClicks::screenshotWithoutPictureSaysWhy() {
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(QString, toast);
    m_box->RefuseRequest(QStringLiteral("RemoteSnapshot"), result, message);
    QPushButton* capture = MenuButton("capture-btn");
    QVERIFY(capture);
    QTRY_VERIFY_WITH_TIMEOUT(capture->isVisible() && capture->isEnabled(), kWaitMs);
    // Every toast shown from the click on: one shows for two seconds, which a loaded machine may
    // spend away from the check.
    ToastLog shown;
    QTest::mouseClick(capture, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(shown.Has(toast), kWaitMs);
    for (const QString& text : shown.texts) QVERIFY(!text.trimmed().isEmpty());
}

// What the box carried out is told with the success picture, what it refused with the warning one.
void TestHomeClicks::toastPictureFollowsItsKind_data() {
    QTest::addColumn<ManagerCall>("call");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("recording stopped") << ManagerCall([](OVManager* m) { m->OnRecordResult(0); }) << "#372" << int(Success);
    QTest::newRow("recording started") << ManagerCall([](OVManager* m) { m->OnRecordResult(1); }) << "#370" << int(Success);
    QTest::newRow("recording paused") << ManagerCall([](OVManager* m) { m->OnRecordResult(2); }) << "#371" << int(Success);
    QTest::newRow("sharing started") << ManagerCall([](OVManager* m) { m->OnShareResult(true); }) << "#382" << int(Success);
    QTest::newRow("sharing stopped") << ManagerCall([](OVManager* m) { m->OnShareResult(false); }) << "#381" << int(Success);
    QTest::newRow("command refused") << ManagerCall([](OVManager* m) { m->OnCommandFailed(17, "not now"); })
                                     << "not now" << int(Warning);
}

void TestHomeClicks::toastPictureFollowsItsKind() {
    QFETCH(ManagerCall, call);
    QFETCH(QString, text);
    QFETCH(int, kind);
    call(m_manager);
    KRToast* toast = ToastWithText(Home(), text);
    QVERIFY(toast);
    auto* icon = toast->findChild<QLabel*>(QStringLiteral("toast-icon"));
    QVERIFY(icon && icon->pixmap());
    QVERIFY(SamePicture(*icon->pixmap(), ToastIcon(kind == Success ? ToastKind::Success : ToastKind::Warning)));
}

// Closing the main window asks; "Log out" ends the lesson on the box, "Stand by" keeps it.
void TestHomeClicks::logoutDialogAnswers_data() {
    QTest::addColumn<bool>("standBy");
    QTest::addColumn<bool>("endLesson");
    QTest::newRow("log out") << false << true;
    QTest::newRow("stand by") << true << false;
}

void TestHomeClicks::logoutDialogAnswers() {
    QFETCH(bool, standBy);
    QFETCH(bool, endLesson);
    QPointer<LogoutDlg> asked;
    // The question runs its own event loop inside close(): it is answered from there.
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
        LogoutDlg* dialog = Home()->findChild<LogoutDlg*>();
        if (!dialog || !dialog->isVisible()) return;
        answer.stop();
        asked = dialog;
        QCOMPARE(dialog->LogoutButton()->text(), QString("#90003"));
        QCOMPARE(dialog->StandByButton()->text(), QString("#90004"));
        QTest::mouseClick(standBy ? dialog->StandByButton() : dialog->LogoutButton(), Qt::LeftButton);
    });
    answer.start();
    Home()->close();
    answer.stop();
    QVERIFY(asked.isNull() || !asked->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "Logout").size(), 1, kWaitMs);
    QCOMPARE(Requests(m_box, "Logout").first().value("EndLesson").toBool(), endLesson);
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->LoginController(), kWaitMs);
}

// "Class recording" of the "more" menu opens the school platform's step the box is at: its login.
void TestHomeClicks::moreRecordClassOpensThePlatformLogin() {
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->GetDataCenter()->GetKLStatus().GetStatus(), kPlatformLogin, kWaitMs);
    Home()->SetMoreItemState(kClassRecordingItem, 0);
    const QString fault = ClickMoreEntry("recordclass-btn");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->KLManager()->LoginWidget() && m_manager->KLManager()->LoginWidget()->isVisible(),
                             kWaitMs);
    m_manager->KLManager()->LoginWidget()->reject();
    QTRY_VERIFY(!m_manager->KLManager()->LoginWidget());
}

// Windows opened from the "more" menu stand centred over the main window, with their title bar
// and close button.
void TestHomeClicks::moreWindowsOpenCentredWithTitleBar_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("about") << "about-btn";
    QTest::newRow("QR share") << "qrshare-btn";
}

void TestHomeClicks::moreWindowsOpenCentredWithTitleBar() {
    QFETCH(QString, entry);
    Home()->resize(1000, 700);
    Home()->move(200, 100);
    Home()->SetMoreItemState(5, 0);
    const QList<QWidget*> before = OtherWindows();
    const QString clickFault = ClickMoreEntry(qPrintable(entry));
    QVERIFY2(clickFault.isEmpty(), qPrintable(clickFault));
    QWidget* window = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QWidget* w : OtherWindows())
                if (!before.contains(w)) window = w;
            return window != nullptr;
        }(),
        kWaitMs);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QString fault = TitleBarFault(window);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const QPoint offset = window->frameGeometry().center() - Home()->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1 off the centre by %2, %3")
                                                           .arg(window->metaObject()->className())
                                                           .arg(offset.x()).arg(offset.y())));
    window->close();
}

QTEST_MAIN(TestHomeClicks)
#include "tst_home_clicks.moc"
