/*
 * Drives the system settings page through its controller against a simulated box, and checks what
 * the page shows, which requests reach the box and what state the box ends up in. One simulator
 * serves the whole run, while a fresh controller is made for nearly every case, usually by Open(),
 * and dropped in cleanup(). Because the simulator and the login outlive a case, init() logs in
 * again if needed and puts the box back to a known state first. A typical case prepares the box,
 * opens the page, acts on a row or dialog, waits for the request to appear in the simulator's log
 * and then compares page, controller and box. The account card cases at the end need neither page
 * nor box.
 */
#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include "BoxAdminPassword.h"
#include "BoxSystem.h"
#include "ConnectManager.h"
#include "KRInput.h"
#include "KRNotificationCenter.h"
#include "LoginWidgetController.h"
#include "PasswordWidget.h"
#include "SettingsFixture.h"
#include "SettingsMenuController.h"
#include "SystemCommandWidget.h"
#include "SystemSettingsWidget.h"
#include "SystemSettingsWidgetController.h"
#include "TallimerIdInfoWidget.h"
#include "UpdateWidgetController.h"

using namespace settings_test;
using W = SystemSettingsWidget;

namespace {
// Request time-out that cleanup() sets again after each case, because failuresLeaveThePageUsable()
// shortens it.
constexpr int kRequestTimeoutMs = 15000;
// The box comes back quickly after a command in these tests.
constexpr int kAwayMs = 300;
// Both passwords are distinctive strings because adminPassword() searches the program's log for
// them; a common word could turn up there for another reason.
const QString kPassword = QStringLiteral("Secret1");
const QString kNewPassword = QStringLiteral("Better22");
const QString kTip = QStringLiteral("The school's name");

// Counts the notifications of one name.
struct Notices : KRNotificationCallback {
    // Observes for exactly the lifetime of the object. Declare it before the command that should
    // post, since a notification sent earlier is not counted.
    explicit Notices(const char* name) { KRNotificationCenter::DefaultCenter()->AddObserver(this, name); }
    // The centre was given a raw pointer to this object, which usually lives on a test's stack, so
    // it has to be taken out before the object goes.
    ~Notices() override { KRNotificationCenter::DefaultCenter()->RemoveObserver(this); }
    void OnReceiveNotification(const KRNotification&) override { ++count; }
    int count = 0;
};

// Returns a plain picture of the given size as Base64 text, the form SetPhoto() takes.
QString Base64Png(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name from which Qt could derive it.
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}
}  // namespace

// The system page: its rows, the automatic download, the administrator password, the commands
// for the box and the way to the upgrade page; and the account card.
class TestSystemSettings : public QObject {
    Q_OBJECT
private:
    Box m_box;
    // Made per case and released in cleanup(). Page() and Row() go through it without a null
    // check, so a case has to create it before using either.
    std::unique_ptr<SystemSettingsWidgetController> m_c;

    W* Page() { return static_cast<W*>(m_c->Widget()); }
    KRFormItem* Row(int key) { return Page()->FindItem(key); }
    BoxSimulator* Sim() { return m_box.box.get(); }

    // Creates the controller, shows its page and returns once the page is loaded. The indicator
    // must be up as soon as the widget exists, and loading counts as finished when the command
    // buttons are there and the indicator has gone. Anything the page should find at loading has
    // to be set on the simulator before this call. It returns void, as the Qt Test macros leave
    // the function with a plain return on failure.
    void Open() {
        m_c = std::make_unique<SystemSettingsWidgetController>();
        QWidget* w = m_c->Widget();
        QVERIFY(HasHud(w));
        w->resize(560, 760);
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->CommandWidget() && !HasHud(w), 10000);
        m_box.RoundTrip();
    }
    // Types by key events into the line edit of the field with this tag, so the text takes the
    // same way as a user's input instead of being set directly.
    void Type(PasswordWidget* dialog, int tag, const QString& text) {
        KRInput* input = dialog->InputWithTag(tag);
        QVERIFY(input);
        QTest::keyClicks(input->lineEdit(), text);
    }
    // Logs in again once the box is back from a restart.
    void LogInAgain() {
        // Nothing to do while the connection still stands, which lets init() call this before
        // every case at little cost.
        if (ConnectManager::ShareInstance()->IsLoggedIn()) return;
        // A box that is still away could not take the login, so its return is awaited first.
        QTRY_VERIFY_WITH_TIMEOUT(!SystemAway(Sim()), 10000);
        QVERIFY(LogInToSimulatedBox(Sim()->GetOptions().address, 320, 240));
    }

private slots:
    void initTestCase() {
        // Started once for all cases; whatever a case changes in the simulator stays until init()
        // or cleanup() resets it.
        QVERIFY(m_box.Start(82));
        SetSystemAwayMs(Sim(), kAwayMs);
    }
    void cleanupTestCase() {
        // The controller goes before the simulator, so the page never outlives the box it talks
        // to.
        m_c.reset();
        m_box.box.reset();
    }
    void init() {
        // Comes first because the command cases end the session, and the remaining steps prepare a
        // box the program is connected to.
        LogInAgain();
        Sim()->ClearRefusals();
        Sim()->DropAnswers(0);
        // Set again for each case, as the two time-out cases change it to -1.
        SetSystemAwayMs(Sim(), kAwayMs);
        SetAdminPassword(Sim(), QString(), QString());
        WithdrawSystemUpgrade(Sim());
        Sim()->SetState("system", DefaultSystemInfo(), false);
        m_box.Settle();
        // Last, so that the log searches of a case do not meet lines written during this
        // preparation.
        shell::ClearLog();
    }
    // Qt Test runs this after a failed case too, so a shortened time-out or dropped and delayed
    // answers cannot leak into the next case. The page is released before the settings are put
    // back.
    void cleanup() {
        m_c.reset();
        ConnectManager::ShareInstance()->SetRequestTimeout(kRequestTimeoutMs);
        Sim()->DropAnswers(0);
        Sim()->DelayAnswers(0);
    }

    // The two conditions change together: one row covers a page with nothing extra, the other a
    // page with both the upgrade badge and the change row.
    void rows_data() {
        QTest::addColumn<bool>("offer");
        QTest::addColumn<bool>("password");
        QTest::newRow("nothing offered, no password") << false << false;
        QTest::newRow("upgrade offered, password on") << true << true;
    }
    void rows() {
        QFETCH(bool, offer);
        QFETCH(bool, password);
        // The offer and the password are put on the box before Open(), because the page reads both
        // while it loads.
        if (offer) QVERIFY(OfferSystemUpgrade(Sim(), "4.3.0", "Faster casting.", QByteArray(4096, 'u')));
        if (password) SetAdminPassword(Sim(), kPassword, kTip);
        // Clears what the preparation may have logged, so that the two counts of 1 at the end
        // belong to Open() alone.
        Sim()->ClearRequestLog();
        Open();
        QCOMPARE(Page()->InfoForm()->TitleLabel()->text(), Text(122));
        QCOMPARE(Page()->UpgradeForm()->TitleLabel()->text(), Text(123));
        QCOMPARE(Page()->PasswordForm()->TitleLabel()->text(), Text(124));
        // These rows only inform: each must be of the text type, disabled, and show the value from
        // the simulator's default system state.
        const QList<QPair<int, QString>> info{
            {W::kProductModelKey, "OV-86S"}, {W::kSystemVersionKey, "4.2.0"}, {W::kHardwareVersionKey, "H2.1"}};
        for (const auto& r : info) {
            QCOMPARE(Row(r.first)->ItemData().type, int(KRFormItemText));
            QVERIFY(!Row(r.first)->isEnabled());
            QCOMPARE(Row(r.first)->TextLabel()->text(), r.second);
        }
        // Badge value 1 goes with a visible badge label and value 2 with a hidden one, so the
        // stored value and the drawn label are checked together.
        QCOMPARE(Row(W::kUpgradeKey)->ItemData().badge, offer ? 1 : 2);
        QCOMPARE(Row(W::kUpgradeKey)->BadgeLabel()->isVisible(), offer);
        QVERIFY(!Row(W::kAutoDownloadKey)->ItemData().on);
        QCOMPARE(Row(W::kPasswordKey)->ItemData().on, password);
        QCOMPARE(Row(W::kChangePasswordKey)->isVisible(), password);
        SystemCommandWidget* commands = Page()->CommandWidget();
        QCOMPARE(commands->Button(SystemCommandWidget::kFactoryReset)->text(), Text(10));
        QCOMPARE(commands->Button(SystemCommandWidget::kRestart)->text(), Text(11));
        QCOMPARE(commands->Button(SystemCommandWidget::kShutDown)->text(), Text(12));
        QCOMPARE(commands->Button(SystemCommandWidget::kRestart)->objectName(), QString("restart"));
        // The reset is rare and heavy: outlined in the danger colour, quieter than a filled button.
        QCOMPARE(commands->Button(SystemCommandWidget::kFactoryReset)->property("role").toString(),
                 QString("destructive-outline"));
        QCOMPARE(commands->Button(SystemCommandWidget::kRestart)->property("role").toString(), QString("secondary"));
        // Opening the page asks for each configuration exactly once; a second load, for example
        // one at creation and another at showing, would fail here.
        QCOMPARE(m_box.Logged("GetSystemInfo").size(), 1);
        QCOMPARE(m_box.Logged("GetAdminPasswordConfig").size(), 1);
    }

    void autoDownload_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("taken") << false;
        QTest::newRow("refused") << true;
    }
    void autoDownload() {
        QFETCH(bool, refused);
        Open();
        // Armed only after Open(), so it meets the change. The number passed is 0, unlike the 3 or
        // 9 of other cases, and the change must still count as refused because the toast and the
        // switch are checked for it.
        if (refused) Sim()->RefuseRequest("ChangeUpdateConfig", 0, "the box downloads nothing now");
        QTest::mouseClick(Row(W::kAutoDownloadKey)->SwitchButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ChangeUpdateConfig").size(), 1, 10000);
        // Compares the whole object, so any further field in the request would fail as well.
        QCOMPARE(m_box.Logged("ChangeUpdateConfig").first(), QJsonObject({{"AutoDownload", true}}));
        m_box.RoundTrip();
        QTRY_VERIFY(!HasHud(Page()->LoadingHost()));
        // Switch, controller value, toast and box state have to agree. In the refused row the
        // click turns the switch on, the refusal turns it off again, both values stay false and
        // the toast shows the box's text.
        QCOMPARE(Row(W::kAutoDownloadKey)->SwitchButton()->isChecked(), !refused);
        QCOMPARE(m_c->GetData(W::kAutoDownloadKey).toBool(), !refused);
        QCOMPARE(ToastText(Page()), refused ? QString("the box downloads nothing now") : QString());
        QCOMPARE(Sim()->State("system").value("AutoDownload").toBool(), !refused);
    }

    // Switching the password on, changing it and switching it off, each through its dialog.
    void adminPassword_data() {
        // The simulator's log shows a filled password as "***" and an empty one as "", so the
        // expected requests tell which fields were filled. Switching on sends no old password,
        // changing sends both, and switching off sends the old one with an empty new password and
        // tip.
        QTest::addColumn<bool>("wasOn");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<bool>("isOn");
        QTest::newRow("on") << false << int(PasswordWidget::kSetMode)
                            << QJsonObject{{"Enable", true}, {"OldPassword", ""}, {"NewPassword", "***"}, {"Tip", kTip}}
                            << true;
        QTest::newRow("change") << true << int(PasswordWidget::kChangeMode)
                                << QJsonObject{{"Enable", true}, {"OldPassword", "***"}, {"NewPassword", "***"},
                                               {"Tip", kTip}}
                                << true;
        QTest::newRow("off") << true << int(PasswordWidget::kCheckMode)
                             << QJsonObject{{"Enable", false}, {"OldPassword", "***"}, {"NewPassword", ""}, {"Tip", ""}}
                             << false;
    }
    void adminPassword() {
        QFETCH(bool, wasOn);
        QFETCH(int, mode);
        QFETCH(QJsonObject, sent);
        QFETCH(bool, isOn);
        if (wasOn) SetAdminPassword(Sim(), kPassword, kTip);
        Open();
        // Changing has its own row with a button; switching on and off both start at the switch,
        // and the dialog's mode then depends on whether the password was on.
        if (mode == PasswordWidget::kChangeMode) QTest::mouseClick(Row(W::kChangePasswordKey)->TriggerButton(), Qt::LeftButton);
        else QTest::mouseClick(Row(W::kPasswordKey)->SwitchButton(), Qt::LeftButton);
        PasswordWidget* dialog = Page()->PasswordDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->Mode(), mode);
        // The fields follow from the mode: check fills the current password only, set fills new,
        // confirmation and tip, and change fills all four.
        if (mode != PasswordWidget::kSetMode) Type(dialog, PasswordWidget::kCurrentTag, kPassword);
        if (mode != PasswordWidget::kCheckMode) {
            Type(dialog, PasswordWidget::kNewTag, kNewPassword);
            Type(dialog, PasswordWidget::kConfirmTag, kNewPassword);
            Type(dialog, PasswordWidget::kTipTag, kTip);
        }
        QTest::mouseClick(dialog->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ChangeAdminPassword").size(), 1, 10000);
        QCOMPARE(m_box.Logged("ChangeAdminPassword").first(), sent);
        // The dialog closes only after the box has accepted, so its disappearance is awaited
        // before the state is compared.
        QTRY_VERIFY_WITH_TIMEOUT(!Page()->PasswordDialog(), 10000);
        QCOMPARE(AdminPasswordEnabled(Sim()), isOn);
        QCOMPARE(Row(W::kPasswordKey)->ItemData().on, isOn);
        // The "Change password" row follows the switch at once.
        QCOMPARE(Row(W::kChangePasswordKey)->ItemData().hidden, !isOn);
        QCOMPARE(m_c->GetData(W::kPasswordKey).toList().value(0).toBool(), isOn);
        QVERIFY(!HasHud(Page()->LoadingHost()));
        // What was typed is nowhere in the program's log.
        QVERIFY(!shell::LogContains(kPassword));
        QVERIFY(!shell::LogContains(kNewPassword));
        // Switched on, the settings window asks for it at its next opening.
        SettingsMenuController settings;
        settings.LoadAdminPasswordConfig(QString());
        if (isOn) {
            QTRY_VERIFY_WITH_TIMEOUT(settings.PasswordDialog(), 10000);
        } else {
            // Waits for the check to finish first. Without this, a missing dialog could simply
            // mean that the answer had not arrived yet.
            QTRY_VERIFY_WITH_TIMEOUT(!settings.GatePending(), 10000);
            QVERIFY(!settings.PasswordDialog());
        }
    }

    // A wrong current password: the box's refusal is shown in the dialog, which stays open.
    void refusedPasswordStaysInTheDialog() {
        SetAdminPassword(Sim(), kPassword, kTip);
        Open();
        QTest::mouseClick(Row(W::kPasswordKey)->SwitchButton(), Qt::LeftButton);
        PasswordWidget* dialog = Page()->PasswordDialog();
        QVERIFY(dialog);
        Type(dialog, PasswordWidget::kCurrentTag, "wrong one");
        QTest::mouseClick(dialog->button(QMessageBox::Ok), Qt::LeftButton);
        KRInput* input = dialog->InputWithTag(PasswordWidget::kCurrentTag);
        // The refusal arrives with the box's answer, so the error text under the field is awaited
        // rather than read at once.
        QTRY_COMPARE_WITH_TIMEOUT(input->error(), Text(324), 10000);
        // The tip stored with the password is shown behind a fixed text and a space, to help the
        // user remember.
        QCOMPARE(input->tip(), Text(317) + " " + kTip);
        // The same pointer as before: the dialog was kept, not closed and opened again.
        QCOMPARE(Page()->PasswordDialog(), dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(AdminPasswordEnabled(Sim()));
        QVERIFY(!HasHud(Page()->LoadingHost()));
        QVERIFY(!shell::LogContains("wrong one"));
    }

    void cancelPutsTheRowsBack_data() {
        QTest::addColumn<bool>("wasOn");
        QTest::newRow("switching on") << false;
        QTest::newRow("switching off") << true;
    }
    void cancelPutsTheRowsBack() {
        QFETCH(bool, wasOn);
        if (wasOn) SetAdminPassword(Sim(), kPassword, kTip);
        Open();
        QTest::mouseClick(Row(W::kPasswordKey)->SwitchButton(), Qt::LeftButton);
        // The switch turns as soon as it is clicked, before anything is confirmed. With the
        // password on, the row therefore reads off here and has to read on again after Cancel.
        QCOMPARE(Row(W::kPasswordKey)->ItemData().on, !wasOn);
        PasswordWidget* dialog = Page()->PasswordDialog();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->button(QMessageBox::Cancel), Qt::LeftButton);
        QTRY_VERIFY(!Page()->PasswordDialog());
        QCOMPARE(Row(W::kPasswordKey)->ItemData().on, wasOn);
        QCOMPARE(Row(W::kPasswordKey)->SwitchButton()->isChecked(), wasOn);
        QCOMPARE(Row(W::kChangePasswordKey)->isVisible(), wasOn);
        // Gives a request sent by mistake time to reach the log; otherwise the empty check could
        // pass too early.
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("ChangeAdminPassword").isEmpty());
    }

    // Each command asks first; an accepted one posts "box will restart" once and the login window returns.
    void commands_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("title");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("api");
        // The titles 10, 11 and 12 are the same texts that rows() finds on the buttons. Restart
        // and shut down share one request name and differ only in its "Reboot" field.
        QTest::newRow("factory reset") << int(SystemCommandWidget::kFactoryReset) << 10 << 312 << "FactoryReset";
        QTest::newRow("restart") << int(SystemCommandWidget::kRestart) << 11 << 313 << "SystemRestart";
        QTest::newRow("shut down") << int(SystemCommandWidget::kShutDown) << 12 << 314 << "SystemRestart";
    }
    void commands() {
        QFETCH(int, command);
        QFETCH(int, title);
        QFETCH(int, message);
        QFETCH(QString, api);
        // The password starts switched on so that a factory reset can be seen to switch it off,
        // while restart and shut down leave it alone.
        SetAdminPassword(Sim(), kPassword, kTip);
        Open();
        Notices restart("box will restart");
        // The simulator counts restarts across all cases, so only the difference to this starting
        // value is meaningful.
        const int restarts = SystemRestarts(Sim());
        QPushButton* button = Page()->CommandWidget()->Button(command);
        QTest::mouseClick(button, Qt::LeftButton);
        KRMessageBox* box = Page()->CommandBox();
        QVERIFY(box);
        QCOMPARE(box->title(), Text(title));
        QCOMPARE(box->message(), Text(message));
        // Only the reset confirms in the danger role; the others with the primary one.
        QCOMPARE(box->button(QMessageBox::Ok)->property("role").toString(),
                 QString(command == SystemCommandWidget::kFactoryReset ? "destructive" : "primary"));
        // While the question is open, neither the same button nor another one may open a second
        // question or replace the first.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(Page()->CommandWidget()->Button(SystemCommandWidget::kRestart), Qt::LeftButton);
        QCOMPARE(Page()->CommandBox(), box);
        // Until the question is accepted nothing may have been sent, so the log is read only after
        // this exchange.
        m_box.RoundTrip();
        QVERIFY(!Sim()->LoggedApis().contains(api));
        box->accept();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged(api).size(), 1, 10000);
        if (api == "SystemRestart")
            QCOMPARE(m_box.Logged(api).first().value("Reboot").toBool(), command == SystemCommandWidget::kRestart);
        QTRY_COMPARE_WITH_TIMEOUT(restart.count, 1, 10000);
        // Once the notification is out the controller is no longer waiting to close, so its
        // time-out has nothing left to post.
        QVERIFY(!m_c->WillClose());
        QTRY_VERIFY_WITH_TIMEOUT(OVManager::ShareInstance()->LoginController() &&
                                     OVManager::ShareInstance()->LoginController()->Widget()->isVisible(),
                                 10000);
        // The simulator counts each of the three commands as one restart, the reset and the
        // shut-down included.
        QTRY_COMPARE_WITH_TIMEOUT(SystemRestarts(Sim()), restarts + 1, 10000);
        QVERIFY(shell::LogContains(command == SystemCommandWidget::kFactoryReset ? "receive reset response & restart"
                                                                                 : "receive restart response & restart"));
        // A reset box has its defaults again, its administrator password off.
        QCOMPARE(AdminPasswordEnabled(Sim()), command != SystemCommandWidget::kFactoryReset);
        LogInAgain();
        m_box.Settle();
        // Still 1 after the new login, so nothing posted the notification a second time in the
        // meantime.
        QCOMPARE(restart.count, 1);
    }

    void refusedCommandPostsNothing() {
        Open();
        Notices restart("box will restart");
        const int restarts = SystemRestarts(Sim());
        Sim()->RefuseRequest("SystemRestart", 3, "a lesson is running");
        // Calls the slot directly, as the way through the buttons is covered by commands(); the
        // question still has to be accepted.
        Page()->onSystemCommand(SystemCommandWidget::kShutDown);
        Page()->CommandBox()->accept();
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), QString("a lesson is running"), 10000);
        QVERIFY(!m_c->WillClose());
        QVERIFY(!HasHud(Page()->LoadingHost()));
        // A refusal means the box stays up, so there is no notification, the login holds and the
        // restart count does not move.
        QCOMPARE(restart.count, 0);
        QVERIFY(ConnectManager::ShareInstance()->IsLoggedIn());
        QCOMPARE(SystemRestarts(Sim()), restarts);
        // The page stays usable.
        QTest::mouseClick(Row(W::kAutoDownloadKey)->SwitchButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ChangeUpdateConfig").size(), 1, 10000);
    }

    // A box that never answers: the notification comes from the time-out.
    void unansweredCommandPostsAfterTheTimeOut() {
        SetSystemAwayMs(Sim(), -1);
        Open();
        Notices restart("box will restart");
        // Set after Open(), or one of the page's own loads would lose its answer instead of the
        // command. Only the answer is dropped: the request itself still reaches the log.
        Sim()->DropAnswers(1);
        Page()->onSystemCommand(SystemCommandWidget::kRestart);
        Page()->CommandBox()->accept();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("SystemRestart").size(), 1, 10000);
        m_box.RoundTrip();
        // The state in between: the command has arrived, no answer has come, and the controller
        // waits to close without having posted anything.
        QVERIFY(m_c->WillClose());
        QCOMPARE(restart.count, 0);
        // The 10000 ms allowed here must stay longer than
        // SystemSettingsWidgetController::kWillCloseMs, since that time-out is what posts the
        // notification.
        QTRY_COMPARE_WITH_TIMEOUT(restart.count, 1, 10000);
        QVERIFY(shell::LogContains("close timeout"));
        QVERIFY(!m_c->WillClose());
        LogInAgain();
    }

    // A refused command, then another one that gets no answer: the notification comes from the
    // second command's own time-out, not from the first one's.
    void eachCommandWaitsForItsOwnTimeOut() {
        SetSystemAwayMs(Sim(), -1);
        Open();
        Notices restart("box will restart");
        // The refusal comes late, so that the two time-outs lie well apart.
        Sim()->DelayAnswers(300);
        Sim()->RefuseRequest("SystemRestart", 3, "a lesson is running");
        Page()->onSystemCommand(SystemCommandWidget::kShutDown);
        Page()->CommandBox()->accept();
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), QString("a lesson is running"), 10000);
        QVERIFY(!m_c->WillClose());
        // The delay is lifted and one answer dropped only after the refusal has been shown, so
        // that the first command is answered and the second is not.
        Sim()->DelayAnswers(0);
        Sim()->DropAnswers(1);
        QElapsedTimer sinceSecond;
        // Started just before the second command is sent. A timer left over from the first command
        // began at least the 300 of delay earlier, so it would post with that much less than
        // kWillCloseMs on this clock and fail the check below.
        sinceSecond.start();
        Page()->onSystemCommand(SystemCommandWidget::kRestart);
        Page()->CommandBox()->accept();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("SystemRestart").size(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(restart.count, 1, 10000);
        // Not before the second command's own time-out.
        QVERIFY2(sinceSecond.elapsed() >= SystemSettingsWidgetController::kWillCloseMs,
                 qPrintable(QString::number(sinceSecond.elapsed())));
        LogInAgain();
    }

    // Failed and refused loads and changes end with the indicator hidden and the reason shown.
    void failuresLeaveThePageUsable_data() {
        QTest::addColumn<QString>("api");
        QTest::addColumn<bool>("drop");
        QTest::newRow("system information refused") << "GetSystemInfo" << false;
        QTest::newRow("password configuration refused") << "GetAdminPasswordConfig" << false;
        QTest::newRow("system information dropped") << "GetSystemInfo" << true;
        QTest::newRow("automatic download dropped") << "ChangeUpdateConfig" << true;
    }
    void failuresLeaveThePageUsable() {
        QFETCH(QString, api);
        QFETCH(bool, drop);
        // Requests starting with "Get" belong to loading the page, the other one to a change made
        // on a loaded page.
        const bool load = api.startsWith("Get");
        // For a load only the controller is made here. Its widget is first asked for after the
        // failure is armed, so the first load meets it; a change needs a page that loaded
        // normally.
        if (load) m_c = std::make_unique<SystemSettingsWidgetController>();
        else Open();
        // With the usual 15000 ms a dropped answer would be reported after the 10000 ms wait below
        // had already given up.
        ConnectManager::ShareInstance()->SetRequestTimeout(1000);
        if (drop) Sim()->DropAnswers(1);
        else Sim()->RefuseRequest(api, 9, "not ready");
        if (load) {
            m_c->Widget()->resize(560, 760);
            m_c->Widget()->show();
        } else {
            QTest::mouseClick(Row(W::kAutoDownloadKey)->SwitchButton(), Qt::LeftButton);
        }
        // A dropped answer has no text from the box, so there only some message is required; a
        // refusal must show the box's own words.
        QTRY_VERIFY_WITH_TIMEOUT(!ToastText(Page()).isEmpty(), 10000);
        QVERIFY(!HasHud(Page()->LoadingHost()));
        if (!drop) QCOMPARE(ToastText(Page()), QString("not ready"));
        if (!load) QVERIFY(!Row(W::kAutoDownloadKey)->SwitchButton()->isChecked());
        Sim()->DropAnswers(0);
        ConnectManager::ShareInstance()->SetRequestTimeout(kRequestTimeoutMs);
        // Showing the page again starts a new load, and it must be hidden first because showing a
        // visible widget does nothing.
        Page()->hide();
        Page()->show();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->CommandWidget() && !HasHud(Page()->LoadingHost()), 10000);
    }

    void upgradePageOpensOnce() {
        Open();
        QTest::mouseClick(Row(W::kUpgradeKey)->TriggerButton(), Qt::LeftButton);
        // A QPointer becomes null when its object is deleted, which is how this case sees the
        // upgrade page go.
        QPointer<UpdateWidgetController> update = m_c->UpdateController();
        QVERIFY(update);
        QCOMPARE(Page()->CurrentWidget(), update->Widget());
        // Asking again while the upgrade page is open is turned down: the controller stays the
        // same and the stack keeps its two pages.
        QVERIFY(!m_c->ChangeData(W::kUpgradeKey, QVariant()));
        QCOMPARE(m_c->UpdateController(), update.data());
        QCOMPARE(Page()->Count(), 2);
        // Showing the system page again closes the upgrade page.
        Page()->hide();
        Page()->show();
        // Checked without waiting, so the upgrade controller must be deleted during the showing
        // itself. After back() the deletion may come later, hence the wait there.
        QVERIFY(!update);
        QCOMPARE(Page()->Count(), 1);
        QTest::mouseClick(Row(W::kUpgradeKey)->TriggerButton(), Qt::LeftButton);
        update = m_c->UpdateController();
        QVERIFY(update);
        emit update->back();
        QTRY_VERIFY(!update);
        QCOMPARE(Page()->Count(), 1);
        QCOMPARE(Page()->CurrentWidget(), static_cast<QWidget*>(Page()->ScrollArea()));
    }

    // Pictures are given as Base64 text. The refused rows cover valid Base64 that is no picture, a
    // header with huge dimensions, a single side of 4097 although the other is only 16, and text
    // just over the permitted length.
    void accountCard_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("shown");
        QTest::newRow("name and photo") << "Ms. Weber" << Base64Png(QSize(300, 200)) << true;
        QTest::newRow("no name") << "" << Base64Png(QSize(64, 64)) << true;
        QTest::newRow("not a picture") << "Ms. Weber" << QString::fromLatin1(QByteArray("plain words").toBase64())
                                       << false;
        QTest::newRow("header claims 40000 x 40000")
            << "Ms. Weber" << QString::fromLatin1(BoxSimulator::BlankPng(40000, 40000).toBase64()) << false;
        QTest::newRow("larger than a card needs")
            << "Ms. Weber" << QString::fromLatin1(BoxSimulator::BlankPng(4097, 16).toBase64()) << false;
        QTest::newRow("text too long") << "Ms. Weber" << QString(TallimerIdInfoWidget::kMaxPhotoTextLength + 4, 'A')
                                       << false;
    }
    void accountCard() {
        QFETCH(QString, name);
        QFETCH(QString, photo);
        QFETCH(bool, shown);
        TallimerIdInfoWidget card;
        TallimerIdBindInfo info;
        info.SetTallimerId("T-1029");
        info.SetName(name);
        info.SetPhoto(photo);
        card.SetBindInfo(info);
        // Without a name the card falls back to the identifier, so the "no name" row expects
        // "T-1029".
        QCOMPARE(card.NameLabel()->text(), name.isEmpty() ? QString("T-1029") : name);
        QCOMPARE(card.NameLabel()->objectName(), QString("name"));
        QCOMPARE(card.TipLabel()->text(), Text(1141));
        // The label keeps its size whether or not a photo is accepted, so the card's layout does
        // not depend on the picture.
        QCOMPARE(card.PhotoLabel()->size(), QSize(100, 100));
        const QPixmap* pixmap = card.PhotoLabel()->pixmap();
        QCOMPARE(pixmap && !pixmap->isNull(), shown);
        // Reads the pointer only for accepted photos, where the comparison above has already shown
        // it is not null. Both 300 x 200 and 64 x 64 must come out as 100 x 100, so pictures are
        // scaled down as well as up.
        if (shown) QCOMPARE(pixmap->size(), QSize(100, 100));
    }
};

QTEST_MAIN(TestSystemSettings)
#include "tst_system_settings.moc"
