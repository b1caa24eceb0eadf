/*
 * Drives the display settings page against a simulated box and checks what a load asks for, which
 * forms it builds, what each change sends, and what a row shows after the box accepts, refuses or
 * garbles it. Open sets the second output's feature bit and the box's display state before it
 * builds a new controller; Choose or ChangeData then makes a change and WaitSet waits for the box
 * and the page. List settings are picked by index while the request carries the value behind it,
 * so the expectations depend on the order of the lists given to Display. The box and the
 * DataCenter outlive each test, so a test must set up the state it relies on.
 */
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QJsonArray>

#include "BoxDisplay.h"
#include "DataCenter.h"
#include "DisplaySettingsWidget.h"
#include "DisplaySettingsWidgetController.h"
#include "KRLocalization.h"
#include "PushComboBox.h"
#include "SettingsFixture.h"

using namespace settings_test;
using W = DisplaySettingsWidget;

namespace {
DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }

// Switches bit 3 of the first feature word and leaves the others alone: 5 becomes 13 when on, and
// 13 becomes 5 again when off. The change is made on a local copy and takes effect through
// UpdateFeatureSupport.
void SetSecondOutput(bool on) {
    FeatureSupport f = Center()->GetFeatureSupport();
    qlonglong bits = f.GetFeature1();
    bits = on ? (bits | (1 << 3)) : (bits & ~qlonglong(1 << 3));
    f.SetFeature1(bits);
    Center()->UpdateFeatureSupport(f);
}

// Builds the box's display state. The power values are seconds, with 0 for never. The current
// resolution of output 1 is index 1 of its list and that of output 2 is index 0; tests that pick
// the current value or another one count on these places.
QJsonObject Display(int power, const QJsonArray& policies, int input1, int input2, int type) {
    // The last two entries have the same size and differ in refresh rate alone, which lets a test
    // tell whether the rate takes part in the comparison.
    const QJsonArray out1{DisplayResolution(3840, 2160, 30), DisplayResolution(1920, 1080, 60),
                          DisplayResolution(1920, 1080, 30)};
    const QJsonArray out2{DisplayResolution(1920, 1080, 60), DisplayResolution(1280, 720, 60)};
    return {{"Resolution", DisplayResolution(1920, 1080, 60)},
            {"ResolutionList", out1},
            {"Resolution2", out2.at(0)},
            {"Resolution2List", out2},
            {"PowerPolicy", power},
            {"PowerPolicies", policies},
            {"Input1Status", input1},
            {"Input2Status", input2},
            {"HDMI2OutputEnable", 1},
            {"HDMI2OutputType", type}};
}

// These keys are looked up letter for letter in the logged request, so they have to match what the
// program sends, PowerPloicyFlag included. A key that is missing from the request reads as 0.
const QStringList kInfoFlags{"ResolutionFlag", "ResolutionListFlag", "PowerPloicyFlag", "PowerPolicyListFlag"};
const QStringList kSecondOutputFlags{"HDMIInputStatusFlag", "HDMI2OutputEnableFlag", "HDMI2OutputTypeFlag",
                                     "Resolution2Flag", "Resolution2ListFlag"};
}  // namespace

class TestDisplaySettings : public QObject {
    Q_OBJECT
private:
    Box m_box;
    std::unique_ptr<DisplaySettingsWidgetController> m_c;

    W* Page() { return static_cast<W*>(m_c->Widget()); }
    // Null when the page has no row for the key, for example for the second output's rows while
    // that output is off.
    KRFormItem* Row(int key) { return Page()->FindItem(key); }

    // Opens the page on the stored display state and waits until its forms are built.
    void Open(const QJsonObject& display, bool secondOutput) {
        // The feature bit comes before the controller, because it decides which flags the load
        // sends and which forms are built.
        SetSecondOutput(secondOutput);
        m_box.box->SetState("display", display, false);
        m_c = std::make_unique<DisplaySettingsWidgetController>();
        QWidget* w = m_c->Widget();
        w->resize(520, 640);
        w->show();
        // The power form is the last one in the layout. The log is left uncleared here, since
        // formsFollowSecondOutput reads the load request from it.
        QTRY_VERIFY_WITH_TIMEOUT(Page()->PowerPolicyForm() && !HasHud(w), 10000);
    }
    void OpenDefault(bool secondOutput = true) {
        // The current values sit at known places: 1800 is index 3 of the five power options, input
        // 1 has state 0, input 2 has state 1 and the output type is 0.
        Open(Display(1800, {-1, 0, 900, 1800, 3600}, 0, 1, 0), secondOutput);
        m_box.box->ClearRequestLog();
    }
    // Picks an option of a row as the user does.
    void Choose(int key, int index) {
        PushComboBox* combo = Row(key)->ComboButton();
        QVERIFY(combo);
        combo->choose(index);
    }
    // Waits until the box has the change and the page has handled the box's answer to it.
    void WaitSet(int count = 1) {
        // The count is the total since the log was last cleared, so a second change in the same
        // test waits for 2.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("DisplaySet").size(), count, 10000);
        m_box.RoundTrip();
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), 10000);
    }

private slots:
    void initTestCase() { QVERIFY(m_box.Start(78)); }
    void cleanupTestCase() {
        m_c.reset();
        m_box.box.reset();
    }
    void init() {
        // The refusal is kept in the box's state, so one left by an earlier test would also hit
        // this test's change.
        m_box.box->SetState("displayrefuse", {}, false);
        m_box.Settle();
        shell::ClearLog();
    }
    void cleanup() { m_c.reset(); }

    void formsFollowSecondOutput_data() {
        QTest::addColumn<bool>("secondOutput");
        QTest::newRow("one output") << false;
        QTest::newRow("second output") << true;
    }
    void formsFollowSecondOutput() {
        QFETCH(bool, secondOutput);
        m_box.box->ClearRequestLog();
        Open(Display(1800, {0, 1800}, 0, 1, 0), secondOutput);
        // value(0) gives an empty object when nothing was logged, so the flag checks below fail
        // with a plain message instead of an out-of-range access.
        const QJsonObject sent = m_box.Logged("GetDisplayInfo").value(0);
        for (const QString& f : kInfoFlags) QCOMPARE(sent.value(f).toInt(), 1);
        for (const QString& f : kSecondOutputFlags) QCOMPARE(sent.value(f).toInt(), secondOutput ? 1 : 0);

        QList<KRForm*> expected;
        if (secondOutput) expected << Page()->InputStatusForm();
        expected << Page()->OutputForm() << Page()->PowerPolicyForm();
        // Laid out in this order: input states, output, power; nothing else.
        QList<KRForm*> laidOut;
        // Layout items without a widget, such as spacers, give a null pointer here, and
        // qobject_cast passes it through as null, so they are skipped.
        for (int i = 0; i < Page()->ContentLayout()->count(); ++i)
            if (auto* form = qobject_cast<KRForm*>(Page()->ContentLayout()->itemAt(i)->widget())) laidOut << form;
        QCOMPARE(laidOut, expected);
        // The output form's own rows: the resolution, and the second output's form as one row.
        const int nested = secondOutput ? Page()->HDMI2OutputForm()->Items().size() : 0;
        QCOMPARE(Page()->OutputForm()->Items().size() - nested, secondOutput ? 2 : 1);
        QCOMPARE(Page()->HDMI2OutputForm() != nullptr, secondOutput);
        QCOMPARE(Page()->OutputForm()->TitleLabel()->text(), Text(118));
        QCOMPARE(Page()->PowerPolicyForm()->TitleLabel()->text(), Text(119));
        QCOMPARE(Row(W::kResolution1Key)->ItemData().text, QString("1920x1080 60Hz"));
        QCOMPARE(Row(W::kResolution1Key)->ItemData().options.size(), 3);
        if (secondOutput) {
            QCOMPARE(Page()->InputStatusForm()->TitleLabel()->text(), Text(117));
            // Input states 0, 1 and 2 read as texts 78, 79 and 80.
            QCOMPARE(Row(W::kInput1StatusKey)->ItemData().text, Text(78));
            QCOMPARE(Row(W::kInput2StatusKey)->ItemData().text, Text(79));
            QCOMPARE(Row(W::kInput1StatusKey)->ItemData().options, QStringList({Text(78), Text(79), Text(80)}));
            QVERIFY(Row(W::kOutput2EnableKey)->ItemData().on);
        }
    }

    void powerTexts_data() {
        QTest::addColumn<int>("power");
        QTest::addColumn<QString>("text");
        QTest::newRow("never") << 0 << Text(76);
        QTest::newRow("90 s") << 90 << Text(142);
    }
    void powerTexts() {
        QFETCH(int, power);
        QFETCH(QString, text);
        // Covers the kinds of power option together: -1 gives an empty text, 0 the text for never,
        // and 90 and 1800 the one with minutes.
        Open(Display(power, {-1, 0, 90, 1800}, 0, 0, 0), false);
        QCOMPARE(Row(W::kPowerPolicyKey)->ComboButton()->text(), text);
        QCOMPARE(Row(W::kPowerPolicyKey)->ItemData().options, QStringList({QString(), Text(76), Text(77), Text(77)}));
        // Whole minutes, truncated, in the words of the text table.
        qputenv("ORVANTA_TEXT_IDS", "0");
        // The page's texts are ids, and two options with the same id look alike. With the variable
        // at "0" the controller gives real words, in which the numbers can be checked.
        const QString shown = m_c->GetData(W::kPowerPolicyKey).toString();
        const QStringList options = m_c->GetData(W::kPowerPolicyOptionsKey).toStringList();
        auto* texts = KRLocalization::ShareInstance();
        // 90 s is 1.5 minutes and is cut to 1; 1800 s is 30.
        const QString minutes = texts->krString(142).arg(1);
        const QString option1 = texts->krString(77).arg(1);
        const QString option30 = texts->krString(77).arg(30);
        // Set back before the checks, because a failing check leaves the function at once and the
        // later tests compare ids.
        qputenv("ORVANTA_TEXT_IDS", "1");
        // Makes sure that the text has a place for the number; otherwise the comparisons below
        // would prove nothing about it.
        QVERIFY(minutes.contains('1') && !minutes.contains('%'));
        if (power == 90) QCOMPARE(shown, minutes);
        QCOMPARE(options.at(2), option1);
        QCOMPARE(options.at(3), option30);
    }

    // A box may already be set to type 2, so the row must name it, yet the user can pick types 0
    // and 1 alone. The shown text is therefore not among the options.
    void outputTypeTwoIsNamedButNotOffered() {
        Open(Display(0, {0}, 0, 0, 2), true);
        QCOMPARE(Row(W::kOutput2TypeKey)->ComboButton()->text(), Text(83));
        QCOMPARE(Row(W::kOutput2TypeKey)->ItemData().options, QStringList({Text(81), Text(82)}));
        QCOMPARE(Page()->HDMI2OutputForm()->Items().size(), 3);
        QCOMPARE(Page()->HDMI2OutputForm()->Items().at(2)->ItemData().type, int(KRFormItemRedTip));
    }

    void currentValueSendsNothing_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariant>("value");
        // For the list rows the value is an index: 1 is the current resolution of output 1 and 3
        // is the 1800 s option. The switch takes a bool.
        QTest::newRow("resolution") << W::kResolution1Key << QVariant(1);
        QTest::newRow("power") << W::kPowerPolicyKey << QVariant(3);
        QTest::newRow("input 1") << W::kInput1StatusKey << QVariant(0);
        QTest::newRow("input 2") << W::kInput2StatusKey << QVariant(1);
        QTest::newRow("switch") << W::kOutput2EnableKey << QVariant(true);
        QTest::newRow("type") << W::kOutput2TypeKey << QVariant(0);
        QTest::newRow("unknown key") << 51 << QVariant(0);
    }
    void currentValueSendsNothing() {
        QFETCH(int, key);
        QFETCH(QVariant, value);
        OpenDefault();
        QVERIFY(!m_c->ChangeData(key, value));
        // The same value is also picked through the row itself. An unknown key may have no row,
        // and the switch row has no combo box, so both are left out.
        if (Row(key) && Row(key)->ComboButton()) {
            Choose(key, value.toInt());
            QVERIFY(!HasHud(Page()));
        }
        m_box.Settle();
        QVERIFY(m_box.Logged("DisplaySet").isEmpty());
    }

    // "value" is what goes into ChangeData, "sent" what the request must hold, and "stored" the
    // name under which the box keeps it. For example, index 2 of the power list is sent as 900.
    void eachKeySendsItsFlagAndValue_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<QString>("stored");
        QTest::newRow("50") << 50 << QVariant(0) << "Resolution1Flag" << "Resolution"
                            << QJsonValue(DisplayResolution(3840, 2160, 30)) << "Resolution";
        // Same size, another refresh rate: a different resolution.
        QTest::newRow("50 rate") << 50 << QVariant(2) << "Resolution1Flag" << "Resolution"
                                 << QJsonValue(DisplayResolution(1920, 1080, 30)) << "Resolution";
        // Both outputs send their choice in the same Resolution field, and the flag alone tells
        // the box which output is meant. The two inputs share InputStatus in the same way.
        QTest::newRow("52") << 52 << QVariant(1) << "Resolution2Flag" << "Resolution"
                            << QJsonValue(DisplayResolution(1280, 720, 60)) << "Resolution2";
        QTest::newRow("54") << 54 << QVariant(2) << "PowerPolicyFlag" << "PowerPolicy" << QJsonValue(900)
                            << "PowerPolicy";
        QTest::newRow("56") << 56 << QVariant(2) << "Input1StatusFlag" << "InputStatus" << QJsonValue(2)
                            << "Input1Status";
        QTest::newRow("57") << 57 << QVariant(0) << "Input2StatusFlag" << "InputStatus" << QJsonValue(0)
                            << "Input2Status";
        QTest::newRow("59") << 59 << QVariant(false) << "Output2EnableFlag" << "Output2Enable"
                            << QJsonValue(false) << "HDMI2OutputEnable";
        QTest::newRow("60") << 60 << QVariant(1) << "Output2TypeFlag" << "Output2Type" << QJsonValue(1)
                            << "HDMI2OutputType";
    }
    void eachKeySendsItsFlagAndValue() {
        QFETCH(int, key);
        QFETCH(QVariant, value);
        QFETCH(QString, flag);
        QFETCH(QString, field);
        QFETCH(QJsonValue, sent);
        QFETCH(QString, stored);
        OpenDefault();
        QVERIFY(m_c->ChangeData(key, value));
        WaitSet();
        const QJsonObject request = m_box.Logged("DisplaySet").first();
        QCOMPARE(request.value(flag).toInt(), 1);
        // A single flag may be set, or the box would also apply fields the user did not touch. A
        // flag that is missing counts as 0.
        for (const char* other : {"Resolution1Flag", "Resolution2Flag", "PowerPolicyFlag", "Input1StatusFlag",
                                     "Input2StatusFlag", "Output2EnableFlag", "Output2TypeFlag"})
            if (flag != QLatin1String(other)) QCOMPARE(request.value(QLatin1String(other)).toInt(), 0);
        QCOMPARE(request.value(field), sent);
        QJsonValue kept = m_box.box->State("display").value(stored);
        // The box stores the switch as 0 or 1 while the request carries a bool, and QJsonValue
        // treats the two as different types. A stored 0 becomes false here.
        if (stored == "HDMI2OutputEnable") kept = kept.toInt() == 1;
        QCOMPARE(kept, sent);
        // Taken: choosing it again sends nothing.
        QVERIFY(!m_c->ChangeData(key, value));
    }

    void secondOutputChangesReachDataCenter() {
        OpenDefault();
        // The DataCenter is shared, so it may still hold the status of an earlier test; a default
        // one gives a known start.
        Center()->UpdateHDMI2Status(HDMIStatus());
        // Display stores the switch as on, so the click turns it off.
        Row(W::kOutput2EnableKey)->SwitchButton()->click();
        WaitSet();
        QCOMPARE(m_box.Logged("DisplaySet").first().value("Output2Enable").toBool(), false);
        QCOMPARE(Center()->GetHDMI2Status().GetEnable(), false);
        QVERIFY(m_c->ChangeData(W::kOutput2EnableKey, true));
        WaitSet(2);
        QCOMPARE(Center()->GetHDMI2Status().GetEnable(), true);
        Choose(W::kOutput2TypeKey, 1);
        WaitSet(3);
        QCOMPARE(Center()->GetHDMI2Status().GetMode(), 1);
        // A change of type must not disturb the enabled state set just before.
        QCOMPARE(Center()->GetHDMI2Status().GetEnable(), true);
    }

    void powerChangeShowsBoxValueInMinutes() {
        OpenDefault();
        // Without the delay the answer could arrive before the HUD is looked at.
        m_box.box->DelayAnswers(300);
        // Index 4 is the 3600 s option.
        Choose(W::kPowerPolicyKey, 4);
        QVERIFY(HasHud(Page()));
        WaitSet();
        m_box.box->DelayAnswers(0);
        QCOMPARE(m_box.Logged("DisplaySet").first().value("PowerPolicy").toInt(), 3600);
        // The row reads "after n minutes", not the option's own text.
        QCOMPARE(Row(W::kPowerPolicyKey)->ComboButton()->text(), Text(142));
        QCOMPARE(Row(W::kPowerPolicyKey)->ComboButton()->currentIndex(), 4);
    }

    // A refusal names its reason and the row shows the stored value again.
    void refusalToastsAndRestoresRow_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("storedIndex");
        QTest::newRow("resolution") << 50 << 0 << "Resolution" << "1920x1080 60Hz" << 1;
        // The power row is the odd one: it shows "#142" for the stored 1800 s, which is none of
        // its options, so the expected index is -1. The other rows go back to the index of their
        // stored value.
        QTest::newRow("power") << 54 << 4 << "PowerPolicy" << "#142" << -1;
        QTest::newRow("input") << 56 << 2 << "InputStatus" << "#78" << 0;
        QTest::newRow("type") << 60 << 1 << "Output2Type" << "#81" << 0;
    }
    void refusalToastsAndRestoresRow() {
        QFETCH(int, key);
        QFETCH(int, index);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        QFETCH(int, storedIndex);
        OpenDefault();
        // Field is the name used in the request, so the box refuses just the setting under test.
        m_box.box->SetState("displayrefuse", {{"Field", field}, {"Reason", "busy screen"}}, false);
        Choose(key, index);
        WaitSet();
        QTRY_COMPARE(ToastText(Page()->LoadingHost()), QString("busy screen"));
        QCOMPARE(Row(key)->ComboButton()->text(), shown);
        QCOMPARE(Row(key)->ComboButton()->currentIndex(), storedIndex);
        QCOMPARE(m_c->GetData(key).toString(), shown);
        // The box kept its value: the same choice is sent again.
        Choose(key, index);
        WaitSet(2);
    }

    void refusedSwitchTurnsBack() {
        OpenDefault();
        m_box.box->SetState("displayrefuse", {{"Field", "Output2Enable"}, {"Reason", "no"}}, false);
        Row(W::kOutput2EnableKey)->SwitchButton()->click();
        WaitSet();
        // The click has already turned the button, so the page has to turn it back once the
        // refusal arrives. The row's data and the button are checked separately, as one could be
        // restored without the other.
        QTRY_VERIFY(Row(W::kOutput2EnableKey)->ItemData().on);
        QVERIFY(Row(W::kOutput2EnableKey)->SwitchButton()->isChecked());
    }

    void unreadableAnswerToastsToo() {
        OpenDefault();
        m_box.box->MalformNextAnswer("DisplaySet");
        Choose(W::kPowerPolicyKey, 1);
        WaitSet();
        QTRY_VERIFY_WITH_TIMEOUT(!ToastText(Page()->LoadingHost()).isEmpty(), 10000);
        QCOMPARE(Row(W::kPowerPolicyKey)->ComboButton()->text(), Text(142));
        // The controller kept the old value after the unreadable answer, so the same choice counts
        // as a change again. The malformed answer was meant for one request, and this second one
        // is answered normally.
        QVERIFY(m_c->ChangeData(W::kPowerPolicyKey, 1));
        WaitSet(2);
    }

    void secondLoadRefreshesInputStates() {
        Open(Display(0, {0}, 0, 1, 0), true);
        QCOMPARE(Row(W::kInput1StatusKey)->ItemData().text, Text(78));
        // The new state differs from the first in power, options, both inputs and the output type,
        // so a row that was not refreshed is noticed.
        m_box.box->SetState("display", Display(900, {0, 900}, 2, 0, 1), false);
        Page()->hide();
        Page()->show();
        // The list grows from one option to two, which shows that the second load has been handled
        // before the other rows are read.
        QTRY_COMPARE_WITH_TIMEOUT(Row(W::kPowerPolicyKey)->ItemData().options.size(), 2, 10000);
        QCOMPARE(Row(W::kInput1StatusKey)->ItemData().text, Text(80));
        QCOMPARE(Row(W::kInput2StatusKey)->ItemData().text, Text(78));
        QCOMPARE(Row(W::kOutput2TypeKey)->ItemData().text, Text(82));
        // Input, output, nested second output and power make four; a load that left old forms
        // behind would give more.
        QCOMPARE(Page()->findChildren<KRForm*>().size(), 4);
    }
};

QTEST_MAIN(TestDisplaySettings)
#include "tst_display_settings.moc"
