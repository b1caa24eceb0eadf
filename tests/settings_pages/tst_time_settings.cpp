/*
 * Drives the time and language page through its controller and compares the rows, the requests
 * sent and the simulator's own clock. The simulator runs for all cases, and init() gives it a
 * manually set clock and default personal data each time, while each case builds its own page.
 * Helpers open the page, work the date and time dialogs, and wait until an answer has arrived and
 * the indicator has gone. The cases rely on a change being sent as a request that marks the
 * changed field, and on the page falling back to the box's value when that change is refused or
 * lost.
 */
#include <cmath>
#include <QCalendarWidget>
#include <QLabel>
#include <QJsonArray>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "BoxPersonal.h"
#include "BoxSystem.h"
#include "ConnectManager.h"
#include "KRMessageBox.h"
#include "PushComboBox.h"
#include "SettingsFixture.h"
#include "TimeSettingsWidget.h"
#include "TimeSettingsWidgetController.h"

using namespace settings_test;
using W = TimeSettingsWidget;

namespace {
// Put back by cleanup() after every case, since the failure cases work with a shorter time-out.
constexpr int kRequestTimeoutMs = 15000;
const QStringList kTimeFlags{"AutoDateTimeFlag", "DateFlag", "TimeFlag", "UseHour24Flag"};

// The flags of a request that are set.
QStringList SetFlags(const QJsonObject& request) {
    // Only keys ending in "Flag" with the number 1 are taken; a JSON true would read as 0 and be
    // left out. {"Date": "2026-03-20", "DateFlag": 1, "TimeFlag": 0} gives just "DateFlag". The
    // result follows the object's key order, not the order in which the fields were set.
    QStringList set;
    for (auto it = request.begin(); it != request.end(); ++it)
        if (it.key().endsWith("Flag") && it.value().toInt() == 1) set.append(it.key());
    return set;
}
}  // namespace

// The time and language page against the simulated box's own clock.
class TestTimeSettings : public QObject {
    Q_OBJECT
private:
    Box m_box;
    std::unique_ptr<TimeSettingsWidgetController> m_c;

    W* Page() { return static_cast<W*>(m_c->Widget()); }
    KRFormItem* Row(int key) { return Page()->FindItem(key); }
    // Reads the simulator's state, not the page's, so it shows whether a change really took effect
    // on the box.
    QJsonObject BoxTime() { return m_box.box->State("time"); }
    // The cases start from a clock set by hand, so that every row can be edited.
    void SetBoxTime(const QJsonObject& changes) {
        QJsonObject time = DefaultSystemTime();
        // Written before the caller's changes are laid over the defaults, so a case can still pass
        // its own "AutoDateTime".
        time.insert("AutoDateTime", 0);
        for (auto it = changes.begin(); it != changes.end(); ++it) time.insert(it.key(), it.value());
        m_box.box->SetState("time", time, false);
    }

    // The contrast ratio of two colours, as text readability is judged.
    static double Contrast(QRgb a, QRgb b) {
        // Relative luminance runs from 0 for black to 1 for white, as the three weights add up to
        // 1. Black on white thus gives (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
        auto luminance = [](QRgb c) {
            auto channel = [](int v) {
                const double s = v / 255.0;
                // Undoes the sRGB curve, which is linear near black. A channel of 10 gives about
                // 0.0392 and takes the division; 11 gives about 0.0431 and takes the power.
                return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
        };
        const double la = luminance(a), lb = luminance(b);
        // The lighter colour always goes on top, so the order of the two arguments does not
        // matter.
        return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
    }

    // Opens the page and waits until it is built from both answers.
    void Open() {
        m_c = std::make_unique<TimeSettingsWidgetController>();
        QWidget* w = m_c->Widget();
        // The indicator has to be up as soon as the widget exists, before the page is shown.
        QVERIFY(HasHud(w));
        w->resize(520, 640);
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->ZoneForm() && !HasHud(w), 10000);
        m_box.RoundTrip();
    }
    // Waits until the page has the box's answer to the latest change.
    void WaitAnswer(const QString& api, int count = 1) {
        // The count is the total of such requests in the log, not the number of new ones, so a
        // case making its third change has to pass 3.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged(api).size(), count, 10000);
        m_box.RoundTrip();
        // The indicator goes once the page has dealt with the answer; reading the rows earlier
        // could show the state before it.
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), 10000);
    }
    void Click(QRadioButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Opens the date or time dialog of a row.
    KRMessageBox* OpenDialog(int key) {
        // The click returns while the dialog is open, so the dialog can be handed back. The result
        // is null if the row opened none, and it is the earlier dialog if one was already open.
        QTest::mouseClick(Row(key)->EditButton(), Qt::LeftButton);
        return Page()->EditDialog();
    }
    void PickDate(const QDate& date) {
        KRMessageBox* dialog = OpenDialog(W::kDateKey);
        QVERIFY(dialog);
        // The calendar is the dialog's own content widget, whereas PickTime() has to search for
        // the time field among the children.
        auto* calendar = qobject_cast<QCalendarWidget*>(dialog->widget());
        QVERIFY(calendar);
        calendar->setSelectedDate(date);
        dialog->accept();
        // The dialog must be gone before the next one is asked for, because OpenDialog() would
        // otherwise return the old one.
        QTRY_VERIFY(!Page()->EditDialog());
    }
    void PickTime(const QTime& time) {
        KRMessageBox* dialog = OpenDialog(W::kTimeKey);
        QVERIFY(dialog);
        auto* edit = dialog->findChild<QTimeEdit*>();
        QVERIFY(edit);
        // Sets the value on the field directly; accepting the dialog is what passes it to the
        // page.
        edit->setTime(time);
        dialog->accept();
        QTRY_VERIFY(!Page()->EditDialog());
    }

private slots:
    void initTestCase() { QVERIFY(m_box.Start(81)); }
    void cleanupTestCase() {
        // The controller is released while the simulator it talks to still exists.
        m_c.reset();
        m_box.box.reset();
    }
    void init() {
        m_box.box->ClearRefusals();
        m_box.box->DropAnswers(0);
        // With no changes this gives the default clock with automatic setting off, undoing
        // whatever the previous case set.
        SetBoxTime({});
        // The language belongs to the personal data, not to the clock, so it needs its own reset
        // after languageChange().
        m_box.box->SetState("personal", DefaultPersonal(m_box.box->GetOptions().name), false);
        m_box.Settle();
        shell::ClearLog();
    }
    // Runs after failed cases as well. The page goes first, then answers flow normally again, and
    // only then is the remaining traffic left to settle.
    void cleanup() {
        m_c.reset();
        ConnectManager::ShareInstance()->SetRequestTimeout(kRequestTimeoutMs);
        m_box.box->DropAnswers(0);
        m_box.Settle();
    }

    void rowsShowTheBoxValues_data() {
        QTest::addColumn<int>("hour24");
        QTest::addColumn<QString>("time");
        QTest::newRow("24-hour clock") << 1 << "14:05";
        QTest::newRow("12-hour clock") << 0 << "02:05 PM";
    }
    void rowsShowTheBoxValues() {
        QFETCH(int, hour24);
        QFETCH(QString, time);
        // An afternoon time shows the difference between the two clocks: 14:05:37 reads "14:05" or
        // "02:05 PM", and the seconds are left out in both.
        SetBoxTime({{"UseHour24", hour24}, {"Time", "14:05:37"}, {"Date", "2027-01-09"}});
        m_box.box->ClearRequestLog();
        Open();
        // value(0) gives an empty object if nothing was logged, so a missing request fails the
        // comparisons below instead of reading past the list.
        const QJsonObject personal = m_box.Logged("GetPersonalInfo").value(0);
        QCOMPARE(personal.value("LanguangeFlag").toInt(), 1);
        QCOMPARE(personal.value("LanguangeListFlag").toInt(), 1);
        QCOMPARE(m_box.Logged("GetTimeInfo").size(), 1);

        QCOMPARE(Page()->LanguageForm()->TitleLabel()->text(), Text(130));
        QCOMPARE(Page()->DateTimeForm()->TitleLabel()->text(), Text(120));
        QCOMPARE(Page()->ZoneForm()->TitleLabel()->text(), Text(121));
        QCOMPARE(Row(W::kLanguageKey)->ItemData().text, QString("English"));
        // Four languages and five zones: the indexes used by other cases depend on these sizes,
        // such as 5 as the first zone outside the list.
        QCOMPARE(Row(W::kLanguageKey)->ItemData().options.size(), 4);
        QVERIFY(!Row(W::kAutoDateTimeKey)->ItemData().on);
        QCOMPARE(Row(W::kDateKey)->EditButton()->text(), QString("2027-01-09"));
        QCOMPARE(Row(W::kTimeKey)->EditButton()->text(), time);
        QVERIFY(Row(W::kDateKey)->isEnabled());
        QCOMPARE(Row(W::kHour24Key)->ItemData().on, hour24 == 1);
        QCOMPARE(Row(W::kZoneKey)->ItemData().text, QString("(UTC+01:00) Berlin"));
        QCOMPARE(Row(W::kZoneKey)->ItemData().options.size(), 5);
        // The date and time rows sit in their own form, inside a row of the outer one.
        QCOMPARE(Row(W::kDateKey)->parentWidget(), static_cast<QWidget*>(Page()->DateTimeRows()));
        QVERIFY(Page()->DateTimeForm()->isAncestorOf(Page()->DateTimeRows()));
    }

    // Changes of every kind, one after the other: each request marks its own field only.
    void eachChangeCarriesOneFlag() {
        Open();
        Click(Row(W::kHour24Key)->SwitchButton());
        WaitAnswer("ChangeTime", 1);
        // Each WaitAnswer() finishes one change before the next starts, so the requests in the log
        // keep the order of the clicks.
        PickDate(QDate(2026, 3, 20));
        WaitAnswer("ChangeTime", 2);
        PickTime(QTime(9, 15));
        WaitAnswer("ChangeTime", 3);
        Click(Row(W::kHour24Key)->SwitchButton());
        WaitAnswer("ChangeTime", 4);
        // The automatic switch comes last among the clock changes because switching it on disables
        // the date and time rows.
        Click(Row(W::kAutoDateTimeKey)->SwitchButton());
        WaitAnswer("ChangeTime", 5);
        const QList<QJsonObject> sent = m_box.Logged("ChangeTime");
        const QStringList expected{"UseHour24Flag", "DateFlag", "TimeFlag", "UseHour24Flag", "AutoDateTimeFlag"};
        // Each list must hold exactly one flag. The third request, for instance, may mark
        // "TimeFlag" but not "DateFlag", although the date was changed just before.
        for (int i = 0; i < sent.size(); ++i) QCOMPARE(SetFlags(sent.at(i)), QStringList{expected.at(i)});
        QCOMPARE(sent.at(1).value("Date").toString(), QString("2026-03-20"));
        // The dialog was given hours and minutes only, and the request carries them with zero
        // seconds.
        QCOMPARE(sent.at(2).value("Time").toString(), QString("09:15:00"));
        QCOMPARE(BoxTime().value("AutoDateTime").toInt(), 1);
        // Switched off and on again by the two clicks, so the box ends with the value it started
        // with.
        QCOMPARE(BoxTime().value("UseHour24").toInt(), 1);
        Row(W::kZoneKey)->ComboButton()->choose(2);
        WaitAnswer("ChangeTimeZone");
        QCOMPARE(SetFlags(m_box.Logged("ChangeTimeZone").first()), QStringList{"ZoneFlag"});
        QCOMPARE(BoxTime().value("TimeZone").toObject().value("Name").toString(), QString("(UTC+08:00) Shanghai"));
    }

    // A choice equal to the box's value, or one the box cannot take, sends nothing.
    void unchangedValuesSendNothing_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariant>("value");
        // The default clock shows today's date and 10:25, so the first row picks the same day and
        // the second differs only in seconds, which the page does not count as a change.
        QTest::newRow("same day") << W::kDateKey << QVariant(QDate::currentDate());
        QTest::newRow("seconds only") << W::kTimeKey << QVariant(QTime(10, 25, 41));
        QTest::newRow("same switch") << W::kAutoDateTimeKey << QVariant(false);
        QTest::newRow("same clock") << W::kHour24Key << QVariant(true);
        QTest::newRow("same zone") << W::kZoneKey << QVariant(1);
        // The five zones have the indexes 0 to 4, so 5 is the first one outside.
        QTest::newRow("zone outside the list") << W::kZoneKey << QVariant(5);
        QTest::newRow("same language") << W::kLanguageKey << QVariant("English");
        QTest::newRow("language outside the list") << W::kLanguageKey << QVariant("Klingon");
        QTest::newRow("language in another case") << W::kLanguageKey << QVariant("deutsch");
    }
    void unchangedValuesSendNothing() {
        QFETCH(int, key);
        QFETCH(QVariant, value);
        Open();
        // Asks the controller directly first; the date, time and zone rows then try the same value
        // through the page.
        QVERIFY(!m_c->ChangeData(key, value));
        if (key == W::kDateKey) PickDate(value.toDate());
        if (key == W::kTimeKey) PickTime(value.toTime());
        // Index 5 has no entry in the list that could be chosen, so that row is covered by the
        // direct call alone.
        if (key == W::kZoneKey && value.toInt() < 5) Row(key)->ComboButton()->choose(value.toInt());
        // Lets a request sent by mistake reach the log before its absence is checked.
        m_box.RoundTrip();
        QVERIFY(!m_box.box->LoggedApis().contains("ChangeTime"));
        QVERIFY(!m_box.box->LoggedApis().contains("ChangeTimeZone"));
        QVERIFY(!m_box.box->LoggedApis().contains("ChangeLanguage"));
        QVERIFY(!HasHud(Page()));
    }

    void automaticDateAndTime() {
        Open();
        Click(Row(W::kAutoDateTimeKey)->SwitchButton());
        WaitAnswer("ChangeTime");
        // The rows show what the box set itself to, and cannot be edited.
        QVERIFY(!Row(W::kDateKey)->isEnabled());
        QVERIFY(!Row(W::kTimeKey)->isEnabled());
        QCOMPARE(Row(W::kDateKey)->EditButton()->text(), QString("2026-09-01"));
        QCOMPARE(Row(W::kTimeKey)->EditButton()->text(), QString("07:45"));
        // They stay readable, in no accent that would offer an edit.
        for (int key : {W::kDateKey, W::kTimeKey}) {
            const QImage shown = Row(key)->EditButton()->grab().toImage();
            // A point in the middle, two pixels below the top edge, stands for the background, as
            // the text does not reach that far up.
            const QRgb fill = shown.pixel(shown.width() / 2, 2);
            QRgb ink = fill;
            bool accent = false;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb c = shown.pixel(x, y);
                    // The darkest pixel is taken as the text colour. If no text were drawn, it
                    // would stay equal to the background and the contrast of 1 would fail the
                    // check.
                    if (qGray(c) < qGray(ink)) ink = c;
                    // A clear surplus of blue over red counts as accent colour: (30, 100, 200) has
                    // 170 and is one, while any grey has 0.
                    accent = accent || qBlue(c) - qRed(c) > 60;
                }
            // 4.5 is the usual minimum contrast for normal text in the WCAG guidelines.
            QVERIFY2(Contrast(fill, ink) >= 4.5, qPrintable(QString::number(Contrast(fill, ink))));
            QVERIFY(!accent);
        }
        // A click on the disabled row must not open a dialog, so it is not enough that the row
        // looks disabled.
        QTest::mouseClick(Row(W::kDateKey)->EditButton(), Qt::LeftButton);
        QVERIFY(!Page()->EditDialog());
        Click(Row(W::kAutoDateTimeKey)->SwitchButton());
        WaitAnswer("ChangeTime", 2);
        QVERIFY(Row(W::kDateKey)->isEnabled());
        QVERIFY(Row(W::kTimeKey)->isEnabled());
    }

    void twelveHourClockRedrawsTheTime() {
        Open();
        QCOMPARE(Row(W::kTimeKey)->EditButton()->text(), QString("10:25"));
        Click(Row(W::kHour24Key)->SwitchButton());
        WaitAnswer("ChangeTime");
        QCOMPARE(Row(W::kTimeKey)->EditButton()->text(), QString("10:25 AM"));
        const QJsonObject sent = m_box.Logged("ChangeTime").first();
        QCOMPARE(SetFlags(sent), QStringList{"UseHour24Flag"});
        QCOMPARE(sent.value("UseHour24").toBool(), false);
        // Redrawing the time in the other format must not itself count as a change and send a
        // second request.
        QCOMPARE(m_box.Logged("ChangeTime").size(), 1);
    }

    // The page is built three times (two showings and a zone change); each build replaces the
    // forms, the inner one with the outer.
    void zoneChangeReloadsThePage() {
        Open();
        // These pointers become null when the forms are deleted, which tells a rebuilt page from
        // one whose rows were only refreshed.
        QPointer<KRForm> outer = Page()->DateTimeForm();
        QPointer<KRForm> inner = Page()->DateTimeRows();
        Page()->hide();
        Page()->show();
        QTRY_VERIFY_WITH_TIMEOUT(!outer && !inner && Page()->DateTimeRows(), 10000);
        // The two loads so far must be over before the zone is changed, so that the single
        // requests counted below belong to the third build.
        m_box.Settle();
        // The old pointers are null by now, so they are aimed at the current forms to watch the
        // next replacement.
        outer = Page()->DateTimeForm();
        inner = Page()->DateTimeRows();
        Row(W::kZoneKey)->ComboButton()->choose(0);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ChangeTimeZone").size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("GetTimeInfo").size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("GetPersonalInfo").size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!outer && !inner && Page()->DateTimeRows(), 10000);
        QTRY_VERIFY(!HasHud(Page()));
        QCOMPARE(Row(W::kZoneKey)->ItemData().text, QString("(UTC+00:00) London"));
        // The language, date and time, and zone forms plus the inner form with the date and time
        // rows make four. A form left from an earlier build would raise the number.
        QCOMPARE(Page()->findChildren<KRForm*>().size(), 4);
    }

    void languageChange() {
        Open();
        // Entry 1 of the list is "Deutsch"; the request, the box's state and the controller's
        // value all have to carry it.
        Row(W::kLanguageKey)->ComboButton()->choose(1);
        WaitAnswer("ChangeLanguage");
        QCOMPARE(m_box.Logged("ChangeLanguage").first().value("Language").toString(), QString("Deutsch"));
        QCOMPARE(m_box.box->State("personal").value("Language").toString(), QString("Deutsch"));
        QCOMPARE(m_c->GetData(W::kLanguageKey).toString(), QString("Deutsch"));
    }

    // A refused change shows the box's reason and the row shows the box's value again.
    void refusalsPutTheRowBack_data() {
        QTest::addColumn<QString>("api");
        QTest::addColumn<int>("result");
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<int>("key");
        // Two results decide: the one of the whole answer and the one of the field. A field result
        // of -1, 0 or 2 is a refusal even when the answer's result is 0, and an answer result of 7
        // is a refusal even when the field says 1.
        QTest::newRow("automatic switch") << "ChangeTime" << 0 << QJsonObject{{"AutoDateTimeResult", -1}}
                                          << W::kAutoDateTimeKey;
        QTest::newRow("24-hour switch") << "ChangeTime" << 0 << QJsonObject{{"UseHour24Result", -1}} << W::kHour24Key;
        QTest::newRow("24-hour switch, result 0") << "ChangeTime" << 0 << QJsonObject{{"UseHour24Result", 0}}
                                                  << W::kHour24Key;
        QTest::newRow("24-hour switch, answer refused") << "ChangeTime" << 7 << QJsonObject{{"UseHour24Result", 1}}
                                                        << W::kHour24Key;
        QTest::newRow("zone") << "ChangeTimeZone" << 0 << QJsonObject{{"ZoneResult", -1}} << W::kZoneKey;
        QTest::newRow("zone, result 2") << "ChangeTimeZone" << 0 << QJsonObject{{"ZoneResult", 2}} << W::kZoneKey;
        QTest::newRow("language") << "ChangeLanguage" << -1 << QJsonObject() << W::kLanguageKey;
    }
    void refusalsPutTheRowBack() {
        QFETCH(QString, api);
        QFETCH(int, result);
        QFETCH(QJsonObject, data);
        QFETCH(int, key);
        Open();
        // Left empty for the two switch rows, which have no text to compare; the emptiness later
        // selects which checks run.
        const QString before = key == W::kAutoDateTimeKey || key == W::kHour24Key ? QString() : Row(key)->ItemData().text;
        const bool on = Row(key)->ItemData().on;
        m_box.box->RefuseRequest(api, result, "not now", data);
        // The indexes 3 and 2 differ from the box's own zone and language, because choosing the
        // current value would send nothing to refuse.
        if (key == W::kAutoDateTimeKey || key == W::kHour24Key) Click(Row(key)->SwitchButton());
        else Row(key)->ComboButton()->choose(key == W::kZoneKey ? 3 : 2);
        WaitAnswer(api);
        QCOMPARE(ToastText(Page()), QString("not now"));
        QVERIFY(!HasHud(Page()));
        if (before.isEmpty()) {
            QCOMPARE(Row(key)->ItemData().on, on);
            QCOMPARE(Row(key)->SwitchButton()->isChecked(), on);
        } else {
            // Both the stored value and the text on the button are compared, since the button
            // already showed the new choice when it was made.
            QCOMPARE(Row(key)->ItemData().text, before);
            QCOMPARE(Row(key)->ComboButton()->text(), before);
        }
        // Matters most for the automatic switch: had the page kept the refused value, the date and
        // time rows would now be disabled.
        QVERIFY(Row(W::kDateKey)->isEnabled());
        QCOMPARE(Row(W::kTimeKey)->EditButton()->text(), QString("10:25"));
    }

    // While the box sets its zone itself, a chosen zone is not sent and the row keeps the box's.
    void zoneChosenWhileAutomatic() {
        // Set before Open(), as the page learns only from its load that the box chooses the zone.
        SetBoxTime({{"AutoZone", 1}});
        Open();
        Row(W::kZoneKey)->ComboButton()->choose(4);
        // Without this exchange the empty log could just mean that the request was still on its
        // way.
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("ChangeTimeZone").isEmpty());
        QCOMPARE(Row(W::kZoneKey)->ItemData().text, QString("(UTC+01:00) Berlin"));
        QCOMPARE(Row(W::kZoneKey)->ComboButton()->text(), QString("(UTC+01:00) Berlin"));
        QVERIFY(!HasHud(Page()));
    }

    // Loads and changes that fail end with the indicator gone and the reason shown.
    void failuresLeaveThePageUsable_data() {
        QTest::addColumn<QString>("api");
        QTest::addColumn<bool>("drop");
        QTest::newRow("time load refused") << "GetTimeInfo" << false;
        QTest::newRow("language load refused") << "GetPersonalInfo" << false;
        QTest::newRow("time load dropped") << "GetTimeInfo" << true;
        QTest::newRow("change refused") << "ChangeTime" << false;
        QTest::newRow("change dropped") << "ChangeTime" << true;
    }
    void failuresLeaveThePageUsable() {
        QFETCH(QString, api);
        QFETCH(bool, drop);
        // The two "Get" requests are part of loading; only "ChangeTime" needs a page that is
        // already built.
        const bool load = api != "ChangeTime";
        if (!load) Open();
        else m_c = std::make_unique<TimeSettingsWidgetController>();
        // Shortened after Open(), so a normal load keeps its full time. At 15000 ms a dropped
        // answer would come too late for the 10000 ms wait below.
        ConnectManager::ShareInstance()->SetRequestTimeout(1000);
        if (drop) m_box.box->DropAnswers(1);
        else m_box.box->RefuseRequest(api, 5, "the box is busy");
        if (load) {
            // The first call of Widget() comes after the failure has been armed, so the page's
            // very first load runs into it.
            m_c->Widget()->resize(520, 640);
            m_c->Widget()->show();
        } else {
            Click(Row(W::kHour24Key)->SwitchButton());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!ToastText(Page()).isEmpty(), 10000);
        QVERIFY(!HasHud(Page()));
        if (!drop) QCOMPARE(ToastText(Page()), QString("the box is busy"));
        // The 24-hour clock starts switched on and the click turned it off, so a failed change has
        // to bring it back to on.
        if (!load) QVERIFY(Row(W::kHour24Key)->ItemData().on);
        // Usable: the next showing builds the page.
        m_box.box->DropAnswers(0);
        ConnectManager::ShareInstance()->SetRequestTimeout(kRequestTimeoutMs);
        // Hidden first, because showing a widget that is already visible would not start another
        // load.
        Page()->hide();
        Page()->show();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->ZoneForm() && !HasHud(Page()), 10000);
    }

    void oneDialogAtATime() {
        Open();
        KRMessageBox* date = OpenDialog(W::kDateKey);
        QVERIFY(date);
        QCOMPARE(date->title(), Text(144));
        // The click on the time row opens nothing new while the date dialog is open, so the helper
        // returns the date dialog again.
        QCOMPARE(OpenDialog(W::kTimeKey), date);
        date->reject();
        QTRY_VERIFY(!Page()->EditDialog());
        KRMessageBox* time = OpenDialog(W::kTimeKey);
        QVERIFY(time);
        QCOMPARE(time->title(), Text(145));
        auto* edit = time->findChild<QTimeEdit*>();
        // The field starts from the box's time without its seconds, so accepting it unchanged
        // would leave the same minute.
        QCOMPARE(edit->time(), QTime(10, 25));
        time->reject();
        QTRY_VERIFY(!Page()->EditDialog());
        m_box.RoundTrip();
        // Both dialogs were rejected, and neither opening nor rejecting one may send a change.
        QVERIFY(m_box.Logged("ChangeTime").isEmpty());
    }
};

QTEST_MAIN(TestTimeSettings)
#include "tst_time_settings.moc"
