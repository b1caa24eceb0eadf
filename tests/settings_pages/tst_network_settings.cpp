// The older box's network page and the Wi-Fi dialog against the simulated box: the page load,
// polling, the wired address, the Wi-Fi actions with their pending connection, the pushes, the
// failures and the log-out flag.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPair>
#include <QPushButton>
#include <QRadioButton>

#include "BoxNetwork.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "IpAddressDetailWidget.h"
#include "IpAddressSetWidget.h"
#include "KRFormItem.h"
#include "KRInput.h"
#include "KRTheme.h"
#include "AddWifiWidget.h"
#include "NetworkKeys.h"
#include "NetworkSettingsWidget.h"
#include "NetworkSettingsWidgetController.h"
#include "NetworkTimings.h"
#include "SettingsFixture.h"
#include "SettingsMenu.h"
#include "SettingsMenuController.h"
#include "WifiActions.h"
#include "WifiClient.h"
#include "WifiListItem.h"
#include "WifiListWidget.h"
#include "WifiSettingsWidget.h"
#include "WifiSettingsWidgetController.h"

using namespace settings_test;
using namespace network_key;

namespace {
// Upper limit in milliseconds for one wait. The waiting macros go on as soon as their condition
// holds, so the length costs time in a failing test alone.
constexpr int kWait = 10000;
// Six times kWait: no single wait of a test lasts until the next interval poll, so what a test
// sees during that wait does not come from one.
constexpr int kSlowPollMs = 60000;
// Short enough for many polls within one kWait, for the tests that are about polling.
constexpr int kFastPollMs = 300;
// Stands in for the page's connect time-out in the whole run. It has to stay well above kSettleMs,
// or a good connection would be reported as timed out before the box settles it.
constexpr int kConnectTimeoutMs = 1500;
constexpr int kSettleMs = 100;
constexpr int kShortRequestTimeoutMs = 800;
// cleanup() puts this value back after each test, as droppedSwitchAnswerPutsTheSwitchBack works
// with the short one.
constexpr int kRequestTimeoutMs = 15000;

// Sets or clears bit 5 (value 32) of the first feature word and writes the whole set back, so the
// other features stay as they were: 33 becomes 1 for the older box and 33 again for the newer one.
// The mask is 64 bits wide, so its complement keeps the upper half of the word too.
void SetNewerBox(bool newer) {
    DataCenter* center = OVManager::ShareInstance()->GetDataCenter();
    FeatureSupport f = center->GetFeatureSupport();
    const qlonglong bit = qlonglong(1) << 5;
    f.SetFeature1(newer ? (f.GetFeature1() | bit) : (f.GetFeature1() & ~bit));
    center->UpdateFeatureSupport(f);
}

// Returns the button, not its text: the first one whose label equals the text exactly, or null if
// the box has none.
QAbstractButton* ButtonText(KRMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return b;
    return nullptr;
}

// The columns of a widget of the row where it paints something other than the row's background.
QPair<int, int> InkColumns(const QImage& row, const QRect& child) {
    // The corner pixel of the child stands for the background, so the child must not paint there.
    // The rectangle is used directly as pixel coordinates of the image, so it has to be relative
    // to the row.
    const QColor background = row.pixelColor(child.topLeft());
    // Both ends start just outside the opposite side, so the first differing pixel sets them both.
    // A child over columns 10 to 19 starts with 20 and 9, and if nothing is painted the result
    // stays {20, 9}, with left greater than right.
    int left = child.right() + 1;
    int right = child.left() - 1;
    for (int y = child.top(); y <= child.bottom(); ++y)
        for (int x = child.left(); x <= child.right(); ++x)
            if (row.pixelColor(x, y) != background) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    return {left, right};
}

// Finds a row by the exact network name. Rows without a network, such as the last one that opens
// the Add dialog, are passed over before their name is read. Null comes back for a null list as
// well as for an unknown name.
WifiListItem* RowOf(WifiListWidget* list, const QString& ssid) {
    if (!list) return nullptr;
    for (WifiListItem* row : list->Rows())
        if (row->HasWifi() && row->GetWifi().GetSSID() == ssid) return row;
    return nullptr;
}
}  // namespace

// Every test shares one simulated box, started once, while the page's controller is made anew by
// Open() and destroyed in cleanup(). A test therefore prepares the box first, then calls Open(),
// and from then on may use Page() and List(). The requests are checked in the box's log, the
// effects on the page and in the box's own network state.
class TestNetworkSettings : public QObject {
    Q_OBJECT
private:
    Box m_box;
    // Owns the controller of the page under test. It is empty until Open() and again after
    // cleanup(); the tests of the dialog and of the settings window leave it empty and use
    // controllers of their own.
    std::unique_ptr<NetworkSettingsWidgetController> m_c;
    // The change requests as the box received them, secrets and all (the log shows "***").
    QList<QJsonObject> m_received;

    BoxNetwork* Net() { return BoxNetwork::Of(m_box.box.get()); }
    // Goes through m_c without a check, so it may be called after Open() and not before.
    NetworkSettingsWidget* Page() { return static_cast<NetworkSettingsWidget*>(m_c->Widget()); }
    WifiListWidget* List() { return Page()->ListWidget(); }
    // Counts the list requests apart from the page load, which uses the same call but has
    // EthernetConfigFlag at 1. A missing flag reads as 0 and counts as a list request: one load
    // and two polls in the log give 2.
    int ListRequests() {
        int n = 0;
        for (const QJsonObject& r : m_box.Logged("GetNetwork")) n += r.value("EthernetConfigFlag").toInt() == 0 ? 1 : 0;
        return n;
    }
    QList<QJsonObject> Changes() { return m_box.Logged("SetNetwork"); }

    // Opens the page and waits for its forms; with Wi-Fi on, also for the first list answer.
    void Open(int pollMs) {
        // The interval is in place before the controller exists, so its first polling already runs
        // with it.
        NetworkTimings::Current().wifiPollMs = pollMs;
        m_c = std::make_unique<NetworkSettingsWidgetController>();
        QWidget* w = m_c->Widget();
        w->resize(560, 720);
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->WifiForm() && !HasHud(w), kWait);
        // With Wi-Fi off the page sends no list request, so waiting for one would run into the
        // time limit.
        if (m_c->GetData(kWifiSwitch).toBool()) QTRY_VERIFY_WITH_TIMEOUT(ListRequests() >= 1, kWait);
        // The log tells that the request reached the box, not that the page has taken the answer.
        // The round trip comes in between, before a test reads the rows.
        m_box.RoundTrip();
    }
    // Clicks a network's row as the user does (the page reacts queued).
    void Click(const QString& ssid) {
        WifiListItem* row = RowOf(List(), ssid);
        QVERIFY2(row, qPrintable(ssid));
        QTest::mouseClick(row, Qt::LeftButton);
    }
    // Waits until the log holds exactly this many change requests and returns the last of them.
    // The count runs from the last clearing of the log, not from the previous call: WaitChange(2)
    // returns the entry at index 1.
    QJsonObject WaitChange(int count) {
        // The macro leaves its function with a plain return, which a function returning an object
        // does not allow, hence the lambda. After a failed wait the code below still runs, and
        // value() then gives an empty object instead of reading past the end.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(Changes().size(), count, kWait); }();
        m_box.RoundTrip();
        return Changes().value(count - 1);
    }
    // Adds a network through the last row's dialog.
    void AddNetwork(const QString& ssid, int security, const QString& password) {
        QTest::mouseClick(List()->LastRow(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Actions()->AddDialog() && Page()->Actions()->AddDialog()->isVisible(), kWait);
        AddWifiWidget* add = Page()->Actions()->AddDialog();
        add->Input(AddWifiWidget::TagSsid)->setText(ssid);
        add->Input(AddWifiWidget::TagSecurity)->comboBox()->setCurrentIndex(security);
        add->Input(AddWifiWidget::TagPassword)->setText(password);
        // Brings the Ok button up to date with the texts set from code. The check after it
        // matters, because click() on a disabled button does nothing and the test would fail much
        // later, waiting for a request.
        add->UpdateAcceptButtonsStatus();
        QVERIFY(add->button(QMessageBox::Ok)->isEnabled());
        add->button(QMessageBox::Ok)->click();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(91));
        // Keeps the requests as the signal delivers them. The tests need both views: the log to
        // see that a password is masked, this list to see which password was really sent.
        connect(m_box.box.get(), &BoxSimulator::requestReceived, this, [this](const QString& api, const QJsonObject& data) {
            if (api == "SetNetwork") m_received.append(data);
        });
        // Set once for the whole run; unlike the poll interval, no test changes it.
        NetworkTimings::Current().connectTimeoutMs = kConnectTimeoutMs;
    }
    void cleanupTestCase() {
        // The controller goes before the box it talks to.
        m_c.reset();
        m_box.box.reset();
    }
    void init() {
        // Runs before every test and brings the box to the same Wi-Fi state, whatever the test
        // before did to it. The wired configuration is not touched here, so a test that changes it
        // and wants it back has to see to that itself.
        Net()->SetSettleMs(kSettleMs);
        Net()->ResetWifi();
        Net()->SetStationOnWifi(false);
        // Four networks, which with the row for adding one make the five rows the tests expect.
        // Classroom is the connected one after the reset, and Library is the one that is joined
        // without a password.
        Net()->SetNetworksInRange({{"Classroom", 2, 4, "classroom-key"},
                                   {"Library", 0, 3, QString()},
                                   {"Staff", 2, 2, "staff-key-1"},
                                   {"Guest", 1, 1, "guest"}});
        m_box.Settle();
        // Emptied last, so that nothing from the preparation above counts as part of the test.
        m_received.clear();
        shell::ClearLog();
    }
    void cleanup() {
        // Also runs after a failed test. The page is destroyed first, so it is gone before
        // refusals, dropped answers and the request time-out are put back for the next test.
        m_c.reset();
        m_box.box->ClearRefusals();
        m_box.box->DropAnswers(0);
        ConnectManager::ShareInstance()->SetRequestTimeout(kRequestTimeoutMs);
        m_box.Settle();
    }

    void loadAndPolling_data() {
        QTest::addColumn<bool>("wifiOn");
        QTest::newRow("wifi off") << false;
        QTest::newRow("wifi on") << true;
    }
    void loadAndPolling() {
        QFETCH(bool, wifiOn);
        Net()->SetWifiEnabled(wifiOn);
        Open(kFastPollMs);
        // The first request is the page load: one request with three flags asks for the wired
        // configuration, the Wi-Fi list and the connected network together.
        const QJsonObject load = m_box.Logged("GetNetwork").value(0);
        QCOMPARE(load.value("EthernetConfigFlag").toInt(), 1);
        QCOMPARE(load.value("WifiListFlag").toInt(), 1);
        QCOMPARE(load.value("WifiConnectedFlag").toInt(), 1);
        QCOMPARE(Page()->WiredForm()->TitleLabel()->text(), Text(110));
        QCOMPARE(Page()->WifiForm()->TitleLabel()->text(), Text(113));
        // On this page the list item stays in the form and is hidden while Wi-Fi is off. The
        // dialog's form has no such item then, which wifiDialog checks.
        QCOMPARE(Page()->FindItem(kWifiList)->ItemData().hidden, !wifiOn);
        QCOMPARE(Page()->FindItem(kWifiSwitch)->ItemData().on, wifiOn);
        if (!wifiOn) {
            QVERIFY(!m_c->WifiRequests()->IsPolling());
            QCOMPARE(m_box.box->SubscriberCount("NetworkNotify"), 0);
            QCOMPARE(ListRequests(), 0);
            return;
        }
        // The list is asked at once and then at every interval, with the pushes subscribed.
        QTRY_VERIFY_WITH_TIMEOUT(ListRequests() >= 3, kWait);
        QCOMPARE(m_box.box->SubscriberCount("NetworkNotify"), 1);
        // The four networks in range and the row for adding one.
        QCOMPARE(List()->Rows().size(), 5);
        QCOMPARE(RowOf(List(), "Classroom")->GetWifi().GetStatus(), 1);
    }

    // The connected network's information button keeps its room on every row: the locks and the
    // signal bars of all networks stand in one column each.
    void rowsShareTheirColumns() {
        Open(kSlowPollMs);
        // With the slow interval, no poll falls due while the rows are measured, so this pointer
        // and the positions belong to the same list.
        WifiListItem* connected = RowOf(List(), "Classroom");
        QVERIFY(connected && !connected->InfoButton()->isHidden());
        int others = 0;
        for (WifiListItem* row : List()->Rows()) {
            if (row == connected || !row->HasWifi()) continue;
            QTRY_VERIFY(row->SignalLabel()->isVisible());
            QCOMPARE(row->SignalLabel()->x(), connected->SignalLabel()->x());
            // The place of the lock is compared where a lock is shown; an open network has none to
            // line up.
            if (row->LockLabel()->isVisible()) QCOMPARE(row->LockLabel()->x(), connected->LockLabel()->x());
            ++others;
        }
        // Without this the loop could skip every row and the test would pass having compared
        // nothing.
        QVERIFY(others > 0);
        // The information button and the arrow are two targets: they stand at least a gap apart.
        auto* arrow = connected->findChild<QLabel*>(QStringLiteral("arrow"));
        QVERIFY(arrow);
        // The gap is measured between painted pixels, not between the widgets' rectangles, which
        // may include empty margins. With ink ending at column 100 and starting again at 113, the
        // free columns are 113 - 100 - 1 = 12.
        const QImage image = connected->grab().toImage();
        const int infoRight = InkColumns(image, connected->InfoButton()->geometry()).second;
        const int arrowLeft = InkColumns(image, arrow->geometry()).first;
        QVERIFY2(arrowLeft - infoRight - 1 >= KRTheme::Gap(), qPrintable(QString::number(arrowLeft - infoRight - 1)));
    }

    void switchingStopsPollingUntilTheAnswer() {
        Open(kFastPollMs);
        QVERIFY(m_c->WifiRequests()->IsPolling());
        m_box.box->ClearRequestLog();
        Page()->FindItem(kWifiSwitch)->SwitchButton()->click();
        // No events are processed between the click and this check, so polling must stop within
        // the click itself, before the box can have answered. A list answer from before the change
        // could otherwise overwrite the new state.
        QVERIFY(!m_c->WifiRequests()->IsPolling());
        QVERIFY(HasHud(Page()->LoadingHost()) || HasHud(Page()));
        const QJsonObject sent = WaitChange(1);
        QCOMPARE(sent.value("SetWifiEnableFlag").toInt(), 1);
        QCOMPARE(sent.value("WifiEnable").toBool(), false);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()->LoadingHost()), kWait);
        QVERIFY(!m_c->WifiRequests()->IsPolling());
        QVERIFY(Page()->FindItem(kWifiList)->ItemData().hidden);
        QVERIFY(!Net()->WifiEnabled());
        // On again: polling comes back with the answer, the list empty until its first answer.
        const int asked = ListRequests();
        Page()->FindItem(kWifiSwitch)->SwitchButton()->click();
        WaitChange(2);
        QTRY_VERIFY_WITH_TIMEOUT(m_c->WifiRequests()->IsPolling(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(ListRequests() > asked, kWait);
        m_box.RoundTrip();
        QCOMPARE(List()->Rows().size(), 5);
    }

    void wiredManualAddress_data() {
        QTest::addColumn<bool>("apply");
        QTest::newRow("cancel") << false;
        QTest::newRow("apply") << true;
    }
    void wiredManualAddress() {
        QFETCH(bool, apply);
        Open(kSlowPollMs);
        // Listens before anything is changed, so that a signal sent along with the answer is not
        // missed.
        QSignalSpy logout(m_c.get(), &NetworkSettingsWidgetController::logout);
        m_box.box->ClearRequestLog();
        KRFormItem* dhcp = Page()->FindItem(kWired);
        QVERIFY(dhcp->ItemData().on);
        // Switching DHCP off sends nothing yet: it opens the dialog, and the change goes out with
        // Ok.
        dhcp->SwitchButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->ManualDialog() && Page()->ManualDialog()->isVisible(), kWait);
        IpAddressSetWidget* dialog = Page()->ManualDialog();
        QCOMPARE(dialog->title(), Text(192));
        if (!apply) {
            dialog->button(QMessageBox::Cancel)->click();
            QTRY_VERIFY_WITH_TIMEOUT(!Page()->ManualDialog(), kWait);
            QVERIFY(Page()->FindItem(kWired)->ItemData().on);
            // Gives a request sent by mistake the time to reach the box before the log is found
            // empty.
            m_box.RoundTrip();
            QCOMPARE(Changes().size(), 0);
            return;
        }
        dialog->Input(IpAddressSetWidget::TagIp)->setText("192.168.1.80");
        // Setting the text from code does not move the focus, so the signal for leaving the field
        // is sent by hand, as if the user had gone on to the next one.
        emit dialog->Input(IpAddressSetWidget::TagIp)->lineEdit()->focusChanged(false);
        dialog->button(QMessageBox::Ok)->click();
        const QJsonObject sent = WaitChange(1);
        QCOMPARE(sent.value("SetEthFlag").toInt(), 1);
        const QJsonObject config = sent.value("EthIpConfig").toObject();
        QCOMPARE(config.value("UseDHCP").toBool(), false);
        QCOMPARE(config.value("ManualIp").toObject().value("Ip").toString(), QString("192.168.1.80"));
        // The test never typed a gateway: the dialog was filled from the current configuration and
        // sends the rest of it along with the new address.
        QCOMPARE(config.value("ManualIp").toObject().value("Gateway").toString(), QString("192.168.1.1"));
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()->LoadingHost()), kWait);
        QCOMPARE(Page()->DetailWidget()->DetailForm()->Items().at(0)->ItemData().text, QString("192.168.1.80"));
        QVERIFY(!Page()->FindItem(kWired)->ItemData().on);
        QCOMPARE(Net()->Wired().value("UseDHCP").toBool(), false);
        // The station's own address moved: the box wants a new login.
        QCOMPARE(logout.count(), 1);
        QCOMPARE(logout.at(0).at(0).toBool(), true);  // as on stand-by: the lesson stays on the box
        // Back to DHCP, because init() resets Wi-Fi alone and a later test would find the wired
        // switch off.
        Net()->SetWired(QJsonObject{{"UseDHCP", true},
                                    {"DHCPIp", QJsonObject{{"Ip", "192.168.1.57"}, {"SubNetmask", "255.255.255.0"},
                                                           {"Gateway", "192.168.1.1"}, {"DNSServers", QJsonArray{"192.168.1.1"}}}}});
    }

    void openNetworkConnectsAtOnce() {
        Open(kSlowPollMs);
        m_box.box->ClearRequestLog();
        Click("Library");
        const QJsonObject sent = WaitChange(1);
        QCOMPARE(sent.value("ConnectWifiFlag").toInt(), 1);
        QCOMPARE(sent.value("Wifi").toObject().value("SSID").toString(), QString("Library"));
        // A network without security needs no question: neither the address dialog nor the action
        // box may have come up.
        QVERIFY(!Page()->Actions()->AddressDialog());
        QVERIFY(!Page()->Actions()->MessageBox());
    }

    void securedNetworkAsksItsPassword() {
        Open(kSlowPollMs);
        m_box.box->ClearRequestLog();
        Click("Staff");
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Actions()->AddressDialog(), kWait);
        IpAddressSetWidget* dialog = Page()->Actions()->AddressDialog();
        QCOMPARE(dialog->Mode(), int(IpAddressSetWidget::ModeWifiConnect));
        QVERIFY(dialog->IsDHCPChosen());
        // Choosing the network has only opened the dialog; the request waits for Ok.
        QCOMPARE(Changes().size(), 0);
        dialog->Input(IpAddressSetWidget::TagPassword)->setText("staff-key-1");
        dialog->UpdateAcceptButtonsStatus();
        dialog->button(QMessageBox::Ok)->click();
        const QJsonObject sent = WaitChange(1);
        QCOMPARE(sent.value("ConnectWifiFlag").toInt(), 1);
        const QJsonObject wifi = sent.value("Wifi").toObject();
        QCOMPARE(wifi.value("SSID").toString(), QString("Staff"));
        QCOMPARE(wifi.value("Password").toString(), QString("***"));
        QCOMPARE(wifi.value("IpConfig").toObject().value("UseDHCP").toBool(), true);
        // The box settles the connection with a push; the password is nowhere in the program's log.
        QTRY_COMPARE_WITH_TIMEOUT(Net()->Connected(), QString("Staff"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(RowOf(List(), "Staff")->GetWifi().GetStatus(), 1, kWait);
        QCOMPARE(Net()->SavedPassword("Staff"), QString("staff-key-1"));
        for (const QString& line : shell::Log()) QVERIFY2(!line.contains("staff-key-1"), qPrintable(line));
    }

    void actionBoxOfASavedNetwork() {
        // Saved before the page opens, so that its first list already shows both networks as
        // saved.
        Net()->SaveNetwork("Staff", "staff-key-1", false);
        Net()->SaveNetwork("Guest", "guest", false);
        Open(kSlowPollMs);
        m_box.box->ClearRequestLog();
        Click("Staff");
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Actions()->MessageBox(), kWait);
        KRMessageBox* box = Page()->Actions()->MessageBox();
        QCOMPARE(box->message(), QString("Staff"));
        QVERIFY(ButtonText(box, Text(58)));
        // Cancel on the left, forgetting in the danger role, connecting as the one primary on the right.
        QCOMPARE(ButtonText(box, Text(59))->property("role").toString(), QString("destructive"));
        QCOMPARE(ButtonText(box, Text(58))->property("role").toString(), QString("primary"));
        QCOMPARE(ButtonText(box, Text(3))->property("role").toString(), QString("secondary"));
        // The positions are mapped to the box, because x() is relative to each button's own parent
        // and could not be compared between different parents.
        QVERIFY(ButtonText(box, Text(3))->mapTo(box, QPoint()).x() < ButtonText(box, Text(59))->mapTo(box, QPoint()).x());
        QVERIFY(ButtonText(box, Text(59))->mapTo(box, QPoint()).x() < ButtonText(box, Text(58))->mapTo(box, QPoint()).x());
        // While the box is open another saved network does nothing; an unsaved one still connects.
        Click("Guest");
        Click("Library");
        // Guest was clicked first, so a request for it would stand at index 0, where the next
        // check expects Library.
        WaitChange(1);
        QCOMPARE(Changes().at(0).value("Wifi").toObject().value("SSID").toString(), QString("Library"));
        QCOMPARE(Page()->Actions()->MessageBox(), box);
        // Forget: by its network id.
        const int id = RowOf(List(), "Staff")->GetWifi().GetNetworkId();
        QVERIFY(id > 0);
        ButtonText(box, Text(59))->click();
        const QJsonObject forget = WaitChange(2);
        QCOMPARE(forget.value("DeleteWifiFlag").toInt(), 1);
        QCOMPARE(forget.value("NetworkId").toInt(), id);
        QTRY_VERIFY_WITH_TIMEOUT(!Page()->Actions()->MessageBox(), kWait);
        QVERIFY(!Net()->IsSaved("Staff"));
        // Connect through the box of a network at status 2.
        Click("Guest");
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Actions()->MessageBox(), kWait);
        ButtonText(Page()->Actions()->MessageBox(), Text(58))->click();
        const QJsonObject join = WaitChange(3);
        QCOMPARE(join.value("ConnectWifiFlag").toInt(), 1);
        QCOMPARE(join.value("Wifi").toObject().value("SSID").toString(), QString("Guest"));
        // A saved network joins with the password the box keeps.
        QCOMPARE(m_received.last().value("Wifi").toObject().value("Password").toString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(Net()->Connected(), QString("Guest"), kWait);
    }

    void addedNetworkSettles_data() {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("toast");
        // An empty toast means that the connection succeeds without a message. The other rows end
        // with a text that names the network or, for a refusal, with the words of the box.
        QTest::newRow("connects") << "Staff" << 2 << "staff-key-1" << QString();
        QTest::newRow("wrong password") << "Staff" << 2 << "not-the-key" << Text(68) + " Staff";
        QTest::newRow("out of range") << "Faraway" << 2 << "faraway-key" << Text(69) + " Faraway";
        // A refused add ends the pending connection with the box's word, not with the time-out.
        QTest::newRow("refused") << "Staff" << 1 << "abcde" << "The password does not fit the network's security.";
    }
    // Follows an added network from the dialog to its end. While the box works on it, its name is
    // held as pending and a message box is shown; success, wrong password, time-out and refusal
    // must all clear both.
    void addedNetworkSettles() {
        QFETCH(QString, ssid);
        QFETCH(int, security);
        QFETCH(QString, password);
        QFETCH(QString, toast);
        Open(kFastPollMs);
        m_box.box->ClearRequestLog();
        AddNetwork(ssid, security, password);
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Actions()->MessageBox(), kWait);
        QCOMPARE(Page()->Actions()->MessageBox()->message(), Text(67) + " " + ssid);
        QCOMPARE(Page()->Actions()->Pending().GetSSID(), ssid);
        const QJsonObject sent = WaitChange(1);
        QCOMPARE(sent.value("AddWifiFlag").toInt(), 1);
        QCOMPARE(sent.value("Wifi").toObject().value("Password").toString(), QString("***"));
        QCOMPARE(m_received.last().value("Wifi").toObject().value("Password").toString(), password);
        // The out-of-range network gets no result and ends with the time-out after 1500 ms, well
        // within the wait.
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Actions()->Pending().GetSSID().isEmpty(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!Page()->Actions()->MessageBox(), kWait);
        QCOMPARE(ToastText(Page()), toast);
        for (const QString& line : shell::Log()) QVERIFY2(!line.contains(password), qPrintable(line));
    }

    // Spaces at either end belong to the network's name: the box gets it as typed.
    void addedNameSentAsTyped() {
        Open(kSlowPollMs);
        m_box.box->ClearRequestLog();
        // Security 0 and no password, so that the name is all that matters here.
        AddNetwork(" Staff ", 0, QString());
        const QJsonObject sent = WaitChange(1);
        QCOMPARE(sent.value("Wifi").toObject().value("SSID").toString(), QString(" Staff "));
    }

    void cancellingTheConnectingBox() {
        Open(kSlowPollMs);
        m_box.box->ClearRequestLog();
        // Not among the networks in range, so the connection is still pending when Cancel is
        // clicked.
        AddNetwork("Faraway", 0, QString());
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Actions()->MessageBox(), kWait);
        // The add must have arrived first, so that the second change in the log is the cancelling.
        WaitChange(1);
        ButtonText(Page()->Actions()->MessageBox(), Text(3))->click();
        const QJsonObject cancel = WaitChange(2);
        QCOMPARE(cancel.value("DeleteWifiFlag").toInt(), 1);
        // The pending network has no id of its own to send; 0 takes its place.
        QCOMPARE(cancel.value("NetworkId").toInt(), 0);
        // Its result comes under key 21: the pending connection is over, and no time-out follows.
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Actions()->Pending().GetSSID().isEmpty(), kWait);
        QVERIFY(Net()->Pending().isEmpty());
        // 1800 ms, more than the whole time-out of 1500 ms. A clock left running by the add would
        // have run out by now and shown its toast.
        QTest::qWait(kConnectTimeoutMs + 300);
        QCOMPARE(ToastText(Page()), QString());
    }

    // Each Add has its whole time: the second one is not cut short by the first one's clock.
    void secondAddGetsItsWholeTime() {
        Open(kSlowPollMs);
        AddNetwork("Faraway A", 0, QString());
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Actions()->MessageBox(), kWait);
        // Started after the first network became pending, so the first time-out would fall at 1500
        // ms on this clock or a little earlier.
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() >= kConnectTimeoutMs / 2, kWait);
        AddNetwork("Faraway B", 0, QString());
        QTRY_COMPARE_WITH_TIMEOUT(Page()->Actions()->Pending().GetSSID(), QString("Faraway B"), kWait);
        // The second network is added at about 750 ms and may wait until about 2250 ms. At 1700 ms
        // the first one's time is over and the second one's is not, so there must be no toast and
        // the second must still be pending.
        QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() >= kConnectTimeoutMs + 200, kWait);
        QCOMPARE(ToastText(Page()), QString());
        QCOMPARE(Page()->Actions()->Pending().GetSSID(), QString("Faraway B"));
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), Text(69) + " Faraway B", kWait);
        QVERIFY(Page()->Actions()->Pending().GetSSID().isEmpty());
    }

    void pushesUpdateTheirRowOnly_data() {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("taken");
        // A push is taken when its network is in the list and its status is not 0. The first two
        // cases miss one condition each, and the third meets both.
        QTest::newRow("status 0") << "Staff" << 0 << false;
        QTest::newRow("unknown network") << "Elsewhere" << 1 << false;
        QTest::newRow("matching") << "Staff" << 6 << true;
    }
    void pushesUpdateTheirRowOnly() {
        QFETCH(QString, ssid);
        QFETCH(int, status);
        QFETCH(bool, taken);
        Open(kSlowPollMs);
        // Becomes null if the page replaces the list widget. Together with the comparison of the
        // row pointers below, it shows that a push changes a row in place and rebuilds nothing.
        QPointer<WifiListWidget> list = List();
        const QList<WifiListItem*> rows = list->Rows();
        QList<int> before;
        // -1 marks a row without a network, so that its place in the list still counts in the
        // comparison.
        for (WifiListItem* row : rows) before.append(row->HasWifi() ? row->GetWifi().GetStatus() : -1);
        QSignalSpy pushed(m_box.box.get(), &BoxSimulator::pushSent);
        Net()->PushWifi({{"SSID", ssid}, {"Status", status}, {"SignalLevel", 2}, {"Security", 2},
                         {"IpConfig", QJsonObject{{"UseDHCP", true},
                                                  {"DHCPIp", QJsonObject{{"Ip", "192.168.50.77"}}}}}});
        // The push may have gone out already, and wait() looks for a new signal only, so the count
        // is checked first.
        QVERIFY(pushed.count() == 1 || pushed.wait(kWait));
        m_box.RoundTrip();
        QVERIFY(list);
        QCOMPARE(list->Rows(), rows);
        for (int i = 0; i < rows.size(); ++i) {
            const bool target = taken && rows.at(i)->HasWifi() && rows.at(i)->GetWifi().GetSSID() == ssid;
            const int now = rows.at(i)->HasWifi() ? rows.at(i)->GetWifi().GetStatus() : -1;
            QCOMPARE(now, target ? status : before.at(i));
        }
        // The address belongs to the network in the controller's data, not just to the row: after
        // the matching push it must be there as well.
        const QList<Wifi> stored = m_c->GetData(kWifiList).value<QList<Wifi>>();
        for (const Wifi& w : stored)
            if (w.GetSSID() == ssid)
                QCOMPARE(w.GetIpConfig().GetDHCPIp().GetIp(), taken ? QString("192.168.50.77") : w.GetIpConfig().GetDHCPIp().GetIp());
    }

    void informationDialogChangesTheAddressOnly() {
        Net()->SetStationOnWifi(false);
        Open(kSlowPollMs);
        m_box.box->ClearRequestLog();
        WifiListItem* row = RowOf(List(), "Classroom");
        QVERIFY(!row->InfoButton()->isHidden());
        row->InfoButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Actions()->AddressDialog(), kWait);
        IpAddressSetWidget* dialog = Page()->Actions()->AddressDialog();
        QCOMPARE(dialog->Mode(), int(IpAddressSetWidget::ModeWifiInfo));
        QCOMPARE(dialog->title(), Text(193) + " Classroom");
        // Button 1 of the group is the manual address, as UseDHCP in the request below confirms.
        dialog->ChoiceGroup()->button(1)->click();
        dialog->Input(IpAddressSetWidget::TagIp)->setText("192.168.50.90");
        emit dialog->Input(IpAddressSetWidget::TagIp)->lineEdit()->focusChanged(false);
        dialog->button(QMessageBox::Ok)->click();
        const QJsonObject sent = WaitChange(1);
        QCOMPARE(sent.value("ModifyWifiFlag").toInt(), 1);
        const QJsonObject wifi = sent.value("Wifi").toObject();
        // The dialog changes the address and sends no password. The box must take that as no
        // change, so its saved key is checked after it.
        QCOMPARE(m_received.last().value("Wifi").toObject().value("Password").toString(), QString());
        QCOMPARE(wifi.value("IpConfig").toObject().value("UseDHCP").toBool(), false);
        QCOMPARE(wifi.value("IpConfig").toObject().value("ManualIp").toObject().value("Ip").toString(),
                 QString("192.168.50.90"));
        QCOMPARE(Net()->SavedPassword("Classroom"), QString("classroom-key"));
        QCOMPARE(Net()->SavedIpConfig("Classroom").value("ManualIp").toObject().value("Ip").toString(),
                 QString("192.168.50.90"));
        QTRY_VERIFY_WITH_TIMEOUT(!Page()->Actions()->AddressDialog(), kWait);
    }

    void refusedListKeepsTheRows() {
        Open(kFastPollMs);
        const int rows = List()->Rows().size();
        const int asked = ListRequests();
        m_box.box->RefuseRequest("GetNetwork", 7, "busy", {}, false);
        // Two more requests show that polling goes on after a refused answer instead of ending
        // with it.
        QTRY_VERIFY_WITH_TIMEOUT(ListRequests() >= asked + 2, kWait);
        m_box.RoundTrip();
        QCOMPARE(List()->Rows().size(), rows);
        // One fewer than the rows, because the row for adding a network is not part of the data.
        QCOMPARE(m_c->WifiRequests()->List().size(), rows - 1);
        QVERIFY(m_c->WifiRequests()->Enabled());
    }

    void refusedLoadKeepsTheData() {
        Open(kSlowPollMs);
        m_box.box->RefuseRequest("GetNetwork", 7, "the box is busy");
        // Showing the page again repeats the load, this time with the refusal in place. The toast
        // carries the box's own words, and the data of the first load stays.
        m_c->OnPageShown();
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), QString("the box is busy"), kWait);
        QVERIFY(!HasHud(Page()->LoadingHost()));
        QCOMPARE(m_c->WifiRequests()->List().size(), 4);
        QCOMPARE(List()->Rows().size(), 5);
    }

    void droppedSwitchAnswerPutsTheSwitchBack() {
        Open(kSlowPollMs);
        // Shortened after the page has opened, so the load itself still had the normal time.
        ConnectManager::ShareInstance()->SetRequestTimeout(kShortRequestTimeoutMs);
        m_box.box->SetSilent(true);
        Page()->FindItem(kWifiSwitch)->SwitchButton()->click();
        // The switch moves at once, before the box has said anything, so a failure has to move it
        // back.
        QVERIFY(!Page()->FindItem(kWifiSwitch)->ItemData().on);
        // The toast marks the end of the 800 ms without an answer; the checks below need the
        // failure to be handled.
        QTRY_VERIFY_WITH_TIMEOUT(!ToastText(Page()).isEmpty(), kWait);
        m_box.box->SetSilent(false);
        QVERIFY(Page()->FindItem(kWifiSwitch)->ItemData().on);
        QVERIFY(!HasHud(Page()->LoadingHost()));
        // Still on as far as the page knows: it polls again.
        QVERIFY(m_c->WifiRequests()->IsPolling());
        QVERIFY(Net()->WifiEnabled());
    }

    void wifiDialog() {
        // The station itself is on Wi-Fi here, so that forgetting the connected network affects
        // its own address and the answer carries the flag.
        Net()->SetStationOnWifi(true);
        NetworkTimings::Current().wifiPollMs = kFastPollMs;
        auto* c = new WifiSettingsWidgetController(nullptr);
        QPointer<WifiSettingsWidgetController> guard(c);
        // The controller has no other owner in this test and deletes itself when its dialog
        // closes. The queued connection lets the closing code finish before the object goes; the
        // guard tells when it has gone.
        connect(c, &KRWidgetController::widgetClosed, c, &QObject::deleteLater, Qt::QueuedConnection);
        QSignalSpy flags(c, &WifiSettingsWidgetController::logoutFlag);
        c->Open();
        QTRY_VERIFY_WITH_TIMEOUT(c->Dialog()->isVisible(), kWait);
        auto* page = c->Dialog()->findChild<WifiSettingsWidget*>();
        QVERIFY(page);
        QCOMPARE(page->size(), QSize(510, 570));
        QCOMPARE(c->Dialog()->title(), Text(232));
        QTRY_VERIFY_WITH_TIMEOUT(page->Form() && page->FindItem(kWifiList), kWait);
        // No list request as polling starts: the first one comes with the interval; every list
        // answer rebuilds the form.
        QPointer<KRForm> first = page->Form();
        QTRY_VERIFY_WITH_TIMEOUT(ListRequests() >= 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!first, kWait);
        // A change answer passes the box's flag on: forgetting the connected network moves the
        // station's address.
        Click(c, page, "Classroom");
        QTRY_VERIFY_WITH_TIMEOUT(page->Actions()->MessageBox(), kWait);
        ButtonText(page->Actions()->MessageBox(), Text(59))->click();
        // wait() needs a new signal, and the answer cannot arrive before events are processed, so
        // starting to wait after the click misses nothing.
        QVERIFY(flags.wait(kWait));
        QCOMPARE(flags.at(0).at(0).toInt(), 1);
        // Off: the list row goes.
        page->FindItem(kWifiSwitch)->SwitchButton()->click();
        QVERIFY(flags.wait(kWait));
        QCOMPARE(flags.at(1).at(0).toInt(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!page->FindItem(kWifiList) && page->FindItem(kWifiSwitch), kWait);
        QVERIFY(!c->WifiRequests()->IsPolling());
        // Closing the dialog ends the controller and its requests.
        page->FindItem(kWifiSwitch)->SwitchButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(c->WifiRequests()->IsPolling(), kWait);
        c->Dialog()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!guard, kWait);
        m_box.Settle();
        // Three intervals, 900 ms: a timer that outlived the controller would have asked for the
        // list again by then.
        QTest::qWait(kFastPollMs * 3);
        QCOMPARE(ListRequests(), 0);
        QCOMPARE(m_box.box->SubscriberCount("NetworkNotify"), 0);
    }

    // Through the settings window: a change after which the box wants a new login ends at the
    // login window.
    void logoutFlagTakesTheStationToLogin() {
        // The network page looked for below belongs to the older box, so the feature bit is
        // cleared before the window is built and set again at the end.
        SetNewerBox(false);
        OVManager* manager = OVManager::ShareInstance();
        manager->ShowSettings(Text(85));
        QTRY_VERIFY_WITH_TIMEOUT(manager->SettingsController() && manager->SettingsController()->Menu()->isVisible(), kWait);
        SettingsMenuController* settings = manager->SettingsController();
        NetworkSettingsWidgetController* network = nullptr;
        // A failed cast stores null, so network is null after the loop unless a page matched, and
        // the check below catches that.
        for (BaseSettingsWidgetController* p : settings->PageControllers())
            if ((network = qobject_cast<NetworkSettingsWidgetController*>(p))) break;
        QVERIFY(network);
        auto* page = static_cast<NetworkSettingsWidget*>(network->Widget());
        QTRY_VERIFY_WITH_TIMEOUT(page->WiredForm() && !HasHud(page->LoadingHost()), kWait);
        IpConfig manual;
        manual.SetUseDHCP(false);
        IpAddressDetail detail;
        detail.SetIp("192.168.1.81");
        detail.SetSubNetmask("255.255.255.0");
        detail.SetGateway("192.168.1.1");
        detail.SetDNSServers({"192.168.1.1"});
        manual.SetManualIp(detail);
        // Changes the configuration straight through the controller, without the dialog: what
        // counts here is the way from the box's answer to the login window.
        QVERIFY(network->ChangeData(kWired, PointerTo(&manual)));
        // The login window comes and the settings window goes, without a fixed order between them,
        // so each has its own wait.
        QTRY_VERIFY_WITH_TIMEOUT(manager->LoginController() != nullptr, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!manager->SettingsController(), kWait);
        SetNewerBox(true);
    }

private:
    // For the Wi-Fi dialog, whose list is found through the given page, as m_c is empty in that
    // test. The unused controller argument just tells this overload from the one above.
    void Click(WifiSettingsWidgetController*, WifiSettingsWidget* page, const QString& ssid) {
        WifiListItem* row = RowOf(page->ListWidget(), ssid);
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
    }
};

// Provides main() with the application object the widgets need. The include after it brings in the
// meta-object code, required because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_MAIN(TestNetworkSettings)
#include "tst_network_settings.moc"
