/*
 * Drives the settings window of the program against a simulated box and checks both what the
 * window shows and which requests reach the box. A test sets up box state first (features, share
 * state, password, refusals, stored cameras), then opens the window, usually through the central
 * manager, and compares widgets, controllers, the settings file or the box's request log. The box,
 * the manager, the local settings and the home window are shared by the whole run, so init() and
 * cleanup() put the common parts back around each test and data row. Answers arrive through the
 * event loop, so results that depend on the box are polled or awaited with a limit, while plain
 * checks right after a call require the effect to be immediate.
 */
#include <QAbstractItemView>
#include <QFile>
#include <functional>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTimer>

#include "TestNet.h"
#include "ClippedText.h"
#include "AppManager.h"
#include "BoxAdminPassword.h"
#include "BoxCameraList.h"
#include "BoxCameraSettings.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "BaseSettingsWidget.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "KRMessageBox.h"
#include "KRNotificationCenter.h"
#include "LocalSettings.h"
#include "OCLRCameraSelectWidget.h"
#include "OLCRSettingsWidget.h"
#include "OLCRSettingsWidgetController.h"
#include "PasswordWidget.h"
#include "SettingsFixture.h"
#include "SettingCameraListWidget.h"
#include "SettingsMenu.h"
#include "SettingsMenuController.h"
#include "SettingsWindowSize.h"

using namespace settings_test;

namespace {
// Short enough for the dropped-answer test to see the time-out well inside its 10 second wait;
// kRequestTimeoutMs is put back afterwards.
constexpr int kShortRequestTimeoutMs = 800;
constexpr int kRequestTimeoutMs = 15000;
// Request names as the box logs them. Tests count them to tell how often the gate asked for its
// configuration or had a password checked, and kConfig also names the request to refuse.
const char kConfig[] = "GetAdminPasswordConfig";
const char kCheck[] = "CheckAdminPassword";

// The texts of the visible toasts that belong to no window.
QStringList FreeToasts() {
    // A toast embedded in a window is not a top-level widget and so is not found here. Hidden
    // toasts that still exist are skipped, so that a text already gone from the screen does not
    // count.
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* toast = qobject_cast<KRToast*>(w))
            if (toast->isVisible()) texts << toast->Text();
    return texts;
}

using Entries = QList<QPair<int, QString>>;  // text id, page controller class

// The shown widgets of a page that reach past the page's right edge (inside its scroll areas,
// past the area's visible width); lists and other views that scroll their own content are
// looked at as a whole. Empty when everything lies inside.
QString OutsideOf(QWidget* page) {
    QStringList found;
    // A std::function because the lambda calls itself by name. The right limit is the last pixel
    // inside, counted in the coordinates of frame, so the two have to change together when the
    // walk enters a scroll area.
    std::function<void(QWidget*, QWidget*, int)> walk = [&](QWidget* parent, QWidget* frame, int right) {
        auto* area = qobject_cast<QScrollArea*>(parent);
        for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Skipping a hidden child skips everything below it too. Child windows have their own
            // position on the screen, and scroll bars belong to the area rather than to its
            // content.
            if (!child->isVisible() || child->isWindow() || qobject_cast<QScrollBar*>(child)) continue;
            if (area && child == area->viewport()) {
                // What an area shows must fit its visible width: it is not to scroll sideways.
                walk(child, child, child->width() - 1);
                // The viewport has become the new frame: one 400 px wide gives the limit 399, so
                // content starting at 0 and 420 px wide ends at 419 and is reported, even where
                // the area would clip it from view.
                continue;
            }
            // mapTo() needs frame to be an ancestor of child. That holds because frame starts as
            // the page and is replaced only by a viewport, whose own children are then walked.
            const int childRight = child->mapTo(frame, QPoint(child->width() - 1, 0)).x();
            if (childRight > right)
                found << QStringLiteral("%1#%2 ends at %3 of %4")
                             .arg(QLatin1String(child->metaObject()->className()), child->objectName())
                             .arg(childRight)
                             .arg(right);
            // The view itself has been measured above; its inner widgets are left out because they
            // may lie past the visible part and be scrolled to.
            if (!qobject_cast<QAbstractItemView*>(child)) walk(child, frame, right);
        }
    };
    // The limit is inclusive: a page 613 px wide has its last pixel at 612, and a child ending
    // exactly there is accepted.
    walk(page, page, page->width() - 1);
    return found.join(QStringLiteral("; "));
}
}  // namespace

// The settings window: its menu by the box's features, the administrator password gate through
// the central manager, the page asked for, the stored size and the reload after a reconnection.
class TestSettingsMenu : public QObject {
    Q_OBJECT
private:
    // One simulated box serves all the tests. Qt Test runs the slots in the order they are
    // declared, so whatever a test leaves changed here is seen by the next one unless init() or
    // cleanup() resets it.
    Box m_box;
    // The feature table as read before any test changed it. SetFeatures() starts from this copy
    // each time, so the changes of one data row do not pile up on those of another.
    QJsonObject m_allFeatures;

    // A borrowed pointer: m_box keeps the ownership, and after cleanupTestCase() has reset the box
    // this returns null.
    BoxSimulator* Sim() { return m_box.box.get(); }
    OVManager* Manager() { return OVManager::ShareInstance(); }
    LocalSettings* Settings() { return AppManager::DefaultManager()->GetSettings(); }
    // Reads the file from the disk instead of asking the settings object, which lets a test tell a
    // size that has been written from one held in memory only. A file that cannot be opened reads
    // as an empty string.
    QString SettingsFile() {
        QFile f(LocalSettings::DefaultFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The box's features as the table has them with these changes, and its share state; read
    // again by the program the way it reads them after a login.
    void SetFeatures(const QJsonObject& changes, int share = 0) {
        // Works on a copy and replaces whole values by key: {"Feature6", 127 & ~8} sets Feature6
        // to 119 and leaves the other keys as the box first had them.
        QJsonObject feature = m_allFeatures;
        for (auto it = changes.begin(); it != changes.end(); ++it) feature.insert(it.key(), it.value());
        Sim()->SetState(QStringLiteral("feature"), {{"Feature", feature}});
        Sim()->SetStatusField(QStringLiteral("ShareStatus"), share);
        // The box must hold both the new features and the new share state before this makes the
        // program read them, otherwise it would pick up the old ones.
        AppManager::DefaultManager()->StartStatusSync();
        m_box.RoundTrip();
        QTRY_COMPARE_WITH_TIMEOUT(Manager()->GetDataCenter()->GetShareStatus().GetStatus(), share, 10000);
        // Compared once, without polling, so the new table must have arrived by now. A failure in
        // these macros leaves this helper only; the calling test goes on to its own checks.
        QCOMPARE(Manager()->GetDataCenter()->GetFeatureSupport().GetFeature6(), qlonglong(feature.value("Feature6").toInt()));
    }

    // Opens the settings through the central manager and waits for the window or the dialog.
    SettingsMenuController* Open(const QString& title, bool dialog = false) {
        Manager()->ShowSettings(title);
        SettingsMenuController* settings = Manager()->SettingsController();
        // Null stands for both failures, no controller and nothing visible within 10 seconds, so
        // callers check the result before they use it.
        if (!settings) return nullptr;
        const bool open = QTest::qWaitFor(
            [&] {
                // The dialog exists only after the box has answered that a password is set, hence
                // the null check on every poll.
                if (dialog) return settings->PasswordDialog() && settings->PasswordDialog()->isVisible();
                return settings->Menu()->isVisible();
            },
            10000);
        return open ? settings : nullptr;
    }
    // Closes the window as the user does; the manager drops its controller.
    void Close() {
        // Does nothing when no settings are open, which lets cleanup() call it after every test,
        // including those that closed the window themselves. The controller is used again after
        // the menu's close(), so it has to outlive that call.
        if (SettingsMenuController* settings = Manager()->SettingsController()) {
            if (settings->Menu()) settings->Menu()->close();
            if (settings->PasswordDialog()) settings->PasswordDialog()->reject();
        }
        // The drop may come later through the event loop. Waiting for it keeps the next test from
        // being handed the controller of this one.
        QTRY_VERIFY_WITH_TIMEOUT(!Manager()->SettingsController(), 10000);
    }
    QString CheckedText(SettingsMenuController* settings) {
        QPushButton* b = settings->Menu()->Button(settings->Menu()->CheckedPosition());
        // No button at the checked position gives an empty text, which then fails the comparison
        // in the test instead of crashing.
        return b ? b->text() : QString();
    }
    void TypePassword(PasswordWidget* dialog, const QString& password) {
        KRInput* input = dialog->InputWithTag(PasswordWidget::kCurrentTag);
        // Emptied first because the field may still hold the text of a refused attempt, and key
        // clicks would add to it. The click on OK does not wait for the box, so callers wait for
        // the outcome.
        input->lineEdit()->clear();
        QTest::keyClicks(input->lineEdit(), password);
        QTest::mouseClick(dialog->button(QMessageBox::Ok), Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(75));
        // The box that a reconnection logs in to again.
        Device device;
        device.SetIpv4(Sim()->GetOptions().address);
        Manager()->GetDataCenter()->UpdateDevice(device);
        // Has to be read before the first SetFeatures(), which is built on it.
        m_allFeatures = Sim()->State(QStringLiteral("feature")).value("Feature").toObject();
        // Also catches a table that was not read at all: a missing key converts to false.
        QVERIFY(m_allFeatures.value("Groups").toBool());
        SetFeatures(QJsonObject());
        Manager()->ShowHomeWidget();
        // Several tests take the home controller from the manager without checking it, so its
        // existence is settled here. A failure in initTestCase() keeps the other tests from
        // running.
        QVERIFY(Manager()->HomeController());
    }
    void cleanupTestCase() {
        // The order matters: the window is closed and the program sent back to the login while the
        // box still exists, and the box is destroyed last.
        Close();
        Manager()->ResetToLogin();
        m_box.box.reset();
    }
    void init() {
        // An empty password switches the gate off, so tests open the window directly unless they
        // set one themselves.
        SetAdminPassword(Sim(), QString(), QString());
        Sim()->ClearRefusals();
        // With nothing stored the window opens at 613 x 660, the size the layout tests expect.
        Settings()->SetSettingWidgetSize(QString());
        // Comes last so that traffic caused by the setup is over before the test starts. The tests
        // that count requests rely on the log starting afresh here.
        m_box.Settle();
    }
    void cleanup() {
        Close();
        // Runs after a failed test too, so a short time-out or pending dropped answers do not
        // reach the next test even when a check returned early.
        ConnectManager::ShareInstance()->SetRequestTimeout(kRequestTimeoutMs);
        Sim()->DropAnswers(0);
    }

    // The groups column is the number of entry groups in the menu; the test expects one divider
    // fewer than that. A row names the changes to the full table and the complete list of entries
    // that must remain.
    void entriesFollowTheFeatures_data() {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<int>("share");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<int>("groups");
        // In menu order, since the test compares position by position. The ids 90 and 108 share
        // one controller class and are told apart in the test by IsInspection().
        const Entries all{{84, "PersonalSettingsWidgetController"},
                          {100, "TimeSettingsWidgetController"},
                          {85, "NetworkV7SettingsWidgetController"},
                          {94, "CastSettingsWidgetController"},
                          {103, "SettingStorageWidgetController"},
                          {96, "RecordSettingsWidgetController"},
                          {98, "DisplaySettingsWidgetController"},
                          {86, "GroupSettingsWidgetController"},
                          {88, "CameraSettingsWidgetController"},
                          {89, "ExtendDisplaySettingsWidgetController"},
                          {91, "WQLBSettingsWidgetController"},
                          {93, "SettingCenterManagerWidgetController"},
                          {104, "SettingCampusRadioWidgetController"},
                          {90, "OLCRSettingsWidgetController"},
                          {108, "OLCRSettingsWidgetController"},
                          {105, "SettingRTMPServerWidgetController"},
                          {106, "SettingRecordClassWidgetController"},
                          {101, "AppManageSettingsWidgetController"},
                          {102, "SystemSettingsWidgetController"}};
        // Copies the full list without the given ids and keeps the order, because dropping an
        // entry must not move the others around.
        auto without = [&all](QList<int> ids) {
            Entries out;
            for (const auto& e : all)
                if (!ids.contains(e.first)) out << e;
            return out;
        };
        // Gives one entry another text, and another page only if one is named: replaced(88, 87,
        // QString()) renames the camera entry and keeps CameraSettingsWidgetController.
        auto replaced = [&all](int id, int by, const QString& page) {
            Entries out = all;
            for (auto& e : out)
                if (e.first == id) e = {by, page.isEmpty() ? e.second : page};
            return out;
        };
        QTest::newRow("all") << QJsonObject() << 0 << all << 5;
        QTest::newRow("no groups") << QJsonObject{{"Groups", false}} << 0 << without({86}) << 5;
        QTest::newRow("no camera page") << QJsonObject{{"CameraSettings", false}} << 0 << without({88}) << 5;
        // Clears a single bit: 127 & ~8 is 119, and entry 89 goes. The rows below do the same with
        // bit 2 (125), which removes entry 90, and with bit 4 (123), which only changes the title
        // from 88 to 87.
        QTest::newRow("no extended display") << QJsonObject{{"Feature6", 127 & ~8}} << 0 << without({89}) << 5;
        QTest::newRow("no pens") << QJsonObject{{"SmartPenReceivers", 0}} << 0 << without({91}) << 5;
        // Both flags have to be off for entry 93 to go; the next row shows that account binding
        // alone keeps it.
        QTest::newRow("no management server")
            << QJsonObject{{"ManagementServer", false}, {"AccountBinding", false}} << 0 << without({93}) << 5;
        QTest::newRow("account binding only") << QJsonObject{{"ManagementServer", false}} << 0 << all << 5;
        QTest::newRow("no online classroom") << QJsonObject{{"Feature6", 127 & ~2}} << 0 << without({90}) << 5;
        QTest::newRow("no inspection") << QJsonObject{{"Inspection", false}} << 0 << without({108}) << 5;
        QTest::newRow("no recording class") << QJsonObject{{"ClassRecording", false}} << 0 << without({106}) << 5;
        QTest::newRow("no apps") << QJsonObject{{"Apps", false}} << 0 << without({101}) << 5;
        // Share state 2 takes away entries 89 and 90 although their feature bits are set, while
        // state 1 in the next row removes nothing.
        QTest::newRow("sharing") << QJsonObject() << 2 << without({89, 90}) << 5;
        QTest::newRow("share state 1") << QJsonObject() << 1 << all << 5;
        // Without bit 32 of Feature1 (127 & ~32 is 95) the display entry is called 97 instead of
        // 98, and the network entry opens the other controller.
        Entries older = replaced(98, 97, QString());
        // Index 2 is entry 85 in the list above. Only its page differs, so the text id stays;
        // reordering that list means changing this index.
        older[2].second = QStringLiteral("NetworkSettingsWidgetController");
        QTest::newRow("older box") << QJsonObject{{"Feature1", 127 & ~32}} << 0 << older << 5;
        QTest::newRow("other camera title") << QJsonObject{{"Feature6", 127 & ~4}} << 0 << replaced(88, 87, QString()) << 5;
        // The ten entries that depend on no feature. They fill four groups instead of five, so one
        // divider has to disappear together with the group that became empty.
        QTest::newRow("nothing optional")
            << QJsonObject{{"Feature1", 0}, {"Feature6", 0}, {"Groups", false}, {"CameraSettings", false},
                           {"SmartPenReceivers", 0}, {"Inspection", false}, {"ManagementServer", false},
                           {"AccountBinding", false}, {"ClassRecording", false}, {"Apps", false}}
            << 0
            << Entries{{84, "PersonalSettingsWidgetController"}, {100, "TimeSettingsWidgetController"},
                       {85, "NetworkSettingsWidgetController"}, {94, "CastSettingsWidgetController"},
                       {103, "SettingStorageWidgetController"}, {96, "RecordSettingsWidgetController"},
                       {97, "DisplaySettingsWidgetController"}, {104, "SettingCampusRadioWidgetController"},
                       {105, "SettingRTMPServerWidgetController"}, {102, "SystemSettingsWidgetController"}}
            << 4;
    }
    void entriesFollowTheFeatures() {
        QFETCH(QJsonObject, changes);
        QFETCH(int, share);
        QFETCH(Entries, entries);
        QFETCH(int, groups);
        SetFeatures(changes, share);
        // Made directly and not through the manager, so neither the password gate nor the home
        // window takes part. It reads the features when it is built, which is why SetFeatures()
        // comes first.
        SettingsMenuController settings;
        SettingsMenu* menu = static_cast<SettingsMenu*>(settings.Widget());
        QCOMPARE(menu->minimumSize(), QSize(613, 660));
        QVERIFY(menu->resizeEnable());
        const QList<QPushButton*> buttons = menu->Buttons();
        QCOMPARE(buttons.size(), entries.size());
        QCOMPARE(settings.PageControllers().size(), entries.size());
        // Dividers stand between groups and not around them: five groups have four.
        QCOMPARE(menu->findChildren<QLabel*>(QStringLiteral("menu-space")).size(), groups - 1);
        QCOMPARE(menu->CheckedPosition(), 0);
        // The first page is in place without any click.
        QCOMPARE(menu->ShownPage(), settings.PageController(0)->Widget());
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(buttons.at(i)->text(), Text(entries.at(i).first));
            QCOMPARE(menu->Button(i), buttons.at(i));
            QCOMPARE(buttons.at(i)->objectName(), QStringLiteral("menu-item"));
            QCOMPARE(settings.PageController(i)->metaObject()->className(), entries.at(i).second.toLatin1());
            // The class name checked above is the same for entries 90 and 108, so this is what
            // catches the two being swapped.
            if (auto* olcr = qobject_cast<OLCRSettingsWidgetController*>(settings.PageController(i)))
                QCOMPARE(olcr->IsInspection(), entries.at(i).first == 108);
            // Every position opens its own controller's page.
            buttons.at(i)->click();
            QCOMPARE(menu->CheckedPosition(), i);
            QCOMPARE(menu->ShownPage(), settings.PageController(i)->Widget());
            QCOMPARE(menu->Pages()->CurrentWidget(), settings.PageController(i)->Widget());
        }
        // The page that was shown is out of the window, not deleted.
        QPointer<QWidget> first = settings.PageController(0)->Widget();
        QVERIFY(first && !first->parent());
        // init() does not reset the features, so the changes of this row are undone here for the
        // tests that follow.
        SetFeatures(QJsonObject());
    }

    void landedPagesOpenFromTheirEntries_data() {
        QTest::addColumn<int>("text");
        QTest::addColumn<QString>("page");
        QTest::newRow("cast") << 94 << "CastSettingsWidget";
        QTest::newRow("display") << 98 << "DisplaySettingsWidget";
        QTest::newRow("groups") << 86 << "GroupSettingsWidget";
        QTest::newRow("cameras") << 88 << "CameraSettingsWidget";
        QTest::newRow("extended displays") << 89 << "ExtendSettingsWidget";
        QTest::newRow("installed apps") << 101 << "AppManageSettingsWidget";
    }
    void landedPagesOpenFromTheirEntries() {
        QFETCH(int, text);
        QFETCH(QString, page);
        SettingsMenuController* settings = Open(QString());
        QVERIFY(settings);
        SettingsMenu* menu = settings->Menu();
        // Clicks the first entry with the wanted text. If there is none, the first menu entry
        // stays checked, and as no row asks for that one, the comparison below fails.
        for (QPushButton* button : menu->Buttons()) {
            if (button->text() != Text(text)) continue;
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
        QCOMPARE(CheckedText(settings), Text(text));
        QVERIFY(menu->ShownPage() && menu->ShownPage()->isVisible());
        // Compares the class of the page widget itself, where the feature test above compares the
        // class of its controller.
        QCOMPARE(menu->ShownPage()->metaObject()->className(), page.toLatin1());
    }

    // The online classroom's camera chooser, wider than the window by its list, shows the whole
    // list and stands centred on the settings window it was opened from.
    void cameraChooserCentredOnTheWindow() {
        SettingsMenuController* settings = Open(QString());
        QVERIFY(settings);
        SettingsMenu* menu = settings->Menu();
        OLCRSettingsWidgetController* olcr = nullptr;
        // Two entries have this controller class. An inspection one is put back to null so that
        // the loop goes on, and it stops at the first that is not for inspection, having clicked
        // its entry.
        for (int i = 0; i < settings->PageControllers().size() && !olcr; ++i) {
            olcr = qobject_cast<OLCRSettingsWidgetController*>(settings->PageController(i));
            if (olcr && !olcr->IsInspection()) menu->Button(i)->click();
            else olcr = nullptr;
        }
        QVERIFY(olcr);
        QTRY_VERIFY_WITH_TIMEOUT(menu->ShownPage() == olcr->Widget() && olcr->Widget()->isVisible(), 10000);
        // Emits the page's signal directly, so the test does not depend on where the page places
        // its button.
        emit static_cast<OLCRSettingsWidget*>(olcr->Widget())->addTeacherCamera();
        // Guarded because the chooser is deleted after it has been rejected, and the end of the
        // test waits for exactly that.
        QPointer<OCLRCameraSelectWidget> chooser = olcr->Chooser();
        QVERIFY(chooser);
        QTRY_VERIFY_WITH_TIMEOUT(chooser->isVisible(), 10000);
        // Both rectangles include the window frames and are in screen coordinates, so their
        // centres can be compared directly.
        const QRect outer = menu->frameGeometry();
        const QRect box = chooser->frameGeometry();
        const QString where = QString("chooser %1,%2 %3x%4 on window %5,%6 %7x%8")
                                  .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                  .arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height());
        // The whole list inside the box, though the box is wider than the window.
        const QRect list(chooser->ListWidget()->mapTo(chooser, QPoint(0, 0)), chooser->ListWidget()->size());
        QVERIFY2(chooser->rect().contains(list), qPrintable(where + QString(", list right edge at %1").arg(list.right())));
        // One pixel of slack for halves lost in integer division: a window 613 px wide at 0 has
        // its centre at 306, and a box 800 px wide has its centre at 306 when it starts at -93 but
        // at 305 when it starts at -94.
        QVERIFY2(qAbs(box.center().x() - outer.center().x()) <= 1, qPrintable(where));
        QVERIFY2(qAbs(box.center().y() - outer.center().y()) <= 1, qPrintable(where));
        chooser->reject();
        QTRY_VERIFY_WITH_TIMEOUT(chooser.isNull(), 10000);
        Close();
    }

    void gateOffOpensTheWindow() {
        HomeWidgetController* home = Manager()->HomeController();
        QVERIFY(home->Widget()->isVisible());
        Manager()->ShowSettings(QString());
        QPointer<SettingsMenuController> settings = Manager()->SettingsController();
        // Connecting after ShowSettings() is early enough because the gate waits for the box's
        // answer, which is delivered by the event loop that wait() runs.
        QSignalSpy succeed(settings.data(), &SettingsMenuController::succeed);
        QVERIFY(succeed.wait(10000));
        QVERIFY(settings->Menu()->isVisible());
        // One question about the configuration and no password check: with the gate off nothing
        // else is asked before the window opens.
        QCOMPARE(m_box.Logged(kConfig).size(), 1);
        QVERIFY(m_box.Logged(kCheck).isEmpty());
        QVERIFY(!settings->PasswordDialog());
        QCOMPARE(settings->Menu()->CheckedPosition(), 0);
        // The home window gives way while the settings are open and has to come back once they are
        // closed, which the lines after this check.
        QTRY_VERIFY_WITH_TIMEOUT(!home->Widget()->isVisible(), 10000);
        Close();
        QTRY_VERIFY_WITH_TIMEOUT(home->Widget()->isVisible(), 10000);
    }

    void gateAsksForThePassword() {
        SetAdminPassword(Sim(), QStringLiteral("Secret1"), QStringLiteral("The school's name"));
        SettingsMenuController* settings = Open(QString(), true);
        QVERIFY(settings);
        QSignalSpy succeed(settings, &SettingsMenuController::succeed);
        PasswordWidget* dialog = settings->PasswordDialog();
        QCOMPARE(dialog->Mode(), int(PasswordWidget::kCheckMode));
        QCOMPARE(dialog->title(), Text(318));
        // The menu exists behind the dialog from the start but must stay hidden until the password
        // has been accepted.
        QVERIFY(!settings->Menu()->isVisible());

        // Opening again while the dialog is up only changes the page to open with.
        Manager()->ShowSettings(Text(105));
        QCOMPARE(Manager()->SettingsController(), settings);
        QCOMPARE(settings->PageTitle(), Text(105));
        QCOMPARE(settings->PasswordDialog(), dialog);

        // The spaces around the text matter in both attempts: the box holds "Secret1", and the
        // later " Secret1 " has to be accepted, so outer spaces must not count.
        TypePassword(dialog, QStringLiteral(" wrong "));
        KRInput* input = dialog->InputWithTag(PasswordWidget::kCurrentTag);
        QTRY_COMPARE_WITH_TIMEOUT(input->error(), Text(324), 10000);
        // The hint set together with the password appears only now, after a wrong attempt,
        // appended to the text 317.
        QCOMPARE(input->tip(), Text(317) + QStringLiteral(" The school's name"));
        const QList<QJsonObject> checks = m_box.Logged(kCheck);
        QCOMPARE(checks.size(), 1);
        // The box's request log carries a mask in place of the password, so the attempts can be
        // counted but not compared by their text.
        QCOMPARE(checks.first().value("Password").toString(), QStringLiteral("***"));
        QVERIFY(dialog->isVisible());
        QVERIFY(!settings->Menu()->isVisible());
        QCOMPARE(succeed.count(), 0);
        // The typed text must not turn up in the log either, whether it was wrong, as here, or
        // right, as checked at the end.
        QVERIFY(!shell::LogContains(QStringLiteral("wrong")));

        TypePassword(dialog, QStringLiteral(" Secret1 "));
        QVERIFY(succeed.wait(10000));
        QVERIFY(settings->Menu()->isVisible());
        QTRY_VERIFY(!settings->PasswordDialog());
        QCOMPARE(m_box.Logged(kCheck).size(), 2);
        // Still one: neither the second ShowSettings() nor the second attempt asked for the
        // configuration again.
        QCOMPARE(m_box.Logged(kConfig).size(), 1);
        // The page asked for while the dialog was up wins over the empty title of the first call.
        QCOMPARE(CheckedText(settings), Text(105));
        QVERIFY(!shell::LogContains(QStringLiteral("Secret1")));
    }

    void cancellingThePasswordOpensNothing() {
        SetAdminPassword(Sim(), QStringLiteral("Secret1"), QString());
        HomeWidgetController* home = Manager()->HomeController();
        // Hidden beforehand, so that finding it visible at the end proves that cancelling brought
        // it back.
        home->HideHome();
        QPointer<SettingsMenuController> settings = Open(QString(), true);
        QVERIFY(settings);
        QSignalSpy canceled(settings.data(), &SettingsMenuController::canceled);
        QSignalSpy succeed(settings.data(), &SettingsMenuController::succeed);
        QPointer<QWidget> window = settings->Menu();
        QTest::mouseClick(settings->PasswordDialog()->button(QMessageBox::Cancel), Qt::LeftButton);
        // The guarded pointers turn null when their objects are deleted: cancelling must destroy
        // both the controller and the menu that was never shown.
        QTRY_VERIFY_WITH_TIMEOUT(!settings, 10000);
        QCOMPARE(canceled.count(), 1);
        QCOMPARE(succeed.count(), 0);
        QVERIFY(!window);
        QVERIFY(!Manager()->SettingsController());
        QTRY_VERIFY_WITH_TIMEOUT(home->Widget()->isVisible(), 10000);
        QVERIFY(m_box.Logged(kCheck).isEmpty());
    }

    void refusedConfigurationOpensNothing() {
        // The refusal is used up by one request: the second ShowSettings() below succeeds without
        // it being cleared.
        Sim()->RefuseRequest(kConfig, 3, QStringLiteral("The box is busy"));
        Manager()->ShowSettings(QString());
        QPointer<SettingsMenuController> settings = Manager()->SettingsController();
        QTRY_VERIFY_WITH_TIMEOUT(FreeToasts().contains(QStringLiteral("The box is busy")), 10000);
        QVERIFY(!settings->Menu()->isVisible());
        // The gate has to be free again after a refusal, or the next ShowSettings() would not send
        // a new request. The controller is kept, which is why the same pointer serves the second
        // attempt.
        QVERIFY(!settings->GatePending());
        Manager()->ShowSettings(QString());
        QTRY_VERIFY_WITH_TIMEOUT(settings->Menu()->isVisible(), 10000);
        QCOMPARE(m_box.Logged(kConfig).size(), 2);
    }

    void droppedConfigurationAnswerToastsAfterTheTimeOut() {
        // Set before the window is asked for, so that the configuration request runs under the
        // short limit.
        ConnectManager::ShareInstance()->SetRequestTimeout(kShortRequestTimeoutMs);
        Sim()->DropAnswers(1);
        Manager()->ShowSettings(QString());
        QPointer<SettingsMenuController> settings = Manager()->SettingsController();
        // Checked at once, while the request is still on its way, to show that the gate really was
        // waiting before the time-out released it.
        QVERIFY(settings->GatePending());
        QTRY_VERIFY_WITH_TIMEOUT(FreeToasts().contains(Text(474)), 10000);
        QVERIFY(!settings->GatePending());
        QVERIFY(!settings->Menu()->isVisible());
        // The second attempt runs with the normal limit, so it does not depend on the box
        // answering within 800 ms.
        ConnectManager::ShareInstance()->SetRequestTimeout(kRequestTimeoutMs);
        Manager()->ShowSettings(QString());
        QTRY_VERIFY_WITH_TIMEOUT(settings->Menu()->isVisible(), 10000);
        QCOMPARE(m_box.Logged(kConfig).size(), 2);
    }

    void boxKeepsOnlyTheDigest() {
        BoxSimulator::Options o;
        o.address = testnet::Address(95);
        o.adminPassword = QStringLiteral("Secret1");
        o.adminTip = QStringLiteral("tip");
        BoxSimulator box(o);
        // The plain password must be gone from the options as soon as the box is built, while the
        // box still reports that a password is set.
        QVERIFY(box.GetOptions().adminPassword.isEmpty());
        QVERIFY(AdminPasswordEnabled(&box));
        const QByteArray store = AdminPasswordStore(&box);
        // The length check makes the next one meaningful: an empty store would not contain the
        // password either.
        QVERIFY(store.size() >= 32);
        QVERIFY(!store.contains("Secret1"));
    }

    void pageTitleSelectsItsEntry_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("checked");
        QTest::newRow("live streaming") << Text(105) << Text(105);
        QTest::newRow("system") << Text(102) << Text(102);
        // A title that matches no entry, like an empty one, falls back to the first entry, 84.
        QTest::newRow("unknown") << QStringLiteral("no such page") << Text(84);
        QTest::newRow("empty") << QString() << Text(84);
    }
    void pageTitleSelectsItsEntry() {
        QFETCH(QString, title);
        QFETCH(QString, checked);
        SettingsMenuController* settings = Open(title);
        QVERIFY(settings);
        QCOMPARE(CheckedText(settings), checked);
        QCOMPARE(settings->Menu()->ShownPage(),
                 settings->PageController(settings->Menu()->CheckedPosition())->Widget());
    }

    void liveSettingsPromptOpensLiveStreaming() {
        HomeWidgetController* home = Manager()->HomeController();
        Manager()->ShowHomeWidget();
        auto* widget = static_cast<HomeWidget*>(home->Widget());
        widget->ShowLiveSettingsPrompt(0);
        QTRY_VERIFY_WITH_TIMEOUT(widget->MessageBox() && widget->MessageBox()->isVisible(), 10000);
        widget->MessageBox()->accept();
        // The controller and its menu may not exist yet while this polls, so both are checked
        // before the menu is asked whether it is visible.
        QTRY_VERIFY_WITH_TIMEOUT(Manager()->SettingsController() && Manager()->SettingsController()->Menu() &&
                                     Manager()->SettingsController()->Menu()->isVisible(),
                                 10000);
        QCOMPARE(CheckedText(Manager()->SettingsController()), Text(105));
    }

    void windowOpensCentredAtTheStoredSize() {
        // Stored before the window is opened, since the size is read when it opens.
        Settings()->SetSettingWidgetSize(QStringLiteral("700,680"));
        SettingsMenuController* settings = Open(QString());
        QVERIFY(settings);
        const QRect desktop = QGuiApplication::primaryScreen()->geometry();
        // Centred on the whole screen: on one of 1920 x 1080 a window of 700 x 680 has to stand at
        // 610,200. geometry() leaves out the window frame.
        QCOMPARE(settings->Menu()->geometry(),
                 QRect((desktop.width() - 700) / 2, (desktop.height() - 680) / 2, 700, 680));
        QCOMPARE(settings->Menu()->sizeHint(), QSize(700, 680));
    }

    // The dividers between the entry groups share their left and right edges with the entries,
    // so the chosen entry's highlight lines up with them.
    void dividersShareTheEntriesEdges() {
        SettingsMenuController* settings = Open(QString());
        QVERIFY(settings);
        const QList<QPushButton*> buttons = settings->Menu()->Buttons();
        QVERIFY(!buttons.isEmpty());
        const QList<QLabel*> dividers = settings->Menu()->findChildren<QLabel*>(QStringLiteral("menu-space"));
        QVERIFY(!dividers.isEmpty());
        // Positions and widths mean nothing until the layout has run, so the comparisons wait for
        // it.
        QTRY_VERIFY(buttons.first()->width() > 0);
        // The highlight is the entry's picture: it fills the entry, which the column shows whole.
        QCOMPARE(QPixmap(QStringLiteral(":/icon_personal_pressed.png")).width(), buttons.first()->width());
        QVERIFY(buttons.first()->parentWidget()->width() <= settings->Menu()->findChild<QScrollArea*>(
                                                                   QStringLiteral("menu-scroll"))->viewport()->width());
        for (QLabel* divider : dividers) {
            QCOMPARE(divider->x(), buttons.first()->x());
            QCOMPARE(divider->width(), buttons.first()->width());
        }
    }

    // Every entry's text, in English, ends at least as far before its highlight's right edge as
    // the highlight's icon starts after its left one.
    void entriesKeepTheIconsInsetOnTheRight() {
        // Takes the variable away for the length of this test, so that real words are measured and
        // not text ids. The member is initialised before the constructor body runs, so the old
        // value is read first, and the destructor puts it back even when a check returns early. It
        // has to be declared before the window is opened.
        struct EnglishTexts {
            QByteArray ids = qgetenv("ORVANTA_TEXT_IDS");
            EnglishTexts() { qunsetenv("ORVANTA_TEXT_IDS"); }
            ~EnglishTexts() { qputenv("ORVANTA_TEXT_IDS", ids); }
        } english;
        SettingsMenuController* settings = Open(QString());
        QVERIFY(settings);
        // Finds an entry's highlight picture by its text, because the buttons do not carry the
        // picture's path. It relies on the entries having different texts.
        QHash<QString, QString> pictures;
        for (const auto& group : settings->MenuItems())
            for (const SettingsMenuItem& item : group) pictures.insert(item.text, item.checkedImage);
        const QList<QPushButton*> buttons = settings->Menu()->Buttons();
        // Keeps the loop below from passing on a menu that came out nearly empty.
        QVERIFY(buttons.size() > 15);
        for (QPushButton* button : buttons) {
            QTRY_VERIFY(button->width() > 0);
            const QImage highlight(pictures.value(button->text()));
            QVERIFY2(!highlight.isNull(), qPrintable(button->text()));
            // The icon is the first column with a light pixel on the accent.
            int inset = -1;
            // Scans column by column from the left and stops at the first column holding a pixel
            // that is both light and nearly opaque; a transparent pixel does not count whatever
            // its colour. The outer loop ends as soon as inset is no longer -1.
            for (int x = 0; x < highlight.width() && inset < 0; ++x)
                for (int y = 0; y < highlight.height(); ++y)
                    if (qRed(highlight.pixel(x, y)) > 200 && qAlpha(highlight.pixel(x, y)) > 200) {
                        inset = x;
                        break;
                    }
            // Fails for -1, no light pixel found, and for 0, a picture that is light right at its
            // edge and so has no inset to compare with.
            QVERIFY2(inset > 0, qPrintable(button->text()));
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            // Asks the style where the button's content begins, which takes in the padding of a
            // style sheet. The text is taken to start at that left edge.
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const int textEnd = contents.left() + button->fontMetrics().horizontalAdvance(button->text());
            // With a button of 200 px, a text ending at 180 and an icon starting at 16, the 20 px
            // left over are enough; a text ending at 190 would leave 10 and fail.
            QVERIFY2(button->width() - textEnd >= inset,
                     qPrintable(QStringLiteral("%1 ends %2 px before the edge, the icon starts at %3")
                                    .arg(button->text())
                                    .arg(button->width() - textEnd)
                                    .arg(inset)));
        }
    }

    // A menu column longer than the window fades out at its bottom edge while more entries lie
    // below, and shows its last entry unfaded once scrolled to the end; the fade takes no clicks.
    void menuFadesWhileMoreEntriesLieBelow() {
        SettingsMenuController* settings = Open(QString());
        QVERIFY(settings);
        auto* area = settings->Menu()->findChild<QScrollArea*>(QStringLiteral("menu-scroll"));
        QVERIFY(area);
        auto* fade = area->findChild<QWidget*>(QStringLiteral("scroll-fade"));
        QVERIFY(fade);
        // The fade lies over the lowest entries, so without this attribute it would swallow the
        // clicks meant for them.
        QVERIFY(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
        QScrollBar* bar = area->verticalScrollBar();
        // The window at its least height holds fewer entries than a box with every feature offers.
        settings->Menu()->resize(kSettingsWindowWidth, kSettingsWindowHeight);
        // A maximum above 0 means that the column is taller than its viewport. It is known only
        // after the resize has been laid out, hence the wait.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(0);
        QVERIFY(fade->isVisible());
        QCOMPARE(fade->geometry().bottom(), area->viewport()->geometry().bottom());
        bar->setValue(bar->maximum());
        // No wait here or after the other scroll steps: the fade has to follow the scroll bar
        // within setValue() itself.
        QVERIFY(!fade->isVisible());
        bar->setValue(0);
        QVERIFY(fade->isVisible());
    }

    // Every page of a box with every feature fits the window at the size it opens with (the
    // stored size; 613 x 660 when none is stored), with the English texts: no page scrolls
    // sideways, nothing of a page reaches past its right edge, no text is cut.
    void everyPageFitsTheOpeningSize() {
        // The same guard as in the inset test: the widths checked here have to be those of the
        // real words, and the variable has to come back on every way out.
        struct EnglishTexts {
            QByteArray ids = qgetenv("ORVANTA_TEXT_IDS");
            EnglishTexts() { qunsetenv("ORVANTA_TEXT_IDS"); }
            ~EnglishTexts() { qputenv("ORVANTA_TEXT_IDS", ids); }
        } english;
        // Makes sure the texts really are words. Ids starting with '#' would be measured without
        // any error and prove nothing.
        QVERIFY(!KRLocalization::ShareInstance()->krString(93).startsWith('#'));
        SettingsMenuController* settings = Open(QString());
        QVERIFY(settings);
        SettingsMenu* window = settings->Menu();
        QCOMPARE(window->size(), QSize(kSettingsWindowWidth, kSettingsWindowHeight));
        int walked = 0;
        for (QPushButton* button : window->Buttons()) {
            button->click();
            QWidget* page = window->ShownPage();
            QVERIFY2(page, qPrintable(button->text()));
            // Pages of another class have no loading host or scroll area of their own to ask, so
            // they go straight on to the general checks below.
            if (auto* settingsPage = qobject_cast<BaseSettingsWidget*>(page)) {
                // No progress display, or a hidden one, counts as loaded. Measuring earlier would
                // judge a page that still lacks its data.
                QTRY_VERIFY_WITH_TIMEOUT(!KRProgressHUD::HUDForWidget(settingsPage->LoadingHost()) ||
                                             !KRProgressHUD::HUDForWidget(settingsPage->LoadingHost())->isVisible(),
                                         10000);
                QScrollArea* area = settingsPage->ScrollArea();
                // Compares the room that is there with the least the content needs. It is polled
                // because the layout may still be catching up with data that has just arrived.
                QTRY_VERIFY2_WITH_TIMEOUT(area->viewport()->width() >= area->widget()->minimumSizeHint().width(),
                                          qPrintable(QStringLiteral("%1 needs %2 px, shows %3")
                                                         .arg(button->text())
                                                         .arg(area->widget()->minimumSizeHint().width())
                                                         .arg(area->viewport()->width())),
                                          5000);
            }
            // Gives answers still on their way a chance to come in and be laid out before the page
            // is measured.
            m_box.RoundTrip();
            QCoreApplication::processEvents();
            for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
                if (area->isVisible())
                    QVERIFY2(!area->horizontalScrollBar()->isVisible(), qPrintable(button->text()));
            }
            // Finds widgets that are placed too far right, while the report below looks for texts
            // cut inside widgets that are placed well.
            const QString outside = OutsideOf(page);
            QVERIFY2(outside.isEmpty(), qPrintable(button->text() + ": " + outside));
            const QString clipped = ClippedText::Report(window);
            QVERIFY2(clipped.isEmpty(), qPrintable(button->text() + ": " + clipped));
            // A page must not pass by making the window wider than the size it opened with.
            QCOMPARE(window->size(), QSize(kSettingsWindowWidth, kSettingsWindowHeight));
            ++walked;
        }
        // Shows that the walk covered a full menu and did not end after a few entries.
        QVERIFY(walked > 15);
    }

    // The window keeps its size while the user walks the menu: every page, once its data is in,
    // fits the width the window opened with.
    void walkingTheMenuKeepsOneSize() {
        SettingsMenuController* settings = Open(QString());
        QVERIFY(settings);
        // Compared with the size at opening and not with fixed numbers, so the test holds for
        // whatever size the window opens at.
        const QSize opened = settings->Menu()->size();
        for (QPushButton* b : settings->Menu()->Buttons()) {
            b->click();
            auto* page = qobject_cast<BaseSettingsWidget*>(settings->Menu()->ShownPage());
            if (page) {
                QTRY_VERIFY_WITH_TIMEOUT(!KRProgressHUD::HUDForWidget(page->LoadingHost()) ||
                                             !KRProgressHUD::HUDForWidget(page->LoadingHost())->isVisible(),
                                         10000);
            }
            // Late answers could still enlarge a page after the progress display has gone, so they
            // are let in before the size is compared.
            m_box.RoundTrip();
            QCoreApplication::processEvents();
            QVERIFY2(settings->Menu()->size() == opened, qPrintable(b->text()));
        }
    }

    void storedSize_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QSize>("size");
        QTest::newRow("stored") << "700,680" << QSize(700, 680);
        // Spaces around the numbers are ignored. The rows below are rejected as a whole and give
        // 613 x 660: a wrong number of parts, parts that are no numbers, and a size of zero.
        QTest::newRow("spaces") << " 720 , 690 " << QSize(720, 690);
        QTest::newRow("letters") << "abc" << QSize(613, 660);
        QTest::newRow("none") << "" << QSize(613, 660);
        QTest::newRow("three parts") << "1,2,3" << QSize(613, 660);
        QTest::newRow("not numbers") << "a,b" << QSize(613, 660);
        QTest::newRow("no size") << "0,0" << QSize(613, 660);
    }
    void storedSize() {
        QFETCH(QString, stored);
        QFETCH(QSize, size);
        Settings()->SetSettingWidgetSize(stored);
        QCOMPARE(SettingsWindowSize(), size);
    }

    void sizeSavedWhenResizingSettlesAndAtClose() {
        SettingsMenuController* settings = Open(QString());
        QVERIFY(settings);
        SettingsMenu* window = settings->Menu();
        window->resize(700, 700);
        // A single resize is written without closing the window, only some time later, so the file
        // is polled.
        QTRY_VERIFY_WITH_TIMEOUT(SettingsFile().contains("700,700"), 10000);
        for (int w = 710; w <= 750; w += 10) window->resize(w, 710);  // a drag: one write once it settles
        // The settings object already holds the last of the five steps (710, 720, 730, 740, 750),
        // while the file below has neither the first nor the last of them.
        QCOMPARE(Settings()->GetSettingWidgetSize(), QStringLiteral("750,710"));
        // Has to follow the loop without running the event loop in between, otherwise the delayed
        // write could already have happened.
        QVERIFY(!SettingsFile().contains("710,710"));
        QVERIFY(!SettingsFile().contains("750,710"));
        QTRY_VERIFY_WITH_TIMEOUT(SettingsFile().contains("750,710"), 10000);
        window->resize(800, 720);
        window->close();  // written at once
        // Checked without waiting: closing must write the size still pending and not leave it to
        // the delay.
        QVERIFY(SettingsFile().contains("800,720"));
    }

    // The wallpaper page's notice closes the settings window and brings the main window back; with
    // no settings window it changes nothing.
    void wallpaperSetClosesTheSettingsWindow() {
        HomeWidgetController* home = Manager()->HomeController();
        QPointer<SettingsMenuController> settings = Open(QString());
        QVERIFY(settings);
        QTRY_VERIFY_WITH_TIMEOUT(!home->Widget()->isVisible(), 10000);
        KRNotificationCenter::DefaultCenter()->SendNotification("wallpaper set successed", nullptr);
        // The manager lets go of the controller while the notification is being sent; the object
        // itself may be deleted later, so the next line waits for that.
        QVERIFY(!Manager()->SettingsController());
        QTRY_VERIFY_WITH_TIMEOUT(!settings, 10000);
        QVERIFY(home->Widget()->isVisible());
        // Hidden again so that the second notification, sent with no settings open, can be seen
        // not to bring the home window back.
        home->HideHome();
        KRNotificationCenter::DefaultCenter()->SendNotification("wallpaper set successed", nullptr);
        QCoreApplication::processEvents();
        QVERIFY(!home->Widget()->isVisible());
        // Leaves the home window shown, as it was before this test hid it.
        Manager()->ShowHomeWidget();
    }

    // The camera page asks the box for its thumbnails only while it is shown: leaving it for
    // another entry stops the requests, coming back starts them again.
    void cameraPicturesOnlyWhileTheCameraPageIsShown() {
        SetStoredCameras(Sim(), {CameraItemJson("c1", "Front", 0, 1, 0, testnet::Loopback(), 0, 0)});
        // Empties the box's stored cameras on every way out of the test, including a failed check,
        // so that later tests do not find camera "c1".
        struct Forget {
            BoxSimulator* sim;
            ~Forget() { SetStoredCameras(sim, {}); }
        } forget{Sim()};
        SettingsMenuController* settings = Open(QString());
        QVERIFY(settings);
        for (QPushButton* b : settings->Menu()->Buttons())
            if (b->text() == Text(88)) b->click();
        QCOMPARE(CheckedText(settings), Text(88));
        QWidget* page = settings->Menu()->ShownPage();
        QVERIFY(page);
        // The page's camera grids with a refresh timer (the page builds them anew on each list).
        auto timers = [page] {
            QList<QTimer*> out;
            // Grids without cameras are left out. The list is collected anew on each call, because
            // a timer kept from an earlier one could belong to a grid the page has since replaced.
            for (auto* g : page->findChildren<SettingCameraListWidget*>())
                if (g->ThumbnailTimer() && !g->Cameras().isEmpty()) out.append(g->ThumbnailTimer());
            return out;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!timers().isEmpty(), 10000);
        // Ends the requests made by opening the page, so that those found afterwards come from the
        // timers.
        m_box.Settle();
        for (QTimer* t : timers()) {
            QVERIFY(t->isActive());
            // Makes the refresh come every 50 ms, so the test need not wait for the normal
            // interval, and a timer that wrongly kept running would show up quickly as well.
            t->setInterval(50);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_box.Logged("CameraThumbnailGet").isEmpty(), 10000);

        for (QPushButton* b : settings->Menu()->Buttons())
            if (b->text() == Text(94)) b->click();
        QVERIFY(!page->isVisible());
        // The grids must still be there after leaving the page; otherwise the loop below would
        // check nothing and pass.
        QVERIFY(!timers().isEmpty());
        for (QTimer* t : timers()) QVERIFY(!t->isActive());
        // Requests sent just before the page was left may still be on their way. They are finished
        // here, so that whatever is logged afterwards was sent while the page was hidden.
        m_box.Settle();
        // A request sent now is answered with no thumbnail request before it.
        m_box.RoundTrip();
        QVERIFY2(m_box.Logged("CameraThumbnailGet").isEmpty(), qPrintable(Sim()->LoggedApis().join(' ')));

        for (QPushButton* b : settings->Menu()->Buttons())
            if (b->text() == Text(88)) b->click();
        for (QTimer* t : timers()) QVERIFY(t->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!m_box.Logged("CameraThumbnailGet").isEmpty(), 10000);
    }

    void reconnectionReloadsOnlyTheShownPage() {
        SettingsMenuController* settings = Open(Text(98));
        QVERIFY(settings);
        // Opening on the display page loads it once; the title passed to Open() picks it without a
        // click.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("GetDisplayInfo").size(), 1, 10000);
        // Every page is made; groups and extended displays have been shown once.
        for (int text : {86, 89, 98}) {
            for (QPushButton* b : settings->Menu()->Buttons())
                if (b->text() == Text(text)) b->click();
        }
        // Separates the requests made by the clicks from those of the reconnection, which are
        // counted from here.
        m_box.Settle();
        // The program has to log in again on its own, to the device that initTestCase()
        // registered. That takes longer than a plain request, hence the 30 second limit.
        Sim()->CloseConnections();
        QTRY_VERIFY_WITH_TIMEOUT(m_box.Logged("GetDisplayInfo").size() == 1, 30000);
        // By the time this exchange is answered, other requests sent along with the reload have
        // reached the log too.
        m_box.RoundTrip();
        const QStringList apis = Sim()->LoggedApis();
        // Requests of pages that are loaded but not shown. kConfig is among them because a
        // reconnection must not go through the password gate again.
        for (const char* other : {"GetGroupStatus", "EDStoredDevices", "EDGetReceiveType", "AppInfoList",
                                  "RemoteThirdAppList", kConfig})
            QVERIFY2(!apis.contains(other), qPrintable(apis.join(' ')));
        // Counted once more after the exchange, since the wait above ended at the first request
        // and would not have noticed a second reload.
        QCOMPARE(m_box.Logged("GetDisplayInfo").size(), 1);
    }
};

// Supplies main() with the application object and runs the private slots of the class. The moc
// file included after it is needed because a class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_MAIN(TestSettingsMenu)
#include "tst_settings_menu.moc"
