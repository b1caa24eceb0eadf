// The newer box's network page and its dialog pages against the simulated box: the summary by
// working mode and access point, the confirmation, the working-mode, access-point and station
// dialogs, and their failures.
#include <QButtonGroup>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include "BoxNetwork.h"
#include "DHCPSetWidget.h"
#include "IpAddressSetWidget.h"
#include "KRFormItem.h"
#include "KRInput.h"
#include "NetworkConfigWidget.h"
#include "NetworkKeys.h"
#include "NetworkTimings.h"
#include "NetworkV7SettingsWidget.h"
#include "NetworkV7SettingsWidgetController.h"
#include "PushComboBox.h"
#include "RouterSettingsWidget.h"
#include "RouterSettingsWidgetController.h"
#include "SettingsFixture.h"
#include "StaListItem.h"
#include "StaListSettingWidget.h"
#include "StaListWidget.h"
#include "StaListWidgetController.h"
#include "WifiSettingsWidgetController.h"
#include "WorkingModeButton.h"
#include "WorkingModeWidget.h"
#include "WorkingModeWidgetController.h"

using namespace settings_test;
using namespace network_key;
using R = RouterSettingsWidgetController;

namespace {
// Upper limit in milliseconds for the waits that name it. The QTRY macros and QSignalSpy::wait
// return as soon as their condition holds or the signal arrives, so a passing run does not pay for
// the high limit and only a failing one waits it out.
constexpr int kWait = 10000;
// Put into NetworkTimings by initTestCase. With 300 ms between polls, the third station request
// that stations() waits for is due long before kWait runs out.
constexpr int kStationPollMs = 300;

// One address record in the box's JSON form. Only the address and the DNS servers vary between the
// cases; summary() uses it for both the DHCP and the manual address, with different addresses, so
// that the page's text tells which of the two it took.
QJsonObject Detail(const QString& ip, const QJsonArray& dns) {
    return {{"Ip", ip}, {"SubNetmask", "255.255.255.0"}, {"Gateway", "192.168.1.1"}, {"DNSServers", dns}};
}

// Flattens each row to "title=text", the same form in which summary_data writes its expected rows.
// Title and value are thereby compared as a pair: a right value under a wrong title does not
// match.
QStringList Texts(const QList<KRFormItem*>& rows) {
    QStringList out;
    for (KRFormItem* row : rows) out.append(row->ItemData().title + "=" + row->ItemData().text);
    return out;
}

// One entry for BandSupportList. The last three arguments are the band's defaults, which need not
// be in the lists or survive the filters: bandwidths_data uses this to make a default that is
// filtered out.
QJsonObject Band(const QString& name, const QJsonArray& channels, const QJsonArray& modes, const QString& channel,
                 const QString& mode, const QString& htmode) {
    return {{"Band", name}, {"ChannelList", channels}, {"WorkModeList", modes},
            {"DefaultConfig", QJsonObject{{"Channel", channel}, {"WorkMode", mode}, {"Htmode", htmode}}}};
}

// Finds a button by its caption, for buttons that the tests do not reach through a standard button
// role. The first match wins, and the result is nullptr when no button carries the text.
QAbstractButton* ButtonText(KRMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return b;
    return nullptr;
}
}  // namespace

// All tests share one simulated box, started once, while the page or dialog under test is made
// anew in each. A test sets the box's state first, then opens the widget, acts on it, and checks
// three sides: what the widget shows, what the controller holds, and what the box has logged or
// stored. State left on the box reaches the next test unless init() or the test itself puts it
// back.
class TestNetworkV7 : public QObject {
    Q_OBJECT
private:
    // Declared before the controller: members are destroyed in reverse order, so the page still
    // goes before the box if cleanup has not already dropped it.
    Box m_box;
    std::unique_ptr<NetworkV7SettingsWidgetController> m_c;

    BoxNetwork* Net() { return BoxNetwork::Of(m_box.box.get()); }
    // An unchecked cast: it holds as long as the controller's Widget() is a
    // NetworkV7SettingsWidget.
    NetworkV7SettingsWidget* Page() { return static_cast<NetworkV7SettingsWidget*>(m_c->Widget()); }
    // Summary requests in the box's log. The number counts from the last clearing of the log, so a
    // test that compares it has to empty the log just before the step it is interested in.
    int Loads() { return m_box.Logged("GetNetwork").size(); }

    // Replaces the controller of any earlier call, then waits until the first answer has built the
    // form and the busy display is gone. The fixed size and the real show matter because summary()
    // measures the laid-out geometry.
    void Open() {
        m_c = std::make_unique<NetworkV7SettingsWidgetController>();
        QWidget* w = m_c->Widget();
        w->resize(600, 760);
        w->show();
        // On a timeout the macro records the failure and returns from Open() alone; the calling
        // test carries on with its next line.
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Form() && !HasHud(w), kWait);
    }
    // Opens the access-point dialog of the box's configuration and waits for its rows.
    std::unique_ptr<R> OpenAccessPoint() {
        // The dialog gets the configuration as the box holds it at this moment. A test that wants
        // other starting values must therefore set them on the box before the call.
        APConfig config;
        config.SetPropertyWithJsonObject(Net()->APConfig());
        auto c = std::make_unique<R>(config, nullptr);
        c->Open();
        auto* page = c->Dialog()->findChild<RouterSettingsWidget*>();
        // QTRY_VERIFY_WITH_TIMEOUT contains a plain return, which does not compile in a function
        // that returns a value. The lambda gives it a void function to leave; after a timeout the
        // failure is recorded and the dialog is still returned.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(page && page->Form() && !HasHud(page), kWait); }();
        return c;
    }
    RouterSettingsWidget* PageOf(R* c) { return c->Dialog()->findChild<RouterSettingsWidget*>(); }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(93));
        // Set before any station dialog is made, so that the polling tests run with the short
        // interval.
        NetworkTimings::Current().stationPollMs = kStationPollMs;
    }
    void cleanupTestCase() {
        // The page goes first because it works against the box that the next line destroys.
        m_c.reset();
        m_box.box.reset();
    }
    // Qt Test runs this before every test function and again before every data row. The
    // access-point configuration, the wired settings and the station groups are not reset here:
    // tests that change the configuration write it back at their end, and those that depend on the
    // other two set them first.
    void init() {
        Net()->SetWorkingMode(0);
        Net()->SetHasAccessPoint(true);
        Net()->SetAPSupport(BoxNetwork::DefaultAPSupport());
        Net()->SetStationOnWifi(false);
        Net()->SetStationOnAccessPoint(false);
        Net()->SetWiredLinked(true);
        Net()->ResetWifi();
        // Settling comes before the shell log is cleared, so that whatever the resets above set
        // off is not counted as the test's own.
        m_box.Settle();
        shell::ClearLog();
    }
    // Also runs after a failed test. The controller is dropped first, and then refusals that were
    // armed but never used are removed, so that they cannot hit a request of the next test.
    void cleanup() {
        m_c.reset();
        m_box.box->ClearRefusals();
        m_box.Settle();
    }

    void loadAsksForTheSummary() {
        Open();
        // value(0) gives an empty object when nothing was logged. All four flags then read as 0
        // and the loop below fails, so no separate check for the request is needed.
        const QJsonObject load = m_box.Logged("GetNetwork").value(0);
        for (const char* flag : {"EthernetConfigFlag", "WorkingModeFlag", "APConfigFlag", "WifiConnectedFlag"})
            QCOMPARE(load.value(QLatin1String(flag)).toInt(), 1);
        // toInt() gives 0 for a missing field as well, so this accepts the flag sent as 0 and the
        // flag left out. Only asking for the Wi-Fi list would fail.
        QCOMPARE(load.value("WifiListFlag").toInt(), 0);
        QCOMPARE(Page()->Form()->TitleLabel()->text(), Text(207));
    }

    // The cases cross the working mode (0 route, 1 switch, 2 terminal) with the access point, the
    // address source, the cable and Wi-Fi. The expected rows are a required subset, not the full
    // list; rows that must be absent are checked by count in summary().
    void summary_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accessPoint");
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QJsonArray>("dns");
        QTest::addColumn<int>("wifi");  // 0 off, 1 on and connected, 2 on, not connected
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("route with access point")
            << 0 << true << true << true << QJsonArray{"192.168.1.1"} << 1 << Text(199) + " " + Text(111) << Text(202)
            << QStringList{Text(213) + "=" + Text(208) + ", " + Text(210), Text(225) + "=192.168.1.57",
                           Text(24) + "=192.168.1.1", Text(226) + "=192.168.10.1",
                           Text(227) + "=192.168.10.100 - 192.168.10.200"};
        QTest::newRow("route without access point")
            << 0 << false << false << false << QJsonArray{"1.1.1.1", "2.2.2.2", "3.3.3.3"} << 1 << Text(199) + " " + Text(112)
            << Text(203)
            << QStringList{Text(213) + "=" + Text(209) + ", " + Text(212), Text(225) + "=192.168.1.60",
                           Text(24) + "=1.1.1.1  2.2.2.2"};
        QTest::newRow("switch") << 1 << true << true << true << QJsonArray{"192.168.1.1"} << 1 << Text(199) + " " + Text(200)
                                << Text(204) << QStringList{Text(213) + "=" + Text(208) + ", " + Text(210)};
        QTest::newRow("terminal, wifi off") << 2 << true << true << true << QJsonArray{"192.168.1.1"} << 0
                                            << Text(199) + " " + Text(201) << Text(205) << QStringList{Text(229) + "=" + Text(256)};
        // The state text and the network's name stand directly together in one row. The name comes
        // from the network that summary() joins when the wifi column is 1.
        QTest::newRow("terminal, connected") << 2 << true << true << true << QJsonArray{"192.168.1.1"} << 1
                                             << Text(199) + " " + Text(201) << Text(205)
                                             << QStringList{Text(229) + "=" + Text(211) + "Classroom"};
        QTest::newRow("terminal, not connected") << 2 << false << true << true << QJsonArray{"192.168.1.1"} << 2
                                                 << Text(199) + " " + Text(201) << Text(205)
                                                 << QStringList{Text(229) + "=" + Text(212)};
    }
    // The box is set up completely before Open(), because the page's first load must already find
    // the case's state.
    void summary() {
        QFETCH(int, mode);
        QFETCH(bool, accessPoint);
        QFETCH(bool, dhcp);
        QFETCH(bool, linked);
        QFETCH(QJsonArray, dns);
        QFETCH(int, wifi);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QStringList, rows);
        Net()->SetWorkingMode(mode);
        Net()->SetHasAccessPoint(accessPoint);
        Net()->SetWiredLinked(linked);
        Net()->SetWired({{"UseDHCP", dhcp}, {"DHCPIp", Detail("192.168.1.57", dns)}, {"ManualIp", Detail("192.168.1.60", dns)},
                         {"EnthMacAddress", "02:00:5e:10:00:01"}});
        // Switched off before it gets the wanted state, so each case starts from Wi-Fi off. Value
        // 1 then also joins a network; value 2 stays on without one.
        Net()->SetWifiEnabled(false);
        Net()->SetWifiEnabled(wifi != 0);
        if (wifi == 1) Net()->SaveNetwork("Classroom", "classroom-key", true);
        Open();
        QCOMPARE(Page()->WorkingModeBlock()->TitleLabel()->text(), title);
        QCOMPARE(Page()->WorkingModeBlock()->DescriptionLabel()->text(), description);
        QVERIFY(Page()->WorkingModeBlock()->ManageButton()->isHidden());
        // The access-point block needs an access point and a mode other than terminal. "switch"
        // gives true && 1 != 2, so it shows; "terminal, connected" has an access point but gives
        // true && 2 != 2, so it does not.
        const bool block = accessPoint && mode != 2;
        // The rows show themselves once the event loop has laid them out.
        QTRY_COMPARE_WITH_TIMEOUT(Page()->AccessPointBlock()->isVisibleTo(Page()), block, kWait);
        // The block's text stands centred in it, level with its button.
        NetworkConfigWidget* modeBlock = Page()->WorkingModeBlock();
        // The middle between the title's top and the description's bottom is compared with the
        // button's centre. Text from 20 to 59 gives (20 + 59) / 2 = 39, the same as a button from
        // 26 to 53. One pixel is allowed because these are whole-number divisions.
        const int textTop = modeBlock->TitleLabel()->geometry().top();
        const int textBottom = modeBlock->DescriptionLabel()->geometry().bottom();
        const int buttonCentre = modeBlock->ConfigButton()->geometry().center().y();
        QVERIFY2(qAbs((textTop + textBottom) / 2 - buttonCentre) <= 1,
                 qPrintable(QStringLiteral("text %1..%2, button centre %3").arg(textTop).arg(textBottom).arg(buttonCentre)));
        if (block) {
            QCOMPARE(Page()->AccessPointBlock()->DescriptionLabel()->text(), Text(206) + " Room 101");
            QVERIFY(!Page()->AccessPointBlock()->ManageButton()->isHidden());
            // Only direct children of the holder count, so a line inside one of the blocks cannot
            // stand in for the one separator that belongs between them.
            QWidget* holder = Page()->AccessPointBlock()->parentWidget();
            QCOMPARE(holder->findChildren<QFrame*>("line-style2", Qt::FindDirectChildrenOnly).size(), 1);
        }
        const QStringList wired = Texts(Page()->WiredForm()->Items());
        // The Wi-Fi form exists in terminal mode only and is null otherwise. The rows of both
        // forms are joined, so an expected row may come from either.
        const QStringList shown = wired + (Page()->WifiInfoForm() ? Texts(Page()->WifiInfoForm()->Items()) : QStringList());
        for (const QString& row : rows) QVERIFY2(shown.contains(row), qPrintable(row + " in " + shown.join(" | ")));
        // The box's own address row belongs to route mode alone. The subset check above would not
        // notice an extra row in the other modes, nor its absence in the second case, which does
        // not list it; the count catches both.
        QCOMPARE(wired.filter(Text(226) + "=").size(), mode == 0 ? 1 : 0);
        QCOMPARE(Page()->WifiInfoForm() != nullptr, mode == 2);
        QCOMPARE(Page()->WifiBlock() != nullptr, mode == 2);
    }

    // Follows one page through the whole life of its dialogs. The order matters: the question is
    // asked while it is still pending, so the cancelled press has to come before the accepted one,
    // and the later steps rely on it having been answered.
    void confirmationAndPages() {
        Open();
        QSignalSpy logout(m_c.get(), &NetworkV7SettingsWidgetController::logout);
        Page()->WorkingModeBlock()->ConfigButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->ConfirmBox(), kWait);
        QCOMPARE(Page()->ConfirmBox()->title(), Text(1000));
        QCOMPARE(Page()->ConfirmBox()->message(), Text(230));
        Page()->ConfirmBox()->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Page()->ConfirmBox(), kWait);
        // Cancel answers nothing: the question stays pending, which is why the next press asks
        // again.
        QVERIFY(Page()->ConfirmPending());
        QVERIFY(!m_c->WorkingModePage());
        // Asked again; Ok opens the page.
        Page()->WorkingModeBlock()->ConfigButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->ConfirmBox(), kWait);
        Page()->ConfirmBox()->button(QMessageBox::Ok)->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_c->WorkingModePage() && m_c->WorkingModePage()->Dialog()->isVisible(), kWait);
        QVERIFY(!Page()->ConfirmPending());
        // The next block opens at once; a second press reopens the same dialog.
        Page()->AccessPointBlock()->ConfigButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_c->AccessPointPage(), kWait);
        // A QPointer turns null when its controller is destroyed. The checks below can therefore
        // tell "still the same object" from "gone" without touching a dead pointer.
        QPointer<RouterSettingsWidgetController> ap = m_c->AccessPointPage();
        Page()->AccessPointBlock()->ConfigButton()->click();
        // Gives a second dialog or a question time to turn up. Without it the two checks below
        // could pass simply because nothing had happened yet.
        QCoreApplication::processEvents();
        m_box.RoundTrip();
        QCOMPARE(m_c->AccessPointPage(), ap.data());
        QVERIFY(!Page()->ConfirmBox());
        // Closing the working-mode dialog loads the summary again; that new showing drops the
        // access-point page.
        m_box.box->ClearRequestLog();
        m_c->WorkingModePage()->Dialog()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!m_c->WorkingModePage(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(Loads(), 1, kWait);
        QVERIFY(!ap);
        // Only a log-out flag of 1 drops the working-mode and access-point pages, and logs out.
        Page()->AccessPointBlock()->ConfigButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_c->AccessPointPage(), kWait);
        ap = m_c->AccessPointPage();
        // A flag of 0 is an answer that changed nothing for the connection: the page stays and no
        // log-out is signalled. The flag of 1 further down is the counterpart.
        m_c->CheckNeedLogout(0);
        QVERIFY(ap);
        QCOMPARE(logout.count(), 0);
        Page()->WorkingModeBlock()->ConfigButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_c->WorkingModePage(), kWait);
        QPointer<WorkingModeWidgetController> wm = m_c->WorkingModePage();
        m_c->CheckNeedLogout(1);
        // Checked without waiting: both controllers must already be gone when CheckNeedLogout
        // returns.
        QVERIFY(!wm);
        QVERIFY(!ap);
        QCOMPARE(logout.count(), 1);
        QCOMPARE(logout.at(0).at(0).toBool(), true);  // as on stand-by: the lesson stays on the box
    }

    // The access-point dialog opened from the page, with its rows in.
    QPointer<R> OpenPageAccessPoint() {
        // A helper, although it stands among the private slots: Qt Test runs only slots without
        // arguments that return void. It works whether or not the page's question has been
        // answered before.
        Page()->AccessPointBlock()->ConfigButton()->click();
        // The first dialog of the page is asked for first.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(m_c->AccessPointPage() || Page()->ConfirmBox(), kWait); }();
        if (Page()->ConfirmBox()) Page()->ConfirmBox()->button(QMessageBox::Ok)->click();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(m_c->AccessPointPage(), kWait); }();
        QPointer<R> ap = m_c->AccessPointPage();
        // The null check keeps PageOf from being called on a missing controller after a timeout;
        // the wait below then fails in the ordinary way.
        RouterSettingsWidget* page = ap ? PageOf(ap.data()) : nullptr;
        [&] { QTRY_VERIFY_WITH_TIMEOUT(page && page->Form() && !HasHud(page), kWait); }();
        return ap;
    }

    void refusedChangeKeepsItsDialog() {
        Open();
        QPointer<R> ap = OpenPageAccessPoint();
        // The page's log-out and the dialog's flag are watched separately, since a refusal must
        // still send the flag on but must not lead to a log-out.
        QSignalSpy logout(m_c.get(), &NetworkV7SettingsWidgetController::logout);
        QSignalSpy flags(ap.data(), &R::logoutFlag);
        ap->ChangeData(R::kSsid, QString("Refused AP"));
        // Armed after the dialog has loaded, so that it meets the change request that Apply()
        // sends.
        m_box.box->RefuseRequest("SetNetwork", 3, "ap refused");
        m_box.box->ClearRequestLog();
        ap->Apply();
        // wait() needs the signal to arrive while it runs. That holds here because the box's
        // answer is delivered through the event loop, which does not run between Apply() and this
        // line.
        QVERIFY(flags.wait(kWait));
        // The flag reaches the page after the dialog has sent it. The round trip and the event
        // pass let the page act on it before the test checks that nothing was closed or loaded.
        m_box.RoundTrip();
        QCoreApplication::processEvents();
        QVERIFY(ap);
        QCOMPARE(m_c->AccessPointPage(), ap.data());
        QVERIFY(ap->Dialog()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(PageOf(ap.data())), QString("ap refused"), kWait);
        QCOMPARE(ap->Edited().GetAPSsid(), QString("Refused AP"));
        QCOMPARE(Loads(), 0);
        QCOMPARE(logout.count(), 0);
    }

    // The counterpart of the refusal: after an accepted change the dialog's controller is
    // destroyed, the summary is loaded again, and the page's own data carries the new name. The
    // answer's flag does not ask for a log-out.
    void appliedChangeReloadsTheSummary() {
        Open();
        QPointer<R> ap = OpenPageAccessPoint();
        QSignalSpy logout(m_c.get(), &NetworkV7SettingsWidgetController::logout);
        ap->ChangeData(R::kSsid, QString("Lab AP"));
        m_box.box->ClearRequestLog();
        ap->Apply();
        QTRY_VERIFY_WITH_TIMEOUT(!ap, kWait);
        QVERIFY(!m_c->AccessPointPage());
        QTRY_VERIFY_WITH_TIMEOUT(Loads() >= 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_c->GetData(kAPConfig).value<APConfig>().GetAPSsid(), QString("Lab AP"), kWait);
        QCOMPARE(logout.count(), 0);
        // Writes the usual configuration back to the shared box. init() does not do it, and later
        // tests expect "Room 101" and 80 MHz on channel 36.
        Net()->SetAPConfig({{"APBand", "5G"}, {"APBandWidth", 2}, {"APChannel", "36"}, {"APEncryptionMode", "psk2+ccmp"},
                            {"APPassword", "room-101-ap"}, {"APSsid", "Room 101"}, {"APWorkMode", "11AC"},
                            {"APNameMode", 1}, {"APBroadCastSsid", 1}});
    }

    // A change answer asks for a log-out, and the dialog is closed before that check runs: the page
    // goes once, the page logs out once, and the summary is asked for again.
    void dialogClosedBeforeTheLogoutCheck() {
        Open();
        QPointer<R> ap = OpenPageAccessPoint();
        QSignalSpy logout(m_c.get(), &NetworkV7SettingsWidgetController::logout);
        m_box.box->ClearRequestLog();
        // The signal is sent by hand in place of a box answer, and the close follows with no event
        // loop in between. Both ways of dropping the page are thus under way together, and each
        // must cope with the other.
        emit ap->logoutFlag(1);
        ap->Dialog()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!ap, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(logout.count(), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(Loads(), 1, kWait);
        QVERIFY(!m_c->AccessPointPage());
        // The other order: the close first, then the check.
        ap = OpenPageAccessPoint();
        ap->Dialog()->close();
        // The controller is used right after its dialog closed, so closing must not delete it on
        // the spot; the deletion comes later, which the wait below allows for.
        emit ap->logoutFlag(1);
        QTRY_VERIFY_WITH_TIMEOUT(!ap, kWait);
        // The spy counts over the whole test: one log-out from the first order and one from this
        // one. The round trip after it gives a late reopening time to show.
        QTRY_COMPARE_WITH_TIMEOUT(logout.count(), 2, kWait);
        m_box.RoundTrip();
        QVERIFY(!m_c->AccessPointPage());
    }

    void stationsOpenWithoutAsking() {
        Open();
        Page()->AccessPointBlock()->ManageButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_c->StationPage() && m_c->StationPage()->Dialog()->isVisible(), kWait);
        QVERIFY(!Page()->ConfirmBox());
        // The station list goes past the question without using it up, so a later press on a
        // configuration button would still ask.
        QVERIFY(Page()->ConfirmPending());
        // Closing it does not load the summary again.
        m_box.Settle();
        m_c->StationPage()->Dialog()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!m_c->StationPage(), kWait);
        m_box.RoundTrip();
        QCOMPARE(Loads(), 0);
    }

    // The ids are the working modes themselves: 0 route, 1 switch, 2 terminal. Without an access
    // point there is no button for 1, and the others keep their numbers instead of moving up.
    void workingModeButtons_data() {
        QTest::addColumn<bool>("accessPoint");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("with access point") << true << QList<int>{0, 1, 2};
        QTest::newRow("without access point") << false << QList<int>{0, 2};
    }
    void workingModeButtons() {
        QFETCH(bool, accessPoint);
        QFETCH(QList<int>, ids);
        WorkingModeWidgetController c(accessPoint, 0, nullptr);
        c.Open();
        auto* page = c.Dialog()->findChild<WorkingModeWidget*>();
        QTRY_VERIFY_WITH_TIMEOUT(page && !HasHud(page), kWait);
        QCOMPARE(page->size(), QSize(510, 585));
        QList<int> shown;
        // The ids are read in the group's own order and compared as a list, so the order of the
        // cards is checked along with which ones exist.
        for (QAbstractButton* b : page->Group()->buttons()) shown.append(page->Group()->id(b));
        QCOMPARE(shown, ids);
        // Only the route card carries the DHCP server button, since only in route mode does the
        // box hand out addresses on its own network.
        for (int id : ids) QCOMPARE(page->Button(id)->DHCPButton() != nullptr, id == 0);
        QCOMPARE(page->Button(0)->TitleLabel()->text(), Text(accessPoint ? 111 : 112));
        QCOMPARE(page->CheckedMode(), 0);
        // Each card is as tall as its parts: its description shows every line, with no blank under them.
        for (int id : ids) {
            QLabel* text = page->Button(id)->DescriptionLabel();
            // The height of wrapped text depends on the width the label is given. Equality with
            // heightForWidth rules out both a cut last line and spare room, and the wait covers
            // the layout passes until the width is final.
            QTRY_COMPARE_WITH_TIMEOUT(text->height(), text->heightForWidth(text->width()), kWait);
        }
        // The DHCP server's dialog.
        page->Button(0)->DHCPButton()->click();
        auto* dhcp = c.Dialog()->findChild<DHCPSetWidget*>();
        QVERIFY(dhcp);
        QCOMPARE(dhcp->title(), Text(222));
        QCOMPARE(dhcp->Input(DHCPSetWidget::TagIp)->text(), QString("192.168.10.1"));
        dhcp->button(QMessageBox::Cancel)->click();
    }

    // One dialog is taken through three applies: unchanged, with a new mode and port address, and
    // refused. The positions in the flags spy follow that order, so an apply put in between would
    // shift them.
    void applySendsEverything() {
        WorkingModeWidgetController c(true, 0, nullptr);
        QSignalSpy flags(&c, &WorkingModeWidgetController::logoutFlag);
        c.Open();
        auto* page = c.Dialog()->findChild<WorkingModeWidget*>();
        QTRY_VERIFY_WITH_TIMEOUT(page && !HasHud(page), kWait);
        m_box.box->ClearRequestLog();
        // Nothing changed: still all three port addresses and the DHCP server.
        QVERIFY(c.ApplyButton()->isEnabled());
        c.ApplyButton()->click();
        QVERIFY(flags.wait(kWait));
        // The same mode with the same addresses does not move the station to another network, so
        // the flag is 0.
        QCOMPARE(flags.at(0).at(0).toInt(), 0);
        const QJsonObject sent = m_box.Logged("SetNetwork").value(0);
        QCOMPARE(sent.value("SetEthFlag").toInt(), 1);
        QCOMPARE(sent.value("WorkMode").toInt(), 0);
        QCOMPARE(sent.value("WorkModeFlag").toInt(), 1);
        // Each part must be present and filled. An empty object would satisfy contains() alone,
        // which is why both are asked.
        for (const char* f : {"RouteConfig", "SwitchConfig", "TerminalConfig", "DHCPConfig"})
            QVERIFY2(sent.contains(QLatin1String(f)) && !sent.value(QLatin1String(f)).toObject().isEmpty(), f);
        QCOMPARE(sent.value("DHCPConfig").toObject().value("IpAddress").toString(), QString("192.168.10.1"));
        // Terminal mode: its port address entered with DHCP chosen is kept as entered, with DHCP on.
        page->OnEthernetSet(2);
        auto* port = c.Dialog()->findChild<IpAddressSetWidget*>();
        QVERIFY(port);
        QCOMPARE(port->title(), Text(191));
        QVERIFY(port->IsDHCPChosen());
        port->Input(IpAddressSetWidget::TagIp)->setText("10.9.8.7");
        port->button(QMessageBox::Ok)->click();
        // The manual address is kept beside the DHCP choice instead of replacing it; the next line
        // checks that DHCP stays on.
        QTRY_COMPARE_WITH_TIMEOUT(c.GetData(kTerminalConfig).value<IpConfig>().GetManualIp().GetIp(), QString("10.9.8.7"), kWait);
        QVERIFY(c.GetData(kTerminalConfig).value<IpConfig>().GetUseDHCP());
        page->Button(2)->click();
        c.ApplyButton()->click();
        QVERIFY(flags.wait(kWait));
        // The station's network changed with the mode.
        QCOMPARE(flags.at(1).at(0).toInt(), 1);
        QCOMPARE(Net()->WorkingMode(), 2);
        // Read from the box and not from the dialog, which shows that the address entered earlier
        // went out with this apply.
        QCOMPARE(Net()->PortConfig(2).value("ManualIp").toObject().value("Ip").toString(), QString("10.9.8.7"));
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(page), kWait);
        // Applied: the dialog closes.
        QTRY_VERIFY_WITH_TIMEOUT(!c.Dialog()->isVisible(), kWait);
        QCOMPARE(page->CheckedMode(), 2);
        QCOMPARE(c.GetData(kWorkingMode).toInt(), 2);
        // A refusal says why, keeps the dialog open and still passes the flag on.
        c.Open();
        QTRY_VERIFY_WITH_TIMEOUT(c.Dialog()->isVisible() && !HasHud(page), kWait);
        m_box.box->RefuseRequest("SetNetwork", 3, "mode refused");
        c.ApplyButton()->click();
        QVERIFY(flags.wait(kWait));
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(page), QString("mode refused"), kWait);
        QVERIFY(!HasHud(page));
        QVERIFY(c.Dialog()->isVisible());
    }

    void nothingCheckedKeepsApplyDisabled() {
        // A reported switch mode on a box without access point has no button.
        WorkingModeWidgetController c(false, 1, nullptr);
        c.Open();
        auto* page = c.Dialog()->findChild<WorkingModeWidget*>();
        QTRY_VERIFY_WITH_TIMEOUT(page && !HasHud(page), kWait);
        // -1 means that no card is checked. Apply then has no mode to send, so it stays disabled
        // until a card is chosen.
        QCOMPARE(page->CheckedMode(), -1);
        QVERIFY(!c.ApplyButton()->isEnabled());
        page->Button(2)->click();
        QVERIFY(c.ApplyButton()->isEnabled());
    }

    // Capability sets: the second band's bandwidths as its default channel and work mode allow.
    void bandwidths_data() {
        QTest::addColumn<QJsonArray>("supported");
        QTest::addColumn<QJsonArray>("modeFilter");
        QTest::addColumn<QString>("defaultHtmode");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("chosen");
        // The chosen column is a bandwidth number, 0 for 20 MHz, 1 for 40 MHz and 2 for 80 MHz,
        // with -1 for none. Here HT40 is the default and is offered, so 1 is chosen.
        QTest::newRow("HT20 HT40 VHT80") << QJsonArray{"HT20", "HT40", "VHT80"} << QJsonArray{} << "HT40"
                                        << QStringList{"20MHz", "40MHz", "80MHz"} << 1;
        // Two names for the same width make one entry. The chosen value is still 1 although the
        // list has a single entry, so the number is the width and not a position in the list.
        QTest::newRow("VHT40 and HT40 give one") << QJsonArray{"VHT40", "HT40"} << QJsonArray{} << "VHT40"
                                                << QStringList{"40MHz"} << 1;
        // The default VHT80 is removed by the work mode's filter, so the choice falls back to the
        // first width still offered, 20 MHz, which is 0.
        QTest::newRow("default filtered out") << QJsonArray{"HT20", "HT40", "VHT80"} << QJsonArray{"VHT80"} << "VHT80"
                                             << QStringList{"20MHz", "40MHz"} << 0;
        // With nothing left to offer there is no entry to fall back on, and the band's default is
        // kept: VHT80 gives 2. The next case has no default either and ends at -1.
        QTest::newRow("all filtered out") << QJsonArray{"HT20", "VHT80"} << QJsonArray{"HT20", "VHT80"} << "VHT80"
                                         << QStringList{} << 2;
        QTest::newRow("all filtered, no default") << QJsonArray{"HT20"} << QJsonArray{"HT20"} << ""
                                                 << QStringList{} << -1;
        // Names without a known width are dropped: HT10 and VHTx make no entry, while a bare "20"
        // counts as 20 MHz.
        QTest::newRow("odd names") << QJsonArray{"HT10", "VHTx", "20"} << QJsonArray{} << "20" << QStringList{"20MHz"} << 0;
    }
    void bandwidths() {
        QFETCH(QJsonArray, supported);
        QFETCH(QJsonArray, modeFilter);
        QFETCH(QString, defaultHtmode);
        QFETCH(QStringList, shown);
        QFETCH(int, chosen);
        QJsonObject support = BoxNetwork::DefaultAPSupport();
        // The first band matches the box's stored configuration, so the dialog opens on it and the
        // test has a real change to the second. The filter names 11AX only, which leaves the first
        // band's widths out of its reach.
        support.insert("BandSupportList",
                       QJsonArray{Band("5G", {"36"}, {"11AC"}, "36", "11AC", "VHT80"),
                                  Band("6G", {"auto", "5"}, {"11AX"}, "5", "11AX", defaultHtmode)});
        support.insert("SupportHtmode", supported);
        support.insert("WorkModeFilterList", QJsonArray{QJsonObject{{"WorkMode", "11AX"}, {"Filter", modeFilter}}});
        // Emptied so that the work-mode filter alone decides which widths remain.
        support.insert("ChannelFilterList", QJsonArray{});
        Net()->SetAPSupport(support);
        auto c = OpenAccessPoint();
        QCOMPARE(c->GetData(R::kBands).toStringList(), QStringList({"5GHz", "6GHz"}));
        QVERIFY(c->ChangeData(R::kBand, 1) == false);
        // No wait is needed: the controller's data follows the change at once, while the rows are
        // rebuilt later. The channel below is the band's default "5" and not "auto", the first of
        // its list.
        QCOMPARE(c->GetData(R::kBandwidths).toStringList(), shown);
        QCOMPARE(c->Edited().GetAPBandWidth(), chosen);
        QCOMPARE(c->Edited().GetAPChannel(), QString("5"));
        // The rows follow 100 ms later; the second band's work-mode row shows.
        RouterSettingsWidget* page = PageOf(c.get());
        QTRY_COMPARE_WITH_TIMEOUT(page->FindItem(R::kBand)->ItemData().text, QString("6GHz"), kWait);
        QVERIFY(!page->FindItem(R::kWorkMode)->ItemData().hidden);
    }

    // Every row of the box's access point shows in the dialog's fixed size, none behind a scroll.
    void everyRowWithoutScrolling() {
        auto c = OpenAccessPoint();
        RouterSettingsWidget* page = PageOf(c.get());
        QVERIFY(c->Dialog()->isVisible());
        QVERIFY(!page->FindItem(R::kPassword)->ItemData().hidden);
        QVERIFY(page->FindItem(R::kBroadcast));
        QScrollArea* area = page->ScrollArea();
        QTRY_VERIFY_WITH_TIMEOUT(page->FindItem(R::kBroadcast)->isVisible(), kWait);
        // A maximum of 0 means that the content is no taller than the view, so there is nothing to
        // scroll.
        QTRY_COMPARE_WITH_TIMEOUT(area->verticalScrollBar()->maximum(), 0, kWait);
        for (KRFormItem* row : page->Form()->Items()) {
            // Rows hidden by the current choices take no room and would have no meaningful place
            // in the view.
            if (!row->isVisible()) continue;
            const QRect shown(row->mapTo(area->viewport(), QPoint(0, 0)), row->size());
            QVERIFY2(area->viewport()->rect().contains(shown), qPrintable(row->ItemData().title));
        }
    }

    // The form stands inset in the page; the dialog's buttons end on the form's right edge.
    void buttonsEndWithTheForm() {
        auto c = OpenAccessPoint();
        KRForm* form = PageOf(c.get())->Form();
        QTRY_VERIFY_WITH_TIMEOUT(form->isVisible(), kWait);
        // Maps the point just past the widget's last column into the dialog. Form and buttons have
        // different parents, so their own x values could not be compared.
        const auto right = [&](QWidget* w) { return w->mapTo(c->Dialog(), QPoint(w->width(), 0)).x(); };
        const auto buttonsRight = [&] {
            int edge = 0;
            for (QAbstractButton* b : c->Dialog()->buttons()) edge = qMax(edge, right(b));
            return edge;
        };
        // The lambda is evaluated again at every try, so the comparison follows the layout until
        // it has settled.
        QTRY_COMPARE(buttonsRight(), right(form));
    }

    // The password row's chevron, as drawn, ends where the combo boxes of the other rows end.
    void passwordChevronEndsWithTheCombos() {
        auto c = OpenAccessPoint();
        RouterSettingsWidget* page = PageOf(c.get());
        KRFormItem* password = page->FindItem(R::kPassword);
        KRFormItem* band = page->FindItem(R::kBand);
        // Both controls must be visible before anything is measured, since places taken before the
        // layout has run say nothing.
        QTRY_VERIFY_WITH_TIMEOUT(password->isVisible() && password->TriggerButton() && band->ComboButton() &&
                                     band->ComboButton()->isVisible(),
                                 kWait);
        QPushButton* chevron = password->TriggerButton();
        PushComboBox* combo = band->ComboButton();
        // The rightmost dark column of the drawn chevron, in the dialog's coordinates.
        const auto chevronRight = [&] {
            // The picture is in device pixels, the dialog's coordinates are not. At a ratio of 2 a
            // last dark column of 39 gives (39 + 1) / 2 = 20, the edge just right of the drawing.
            const QImage drawn = chevron->grab().toImage();
            int last = -1;
            // Opacity is asked for separately because QColor made from a pixel value ignores its
            // alpha: a fully transparent pixel would otherwise count as black. The outer loop runs
            // left to right, so the last hit is the rightmost column.
            for (int x = 0; x < drawn.width(); ++x)
                for (int y = 0; y < drawn.height(); ++y)
                    if (qAlpha(drawn.pixel(x, y)) > 128 && QColor(drawn.pixel(x, y)).lightness() < 128) last = x;
            return chevron->mapTo(c->Dialog(), QPoint(int((last + 1) / drawn.devicePixelRatio()), 0)).x();
        };
        const auto comboRight = [&] { return combo->mapTo(c->Dialog(), QPoint(combo->width(), 0)).x(); };
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(chevronRight() - comboRight()) <= 1,
                                  qPrintable(QStringLiteral("%1 %2").arg(chevronRight()).arg(comboRight())), kWait);
    }

    // A row's title and the value in its drop-down stand on one baseline (rows whose words have no
    // descenders, so that the lowest ink of each text is its baseline).
    void titleAndValueOnOneBaseline_data() {
        // FindItem takes the row's key as a number, so the keys are stored as int and the rows are
        // looked up after the dialog has opened.
        QTest::addColumn<int>("key");
        QTest::newRow("band") << int(R::kBand);
        QTest::newRow("channel") << int(R::kChannel);
        QTest::newRow("bandwidth") << int(R::kBandwidth);
    }
    void titleAndValueOnOneBaseline() {
        QFETCH(int, key);
        auto c = OpenAccessPoint();
        KRFormItem* row = PageOf(c.get())->FindItem(key);
        QTRY_VERIFY_WITH_TIMEOUT(row && row->isVisible() && row->ComboButton() && row->TitleLabel(), kWait);
        // The lowest row of dark pixels inside rect of w, in the row's coordinates.
        const auto inkBottom = [&](QWidget* w, const QRect& rect) {
            // rect is given in the widget's own units and scaled to the picture's. For rows 0 to
            // 19 at a ratio of 2 the loop covers y from 0 to 39; the + 1 takes in the whole last
            // row, and the picture's size bounds it.
            const QImage drawn = w->grab().toImage();
            const qreal ratio = drawn.devicePixelRatio();
            int last = -1;
            for (int y = int(rect.top() * ratio); y < int((rect.bottom() + 1) * ratio) && y < drawn.height(); ++y)
                for (int x = int(rect.left() * ratio); x < int((rect.right() + 1) * ratio) && x < drawn.width(); ++x)
                    if (QColor(drawn.pixel(x, y)).lightness() < 128) last = y;
            // -1000 stands for "nothing dark found", far from any place a drawn text can have.
            return last < 0 ? -1000 : w->mapTo(row, QPoint(0, int((last + 1) / ratio))).y();
        };
        QLabel* title = row->TitleLabel();
        PushComboBox* combo = row->ComboButton();
        // Inside the combo's frame and left of its chevron: only the value's text.
        const QRect value = combo->rect().adjusted(4, 4, -28, -4);
        QTRY_VERIFY2_WITH_TIMEOUT(inkBottom(title, title->rect()) == inkBottom(combo, value),
                                  qPrintable(QStringLiteral("%1 %2").arg(inkBottom(title, title->rect()))
                                                 .arg(inkBottom(combo, value))), kWait);
    }

    // Checks the rows against the box's stored configuration and default capabilities, then uses
    // the life of the form object to tell whether a choice caused a rebuild.
    void rowsOfTheBox() {
        auto c = OpenAccessPoint();
        RouterSettingsWidget* page = PageOf(c.get());
        QCOMPARE(page->size(), QSize(450, 355));
        QCOMPARE(c->Dialog()->title(), Text(111));
        QCOMPARE(page->FindItem(R::kBand)->ItemData().text, QString("5GHz"));
        QCOMPARE(page->FindItem(R::kBandwidth)->ItemData().text, QString("80MHz"));
        QCOMPARE(page->FindItem(R::kWorkMode)->ItemData().options, QStringList({Text(237), Text(238)}));
        QCOMPARE(page->FindItem(R::kChannel)->ItemData().options.first(), Text(240));
        QCOMPARE(page->FindItem(R::kEncryption)->ItemData().options, QStringList({Text(246), Text(247), Text(248)}));
        QVERIFY(page->FindItem(R::kBroadcast));
        QCOMPARE(page->FindItem(R::kBroadcast)->ItemData().options, QStringList({Text(251), Text(252)}));
        // The broadcast values say what the name does; neither repeats the row's title.
        for (const QString& option : page->FindItem(R::kBroadcast)->ItemData().options)
            QVERIFY2(!page->FindItem(R::kBroadcast)->ItemData().title.contains(option, Qt::CaseInsensitive),
                     qPrintable(option));
        // Choosing the band and channel already set changes nothing.
        QPointer<KRForm> form = page->Form();
        c->ChangeData(R::kBand, 1);
        c->ChangeData(R::kChannel, c->GetData(R::kChannels).toStringList().indexOf("36"));
        QCOMPARE(c->Edited(), c->Confirmed());
        // Nothing is expected to happen, so there is no condition to wait for. Three refresh
        // delays leave time for a rebuild that was wrongly started.
        QTest::qWait(R::kRefreshDelayMs * 3);
        QVERIFY(form);
        // The first band of the list hides the work-mode row.
        c->ChangeData(R::kBand, 0);
        // Once the old form is gone, the lookups below find the rows of the new one.
        QTRY_VERIFY_WITH_TIMEOUT(!form, kWait);
        QVERIFY(page->FindItem(R::kWorkMode)->ItemData().hidden);
        QCOMPARE(page->FindItem(R::kChannel)->ItemData().text, Text(240));
    }

    // The box offers 2.4 GHz only, while the stored configuration says 5 GHz. The band row shows
    // what is offered, and the rows that depend on the band have nothing to choose from.
    void bandWithoutSupportAndNoBroadcast() {
        QJsonObject support = BoxNetwork::DefaultAPSupport();
        QJsonObject base = support.value("BaseConfig").toObject();
        base.insert("HideSsid", false);
        // toObject() gave a copy, so the changed part has to be put back into the capabilities to
        // take effect.
        support.insert("BaseConfig", base);
        support.insert("BandSupportList", QJsonArray{Band("2.4G", {"1"}, {"11BGN"}, "1", "11BGN", "HT20")});
        Net()->SetAPSupport(support);
        auto c = OpenAccessPoint();
        RouterSettingsWidget* page = PageOf(c.get());
        QCOMPARE(page->FindItem(R::kBand)->ItemData().options, QStringList({"2.4GHz"}));
        QVERIFY(page->FindItem(R::kChannel)->ItemData().options.isEmpty());
        QVERIFY(page->FindItem(R::kWorkMode)->ItemData().options.isEmpty());
        QVERIFY(page->FindItem(R::kBandwidth)->ItemData().options.isEmpty());
        QVERIFY(!page->FindItem(R::kBroadcast));
    }

    void nameDialog_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void nameDialog() {
        QFETCH(bool, accept);
        const QJsonObject stored = Net()->APConfig();
        QJsonObject named = stored;
        // Starts from name mode 0, so that accepting the dialog visibly moves it to 1 and
        // cancelling has a state to stay in.
        named.insert("APNameMode", 0);
        Net()->SetAPConfig(named);
        auto c = OpenAccessPoint();
        // The dialog already holds its configuration, so the box gets its stored one back here,
        // early enough that a later failing check cannot leave the change behind.
        Net()->SetAPConfig(stored);
        RouterSettingsWidget* page = PageOf(c.get());
        // Choosing the second entry does not set a name by itself; it opens the input dialog, and
        // only Ok there completes the choice.
        page->FindItem(R::kName)->ComboButton()->choose(1);
        QTRY_VERIFY_WITH_TIMEOUT(page->InputDialog() && page->InputDialog()->isVisible(), kWait);
        KRMessageBox* box = page->InputDialog();
        QCOMPARE(box->title(), Text(244));
        QCOMPARE(box->text(), QString("Room 101"));
        QLineEdit* edit = box->textInput()->lineEdit();
        edit->clear();
        // 42 characters are typed and 32 are kept.
        QTest::keyClicks(edit, "  " + QString(40, QLatin1Char('n')));
        QCOMPARE(edit->text().size(), 32);
        // The surrounding spaces must be gone from the accepted name, which is "Lab AP".
        edit->setText("  Lab AP  ");
        if (accept) box->button(QMessageBox::Ok)->click();
        else box->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page->InputDialog(), kWait);
        // Cancel must undo all three sides: the edited name stays "Room 101", the combo box goes
        // back to the entry it showed before, and the name mode stays 0.
        QCOMPARE(c->Edited().GetAPSsid(), accept ? QString("Lab AP") : QString("Room 101"));
        QCOMPARE(page->FindItem(R::kName)->ComboButton()->text(), accept ? QString("Lab AP") : Text(243));
        QCOMPARE(c->Edited().GetAPNameMode(), accept ? 1 : 0);
    }

    void passwordDialog() {
        auto c = OpenAccessPoint();
        RouterSettingsWidget* page = PageOf(c.get());
        page->FindItem(R::kPassword)->TriggerButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(page->InputDialog() && page->InputDialog()->isVisible(), kWait);
        KRMessageBox* box = page->InputDialog();
        QCOMPARE(box->title(), Text(249));
        QCOMPARE(box->text(), QString("room-101-ap"));
        QLineEdit* edit = box->textInput()->lineEdit();
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // A character beyond 7 bits cannot be typed.
        QString eight = QString::fromUtf8("caf\xc3\xa9");
        // validate() takes its arguments by reference, so both need to be variables. Invalid, as
        // opposed to Intermediate, is what makes a line edit refuse the key press.
        int at = eight.size();
        QCOMPARE(edit->validator()->validate(eight, at), QValidator::Invalid);
        edit->clear();
        QTest::keyClicks(edit, "caf");
        // Three characters are too short and Ok is disabled. "e-bar" brings the text to "cafe-bar"
        // with 8, and Ok is enabled.
        QVERIFY(!box->button(QMessageBox::Ok)->isEnabled());
        QTest::keyClicks(edit, "e-bar");
        QCOMPARE(edit->text().size(), 8);
        QVERIFY(box->button(QMessageBox::Ok)->isEnabled());
        box->button(QMessageBox::Ok)->click();
        QTRY_COMPARE_WITH_TIMEOUT(c->Edited().GetAPPassword(), QString("cafe-bar"), kWait);
    }

    // The four cases cover the ways Apply can end: nothing to send, stopped by the dialog's own
    // password check, or sent. An empty toast column means that no message is expected.
    void apply_data() {
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<QString>("edit");  // what changes before Apply
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no change") << "room-101-ap" << "" << false << QString();
        // "short" has 5 characters, below the 8 that a password needs, so the name change is held
        // back with a message and no request leaves.
        QTest::newRow("short stored password") << "short" << "name" << false << Text(255);
        // The same stored password no longer matters once encryption is off, because its row is
        // hidden and the check is skipped.
        QTest::newRow("no encryption skips the password") << "short" << "none" << true << QString();
        QTest::newRow("name change") << "room-101-ap" << "name" << true << QString();
    }
    void apply() {
        QFETCH(QString, storedPassword);
        QFETCH(QString, edit);
        QFETCH(bool, sent);
        QFETCH(QString, toast);
        QJsonObject ap = Net()->APConfig();
        // Kept so that both ways out of the test can put the shared box's configuration back.
        const QJsonObject before = ap;
        ap.insert("APPassword", storedPassword);
        Net()->SetAPConfig(ap);
        auto c = OpenAccessPoint();
        QSignalSpy flags(c.get(), &R::logoutFlag);
        RouterSettingsWidget* page = PageOf(c.get());
        // A stored password below 8 characters reads as empty in the dialog: "short" gives an
        // empty text, "room-101-ap" with 11 characters is passed through.
        QCOMPARE(c->GetData(R::kPassword).toString(), storedPassword.size() >= 8 ? storedPassword : QString());
        if (edit == "name") c->ChangeData(R::kSsid, QString("Lab AP"));
        if (edit == "none") {
            page->FindItem(R::kEncryption)->ComboButton()->choose(0);
            QTRY_VERIFY_WITH_TIMEOUT(page->FindItem(R::kPassword)->ItemData().hidden, kWait);
        }
        m_box.box->ClearRequestLog();
        c->Apply();
        if (!sent) {
            QVERIFY(!HasHud(page));
            if (!toast.isEmpty()) QCOMPARE(ToastText(c->Dialog()), toast);
            // A request sent by mistake would have reached the log by the end of the round trip,
            // so the count of 0 below means that none was sent.
            m_box.RoundTrip();
            QCOMPARE(m_box.Logged("SetNetwork").size(), 0);
            Net()->SetAPConfig(before);
            return;
        }
        QVERIFY(flags.wait(kWait));
        const QJsonObject request = m_box.Logged("SetNetwork").value(0);
        QCOMPARE(request.value("APConfigFlag").toInt(), 1);
        const QJsonObject config = request.value("APConfig").toObject();
        // The log masks the password, so this shows that the field was sent but not its value.
        QCOMPARE(config.value("APPassword").toString(), QString("***"));
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(page), kWait);
        // After an accepted change the edits become the confirmed state, against which the next
        // Apply would compare.
        QCOMPARE(c->Confirmed(), c->Edited());
        QCOMPARE(Net()->APConfig().value("APSsid").toString(), c->Edited().GetAPSsid());
        Net()->SetAPConfig(before);
    }

    // A work mode that forbids 80 MHz takes it out of the choices, and the box accepts what is sent.
    void workModeFiltersTheBandwidths() {
        auto c = OpenAccessPoint();
        RouterSettingsWidget* page = PageOf(c.get());
        QCOMPARE(c->GetData(R::kBandwidths).toStringList(), QStringList({"20MHz", "40MHz", "80MHz"}));
        QCOMPARE(c->Edited().GetAPBandWidth(), 2);
        page->FindItem(R::kWorkMode)->ComboButton()->choose(0);  // 11N
        QTRY_VERIFY_WITH_TIMEOUT(!page->FindItem(R::kBandwidth)->ItemData().options.contains("80MHz"), kWait);
        QCOMPARE(c->GetData(R::kBandwidths).toStringList(), QStringList({"20MHz", "40MHz"}));
        // Checks only that 80 MHz, number 2, has been given up, without fixing which of the
        // remaining widths takes its place.
        QVERIFY(c->Edited().GetAPBandWidth() != 2);
        QSignalSpy flags(c.get(), &R::logoutFlag);
        m_box.box->ClearRequestLog();
        c->Apply();
        QVERIFY(flags.wait(kWait));
        QVERIFY(m_box.Logged("SetNetwork").value(0).value("APConfig").toObject().value("APBandWidth").toInt() != 2);
        QCOMPARE(Net()->APConfig().value("APWorkMode").toString(), QString("11N"));
        QCOMPARE(c->Confirmed(), c->Edited());
        // Back to 11AC: 80 MHz is offered again, the chosen 40 MHz stays.
        c->ChangeData(R::kBandwidth, 1);
        page->FindItem(R::kWorkMode)->ComboButton()->choose(1);
        QTRY_VERIFY_WITH_TIMEOUT(page->FindItem(R::kBandwidth)->ItemData().options.contains("80MHz"), kWait);
        QCOMPARE(c->Edited().GetAPBandWidth(), 1);
        Net()->SetAPConfig({{"APBand", "5G"}, {"APBandWidth", 2}, {"APChannel", "36"}, {"APEncryptionMode", "psk2+ccmp"},
                            {"APPassword", "room-101-ap"}, {"APSsid", "Room 101"}, {"APWorkMode", "11AC"},
                            {"APNameMode", 1}, {"APBroadCastSsid", 1}});
    }

    void refusals() {
        // A refused change keeps the edits, says why and still passes the flag on.
        auto c = OpenAccessPoint();
        RouterSettingsWidget* page = PageOf(c.get());
        QSignalSpy flags(c.get(), &R::logoutFlag);
        c->ChangeData(R::kSsid, QString("Refused AP"));
        m_box.box->RefuseRequest("SetNetwork", 3, "ap refused");
        c->Apply();
        QVERIFY(flags.wait(kWait));
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(page), QString("ap refused"), kWait);
        QVERIFY(!HasHud(page));
        QCOMPARE(c->Edited().GetAPSsid(), QString("Refused AP"));
        QVERIFY(c->Confirmed() != c->Edited());
        // A refused capability request leaves the dialog usable with the box's word.
        m_box.box->RefuseRequest("GetNetworkAPSupportConfig", 5, "no capabilities");
        // Built from the confirmed configuration, which the refused edit above did not touch, so
        // it starts from the box's values and not from "Refused AP".
        auto second = std::make_unique<R>(c->Confirmed(), nullptr);
        second->Open();
        RouterSettingsWidget* secondPage = PageOf(second.get());
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(secondPage), QString("no capabilities"), kWait);
        QVERIFY(!HasHud(secondPage));
        QVERIFY(secondPage->Form());
        // The band still shows although no capabilities came: its text is taken from the
        // configuration itself.
        QCOMPARE(secondPage->FindItem(R::kBand)->ComboButton()->text(), QString("5GHz"));
        QVERIFY(ButtonText(second->Dialog(), Text(3))->isEnabled());
    }

    // A long station name is elided with its whole name in the tool tip; the addresses keep their room.
    void longStationName() {
        const QString name = QStringLiteral("Tablet of Ann & Bob in the far corner of the science laboratory");
        Net()->SetStationGroups(QJsonArray{QJsonObject{{"StaList", QJsonArray{QJsonObject{
            {"Name", name}, {"IP", "192.168.110.254"}, {"Mac", "aa:bb:cc:dd:ee:ff"}}}}}});
        StaListWidgetController c(nullptr);
        c.Open();
        auto* page = c.Dialog()->findChild<StaListSettingWidget*>();
        QTRY_VERIFY_WITH_TIMEOUT(page && page->List() && page->List()->Rows().size() == 1, kWait);
        StaListItem* row = page->List()->Rows().first();
        // 0x2026 is the single ellipsis character; three typed dots would not match.
        QVERIFY(row->NameLabel()->text().endsWith(QChar(0x2026)));
        QCOMPARE(row->NameLabel()->toolTip(), name);
        QTRY_VERIFY(row->isVisible());
        for (QLabel* label : {row->IpLabel(), row->MacLabel()}) {
            const QRect shown(label->mapTo(page, QPoint(0, 0)), label->size());
            QVERIFY2(page->rect().contains(shown), qPrintable(label->text()));
            // At least as wide as its own hint means that the address is not cut. The long name
            // has to give up the room, not the addresses.
            QVERIFY(label->width() >= label->sizeHint().width());
        }
    }

    // However long the names and addresses, the list fits the dialog's width: no sideways scrolling,
    // every column inside the view, each name whole or elided to the room its row leaves.
    void stationsFitTheDialog_data() {
        QTest::addColumn<QJsonArray>("stations");
        QTest::newRow("short names") << QJsonArray{
            QJsonObject{{"Name", "Teacher laptop"}, {"IP", "192.168.10.101"}, {"Mac", "a4:83:e7:2c:19:5b"}},
            QJsonObject{{"Name", "Library tablet"}, {"IP", "192.168.10.102"}, {"Mac", "f0:18:98:6d:c2:0e"}},
            QJsonObject{{"Name", "Document camera"}, {"IP", "192.168.10.131"}, {"Mac", "5c:e9:1e:47:a3:d2"}}};
        // The W's make the widest name and address for their number of characters in a
        // proportional font, a harder case than any real value.
        QTest::newRow("long names, widest addresses") << QJsonArray{
            QJsonObject{{"Name", "Document camera of the science laboratory"}, {"IP", "192.168.110.254"},
                        {"Mac", "AA:BB:CC:DD:EE:FF"}},
            QJsonObject{{"Name", "WWWWWWWWWWWWWWWWWWWWWWWW"}, {"IP", "255.255.255.255"}, {"Mac", "WW:WW:WW:WW:WW:WW"}}};
    }
    void stationsFitTheDialog() {
        QFETCH(QJsonArray, stations);
        Net()->SetStationGroups(QJsonArray{QJsonObject{{"StaList", stations}}});
        StaListWidgetController c(nullptr);
        c.Open();
        auto* page = c.Dialog()->findChild<StaListSettingWidget*>();
        QTRY_VERIFY_WITH_TIMEOUT(page && page->List() && page->List()->Rows().size() == stations.size(), kWait);
        QTRY_VERIFY(page->List()->Rows().first()->isVisible());
        QScrollArea* area = page->ScrollArea();
        QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
        // A hidden bar alone could also come from a setting that never shows one; a maximum of 0
        // shows that the content really fits.
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QList<StaListItem*> rows = page->List()->Rows();
        // The header goes through the same checks as the rows. The list is a local copy, so the
        // page's own rows are unchanged.
        rows.prepend(page->List()->Header());
        for (StaListItem* row : rows) {
            for (QLabel* label : {row->NameLabel(), row->IpLabel(), row->MacLabel()}) {
                const QRect shown(label->mapTo(area->viewport(), QPoint(0, 0)), label->size());
                QVERIFY2(area->viewport()->rect().contains(shown), qPrintable(label->text()));
                // The text's width against the label's inner width: a label can lie wholly inside
                // the view and still cut its own text.
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                         qPrintable(label->text()));
            }
        }
        for (int i = 0; i < stations.size(); ++i) {
            QLabel* name = page->List()->Rows().at(i)->NameLabel();
            const QString whole = stations.at(i).toObject().value("Name").toString();
            // Two outcomes are accepted, since the room depends on the font: the whole name, or a
            // shortened one whose tool tip holds it in full.
            QVERIFY(name->text() == whole || (name->text().endsWith(QChar(0x2026)) && name->toolTip() == whole));
        }
    }

    void stations_data() {
        QTest::addColumn<QJsonArray>("groups");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("hasAp");
        QTest::addColumn<QStringList>("names");
        const QJsonArray one{QJsonObject{{"StaList", QJsonArray{QJsonObject{{"Name", "A"}, {"IP", "10.0.0.2"}, {"Mac", "m1"}}}}}};
        // The groups are flattened in order into one list. The empty name shows as "--"; the empty
        // IP of the second station and the empty Mac of the fourth are checked by position in
        // stations().
        QTest::newRow("two groups") << QJsonArray{QJsonObject{{"StaList", QJsonArray{QJsonObject{{"Name", "A"}, {"IP", "10.0.0.2"}, {"Mac", "m1"}},
                                                                                     QJsonObject{{"Name", "B"}, {"IP", ""}, {"Mac", "m2"}}}}},
                                                 QJsonObject{{"StaList", QJsonArray{QJsonObject{{"Name", ""}, {"IP", "10.0.0.4"}, {"Mac", "m3"}},
                                                                                     QJsonObject{{"Name", "D"}, {"IP", "10.0.0.5"}, {"Mac", ""}}}}}}
                                    << 0 << true << QStringList{"A", "B", "--", "D"};
        QTest::newRow("none") << QJsonArray{} << 0 << true << QStringList{};
        // The box's access point is off in terminal mode and absent without one: nobody is joined.
        QTest::newRow("terminal mode") << one << 2 << true << QStringList{};
        QTest::newRow("no access point") << one << 0 << false << QStringList{};
    }
    void stations() {
        QFETCH(QJsonArray, groups);
        QFETCH(int, mode);
        QFETCH(bool, hasAp);
        QFETCH(QStringList, names);
        Net()->SetStationGroups(groups);
        Net()->SetWorkingMode(mode);
        Net()->SetHasAccessPoint(hasAp);
        StaListWidgetController c(nullptr);
        c.Open();
        QCOMPARE(c.Dialog()->title(), Text(1672));
        auto* page = c.Dialog()->findChild<StaListSettingWidget*>();
        QTRY_VERIFY_WITH_TIMEOUT(page && page->List() && !HasHud(page), kWait);
        QCOMPARE(page->size(), QSize(510, 570));
        QVERIFY(page->FindItem(StaListSettingWidget::kStationsKey));
        const QList<StaListItem*> rows = page->List()->Rows();
        QCOMPARE(rows.size(), names.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i)->NameLabel()->text(), names.at(i));
            // The property marks every second row, starting with the second: index 0 is false, 1
            // is true, 2 is false.
            QCOMPARE(rows.at(i)->property("interval").toBool(), i % 2 == 1);
        }
        // These positions belong to "two groups", the one case with rows. A further case with
        // stations would need at least four of them, with the same fields left empty.
        if (!rows.isEmpty()) {
            QCOMPARE(rows.at(1)->IpLabel()->text(), QString("--"));
            QCOMPARE(rows.at(3)->MacLabel()->text(), QString("--"));
        }
        // The columns have heads above the rows and line up under them, whatever their values.
        StaListItem* header = page->List()->Header();
        QVERIFY(header);
        QCOMPARE(header->isVisibleTo(page), !rows.isEmpty());
        QCOMPARE(header->IpLabel()->text(), Text(225));
        QCOMPARE(header->MacLabel()->text(), Text(214));
        for (StaListItem* row : rows) {
            // Waits on the first column until the layout has run; the two columns after it are
            // then in place as well.
            QTRY_COMPARE(row->IpLabel()->x(), header->IpLabel()->x());
            QCOMPARE(row->MacLabel()->x(), header->MacLabel()->x());
            QCOMPARE(row->NameLabel()->x(), header->NameLabel()->x());
        }
        // Asked again at every interval; a new showing asks at once without a second timer.
        QTRY_VERIFY_WITH_TIMEOUT(m_box.Logged("GetAssociateList").size() >= 3, kWait);
        QTimer* timer = c.Timer();
        m_box.Settle();
        // Called by hand to act as a second showing. The same timer pointer and a single QTimer
        // child show that the running timer is used again, so the polls do not double.
        c.OnPageShown();
        QCOMPARE(c.Timer(), timer);
        QCOMPARE(c.findChildren<QTimer*>().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_box.Logged("GetAssociateList").size() >= 1, kWait);
    }
};

// Supplies main() with an application object and runs the private slots. The include after it
// brings in the generated meta-object code, which a Q_OBJECT class defined in a source file needs
// there, after the class.
QTEST_MAIN(TestNetworkV7)
#include "tst_network_v7.moc"
