/*
 * Drives three settings pages through real widgets while a simulated box answers their requests,
 * and compares both sides: what the page shows, and which requests the box logged with which
 * values. The box starts once for the whole run; before each test its servers, refusals, class
 * status and the feature flags return to a known state, and afterwards the pages are dropped. A
 * test usually prepares the box, opens a page through its controller, clicks and types, then polls
 * until the answer has arrived. State has to be set before the page opens, because the pages read
 * from the box when shown.
 */
#include <QJsonArray>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPointer>
#include <QPushButton>

#include "BoxSchoolPlatform.h"
#include "BoxServers.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "KLClassroomManager.h"
#include "KRInput.h"
#include "KRMessageBox.h"
#include "OLCRSettingsWidget.h"
#include "OLCRSettingsWidgetController.h"
#include "OVManager.h"
#include "ServerTestCellWidget.h"
#include "ServerTestPopWidget.h"
#include "ServerTestWidgetController.h"
#include "SettingCampusRadioWidget.h"
#include "SettingCampusRadioWidgetController.h"
#include "SettingCenterManagerWidget.h"
#include "SettingCenterManagerWidgetController.h"
#include "SettingRecordClassWidget.h"
#include "SettingRecordClassWidgetController.h"
#include "SettingsFixture.h"
#include "TallimerIdInfoWidget.h"

using namespace settings_test;

namespace {
// Cleanup puts this value back after each test, so the shortened timeout of the failure tests does
// not reach the next one. It is longer than kWait: under it, a dropped answer would not be
// reported before a 10 second poll gives up.
constexpr int kRequestTimeoutMs = 15000;
// Short enough that a dropped answer fails at once in these tests.
constexpr int kShortTimeoutMs = 400;
// Upper limit in milliseconds for one polled check. A check ends as soon as its condition holds,
// so a high value costs time only when a test fails.
constexpr int kWait = 10000;
// Compared in full with the toast for the rows of the failure table that drop an answer, so the
// wording has to match the application's text exactly.
const QString kTimedOut = QStringLiteral("the box did not answer in time");

// The data center is shared through the OVManager singleton, so flags and status written in one
// test would still be there in the next if init did not set them again.
DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// Works on a copy of the current feature set and writes it back whole, so features other than
// these two keep their values. Call it before the management page is created when a test depends
// on the rows.
void SetFlags(bool binding, bool server) {
    FeatureSupport f = Data()->GetFeatureSupport();
    f.SetAccountBinding(binding);
    f.SetManagementServer(server);
    Data()->UpdateFeatureSupport(f);
}

// A value that is not an array gives an empty list, and an element that is not a string gives an
// empty entry. The comparison with "1", "2", "3" therefore also requires the item numbers to be
// sent as JSON strings; plain numbers would fail it.
QStringList Strings(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& e : v.toArray()) out.append(e.toString());
    return out;
}

// The keys of a form's rows, in order.
QList<int> Keys(KRForm* form) {
    // A null form gives an empty list, so a missing form shows up as a failed comparison instead
    // of a crash.
    QList<int> keys;
    if (form)
        for (KRFormItem* row : form->Items()) keys.append(row->ItemData().key);
    return keys;
}
}  // namespace

// The server pages (management server and account binding, campus radio, recording classes) and
// their server test, against the simulated box's servers.
class TestServerSettings : public QObject {
    Q_OBJECT
private:
    // Declared before the controllers, so it is destroyed after them: members are destroyed in
    // reverse order, and the pages talk to this box.
    Box m_box;
    // The three controllers are empty until an Open helper or a test creates them, and cleanup
    // empties them again, so each test gets fresh pages.
    std::unique_ptr<SettingCampusRadioWidgetController> m_radio;
    std::unique_ptr<SettingCenterManagerWidgetController> m_center;
    std::unique_ptr<SettingRecordClassWidgetController> m_record;

    // Borrowed pointer; m_box keeps ownership, and it must not be used after cleanupTestCase has
    // reset the box.
    BoxSimulator* Sim() { return m_box.box.get(); }
    BoxServers* Servers() { return BoxServers::Of(Sim()); }
    BoxSchoolPlatform* Platform() { return BoxSchoolPlatform::Of(Sim()); }
    // The page accessors dereference their controller and cast without a check, so the matching
    // controller has to exist before any of them is called.
    SettingCampusRadioWidget* RadioPage() { return static_cast<SettingCampusRadioWidget*>(m_radio->Widget()); }
    SettingCenterManagerWidget* CenterPage() { return static_cast<SettingCenterManagerWidget*>(m_center->Widget()); }
    SettingRecordClassWidget* RecordPage() { return static_cast<SettingRecordClassWidget*>(m_record->Widget()); }

    // Shows a page and waits until its data has arrived.
    void Show(QWidget* page) {
        // Each page opened through this helper gets the same size, which also keeps the column
        // positions comparable in serverPagesShareDescriptionColumn.
        page->resize(560, 640);
        page->show();
        // The loading indicator stands for a pending read. If it never goes away, the check fails
        // after kWait instead of letting a test look at half-filled rows.
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(page), kWait);
        m_box.RoundTrip();
    }
    void OpenRadio() {
        m_radio = std::make_unique<SettingCampusRadioWidgetController>();
        Show(RadioPage());
        QVERIFY(RadioPage()->RadioForm());
    }
    // The rows depend on the feature flags at this moment. With the defaults from init both the
    // account and the server row are present; a test that wants fewer calls SetFlags first.
    void OpenCenter() {
        m_center = std::make_unique<SettingCenterManagerWidgetController>();
        Show(CenterPage());
    }
    void OpenRecord() {
        m_record = std::make_unique<SettingRecordClassWidgetController>();
        Show(RecordPage());
        QVERIFY(RecordPage()->ServerForm());
    }
    // The check returns from this helper when the row or its button is missing, so no click is
    // sent to a null widget.
    void ClickEdit(BaseSettingsWidget* page, int key) {
        KRFormItem* row = page->FindItem(key);
        QVERIFY(row && row->EditButton());
        QTest::mouseClick(row->EditButton(), Qt::LeftButton);
    }
    // Waits until the page has the answer to the latest change (indicator gone).
    void Answered(QWidget* page, const QString& api, int count = 1) {
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged(api).size(), count, kWait);
        m_box.RoundTrip();
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(page), kWait);
    }
    // Returns only once the pushed status has reached DataCenter, so a click that follows is
    // judged by the new status. It depends on the status subscription made in initTestCase;
    // without it the wait would run out.
    void SetClassStatus(int status) {
        Platform()->SetStatus(status);
        QTRY_COMPARE_WITH_TIMEOUT(Data()->GetKLStatus().GetStatus(), status, kWait);
    }
    // Returns null for a type the popup has no row for; unlistedItemChangesNothing uses that to
    // show that no row was added.
    ServerTestCellWidget* Cell(ServerTestPopWidget* popup, int type) {
        for (ServerTestCellWidget* row : popup->Rows())
            if (row->Type() == type) return row;
        return nullptr;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(97));
        // The platform's class status reaches DataCenter through the status subscriptions.
        OVManager::ShareInstance()->StartStatusSync();
        // init sets a class status and waits for its push, so the first test must not start before
        // the box has the subscriber that is to receive it.
        QTRY_VERIFY_WITH_TIMEOUT(Sim()->SubscriberCount("KLClassStatusNotify") == 1, kWait);
    }
    // The pages go before the box, so no controller outlives the box it was sending requests to.
    // Resetting an empty pointer does nothing, so it does not matter that cleanup has normally
    // emptied them.
    void cleanupTestCase() {
        m_radio.reset();
        m_center.reset();
        m_record.reset();
        m_box.box.reset();
    }
    // Clears what an earlier test may have left in the box: refusals, dropped answers, addresses,
    // the bound account and the room. Tests that need an account, an address or a room set one
    // themselves before opening the page.
    void init() {
        Sim()->ClearRefusals();
        Sim()->DropAnswers(0);
        Servers()->Reset();
        Platform()->SetBoundRoom(QString());
        // Recording classes can be edited in this status; classUnderWay switches to the running
        // status to see the edits blocked.
        SetClassStatus(BoxSchoolPlatform::kLessons);
        SetFlags(true, true);
        m_box.Settle();
        shell::ClearLog();
    }
    // Qt Test runs this after a failed test too, so a test that stops at a check still gives back
    // the normal timeout and stops dropping answers.
    void cleanup() {
        m_radio.reset();
        m_center.reset();
        m_record.reset();
        ConnectManager::ShareInstance()->SetRequestTimeout(kRequestTimeoutMs);
        Sim()->DropAnswers(0);
        m_box.Settle();
    }

    // ---- the server test ----

    // Each page's test row opens the popup of its mode: its rows, its size and the items asked for.
    void testRowOpensItsMode_data() {
        // The items are kept as strings because that is how they appear in the request; the test
        // turns them into numbers to compare them with the row types. The heights grow with the
        // rows: two rows give 192 and three give 223, so one more row adds 31.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("height");
        QTest::newRow("management server") << "center" << QStringList{"1", "2", "3"} << 223;
        QTest::newRow("campus radio") << "radio" << QStringList{"1", "4"} << 192;
        QTest::newRow("recording classes") << "record" << QStringList{"1", "7"} << 192;
    }
    void testRowOpensItsMode() {
        QFETCH(QString, page);
        QFETCH(QStringList, items);
        QFETCH(int, height);
        BaseSettingsWidget* w = nullptr;
        int testKey = 0;
        // A function and not a stored pointer, because the controller of the server test does not
        // exist until the row is clicked. Each poll below asks the page's controller again.
        std::function<ServerTestWidgetController*()> test;
        if (page == "center") {
            OpenCenter();
            w = CenterPage();
            testKey = SettingCenterManagerWidget::kTestKey;
            test = [this] { return m_center->ServerTest(); };
        } else if (page == "radio") {
            OpenRadio();
            w = RadioPage();
            testKey = SettingCampusRadioWidget::kTestKey;
            test = [this] { return m_radio->ServerTest(); };
        } else {
            OpenRecord();
            w = RecordPage();
            testKey = SettingRecordClassWidget::kTestKey;
            test = [this] { return m_record->ServerTest(); };
        }
        QTest::mouseClick(w->FindItem(testKey)->TriggerButton(), Qt::LeftButton);
        // The popup counts as open only when the controller, the popup and its visibility are all
        // there; the earlier conditions guard the later calls against null.
        QTRY_VERIFY_WITH_TIMEOUT(test() && test()->Popup() && test()->Popup()->isVisible(), kWait);
        ServerTestPopWidget* popup = test()->Popup();
        QCOMPARE(popup->size(), QSize(400, height));
        QCOMPARE(popup->title(), Text(1327));
        // The page that was clicked has to be the popup's parent, which ties the popup's lifetime
        // to that page.
        QCOMPARE(popup->parentWidget(), static_cast<QWidget*>(w));
        QList<int> types;
        for (const QString& item : items) types.append(item.toInt());
        QCOMPARE(popup->Rows().size(), types.size());
        for (int i = 0; i < types.size(); ++i) {
            QCOMPARE(popup->Rows().at(i)->Type(), types.at(i));
            // The row titles follow the popup's title in the text table, shifted by the item's
            // type: type 1 uses text 1328 and type 7 uses text 1334. The type numbers and the
            // order of these texts have to change together.
            QCOMPARE(popup->Rows().at(i)->TitleLabel()->text(), Text(1327 + types.at(i)));
        }
        // Exactly one request has to carry all items of the mode; one request per item would fail
        // here.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ServerTest").size(), 1, kWait);
        QCOMPARE(Strings(m_box.Logged("ServerTest").first().value("Types")), items);
        // The box's default answers: being tested, then reachable, for every item.
        for (ServerTestCellWidget* row : popup->Rows())
            QTRY_COMPARE_WITH_TIMEOUT(row->StatusLabel()->text(), QString("Reachable"), kWait);
    }

    // The codes of one item in a row: the last one's colour, text and spinner stay.
    // The three server pages, and the online classroom's server test, put their descriptions in one
    // column, whichever titles each shows.
    void serverPagesShareDescriptionColumn() {
        // All three controllers stay alive side by side, since the comparison needs every page
        // laid out at the same time. The fourth page belongs to a local controller and goes when
        // the test returns.
        OpenCenter();
        OpenRadio();
        OpenRecord();
        OLCRSettingsWidgetController olcr(false);
        auto* olcrPage = static_cast<OLCRSettingsWidget*>(olcr.Widget());
        Show(olcrPage);
        QTRY_VERIFY_WITH_TIMEOUT(olcrPage->ServerForm(), kWait);
        // The position is taken relative to the page and not to the screen or the row, so where
        // the windows stand has no influence on the result.
        auto column = [](BaseSettingsWidget* page, int key) {
            QLabel* description = page->FindItem(key)->DescriptionLabel();
            return description->mapTo(page, QPoint(0, 0)).x();
        };
        // Before the layout has run the position can still be 0, so the reference is read only
        // after it has become positive. The other columns are then polled against that one value,
        // including the address row of the same page.
        QTRY_VERIFY_WITH_TIMEOUT(column(RadioPage(), SettingCampusRadioWidget::kTestKey) > 0, kWait);
        const int radio = column(RadioPage(), SettingCampusRadioWidget::kTestKey);
        QTRY_COMPARE_WITH_TIMEOUT(column(CenterPage(), SettingCenterManagerWidget::kTestKey), radio, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(column(RecordPage(), SettingRecordClassWidget::kTestKey), radio, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(column(RadioPage(), SettingCampusRadioWidget::kAddressKey), radio, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(column(olcrPage, OLCRSettingsWidget::kServerTestKey), radio, kWait);
    }
    void statusCodes_data() {
        // Only the last code of a list decides the expected look. The list 8, 6, 8 ends blue and
        // spinning although a green result came in between, and 5, 9 ends red and still. Red alone
        // does not mean finished: code 0 is red with the spinner running, code 3 is red without
        // it.
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("spinning");
        QTest::newRow("being tested") << QList<int>{8} << "#007AFF" << true;
        QTest::newRow("waiting") << QList<int>{0} << "#D31322" << true;
        QTest::newRow("reachable") << QList<int>{8, 6} << "#2CC55E" << false;
        QTest::newRow("reachable too") << QList<int>{7} << "#2CC55E" << false;
        QTest::newRow("failed") << QList<int>{8, 3} << "#D31322" << false;
        QTest::newRow("tested again after a result") << QList<int>{8, 6, 8} << "#007AFF" << true;
        QTest::newRow("failed twice") << QList<int>{5, 9} << "#D31322" << false;
    }
    void statusCodes() {
        QFETCH(QList<int>, codes);
        QFETCH(QString, colour);
        QFETCH(bool, spinning);
        QList<BoxServers::TestStep> steps;
        // The index makes each text unique, so the wait below can tell the last step from an
        // earlier one with the same code. For 8, 6, 8 the texts are "step 0", "step 1" and "step
        // 2", and waiting for "step 2" rules out a match on the first 8.
        for (int i = 0; i < codes.size(); ++i) steps.append({codes.at(i), QStringLiteral("step %1").arg(i)});
        // The steps have to be in place before ShowAndTest sends the request they answer. Item 7
        // is used because mode 3, opened below, lists it.
        Servers()->SetTestSteps(7, steps);
        QWidget parent;
        parent.resize(500, 400);
        parent.show();
        auto* test = new ServerTestWidgetController(3, &parent);
        test->ShowAndTest();
        // The rows exist as soon as ShowAndTest returns; only their contents wait for the box.
        ServerTestCellWidget* row = Cell(test->Popup(), 7);
        QVERIFY(row);
        const QString last = QStringLiteral("step %1").arg(codes.size() - 1);
        QTRY_COMPARE_WITH_TIMEOUT(row->StatusLabel()->text(), last, kWait);
        // Colour and spinner are checked without polling, so the row has to update them together
        // with the text.
        QVERIFY(row->StatusLabel()->styleSheet().contains(colour));
        QCOMPARE(row->LoadingLabel()->isVisible(), spinning);
        // The movie must also stop when the label is hidden; otherwise an animation nobody sees
        // would keep running.
        QCOMPARE(row->Movie() && row->Movie()->state() == QMovie::Running, spinning);
        if (spinning) QCOMPARE(row->LoadingLabel()->movie(), row->Movie());
    }

    // A result for an item the mode does not list, or a failure of the request, changes nothing.
    void unlistedItemChangesNothing() {
        Servers()->SetTestSteps(1, {{6, QStringLiteral("Network fine")}});
        // Without steps the box reports nothing for item 7, so any text that appears in its row
        // would have come from a result meant for another item.
        Servers()->SetTestSteps(7, {});
        QWidget parent;
        parent.show();
        auto* test = new ServerTestWidgetController(3, &parent);
        test->ShowAndTest();
        ServerTestPopWidget* popup = test->Popup();
        QTRY_COMPARE_WITH_TIMEOUT(Cell(popup, 1)->StatusLabel()->text(), QString("Network fine"), kWait);
        Servers()->PushTestResult(4, 3, QStringLiteral("radio down"));
        // This second push serves as a marker. It is sent after the one for item 4, so once its
        // text is shown the checks that nothing else changed no longer run too early.
        Servers()->PushTestResult(1, 3, QStringLiteral("network down"));
        QTRY_COMPARE_WITH_TIMEOUT(Cell(popup, 1)->StatusLabel()->text(), QString("network down"), kWait);
        QCOMPARE(Cell(popup, 7)->StatusLabel()->text(), QString());
        QVERIFY(!Cell(popup, 4));
        QCOMPARE(popup->Rows().size(), 2);
    }

    // A second test replaces the first popup; closing the popup releases its controller.
    void newTestReplacesPopup() {
        OpenRadio();
        KRFormItem* row = RadioPage()->FindItem(SettingCampusRadioWidget::kTestKey);
        QTest::mouseClick(row->TriggerButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_radio->ServerTest(), kWait);
        // QPointer turns null when its object is destroyed, which lets the test see the old
        // controller and popup go without touching freed memory.
        QPointer<ServerTestWidgetController> first = m_radio->ServerTest();
        QPointer<ServerTestPopWidget> firstPopup = first->Popup();
        QTest::mouseClick(row->TriggerButton(), Qt::LeftButton);
        // Polled because the old pair need not be gone when the click returns. Only then is the
        // controller asked for again, so that second refers to the replacement.
        QTRY_VERIFY_WITH_TIMEOUT(!first && !firstPopup, kWait);
        QPointer<ServerTestWidgetController> second = m_radio->ServerTest();
        QVERIFY(second);
        QVERIFY(second->Popup()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ServerTest").size(), 2, kWait);
        QTest::mouseClick(second->Popup()->button(QMessageBox::Cancel), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!second, kWait);
        // The page's controller must report null after the popup was closed, and not keep a
        // pointer to the destroyed test.
        QVERIFY(!m_radio->ServerTest());
    }

    // ---- campus radio ----

    void radioAddress() {
        OpenRadio();
        QCOMPARE(RadioPage()->RadioForm()->TitleLabel()->text(), Text(1336));
        // The literal keys pin the numbers as well as the order of the rows; 148 is the address
        // row and 149 the test row.
        QCOMPARE(Keys(RadioPage()->RadioForm()), (QList<int>{148, 149}));
        KRFormItem* row = RadioPage()->FindItem(SettingCampusRadioWidget::kAddressKey);
        QCOMPARE(row->TitleLabel()->text(), Text(1337));
        // No address is set at this point, so the row shows its hint text. After the change the
        // same field carries the address itself.
        QCOMPARE(row->ItemData().description, Text(1339));
        QCOMPARE(row->EditButton()->text(), Text(1149));
        QCOMPARE(RadioPage()->FindItem(SettingCampusRadioWidget::kTestKey)->ItemData().description, Text(1338));

        ClickEdit(RadioPage(), SettingCampusRadioWidget::kAddressKey);
        KRMessageBox* box = RadioPage()->AddressBox();
        QVERIFY(box);
        QCOMPARE(box->title(), Text(1337));
        QCOMPARE(box->textInput()->title(), Text(1224));
        QCOMPARE(box->textInput()->lineEdit()->placeholderText(), QString("http://192.168.10.1"));
        QCOMPARE(box->textInput()->lineEdit()->maxLength(), 255);
        // A second click while the dialog is open opens no other.
        ClickEdit(RadioPage(), SettingCampusRadioWidget::kAddressKey);
        QCOMPARE(RadioPage()->AddressBox(), box);
        QVERIFY(!box->button(QMessageBox::Ok)->isEnabled());
        // The blanks on both sides are part of the test: the request and the box's stored value
        // must both hold the address without them.
        QTest::keyClicks(box->textInput()->lineEdit(), "  http://127.0.0.9/radio  ");
        QVERIFY(box->button(QMessageBox::Ok)->isEnabled());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        Answered(RadioPage(), "CampusRadioServerSet");
        QCOMPARE(m_box.Logged("CampusRadioServerSet").first().value("Address").toString(), QString("http://127.0.0.9/radio"));
        QCOMPARE(Servers()->CampusRadioServer(), QString("http://127.0.0.9/radio"));
        QTRY_COMPARE(RadioPage()->FindItem(148)->ItemData().description, QString("http://127.0.0.9/radio"));
        // The dialog may close a little after the answer, so its pointer is polled until it is
        // null.
        QTRY_VERIFY(!RadioPage()->AddressBox());
    }

    // Each showing reads the address again; a read still pending is cancelled, never answered twice.
    void radioReadAtEachShowing() {
        Servers()->SetCampusRadioServer("http://127.0.0.9/a");
        OpenRadio();
        QCOMPARE(m_box.Logged("CampusRadioServerGet").size(), 1);
        RadioPage()->hide();
        // The address changes while the page is hidden, so the new value can reach the row only
        // through a fresh read.
        Servers()->SetCampusRadioServer("http://127.0.0.9/b");
        // The delay keeps the read of the next showing unanswered while the page is hidden and
        // shown again. With the first opening that makes three reads: one before the delay and two
        // after it.
        Sim()->DelayAnswers(300);
        RadioPage()->show();
        RadioPage()->hide();
        RadioPage()->show();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("CampusRadioServerGet").size(), 3, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(RadioPage()->FindItem(148)->ItemData().description, QString("http://127.0.0.9/b"), kWait);
        // Waits until the answer to the cancelled read is out too. Only then does the missing
        // toast show that cancelling is not reported to the user as an error.
        QTRY_COMPARE_WITH_TIMEOUT(Sim()->PendingAnswers(), 0, kWait);
        Sim()->DelayAnswers(0);
        m_box.RoundTrip();
        QCOMPARE(ToastText(RadioPage()), QString());
    }

    // ---- management server and account binding ----

    void centerRowsByFlags_data() {
        // Key 79 is the account row, 84 the server row and 85 the test row. The test row is there
        // in each case, while each of the others comes with its own flag and its own read.
        QTest::addColumn<bool>("binding");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("apis");
        QTest::newRow("binding only") << true << false << QList<int>{79, 85} << QStringList{"GetSystemTallimerIdInfo"};
        QTest::newRow("server only") << false << true << QList<int>{84, 85} << QStringList{"LocalCMSGet"};
        QTest::newRow("both") << true << true << QList<int>{79, 84, 85}
                              << QStringList{"GetSystemTallimerIdInfo", "LocalCMSGet"};
    }
    void centerRowsByFlags() {
        QFETCH(bool, binding);
        QFETCH(bool, server);
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, apis);
        SetFlags(binding, server);
        OpenCenter();
        QCOMPARE(Keys(CenterPage()->Form()), keys);
        QCOMPARE(CenterPage()->Form()->TitleLabel()->text(), Text(1133));
        // Both requests are counted in every case, so a page that asks for a feature switched off
        // fails with 1 instead of the expected 0.
        for (const QString& api : {QString("GetSystemTallimerIdInfo"), QString("LocalCMSGet")})
            QCOMPARE(m_box.Logged(api).size(), apis.contains(api) ? 1 : 0);
        if (binding) {
            KRFormItem* row = CenterPage()->FindItem(SettingCenterManagerWidget::kAccountKey);
            QCOMPARE(row->TitleLabel()->text(), Text(1136));
            QCOMPARE(row->ItemData().description, Text(1137));
            QCOMPARE(row->EditButton()->text(), Text(1138));
        }
        if (server) QCOMPARE(CenterPage()->FindItem(SettingCenterManagerWidget::kServerKey)->ItemData().description, Text(1150));
        QCOMPARE(CenterPage()->FindItem(SettingCenterManagerWidget::kTestKey)->ItemData().description, Text(1335));
    }

    void boundAccountText_data() {
        // The shown text is the name, or the id if there is no name, followed by the mobile number
        // or mail address in brackets. An account with neither contact, such as t1003, shows no
        // brackets at all.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name and mobile") << "t1001" << "Maria Keller (07700900123)";
        QTest::newRow("id and mail") << "t1002" << "t1002 (j.okafor@north-school.org)";
        QTest::newRow("id alone") << "t1003" << "t1003";
    }
    void boundAccountText() {
        QFETCH(QString, id);
        QFETCH(QString, shown);
        // The account has to be bound before the page opens, since the page learns of it from the
        // read made when it is shown.
        Servers()->SetBoundAccount(id);
        OpenCenter();
        KRFormItem* row = CenterPage()->FindItem(SettingCenterManagerWidget::kAccountKey);
        QCOMPARE(row->ItemData().description, shown);
        QCOMPARE(row->EditButton()->text(), Text(1139));
    }

    // Typed id, card, confirmation: the box binds only the account whose card was confirmed.
    void bindAfterTheCard() {
        OpenCenter();
        ClickEdit(CenterPage(), SettingCenterManagerWidget::kAccountKey);
        KRMessageBox* box = CenterPage()->Dialog();
        QVERIFY(box);
        QCOMPARE(box->title(), Text(1140));
        QCOMPARE(box->textInput()->title(), Text(1134));
        QCOMPARE(box->textInput()->lineEdit()->maxLength(), 255);
        QVERIFY(!box->button(QMessageBox::Ok)->isEnabled());
        // Blanks alone must not enable the button. The next keys are appended to these three, so
        // the field then has blanks on both sides of t1001 and the request must carry the bare id.
        QTest::keyClicks(box->textInput()->lineEdit(), "   ");
        QVERIFY(!box->button(QMessageBox::Ok)->isEnabled());
        QTest::keyClicks(box->textInput()->lineEdit(), "t1001 ");
        QVERIFY(box->button(QMessageBox::Ok)->isEnabled());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        Answered(CenterPage(), "SystemBindTallimerId");
        QCOMPARE(m_box.Logged("SystemBindTallimerId").first().value("TallimerId").toString(), QString("t1001"));
        // From here the dialog is a second one that holds the card, so it is fetched again through
        // Dialog(); the pointer to the first dialog must not be used any more.
        QTRY_VERIFY_WITH_TIMEOUT(CenterPage()->Card() && CenterPage()->Dialog() && CenterPage()->Dialog()->isVisible(), kWait);
        TallimerIdInfoWidget* card = CenterPage()->Card();
        QCOMPARE(card->NameLabel()->text(), QString("Maria Keller"));
        QCOMPARE(card->TipLabel()->text(), Text(1141));
        QVERIFY(card->PhotoLabel()->pixmap() && !card->PhotoLabel()->pixmap()->isNull());
        QCOMPARE(card->PhotoLabel()->pixmap()->size(), QSize(100, 100));
        QCOMPARE(CenterPage()->Dialog()->title(), Text(1140));
        // The first request only looks the account up. Nothing may be bound until the card is
        // confirmed, so closing the dialog at this point would leave the box unchanged.
        QVERIFY(Servers()->BoundAccount().isEmpty());
        QTest::mouseClick(CenterPage()->Dialog()->button(QMessageBox::Ok), Qt::LeftButton);
        Answered(CenterPage(), "SystemBindTallimerIdConfirm");
        QCOMPARE(m_box.Logged("SystemBindTallimerIdConfirm").first().value("TallimerId").toString(), QString("t1001"));
        QCOMPARE(Servers()->BoundAccount(), QString("t1001"));
        QTRY_COMPARE(ToastText(CenterPage()), Text(1142));
        KRFormItem* row = CenterPage()->FindItem(SettingCenterManagerWidget::kAccountKey);
        QCOMPARE(row->ItemData().description, QString("Maria Keller (07700900123)"));
        QCOMPARE(row->EditButton()->text(), Text(1139));
    }

    void unbind() {
        // Account t1002 has no name, so the id in the request cannot have been taken from a shown
        // name.
        Servers()->SetBoundAccount("t1002");
        OpenCenter();
        ClickEdit(CenterPage(), SettingCenterManagerWidget::kAccountKey);
        KRMessageBox* box = CenterPage()->Dialog();
        QVERIFY(box);
        QCOMPARE(box->title(), Text(1143));
        QCOMPARE(box->message(), Text(1144));
        // Unbinding confirms in the danger role.
        QCOMPARE(box->button(QMessageBox::Ok)->property("role").toString(), QString("destructive"));
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        Answered(CenterPage(), "SystemUnbindTallimerId");
        QCOMPARE(m_box.Logged("SystemUnbindTallimerId").first().value("TallimerId").toString(), QString("t1002"));
        // The box and the page are checked separately: the account must be gone on the box, and
        // the row must return to the text and button it has without an account.
        QVERIFY(Servers()->BoundAccount().isEmpty());
        QTRY_COMPARE(ToastText(CenterPage()), Text(1145));
        KRFormItem* row = CenterPage()->FindItem(SettingCenterManagerWidget::kAccountKey);
        QCOMPARE(row->ItemData().description, Text(1137));
        QCOMPARE(row->EditButton()->text(), Text(1138));
    }

    void unknownAccountShowsTheBoxsMessage() {
        OpenCenter();
        ClickEdit(CenterPage(), SettingCenterManagerWidget::kAccountKey);
        QTest::keyClicks(CenterPage()->Dialog()->textInput()->lineEdit(), "nobody");
        QTest::mouseClick(CenterPage()->Dialog()->button(QMessageBox::Ok), Qt::LeftButton);
        Answered(CenterPage(), "SystemBindTallimerId");
        // The toast carries the box's own message word for word, unlike a refused room unbinding,
        // which shows a fixed text.
        QTRY_COMPARE(ToastText(CenterPage()), QString("No account has this id"));
        QTRY_VERIFY(!CenterPage()->Dialog());
        QVERIFY(!CenterPage()->Card());
        // The lookup failed, so the second step must not be sent: no card is shown and no
        // confirmation is logged.
        QVERIFY(Sim()->LoggedApis().count("SystemBindTallimerIdConfirm") == 0);
    }

    void managementServerAddress() {
        Servers()->SetManagementServer("127.0.0.9:8019");
        OpenCenter();
        QCOMPARE(CenterPage()->FindItem(84)->ItemData().description, QString("127.0.0.9:8019"));
        ClickEdit(CenterPage(), SettingCenterManagerWidget::kServerKey);
        KRMessageBox* box = CenterPage()->Dialog();
        QVERIFY(box);
        QCOMPARE(box->title(), Text(1147));
        QCOMPARE(box->textInput()->title(), Text(1148));
        QCOMPARE(box->textInput()->text(), QString("127.0.0.9:8019"));
        QCOMPARE(box->textInput()->lineEdit()->placeholderText(), QString("192.168.0.1:8019"));
        QCOMPARE(box->textInput()->lineEdit()->maxLength(), 200);
        // The field opens with the current address, and typing appends to it. It has to be emptied
        // first, which also shows that an empty field disables the button.
        box->textInput()->lineEdit()->clear();
        QVERIFY(!box->button(QMessageBox::Ok)->isEnabled());
        QTest::keyClicks(box->textInput()->lineEdit(), " 127.0.0.10:9000 ");
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        Answered(CenterPage(), "LocalCMSSet");
        QCOMPARE(m_box.Logged("LocalCMSSet").first().value("Backend").toString(), QString("127.0.0.10:9000"));
        QTRY_COMPARE(CenterPage()->FindItem(84)->ItemData().description, QString("127.0.0.10:9000"));
    }

    // ---- recording classes ----

    void recordPage() {
        Platform()->SetBoundRoom("g1a-1");
        // With a room name known, the row shows the name and not the id g1a-1. unbindRoom sets no
        // name and expects the id in the same row.
        Servers()->SetRoomName("Room 101");
        Servers()->SetRecordClassServer("http://127.0.0.9:8080");
        OpenRecord();
        QCOMPARE(RecordPage()->ServerForm()->TitleLabel()->text(), Text(1383));
        QCOMPARE(RecordPage()->RoomForm()->TitleLabel()->text(), Text(1378));
        QCOMPARE(RecordPage()->FindItem(150)->ItemData().description, QString("http://127.0.0.9:8080"));
        QCOMPARE(RecordPage()->FindItem(151)->ItemData().description, Text(1385));
        QCOMPARE(RecordPage()->FindItem(152)->ItemData().description, QString("Room 101"));
        QCOMPARE(RecordPage()->FindItem(152)->EditButton()->text(), Text(1139));

        // An address change is followed by a new read.
        ClickEdit(RecordPage(), SettingRecordClassWidget::kServerKey);
        KRMessageBox* box = RecordPage()->Dialog();
        QVERIFY(box);
        QCOMPARE(box->title(), Text(1384));
        QCOMPARE(box->textInput()->lineEdit()->maxLength(), 255);
        box->textInput()->lineEdit()->clear();
        QTest::keyClicks(box->textInput()->lineEdit(), "  http://127.0.0.10:8080 ");
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        // One read comes from opening the page and the second follows the change, so the row shows
        // what the box stored and not merely what was typed.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("KLGetServer").size(), 2, kWait);
        const QStringList order = Sim()->LoggedApis();
        // The count of two does not tell when the second read was sent. The last read has to stand
        // after the change in the log; a read sent before it could bring back the old address.
        QVERIFY(order.lastIndexOf("KLGetServer") > order.indexOf("KLSetServer"));
        QCOMPARE(m_box.Logged("KLSetServer").first().value("Address").toString(), QString("http://127.0.0.10:8080"));
        QTRY_COMPARE_WITH_TIMEOUT(RecordPage()->FindItem(150)->ItemData().description, QString("http://127.0.0.10:8080"), kWait);
        QVERIFY(!HasHud(RecordPage()));
    }

    // While a class is under way nothing changes: no dialog, the toast says why.
    void classUnderWay_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("server address") << SettingRecordClassWidget::kServerKey;
        QTest::newRow("unbinding") << SettingRecordClassWidget::kRoomKey;
    }
    void classUnderWay() {
        QFETCH(int, key);
        Platform()->SetBoundRoom("g1a-1");
        OpenRecord();
        // The class starts only after the page is open, so the page has to look at the status when
        // the button is clicked and not just when it is shown.
        SetClassStatus(BoxSchoolPlatform::kRunning);
        ClickEdit(RecordPage(), key);
        QTRY_COMPARE(ToastText(RecordPage()), Text(1386));
        QVERIFY(!RecordPage()->Dialog());
    }

    // Without a room the platform's own steps are asked for, by the platform's status.
    void noRoomAsksThePlatform() {
        OpenRecord();
        QCOMPARE(RecordPage()->FindItem(152)->ItemData().description, Text(1379));
        QCOMPARE(RecordPage()->FindItem(152)->EditButton()->text(), Text(1138));
        SetClassStatus(BoxSchoolPlatform::kRoomChoice);
        m_box.RoundTrip();
        // Clears the log after the status change has been worked through, so the single request
        // counted below can only come from the click.
        Sim()->ClearRequestLog();
        ClickEdit(RecordPage(), SettingRecordClassWidget::kRoomKey);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("KLDeptsGet").size(), 1, kWait);
        QVERIFY(!RecordPage()->Dialog());
        SetClassStatus(BoxSchoolPlatform::kLogin);
        ClickEdit(RecordPage(), SettingRecordClassWidget::kRoomKey);
        QTRY_VERIFY_WITH_TIMEOUT(OVManager::ShareInstance()->KLManager()->LoginWidget(), kWait);
        QVERIFY(!RecordPage()->Dialog());
    }

    // Unbinding: the room row follows the platform's status push; a refusal says so.
    void unbindRoom() {
        Platform()->SetBoundRoom("g1a-1");
        OpenRecord();
        QCOMPARE(RecordPage()->FindItem(152)->ItemData().description, QString("g1a-1"));
        ClickEdit(RecordPage(), SettingRecordClassWidget::kRoomKey);
        KRMessageBox* box = RecordPage()->Dialog();
        QVERIFY(box);
        QCOMPARE(box->title(), Text(1380));
        QCOMPARE(box->message(), Text(1381));
        // Unbinding confirms in the danger role.
        QCOMPARE(box->button(QMessageBox::Ok)->property("role").toString(), QString("destructive"));
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(RecordPage()->FindItem(152)->ItemData().description, Text(1379), kWait);
        QCOMPARE(m_box.Logged("KLUnbindRoom").size(), 1);
        // A lower bound and not an exact number: the opening read and at least one more after the
        // unbinding are needed, and further status pushes may add others.
        QVERIFY(m_box.Logged("KLGetBindedRoom").size() >= 2);
        QTRY_VERIFY(!HasHud(RecordPage()));

        // The room is set before the status, because the status push is what makes the page read
        // the room again; in the other order that read could still find no room.
        Platform()->SetBoundRoom("g1a-2");
        // Sets the status directly instead of through SetClassStatus, because the next line
        // already waits for the effect on the page.
        Platform()->SetStatus(BoxSchoolPlatform::kLessons);
        QTRY_COMPARE_WITH_TIMEOUT(RecordPage()->FindItem(152)->ItemData().description, QString("g1a-2"), kWait);
        Sim()->RefuseRequest("KLUnbindRoom", 3, "The platform is away");
        ClickEdit(RecordPage(), SettingRecordClassWidget::kRoomKey);
        QTRY_VERIFY(RecordPage()->Dialog());
        QTest::mouseClick(RecordPage()->Dialog()->button(QMessageBox::Ok), Qt::LeftButton);
        Answered(RecordPage(), "KLUnbindRoom", 2);
        // The page shows a fixed text for this refusal, not the message given to the box above.
        QTRY_COMPARE(ToastText(RecordPage()), Text(1006));
    }

    // ---- failures: each ends with the indicator hidden and the reason shown ----

    void failuresShowTheReason_data() {
        // For a refusal the last column has two uses: it is the message the box is told to send
        // and the toast the page must show. For a dropped answer the toast comes from the
        // application's own timeout.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("api");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("shown");
        QTest::newRow("campus radio: read dropped") << "radio" << "CampusRadioServerGet" << true << kTimedOut;
        QTest::newRow("campus radio: address refused") << "radio" << "CampusRadioServerSet" << false << "Bad radio";
        QTest::newRow("campus radio: change dropped") << "radio" << "CampusRadioServerSet" << true << kTimedOut;
        QTest::newRow("management: read dropped") << "center" << "LocalCMSGet" << true << kTimedOut;
        QTest::newRow("management: address refused") << "center" << "LocalCMSSet" << false << "Bad server";
        QTest::newRow("management: lookup dropped") << "center" << "SystemBindTallimerId" << true << kTimedOut;
        QTest::newRow("recording classes: read dropped") << "record" << "KLGetServer" << true << kTimedOut;
        QTest::newRow("recording classes: address refused") << "record" << "KLSetServer" << false << "Bad server";
        QTest::newRow("recording classes: change dropped") << "record" << "KLSetServer" << true << kTimedOut;
    }
    void failuresShowTheReason() {
        QFETCH(QString, page);
        QFETCH(QString, api);
        QFETCH(bool, dropped);
        QFETCH(QString, shown);
        // Set before the page is created, so that the requests sent on opening already run under
        // the short limit.
        ConnectManager::ShareInstance()->SetRequestTimeout(kShortTimeoutMs);
        const bool read = api.endsWith("Get");
        // A read fails as the page opens; a change once its dialog is answered.
        auto fault = [&] {
            if (dropped) Sim()->DropAnswers(1);
            else Sim()->RefuseRequest(api, 1, shown);
        };
        if (read) fault();
        BaseSettingsWidget* w = nullptr;
        int key = 0;
        if (page == "radio") {
            m_radio = std::make_unique<SettingCampusRadioWidgetController>();
            w = RadioPage();
            key = SettingCampusRadioWidget::kAddressKey;
        } else if (page == "center") {
            // Only one of the two features is on, so the page sends a single read when it opens.
            // With both on, a drop meant for the server address could hit the account read
            // instead.
            SetFlags(api == "SystemBindTallimerId", api != "SystemBindTallimerId");
            m_center = std::make_unique<SettingCenterManagerWidgetController>();
            w = CenterPage();
            key = api == "SystemBindTallimerId" ? SettingCenterManagerWidget::kAccountKey : SettingCenterManagerWidget::kServerKey;
        } else {
            m_record = std::make_unique<SettingRecordClassWidgetController>();
            w = RecordPage();
            key = SettingRecordClassWidget::kServerKey;
        }
        w->resize(560, 640);
        w->show();
        if (read) {
            QTRY_COMPARE_WITH_TIMEOUT(ToastText(w), shown, kWait);
            QVERIFY(!HasHud(w));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(w) && w->FindItem(key), kWait);
        m_box.RoundTrip();
        ClickEdit(w, key);
        // Searches the page's children because the radio page offers its dialog through
        // AddressBox() and the other two through Dialog(). This works as long as each page is the
        // parent of its dialog.
        KRMessageBox* box = w->findChild<KRMessageBox*>();
        QVERIFY(box && box->textInput());
        // Some dialogs open with the current value; emptying the field makes the typed text the
        // whole entry on each page.
        box->textInput()->lineEdit()->clear();
        QTest::keyClicks(box->textInput()->lineEdit(), testnet::Loopback());  // a value only: nothing connects to it
        // Armed just before the confirming click, after the opening reads are done, so the next
        // answer is the one to the change.
        fault();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(w), shown, kWait);
        // The indicator is checked apart from the toast, since an error message alone does not
        // show that the page can be used again.
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(w), kWait);
    }
};

// Supplies a main function with a QApplication, which the widgets need, and runs the private slots
// as tests. The generated moc file is included below because the class with Q_OBJECT is declared
// in a source file and not in a header.
QTEST_MAIN(TestServerSettings)
#include "tst_server_settings.moc"
