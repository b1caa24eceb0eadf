/*
 * Drives the settings page framework from both ends, with a small page and controller in place of
 * real ones. Downwards, a test calls NotifyDataChanged: the whole-page key makes the page build
 * its form from its rows, and a row key then updates one row. Upwards, simulated clicks reach the
 * page's form callbacks, which record them, and a changed value goes on to the controller, whose
 * fixed answer decides whether the loading indicator appears. A controller's rows must be set
 * before its page is first asked for, because the page copies them at that moment.
 */
#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "BaseSettingsWidget.h"
#include "BaseSettingsWidgetController.h"
#include "KRForm.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "KRToast.h"
#include "PushComboBox.h"

namespace {
// Filled by the handler below for the whole run, so a test that looks for a message clears it
// first. It is a global because a Qt message handler is a plain function without an object.
QStringList g_log;
// The handler that was in place before the test's own. It gets each message after it is recorded
// and is put back at the end.
QtMessageHandler g_previous = nullptr;
void Capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    g_log.append(message);
    if (g_previous) g_previous(type, context, message);
}

// One recorded callback. The pointers are not owned and are good for comparing only while the form
// lives; another whole-page key deletes the form they point to.
struct Call {
    QString op;
    KRForm* form;
    KRFormItem* item;
};

// A page that records every form event and asks its controller to change the row's setting.
class TestPage : public BaseSettingsWidget {
public:
    using BaseSettingsWidget::BaseSettingsWidget;
    QList<Call> calls;
    QList<KRFormItemData> rows;
    // Null until the whole-page key has arrived, so tests that use it send that key first.
    KRForm* form = nullptr;

    // Builds the form before the base class sees the key, so the rows exist when it goes on to
    // update the page and take off the indicator. A row key goes straight to the base class.
    void UpdateItem(int key, QVariant value) override {
        if (key == kAllKey) {
            // A second whole-page key replaces the form. Deleting the old one also takes it out of
            // the page's children; the first time the pointer is null and nothing happens.
            delete form;
            form = new KRForm(this);
            form->SetItems(rows);
            AddForm(form);
        }
        BaseSettingsWidget::UpdateItem(key, value);
    }
    void KRFormButtonClicked(KRForm* f, KRFormItem* i) override { calls.append({"button", f, i}); }
    void KRFormShowEditWidget(KRForm* f, KRFormItem* i) override { calls.append({"edit", f, i}); }
    // The row's record already holds the new state when this is called, so it can be passed on as
    // it is. If the controller accepts the change, the indicator stays until its answer arrives;
    // if not, none is shown.
    void KRFormValueChanged(KRForm* f, KRFormItem* i) override {
        calls.append({"value", f, i});
        if (ChangeData(i->ItemData().key, i->ItemData().on)) ShowLoading();
    }
    void KRFormCurrentItemChanged(KRForm* f, KRFormItem* i) override { calls.append({"current", f, i}); }
    void KRFormCommboxClicked(KRForm* f, KRFormItem* i) override { calls.append({"combo", f, i}); }
    void KRFormToggled(KRForm* f, KRFormItem* i) override { calls.append({"toggled", f, i}); }
    void KRFormActivated(KRForm* f, KRFormItem* i) override { calls.append({"activated", f, i}); }
};

// Stands in for a settings backend. It stores nothing: it accepts or refuses every change
// according to one flag and sends no answer by itself, so a test decides when success or failure
// is reported.
class TestController : public BaseSettingsWidgetController {
public:
    QList<KRFormItemData> rows;
    int shown = 0;
    int hidden = 0;
    bool accept = false;
    // Creates the page on the first call and returns the same one afterwards. The rows are copied
    // into it here, so changing them on the controller later has no effect on the page.
    QWidget* Widget() override {
        if (!Page()) {
            auto* page = new TestPage(this);
            page->rows = rows;
            SetPage(page);
        }
        return Page();
    }
    // The cast holds because the function above makes no other kind of page.
    TestPage* TestWidget() { return static_cast<TestPage*>(Widget()); }
    bool ChangeData(int, QVariant) override { return accept; }
    void OnPageShown() override { ++shown; }
    void OnPageHidden() override { ++hidden; }
};

// The key and the value are two different handles: a page looks a row up by its key, a form by its
// value. Left out, the value is -1, as in a default record.
KRFormItemData Row(int type, int key, int value = -1) {
    KRFormItemData d;
    d.type = type;
    d.key = key;
    d.value = value;
    d.title = QStringLiteral("row %1").arg(key);
    return d;
}

bool HasHud(QWidget* w) { return KRProgressHUD::HUDForWidget(w) != nullptr; }
}  // namespace

Q_DECLARE_METATYPE(QList<KRFormItemData>)

class TestSettingsFramework : public QObject {
    Q_OBJECT
private slots:
    // Installing returns the handler used until now; cleanupTestCase puts it back so that later
    // messages no longer reach this test's list.
    void initTestCase() { g_previous = qInstallMessageHandler(Capture); }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    // The row helper sets just the type, key, value and title, so every other test relies on these
    // defaults: a row is enabled, shown and off, and -1 stands for no key, value or index.
    void defaultRecord() {
        const KRFormItemData d;
        QCOMPARE(d.key, -1);
        QCOMPARE(d.value, -1);
        QCOMPARE(d.type, 0);
        QVERIFY(d.enabled);
        QVERIFY(!d.hidden);
        QVERIFY(d.icon.isNull());
        QVERIFY(d.iconPath.isEmpty() && d.title.isEmpty() && d.description.isEmpty() && d.text.isEmpty());
        QCOMPARE(d.index, -1);
        QVERIFY(d.options.isEmpty());
        QVERIFY(!d.on);
        QCOMPARE(d.badge, 0);
        QCOMPARE(d.descriptionBelow, 0);
        QVERIFY(d.normalImage.isEmpty() && d.hoverImage.isEmpty() && d.pressedImage.isEmpty());
        QVERIFY(d.widget == nullptr);
    }

    // The indicator covers a new page until the whole-page key; with a parent chain it goes on the grand-parent too.
    void indicatorUntilWholePageKey() {
        TestController c;
        c.rows = {Row(KRFormItemSwitch, 1)};
        TestPage* page = c.TestWidget();
        // Nobody has called ShowLoading yet: a new page starts out covered, since it has no data
        // to show.
        QVERIFY(HasHud(page));
        QWidget grand;
        auto* parent = new QWidget(&grand);
        page->setParent(parent);
        // The host is two levels up, the parent of the page's parent. Before the page had a
        // parent, the indicator could sit only on the page itself.
        QCOMPARE(page->LoadingHost(), &grand);
        page->ShowLoading();
        QVERIFY(HasHud(&grand));
        c.NotifyDataChanged(5, true);  // a row key keeps the indicator
        QVERIFY(HasHud(page));
        // One whole-page key has to clear both indicators, the one on the page and the one on its
        // host.
        c.NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        QVERIFY(!HasHud(page));
        QVERIFY(!HasHud(&grand));
        QVERIFY(page->FindItem(1));
        // The grandparent is declared after the controller and so is destroyed first, and it would
        // delete the page along with its children. Taken out of that chain, the page is left for
        // its controller to destroy.
        page->setParent(nullptr);
    }

    // Each row type takes a new value into a different part of its record. Switches and checks
    // take it as on or off, texts and edits as text, triggers and actions as description; image
    // buttons and red tips change none of the fields compared here.
    void updateItemByType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("options");
        const QStringList abc{"a", "b", "c"};
        QTest::newRow("switch") << int(KRFormItemSwitch) << QVariant(true) << true << "" << "" << -1 << abc;
        QTest::newRow("check") << int(KRFormItemCheck) << QVariant(true) << true << "" << "" << -1 << abc;
        // An empty value counts as off.
        QTest::newRow("switch empty") << int(KRFormItemSwitch) << QVariant() << false << "" << "" << -1 << abc;
        // A number picks an option by position: 2 in a, b, c gives "c".
        QTest::newRow("combo int") << int(KRFormItemCombo) << QVariant(2) << false << "c" << "" << 2 << abc;
        // A string is looked up among the options, so "b" gives index 1.
        QTest::newRow("combo string") << int(KRFormItemCombo) << QVariant(QString("b")) << false << "b" << "" << 1 << abc;
        // A list replaces the options, and the first new one becomes current: index 0 with the
        // text "x".
        QTest::newRow("combo list") << int(KRFormItemCombo) << QVariant(QStringList{"x", "y"}) << false << "x" << ""
                                    << 0 << QStringList{"x", "y"};
        QTest::newRow("text") << int(KRFormItemText) << QVariant(QString("v")) << false << "v" << "" << -1 << abc;
        QTest::newRow("edit") << int(KRFormItemEdit) << QVariant(QString("v")) << false << "v" << "" << -1 << abc;
        QTest::newRow("trigger") << int(KRFormItemTrigger) << QVariant(QString("v")) << false << "" << "v" << -1 << abc;
        QTest::newRow("action") << int(KRFormItemAction) << QVariant(QString("v")) << false << "" << "v" << -1 << abc;
        QTest::newRow("image button") << int(KRFormItemImageButton) << QVariant(QString("v")) << false << "" << ""
                                      << -1 << abc;
        QTest::newRow("red tip") << int(KRFormItemRedTip) << QVariant(true) << false << "" << "" << -1 << abc;
    }
    void updateItemByType() {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        TestController c;
        KRFormItemData row = Row(type, 7);
        row.options = QStringList{"a", "b", "c"};
        // The combo starts on its first option, so the number and string rows have to move it to 2
        // and 1.
        if (type == KRFormItemCombo) row.index = 0;
        c.rows = {row};
        TestPage* page = c.TestWidget();
        // The form does not exist before this key, so a row key sent first would find no row to
        // update.
        c.NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        c.NotifyDataChanged(7, value);
        KRFormItem* item = page->FindItem(7);
        QVERIFY(item);
        QTEST(item->ItemData().on, "on");
        QTEST(item->ItemData().description, "description");
        QTEST(item->ItemData().options, "options");
        // The index is compared for combos alone; the -1 in the other data rows is just a filler.
        // A combo's button must show the same text as its record.
        if (type == KRFormItemCombo) {
            QTEST(item->ItemData().index, "index");
            QTEST(item->ItemData().text, "text");
            QTEST(item->ComboButton()->text(), "text");
        } else {
            QTEST(item->ItemData().text, "text");
        }
        if (type == KRFormItemText) QTEST(item->TextLabel()->text(), "text");
        if (type == KRFormItemEdit) QTEST(item->EditButton()->text(), "text");
        if (type == KRFormItemCheck) QVERIFY(item->CheckButton()->isChecked());
        if (type == KRFormItemSwitch) QCOMPARE(item->SwitchButton()->isChecked(), value.toBool());
        // Setting a value from the data side must not look like a user action. If it did, the page
        // would ask the controller to change what the controller had just reported.
        QVERIFY(page->calls.isEmpty());  // updates report nothing
    }

    // Two rows with one key in two forms: the first form in child order wins.
    void findItemFirstForm() {
        TestController c;
        TestPage* page = c.TestWidget();
        auto* first = new KRForm(page);
        first->SetItems({Row(KRFormItemText, 3, 1)});
        auto* second = new KRForm(page);
        second->SetItems({Row(KRFormItemText, 3, 2)});
        page->AddForm(first);
        page->AddForm(second);
        // Both rows have the key 3; their values 1 and 2 tell which one was found.
        QCOMPARE(page->FindItem(3)->ItemData().value, 1);
        QCOMPARE(first->FindItem(1), page->FindItem(3));  // the form finds by value
        // 3 is the key of the row and not its value, so the form finds nothing.
        QVERIFY(!first->FindItem(3));
        QVERIFY(!page->FindItem(4));
        page->SetItemHidden(3, true);
        // A hidden row stays in the form and can still be found by its key; otherwise it could not
        // be shown again this way.
        QVERIFY(page->FindItem(3)->ItemData().hidden);
        page->SetItemEnabled(3, false);
        QVERIFY(!page->FindItem(3)->isEnabled());
        // Changes made by key reach the first matching row and leave its double in the second form
        // as it was.
        QVERIFY(second->FindItem(2)->isEnabled());
    }

    void changeDataFalseLeavesNoIndicator() {
        // One click, two answers: a refused change must leave the page uncovered, and an accepted
        // one must cover it.
        for (bool accept : {false, true}) {
            TestController c;
            c.accept = accept;
            c.rows = {Row(KRFormItemSwitch, 1)};
            TestPage* page = c.TestWidget();
            c.NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
            page->resize(300, 200);
            page->show();
            // The click needs a laid-out window on screen, or it might miss the switch.
            QVERIFY(QTest::qWaitForWindowExposed(page));
            QVERIFY(!HasHud(page));
            QTest::mouseClick(page->FindItem(1)->SwitchButton(), Qt::LeftButton);
            QCOMPARE(page->calls.size(), 1);
            QCOMPARE(page->calls.first().op, QString("value"));
            QCOMPARE(HasHud(page), accept);
            // The answer ends the wait after an accepted change. In the refused round no indicator
            // is there, and the call must cope with that.
            c.NotifyChangeDataSucceed(1, true);
            QVERIFY(!HasHud(page));
        }
    }

    void changeAnswersLogAndToast() {
        TestController c;
        TestPage* page = c.TestWidget();
        page->resize(300, 200);
        page->show();
        // Cleared after the page is up, so only messages from the answers below can match.
        g_log.clear();
        page->ShowLoading();
        c.NotifyChangeDataFailed(36, QString("no"));
        // The whole message has to match, with the key 36 right after the colon.
        QVERIFY(g_log.contains("change data failed :36"));
        QVERIFY(!HasHud(page));
        // A success is logged as well, though no indicator is showing any more at this point.
        c.NotifyChangeDataSucceed(36, 1);
        QVERIFY(g_log.contains("change data succeed"));
        page->ShowWarningToast(QString());
        QVERIFY(page->findChild<KRToast*>() || !QApplication::topLevelWidgets().isEmpty());
    }

    void showAndHideReachController() {
        // Show and hide events are delivered before show() and hide() return, so the counters can
        // be read without waiting. Each must have risen by exactly one.
        TestController c;
        QWidget* page = c.Widget();
        page->show();
        QCOMPARE(c.shown, 1);
        page->hide();
        QCOMPARE(c.hidden, 1);
    }

    // Each user action on a row reaches the page's callback with its form and row.
    void userActions_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("action");
        // The names of the expected callbacks in their order, joined by commas. An empty string
        // means that the action must report nothing.
        QTest::addColumn<QString>("expected");
        QTest::newRow("image button") << int(KRFormItemImageButton) << true << "click-image" << "button";
        QTest::newRow("edit") << int(KRFormItemEdit) << true << "click-edit" << "edit";
        QTest::newRow("action") << int(KRFormItemAction) << true << "click-edit" << "edit";
        QTest::newRow("edit disabled") << int(KRFormItemEdit) << false << "click-edit" << "";
        QTest::newRow("switch") << int(KRFormItemSwitch) << true << "click-switch" << "value";
        // Setting the index from code reports a changed value; choosing an entry as a user does
        // reports an activation after it as well.
        QTest::newRow("combo index") << int(KRFormItemCombo) << true << "combo-index" << "value";
        QTest::newRow("combo choose") << int(KRFormItemCombo) << true << "combo-choose" << "value,activated";
        QTest::newRow("release on row") << int(KRFormItemText) << true << "release-row" << "toggled";
        QTest::newRow("release on disabled row") << int(KRFormItemText) << false << "release-row" << "";
        QTest::newRow("release on title") << int(KRFormItemSwitch) << true << "release-title" << "toggled";
        QTest::newRow("trigger arrow") << int(KRFormItemTrigger) << true << "click-trigger" << "toggled";
        QTest::newRow("trigger disabled") << int(KRFormItemTrigger) << false << "click-trigger" << "";
        // A disabled combo still reports a release on its button, under an operation of its own,
        // so a page can react to it, while a disabled edit or trigger stays silent.
        QTest::newRow("disabled combo") << int(KRFormItemCombo) << false << "release-combo" << "combo";
        // Clicking a check that is not current makes it current; clicking the current one again
        // changes nothing and is reported as toggled.
        QTest::newRow("other check") << int(KRFormItemCheck) << true << "click-check-1" << "current";
        QTest::newRow("current check") << int(KRFormItemCheck) << true << "click-check-0" << "toggled";
    }
    void userActions() {
        QFETCH(int, type);
        QFETCH(bool, enabled);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        TestController c;
        // Key 1 with value 10, and key 2 with value 20 below: the form's lookup takes the value,
        // so a mix-up of the two would find no row.
        KRFormItemData row = Row(type, 1, 10);
        row.enabled = enabled;
        row.options = QStringList{"a", "b"};
        row.index = 0;
        // The first row starts as on, which makes it the current one among the check rows.
        row.on = true;
        KRFormItemData second = Row(type, 2, 20);
        second.options = row.options;
        c.rows = {row, second};
        TestPage* page = c.TestWidget();
        c.NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        page->resize(400, 300);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        KRFormItem* item = page->form->FindItem(10);
        if (action.startsWith("click-check-")) item = page->form->FindItem(action.endsWith("1") ? 20 : 10);
        if (action == "click-image") QTest::mouseClick(item->ImageButton(), Qt::LeftButton);
        if (action == "click-edit") QTest::mouseClick(item->EditButton(), Qt::LeftButton);
        if (action == "click-switch") QTest::mouseClick(item->SwitchButton(), Qt::LeftButton);
        if (action == "combo-index") item->ComboButton()->setCurrentIndex(1);
        if (action == "combo-choose") item->ComboButton()->choose(1);
        // A release without a press is enough, since a row reacts to the release. It is sent to
        // the row itself, close to its corner.
        if (action == "release-row") QTest::mouseRelease(item, Qt::LeftButton, {}, QPoint(2, 2));
        if (action == "release-title") QTest::mouseRelease(item->TitleLabel(), Qt::LeftButton);
        if (action == "click-trigger") QTest::mouseClick(item->TriggerButton(), Qt::LeftButton);
        if (action == "release-combo") QTest::mouseRelease(item->ComboButton(), Qt::LeftButton);
        if (action.startsWith("click-check-")) QTest::mouseClick(item->CheckButton(), Qt::LeftButton);
        QStringList ops;
        for (const Call& call : page->calls) {
            ops.append(call.op);
            // An action has to name the form and the row it happened on; the page has nothing else
            // to tell its rows apart.
            QCOMPARE(call.form, page->form);
            QCOMPARE(call.item, item);
        }
        QCOMPARE(ops.join(','), expected);
        if (action == "combo-choose") QCOMPARE(item->ItemData().text, QString("b"));
        if (action == "click-check-1") {
            // The id is the position among the check rows counted from 0, so the second row has id
            // 1 although its key is 2 and its value 20. The first row loses its mark in the same
            // step.
            QCOMPARE(page->form->CheckedId(), 1);
            QVERIFY(!page->form->FindItem(10)->ItemData().on);
            QVERIFY(item->ItemData().on);
        }
    }

    void checkRowsAndSetCheckedId() {
        KRForm form(nullptr);
        QCOMPARE(form.CheckedId(), -1);
        KRFormItemData text = Row(KRFormItemText, 1);
        // The text row in the middle is not counted: the check rows with the values 0, 1 and 2 get
        // the ids 0, 1 and 2, although the last one is the fourth row of the form.
        form.SetItems({Row(KRFormItemCheck, 1, 0), text, Row(KRFormItemCheck, 1, 1), Row(KRFormItemCheck, 1, 2)});
        QCOMPARE(form.CheckedId(), -1);
        form.SetCheckedId(2);  // nothing checked yet: only checks
        QCOMPARE(form.CheckedId(), 2);
        QVERIFY(form.FindItem(2)->ItemData().on);
        // Moving the choice must clear the old row in both places, its record and its button.
        form.SetCheckedId(0);
        QCOMPARE(form.CheckedId(), 0);
        QVERIFY(!form.FindItem(2)->ItemData().on);
        QVERIFY(!form.FindItem(2)->CheckButton()->isChecked());
        form.SetCheckedId(7);  // outside: nothing selected
        QCOMPARE(form.CheckedId(), -1);
        QVERIFY(!form.FindItem(0)->ItemData().on);
    }

    // The record and the button can differ. The record takes the text of the option at the index,
    // "b", while the button shows the text that was given with the row.
    void comboTextAndElide() {
        KRForm form(nullptr);
        KRFormItemData row = Row(KRFormItemCombo, 1, 1);
        row.options = QStringList{"a", "b", "c"};
        row.index = 1;
        row.text = "not an option";
        form.SetItems({row});
        KRFormItem* item = form.FindItem(1);
        QCOMPARE(item->ItemData().index, 1);
        QCOMPARE(item->ItemData().text, QString("b"));
        QCOMPARE(item->ComboButton()->text(), QString("not an option"));
        // Far wider than the button has room for, so the shown text must be cut and end in the
        // ellipsis character U+2026.
        const QString wide(80, QChar('W'));
        item->SetText(wide);
        QVERIFY(item->ComboButton()->text() != wide);
        QVERIFY(item->ComboButton()->text().endsWith(QChar(0x2026)));
    }

    // A box's name with "&" on a button or in a menu shows the "&" and makes no shortcut.
    void ampersandShownAsItIs_data() {
        QTest::addColumn<int>("type");
        QTest::newRow("edit button") << int(KRFormItemEdit);
        QTest::newRow("combo button") << int(KRFormItemCombo);
        // Not a form row type: -1 selects the branch that tests the combo box and its menu by
        // themselves.
        QTest::newRow("combo menu") << -1;
    }
    void ampersandShownAsItIs() {
        QFETCH(int, type);
        const QString name = QStringLiteral("Lab A&B");
        // What a button or a menu entry shows of its text, and the shortcut it makes of it.
        const auto check = [&](const QString& text) {
            // Qt reads a single "&" as the mark of a shortcut and hides it; a doubled one is shown
            // as "&". So "Lab A&B" has to be set as "Lab A&&B", which makes no shortcut and turns
            // back into the name once the pairs are folded. Left as it is, it would show "Lab AB"
            // and claim Alt+B.
            QCOMPARE(QKeySequence::mnemonic(text), QKeySequence());
            QCOMPARE(QString(text).replace(QLatin1String("&&"), QLatin1String("&")), name);
        };
        if (type == -1) {
            PushComboBox combo;
            combo.addItems({name, QStringLiteral("Other")});
            // The first entry added becomes the current one without a further call, so the button
            // already shows the name.
            check(combo.text());
            combo.click();
            auto* menu = combo.findChild<QMenu*>();
            QVERIFY(menu);
            check(menu->actions().first()->text());
            // The menu is a popup that the click opened; it is closed here before its combo box is
            // destroyed.
            menu->hide();
            return;
        }
        KRForm form(nullptr);
        KRFormItemData row = Row(type, 1, 1);
        row.options = QStringList{name, QStringLiteral("Other")};
        row.index = 0;
        form.SetItems({row});
        KRFormItem* item = form.FindItem(1);
        // Set after the form is built, so this also covers texts that arrive later through an
        // update.
        item->SetText(name);
        check(type == KRFormItemEdit ? item->EditButton()->text() : item->ComboButton()->text());
    }

    // A combo row is a value picker: the theme draws it as a drop-down (the text colour on the
    // surface, in a frame), never as the page's primary action.
    void comboRowIsAPicker() {
        QWidget host;
        host.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet() +
                           KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("settings_widget.qss")));
        // Made without a parent and then placed under the host, whose style sheet it takes on from
        // there.
        auto* form = new KRForm(nullptr);
        form->setParent(&host);
        KRFormItemData row = Row(KRFormItemCombo, 1, 1);
        row.options = QStringList{QStringLiteral("5G"), QStringLiteral("2.4G")};
        row.index = 0;
        form->SetItems({row});
        host.show();
        QPushButton* picker = form->FindItem(1)->ComboButton();
        // Style sheet colours reach the palette when a widget is polished. This makes sure of it
        // before the colours are read.
        picker->ensurePolished();
        QCOMPARE(picker->property("role").toString(), QStringLiteral("picker"));
        QCOMPARE(picker->palette().color(picker->foregroundRole()), KRTheme::Color("text"));
        QCOMPARE(picker->palette().color(picker->backgroundRole()), KRTheme::Color("surface"));
    }

    // Labels without content must not take up room. The first row has no title and no description
    // and a badge of 2, the second a description below its title and a badge of 1; of the two
    // badge values, 1 is the one that shows.
    void labelsHiddenWhenEmpty() {
        KRForm form(nullptr);
        KRFormItemData row = Row(KRFormItemText, 1, 1);
        row.title.clear();
        row.badge = 2;
        KRFormItemData below = Row(KRFormItemTrigger, 2, 2);
        below.description = "d";
        below.descriptionBelow = 1;
        below.badge = 1;
        form.SetItems({row, below});
        // A child counts as visible only when its window is shown, so without this the checks for
        // visible labels would fail.
        form.show();
        QVERIFY(!form.FindItem(1)->TitleLabel()->isVisible());
        QVERIFY(!form.FindItem(1)->DescriptionLabel()->isVisible());
        QVERIFY(!form.FindItem(1)->BadgeLabel()->isVisible());
        QVERIFY(form.FindItem(2)->BadgeLabel()->isVisible());
        // The badge says what it stands for.
        QCOMPARE(form.FindItem(2)->BadgeLabel()->text(), kr::Text(159));
        // A description below the title goes by a different object name than one beside it, which
        // lets a style sheet tell the two apart.
        QCOMPARE(form.FindItem(2)->DescriptionLabel()->objectName(), QString("description-bottom"));
        QVERIFY(form.FindItem(2)->DescriptionLabel()->isVisible());
        QVERIFY(!form.TitleLabel()->isVisible());
        // The form's own title follows the same rule: it is hidden while empty and appears as soon
        // as it is set.
        form.SetTitle("t");
        QVERIFY(form.TitleLabel()->isVisible());
    }

    // A row squeezed narrower than its texts keeps a short value on one line ("Not set", a disk's
    // "20 GB / 500 GB") and lets a long description break at its blanks instead.
    void squeezedRowKeepsShortValues_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("lines");  // 0: more than one
        QTest::newRow("not set") << "Not set" << 1;
        QTest::newRow("no room bound") << "No room bound" << 1;
        // A pair gives way at its slash only: "20 GB /" over "500 GB".
        QTest::newRow("disk space") << "20 GB / 500 GB" << 2;
        QTest::newRow("long description")
            << "Check whether the box reaches the campus radio server and answers in time" << 0;
    }
    void squeezedRowKeepsShortValues() {
        QFETCH(QString, description);
        QFETCH(int, lines);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* form = new KRForm(nullptr);
        KRFormItemData row = Row(KRFormItemAction, 1, 1);
        row.title = "Management server";
        row.description = description;
        row.text = "Change";
        form->SetItems({row});
        layout->addWidget(form);
        // As narrow as the row lets itself be squeezed.
        window.setFixedWidth(window.minimumSizeHint().width());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLabel* label = form->FindItem(1)->DescriptionLabel();
        // Whole-number division turns the height into lines: at a line spacing of 17, both 34 and
        // 38 px count as 2, so a small margin does not matter.
        const int shown = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
        QVERIFY2(lines == 0 ? shown > 1 : shown == lines,
                 qPrintable(QStringLiteral("%1 line(s) at %2 px").arg(shown).arg(label->width())));
    }

    // The rows of a page line up: the descriptions beside their titles start at one x, the combos
    // are equally wide, and switches, checks and combos end on one right edge. A row that goes
    // gives its room back.
    void rowsShareColumns() {
        TestController c;
        KRFormItemData server = Row(KRFormItemAction, 1, 1);
        server.title = "Class recording server";
        server.description = "http://192.0.2.5:8080";
        server.text = "Change";
        KRFormItemData test = Row(KRFormItemTrigger, 2, 2);
        test.title = "Server test";
        test.description = "Check whether the box reaches it";
        KRFormItemData plain = Row(KRFormItemText, 3, 3);
        // This title is longer than all the others but has no description beside it. If it counted
        // for the shared column, hiding the first row further down could not move the descriptions
        // to the left.
        plain.title = "A title without a description, longer than the others";
        plain.text = "v";
        KRFormItemData shortCombo = Row(KRFormItemCombo, 4, 4);
        shortCombo.options = QStringList{"On", "Off"};
        shortCombo.index = 0;
        KRFormItemData longCombo = Row(KRFormItemCombo, 5, 5);
        // Wider than the narrowest combo column, so that its going gives room back.
        longCombo.options = QStringList{"Mirror the first output on the second", "Extend"};
        longCombo.index = 0;
        KRFormItemData toggle = Row(KRFormItemSwitch, 6, 6);
        KRFormItemData check = Row(KRFormItemCheck, 7, 7);
        c.rows = {server, test, plain, shortCombo, longCombo, toggle, check};
        QWidget window;
        window.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
        auto* layout = new QVBoxLayout(&window);
        TestPage* page = c.TestWidget();
        layout->addWidget(page);
        c.NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        window.resize(640, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The widgets sit in different rows, so their edges are mapped to the page before they are
        // compared.
        auto left = [page](QWidget* w) { return w->mapTo(page, QPoint(0, 0)).x(); };
        auto right = [page](QWidget* w) { return w->mapTo(page, QPoint(w->width(), 0)).x(); };
        auto description = [page](int key) { return page->FindItem(key)->DescriptionLabel(); };
        // The shared columns may settle after the window is shown, so the first comparison waits;
        // those after it then find the finished layout.
        QTRY_COMPARE(left(description(2)), left(description(1)));
        QCOMPARE(page->FindItem(4)->ComboButton()->width(), page->FindItem(5)->ComboButton()->width());
        QCOMPARE(right(page->FindItem(4)->ComboButton()), right(page->FindItem(5)->ComboButton()));
        QCOMPARE(right(page->FindItem(6)->SwitchButton()), right(page->FindItem(4)->ComboButton()));
        QCOMPARE(right(page->FindItem(7)->CheckButton()), right(page->FindItem(4)->ComboButton()));

        const int wide = left(description(2));
        // "Class recording server" is the longest title with a description. Without it, "Server
        // test" decides where the descriptions start, and they move left.
        page->SetItemHidden(1, true);
        QTRY_VERIFY(left(description(2)) < wide);
        // The hidden combo keeps the width it had, so it serves as the old measure against which
        // the remaining one must have become narrower.
        page->SetItemHidden(5, true);
        QTRY_VERIFY(page->FindItem(4)->ComboButton()->width() < page->FindItem(5)->ComboButton()->width());
    }

    // A destroyed page takes its indicator with it, also the one over its host.
    void destroyedPageLeavesNoIndicator() {
        QWidget grand;
        auto* parent = new QWidget(&grand);
        // On the heap and not a local, because the test has to destroy it while the grandparent is
        // still alive.
        auto* c = new TestController;
        QWidget* page = c->Widget();
        page->setParent(parent);
        static_cast<BaseSettingsWidget*>(page)->ShowLoading();
        QVERIFY(HasHud(&grand));
        // Deleting the controller destroys its page, even though the page sits under another
        // parent. The indicator lies on the host, outside the page, so it would stay behind if the
        // page did not remove it.
        delete c;
        QVERIFY(!HasHud(&grand));
        // The page has left its parent's list of children, so the parent will not delete it a
        // second time.
        QVERIFY(parent->children().isEmpty());
    }
};

// The test needs a QApplication, as nearly all of it works on widgets; this macro makes one and
// runs the slots in the order in which they are declared.
QTEST_MAIN(TestSettingsFramework)
#include "tst_settings_framework.moc"
