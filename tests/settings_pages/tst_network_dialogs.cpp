// The address dialogs, the Wi-Fi list and the add-Wi-Fi dialog on their own, and the address
// checks behind them.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include "AddWifiWidget.h"
#include "DHCPSetWidget.h"
#include "IpAddressDetailWidget.h"
#include "IpAddressSetWidget.h"
#include "KRForm.h"
#include "KRFormItem.h"
#include "KRInput.h"
#include "KRIpCalculator.h"
#include "KRLocalization.h"
#include "TestNet.h"
#include "WifiListItem.h"
#include "WifiListWidget.h"

namespace {
// The expected string for a message id: 192 becomes "#192". Tests compare shown texts through it,
// so they check which message is chosen and not its wording.
QString Text(int id) { return QStringLiteral("#%1").arg(id); }

// The DNS list goes in as given, with any number of entries. Rows use this to pass none, one, two
// or three servers.
IpAddressDetail Detail(const QString& ip, const QString& mask, const QString& gateway, const QStringList& dns) {
    IpAddressDetail d;
    d.SetIp(ip);
    d.SetSubNetmask(mask);
    d.SetGateway(gateway);
    d.SetDNSServers(dns);
    return d;
}

// The manual and the leased address sets are stored side by side, and the flag tells which one
// applies. Leaving out the third argument gives an empty leased set.
IpConfig Config(bool dhcp, const IpAddressDetail& manual, const IpAddressDetail& leased = IpAddressDetail()) {
    IpConfig c;
    c.SetUseDHCP(dhcp);
    c.SetManualIp(manual);
    c.SetDHCPIp(leased);
    return c;
}

// Status, security and level are three plain ints in a row, so the compiler won't notice a swap.
// The order is status, security, signal level.
Wifi MakeWifi(const QString& ssid, int status, int security, int level, const IpConfig& config = IpConfig()) {
    Wifi w;
    w.SetSSID(ssid);
    w.SetStatus(status);
    w.SetSecurity(security);
    w.SetSignalLevel(level);
    w.SetIpConfig(config);
    return w;
}

QPushButton* OkButton(KRMessageBox* box) { return box->button(QMessageBox::Ok); }

// Types into the line edit as the user does and lets the queued accept rule run.
void Type(QLineEdit* edit, const QString& text) {
    // Select and Backspace empty the field even when the new text is empty, because keyClicks then
    // sends no key at all. Real key events also pass the field's input filter one character at a
    // time, which a pasted-in value would not show.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QCoreApplication::processEvents();
}
}  // namespace

class TestNetworkDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Set before any widget exists, so that every dialog and label is laid out in the same
        // font. The gap and width checks further down measure pixels.
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        // Every text comparison rests on the string table answering "#id". If this fails, Qt Test
        // skips the remaining test functions instead of reporting a mismatch in each.
        QCOMPARE(KRLocalization::ShareInstance()->krString(192), Text(192));
    }

    // A set of five fields: what the calculator finds, whether the manual-address dialog takes it
    // and what it says under which field.
    void addressSets_data() {
        // A result of 0 means the set is accepted. faultTag then is -1, which equals no field's
        // tag, so every field is expected to be without an error and faultText is not used. The
        // tag numbers are literals and must stay in step with the dialog's Tag constants.
        QTest::addColumn<QStringList>("fields");  // address, mask, gateway, dns, spare dns
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("faultTag");
        QTest::addColumn<int>("faultText");
        QTest::newRow("complete") << QStringList{"192.168.1.128", "255.255.255.0", "192.168.1.1", "8.8.8.8", ""} << 0 << -1 << 0;
        QTest::newRow("network address") << QStringList{"192.168.1.0", "255.255.255.0", "192.168.1.1", "8.8.8.8", ""} << 4 << 1 << 91113;
        QTest::newRow("broadcast address") << QStringList{"192.168.1.255", "255.255.255.0", "192.168.1.1", "8.8.8.8", ""} << 5 << 1 << 91114;
        QTest::newRow("mask with a hole") << QStringList{"10.1.2.3", "255.0.255.0", "10.1.2.1", "8.8.8.8", ""} << 3 << 2 << 91112;
        // The mask leaves 192.168.1 for the address and 192.168.2 for the gateway, so the two are
        // in different subnets.
        QTest::newRow("gateway outside") << QStringList{"192.168.1.128", "255.255.255.0", "192.168.2.1", "8.8.8.8", ""} << 7 << 3 << 91115;
        QTest::newRow("letters in the address") << QStringList{"192.168.1.x", "255.255.255.0", "192.168.1.1", "8.8.8.8", ""} << 1 << 1 << 91111;
        QTest::newRow("letters in the dns") << QStringList{"192.168.1.128", "255.255.255.0", "192.168.1.1", "dns.example", ""} << 8 << 4 << 91118;
        // This row and the next share result 2, yet the error belongs under a different field. The
        // result code alone therefore doesn't tell which field is at fault.
        QTest::newRow("no dns") << QStringList{"192.168.1.128", "255.255.255.0", "192.168.1.1", "", ""} << 2 << 4 << 91117;
        QTest::newRow("no gateway") << QStringList{"192.168.1.128", "255.255.255.0", "", "8.8.8.8", ""} << 2 << 3 << 91116;
        QTest::newRow("small subnet") << QStringList{"10.0.0.1", "255.255.255.252", "10.0.0.2", "10.0.0.2", "8.8.4.4"} << 0 << -1 << 0;
        // The box's own address and its gateway are host addresses.
        QTest::newRow("address in 0.x") << QStringList{"0.1.2.3", "255.255.255.0", "0.1.2.1", "8.8.8.8", ""} << 10 << 1 << 91141;
        QTest::newRow("loopback address")
            << QStringList{testnet::Address(5), "255.0.0.0", testnet::Loopback(), "8.8.8.8", ""} << 10 << 1 << 91141;
        QTest::newRow("multicast address") << QStringList{"224.0.0.5", "255.255.255.0", "224.0.0.1", "8.8.8.8", ""} << 10 << 1 << 91141;
        QTest::newRow("reserved address") << QStringList{"240.1.1.5", "255.255.255.0", "240.1.1.1", "8.8.8.8", ""} << 10 << 1 << 91141;
        // This address also has all host bits set and its gateway lies in another subnet, but 10
        // is expected, not 5 or 7. The check for a usable host address has to come before those
        // two.
        QTest::newRow("limited broadcast") << QStringList{"255.255.255.255", "255.255.255.0", "192.168.1.1", "8.8.8.8", ""} << 10 << 1 << 91141;
        // First octet 223 is the last one below the multicast range, which starts at 224. It pins
        // the upper edge of what is accepted.
        QTest::newRow("last unicast") << QStringList{"223.255.255.1", "255.255.255.0", "223.255.255.254", "8.8.8.8", ""} << 0 << -1 << 0;
        QTest::newRow("multicast gateway in a wide subnet") << QStringList{"192.168.1.5", "192.0.0.0", "230.1.1.1", "8.8.8.8", ""} << 7 << 3 << 91115;
        // The gateway shares the subnet but is its broadcast address, so being in the subnet isn't
        // enough either.
        QTest::newRow("gateway is the subnet's broadcast") << QStringList{"192.168.1.5", "255.255.255.0", "192.168.1.255", "8.8.8.8", ""} << 7 << 3 << 91115;
    }
    void addressSets() {
        QFETCH(QStringList, fields);
        QFETCH(int, result);
        QFETCH(int, faultTag);
        QFETCH(int, faultText);
        // Each set is checked three times: by the calculator alone, by the manual-address dialog
        // and by the DHCP server's dialog. All three must agree on one row of data.
        KRIpCalculator c;
        c.setIp(fields.at(0));
        c.setMask(fields.at(1));
        c.setGateway(fields.at(2));
        c.setDns(fields.at(3));
        c.setSparedDns(fields.at(4));
        QCOMPARE(c.valid(), result);

        IpAddressSetWidget dialog(IpAddressSetWidget::ModeWired, nullptr);
        // Loading the record puts the texts in directly, without typing. That is how letters get
        // into an address field, since the field drops them when they are typed.
        dialog.SetIpConfig(Config(false, Detail(fields.at(0), fields.at(1), fields.at(2), {fields.at(3), fields.at(4)})));
        QCOMPARE(OkButton(&dialog)->isEnabled(), result == 0);
        // Relies on the tags from TagIp to TagSparedDns being consecutive. Checking all of them
        // also proves that the message appears under no second field.
        for (int tag = IpAddressSetWidget::TagIp; tag <= IpAddressSetWidget::TagSparedDns; ++tag)
            QCOMPARE(dialog.Input(tag)->error(), tag == faultTag ? Text(faultText) : QString());

        // The DHCP server's dialog checks only its address and mask: a set without DNS passes.
        DHCPSetWidget server(nullptr);
        DHCPConfig config;
        config.SetIpAddress(fields.at(0));
        config.SetSubnetMask(fields.at(1));
        // The range 150 to 160 avoids the last octets of the addresses that should pass, such as
        // 128, 5 and 1. Otherwise the dialog would refuse the range for holding the server itself.
        config.SetDHCPStart("150");
        config.SetDHCPEnd("160");
        server.SetDHCPConfig(config);
        // The range 150 to 160 lies outside a /30.
        const bool rangeFits = fields.at(1) != QLatin1String("255.255.255.252");
        // Results 1, 3, 4, 5 and 10 come from the address or mask and block this dialog too.
        // Result 2 may pass only because the rows that give it lack a gateway or DNS; a row
        // without an address would need another expectation here.
        const bool serverFine = (result == 0 || result == 2 || (result >= 6 && result <= 9)) && rangeFits;
        QCOMPARE(OkButton(&server)->isEnabled(), serverFine);
    }

    void addressFieldsTakeFifteenCharacters() {
        IpAddressSetWidget dialog(IpAddressSetWidget::ModeWired, nullptr);
        QLineEdit* edit = dialog.Input(IpAddressSetWidget::TagIp)->lineEdit();
        // Sixteen characters are typed, and the last one is not taken. Fifteen is the length of
        // the longest dotted address, four groups of three digits and three dots.
        Type(edit, "192.168.100.1001");
        QCOMPARE(edit->text(), QString("192.168.100.100"));
        // The letter is dropped by itself and typing goes on: the 2 after it still arrives.
        Type(edit, "19a2");
        QCOMPARE(edit->text(), QString("192"));
    }

    void modes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("choiceRow");
        QTest::newRow("wired") << 0 << Text(192) << false;
        // Only this title carries the network's name, after the message and a space.
        QTest::newRow("wifi info") << 1 << Text(193) + " Home" << true;
        QTest::newRow("wifi connect") << 2 << Text(194) << true;
        QTest::newRow("port") << 3 << Text(191) << true;
    }
    void modes() {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(bool, choiceRow);
        IpAddressSetWidget dialog(mode, nullptr);
        // The record has an empty manual set and a filled lease, and asks for DHCP. The same
        // record goes into every mode, so differences in the checks below come from the mode
        // alone.
        dialog.SetWifi(MakeWifi("Home", 1, 2, 3, Config(true, Detail("", "", "", {}), Detail("10.0.0.7", "255.0.0.0", "10.0.0.1", {"10.0.0.1"}))));
        QCOMPARE(dialog.title(), title);
        // Input returns null for a row that the mode doesn't have, so callers must know the mode
        // before they use the choice row. PasswordInfo behaves alike outside mode 2.
        QCOMPARE(dialog.Input(IpAddressSetWidget::TagChoice) != nullptr, choiceRow);
        QCOMPARE(dialog.PasswordInfo() != nullptr, mode == 2);
        // Mode 0 never chooses DHCP; the others follow the record.
        QCOMPARE(dialog.IsDHCPChosen(), mode != 0);
    }

    void leavingTheAddressCompletes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("dhcp");
        QTest::newRow("manual, wired") << 0 << false;
        QTest::newRow("manual, port") << 3 << false;
        // The contrast to the two rows above: with DHCP chosen, leaving the address field must
        // fill in nothing.
        QTest::newRow("dhcp, wifi info") << 1 << true;
    }
    void leavingTheAddressCompletes() {
        QFETCH(int, mode);
        QFETCH(bool, dhcp);
        IpAddressSetWidget dialog(mode, nullptr);
        const IpAddressDetail leased = Detail("10.0.0.7", "255.0.0.0", "", {});
        dialog.SetIpConfig(Config(dhcp, Detail("", "", "", {}), leased));
        dialog.Input(IpAddressSetWidget::TagIp)->setText("172.16.4.20");
        // The signal is sent by hand with false, meaning that focus has left. The test then needs
        // neither a shown window nor real keyboard focus.
        emit dialog.Input(IpAddressSetWidget::TagIp)->lineEdit()->focusChanged(false);
        if (dhcp) {
            QCOMPARE(dialog.Input(IpAddressSetWidget::TagGateway)->text(), QString());
            QCOMPARE(dialog.Input(IpAddressSetWidget::TagMask)->text(), QString("255.0.0.0"));
            return;
        }
        QCOMPARE(dialog.Input(IpAddressSetWidget::TagMask)->text(), QString("255.255.255.0"));
        QCOMPARE(dialog.Input(IpAddressSetWidget::TagGateway)->text(), QString("172.16.4.1"));
        QCOMPARE(dialog.Input(IpAddressSetWidget::TagDns)->text(), QString("172.16.4.1"));
        // The completed set must be enough for OK without a further call from here, so completion
        // has to refresh the button itself.
        QVERIFY(OkButton(&dialog)->isEnabled());
        // A gateway that is there already is kept.
        dialog.Input(IpAddressSetWidget::TagGateway)->setText("172.16.4.254");
        dialog.UpdateAcceptButtonsStatus();
        emit dialog.Input(IpAddressSetWidget::TagIp)->lineEdit()->focusChanged(false);
        QCOMPARE(dialog.Input(IpAddressSetWidget::TagGateway)->text(), QString("172.16.4.254"));
    }

    void securedNetworkNeedsItsPassword_data() {
        QTest::addColumn<bool>("dhcp");
        QTest::newRow("dhcp") << true;
        QTest::newRow("manual") << false;
    }
    void securedNetworkNeedsItsPassword() {
        QFETCH(bool, dhcp);
        // A QPointer turns null if the dialog is destroyed, so the delete at the end can't free it
        // twice. The dialog must still exist right after its OK click, because its visibility is
        // read there.
        QPointer<IpAddressSetWidget> dialog = new IpAddressSetWidget(IpAddressSetWidget::ModeWifiConnect, nullptr);
        dialog->SetWifi(MakeWifi("Staff", 0, 2, 2, Config(true, Detail("", "", "", {}))));
        dialog->open();
        QCOMPARE(dialog->PasswordInfo()->text(), QString("Staff"));
        // Button 1 of the choice group is the manual address and button 0 is DHCP. The record
        // starts with DHCP, so only the manual row has to click.
        if (!dhcp) dialog->ChoiceGroup()->button(1)->click();
        QCOMPARE(dialog->Input(IpAddressSetWidget::TagIp)->isHidden(), dhcp);
        QLineEdit* password = dialog->Input(IpAddressSetWidget::TagPassword)->lineEdit();
        QVERIFY(!OkButton(dialog)->isEnabled());
        // Five characters are too few for security 2, whichever address choice is made.
        Type(password, "short");
        QVERIFY(!OkButton(dialog)->isEnabled());
        Type(password, "long enough");
        // The password now passes. With DHCP nothing else is missing, while a manual setup still
        // lacks its address, so both conditions must hold for OK.
        QCOMPARE(OkButton(dialog)->isEnabled(), dhcp);
        if (!dhcp) {
            // The address alone is enough, since leaving the field fills in mask, gateway and DNS.
            dialog->Input(IpAddressSetWidget::TagIp)->setText("10.1.1.5");
            emit dialog->Input(IpAddressSetWidget::TagIp)->lineEdit()->focusChanged(false);
            QVERIFY(OkButton(dialog)->isEnabled());
        }
        // The spies are attached just before the click, so their counts belong to this click only.
        QSignalSpy applied(dialog.data(), &IpAddressSetWidget::onApply);
        QSignalSpy accepted(dialog.data(), &KRMessageBox::accepted);
        OkButton(dialog)->click();
        QCOMPARE(applied.count(), 1);
        // With DHCP the dialog closes itself; a manual address waits for its opener.
        QCOMPARE(accepted.count(), dhcp ? 1 : 0);
        QCOMPARE(dialog->isVisible(), !dhcp);
        delete dialog.data();
    }

    // The secured-network dialog: every field titled, the choice in line with the password field,
    // and no room kept for the address fields while they are hidden, at opening or after a change.
    void securedNetworkDialogFitsItsFields() {
        // The dialog stays on the stack and is reopened nowhere; its height is compared before,
        // during and after a switch to manual and back.
        IpAddressSetWidget dialog(IpAddressSetWidget::ModeWifiConnect, nullptr);
        dialog.SetWifi(MakeWifi("Staff", 0, 2, 2, Config(true, Detail("", "", "", {}))));
        dialog.open();
        // Positions and heights mean nothing until the window is laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        KRInput* password = dialog.Input(IpAddressSetWidget::TagPassword);
        KRInput* choice = dialog.Input(IpAddressSetWidget::TagChoice);
        QVERIFY(!password->title().isEmpty());
        QVERIFY(!choice->title().isEmpty());
        QAbstractButton* dhcp = dialog.ChoiceGroup()->button(0);
        // The two widgets have different parents, so both left edges are mapped into the dialog's
        // coordinates before they are compared.
        QCOMPARE(dhcp->mapTo(&dialog, QPoint(0, 0)).x(), password->lineEdit()->mapTo(&dialog, QPoint(0, 0)).x());
        // The gap between the last shown row and the buttons is the dialog's own spacing, not a hole.
        auto gap = [&](QWidget* last) {
            // Top edge of the OK button minus the bottom edge of the given row. A negative value
            // means that the row reaches below the top of the button.
            return OkButton(&dialog)->mapTo(&dialog, QPoint(0, 0)).y() - last->mapTo(&dialog, QPoint(0, last->height())).y();
        };
        const int kMostGap = 40;
        // The layout may settle only after some events have run, so the check is repeated until it
        // holds or times out, and a failure prints the measured gap.
        QTRY_VERIFY2(gap(choice) <= kMostGap, qPrintable(QString::number(gap(choice))));
        const int closedHeight = dialog.height();
        dialog.ChoiceGroup()->button(1)->click();
        KRInput* spare = dialog.Input(IpAddressSetWidget::TagSparedDns);
        // Requiring at least 0 matters here: before the dialog has grown, the last field could
        // overlap the buttons, and a negative gap would pass the upper limit.
        QTRY_VERIFY(spare->isVisible() && gap(spare) >= 0 && gap(spare) <= kMostGap);
        QVERIFY(dialog.height() > closedHeight);
        dialog.ChoiceGroup()->button(0)->click();
        // The height must return to exactly the earlier value. A few pixels left over would mean
        // that hidden rows still take up room.
        QTRY_COMPARE(dialog.height(), closedHeight);
        QVERIFY(gap(choice) <= kMostGap);
    }

    // The address dialogs open their first row the same distance under the title line.
    void addressDialogsShareTheTopGap() {
        DHCPSetWidget server(nullptr);
        server.open();
        QVERIFY(QTest::qWaitForWindowExposed(&server));
        KRInput* serverFirst = server.Input(DHCPSetWidget::TagIp);
        // The distance is measured on the first dialog, not written down as a number. A change of
        // the title line is fine as long as all three dialogs follow it.
        const int expected = serverFirst->mapTo(&server, QPoint(0, 0)).y();
        IpAddressSetWidget manual(IpAddressSetWidget::ModeWired, nullptr);
        manual.SetIpConfig(Config(false, Detail("192.168.1.57", "255.255.255.0", "192.168.1.1", {})));
        manual.open();
        QVERIFY(QTest::qWaitForWindowExposed(&manual));
        KRInput* manualFirst = manual.Input(IpAddressSetWidget::TagIp);
        QTRY_COMPARE(manualFirst->mapTo(&manual, QPoint(0, 0)).y(), expected);
        IpAddressSetWidget secured(IpAddressSetWidget::ModeWifiConnect, nullptr);
        secured.SetWifi(MakeWifi("Staff", 0, 2, 2, Config(true, Detail("", "", "", {}))));
        secured.open();
        QVERIFY(QTest::qWaitForWindowExposed(&secured));
        // In this dialog the network's name comes first, not an input row. It is found by its
        // object name, so renaming the label breaks this lookup.
        auto* name = secured.findChild<QLabel*>(QStringLiteral("password-info"));
        QVERIFY(name);
        QTRY_COMPARE(name->mapTo(&secured, QPoint(0, 0)).y(), expected);
    }

    void detailHasTwoDnsEntries() {
        IpAddressSetWidget dialog(IpAddressSetWidget::ModeWired, nullptr);
        dialog.SetIpConfig(Config(false, Detail("10.0.0.5", "255.0.0.0", "10.0.0.1", {})));
        IpAddressDetail detail;
        // Starts as the opposite of the expected value, so the last check proves that the call
        // wrote to it.
        bool dhcp = true;
        dialog.GetIpAddressDetail(detail, dhcp);
        // The record went in with no DNS servers and comes back with two empty strings, one for
        // each DNS field. Readers of the list can count on both places but must expect them to be
        // empty.
        QCOMPARE(detail.GetDNSServers(), QStringList({"", ""}));
        QCOMPARE(detail.GetIp(), QString("10.0.0.5"));
        QVERIFY(!dhcp);
    }

    void serverRange_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("shownStart");
        QTest::addColumn<int>("shownEnd");
        QTest::newRow("numbers") << "20" << "30" << 20 << 30;
        // Each end falls back by itself: start 0 becomes 100 while end 30 stays. The fallback
        // doesn't look at order, so the boxes may show a start above the end.
        QTest::newRow("zero start") << "0" << "30" << 100 << 30;
        QTest::newRow("letters end") << "20" << "abc" << 20 << 200;
        QTest::newRow("empty") << "" << "" << 100 << 200;
    }
    void serverRange() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, shownStart);
        QFETCH(int, shownEnd);
        DHCPSetWidget dialog(nullptr);
        DHCPConfig config;
        config.SetIpAddress("192.168.10.1");
        config.SetSubnetMask("255.255.255.0");
        config.SetDHCPStart(start);
        config.SetDHCPEnd(end);
        dialog.SetDHCPConfig(config);
        QCOMPARE(dialog.StartBox()->value(), shownStart);
        QCOMPARE(dialog.EndBox()->value(), shownEnd);
        // The label holds the first three octets with the closing dot, and the boxes supply only
        // the last octet.
        QCOMPARE(dialog.PrefixLabel()->text(), QString("192.168.10."));
        // Leaving the address field puts the range back to 100 to 200 under the new prefix.
        dialog.Input(DHCPSetWidget::TagIp)->setText("172.16.5.1");
        // The reset happens even when the range was valid before: 20 to 30 also becomes 100 to
        // 200.
        emit dialog.Input(DHCPSetWidget::TagIp)->lineEdit()->focusChanged(false);
        QCOMPARE(dialog.StartBox()->value(), 100);
        QCOMPARE(dialog.EndBox()->value(), 200);
        QCOMPARE(dialog.PrefixLabel()->text(), QString("172.16.5."));
        // The boxes hold ints but the record keeps strings, so the values come back as text.
        const DHCPConfig out = dialog.GetDHCPConfig();
        QCOMPARE(out.GetIpAddress(), QString("172.16.5.1"));
        QCOMPARE(out.GetDHCPStart(), QString("100"));
        QCOMPARE(out.GetDHCPEnd(), QString("200"));
    }

    // A range that runs backwards, holds the server's own address or leaves its subnet keeps OK
    // disabled and says why.
    void serverRangeFaults_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("fault");
        QTest::newRow("fine") << "192.168.10.1" << "255.255.255.0" << 100 << 200 << 0;
        // Start and end may be equal; only a start above the end counts as backwards.
        QTest::newRow("one address") << "192.168.10.1" << "255.255.255.0" << 150 << 150 << 0;
        QTest::newRow("backwards") << "192.168.10.1" << "255.255.255.0" << 200 << 100 << 91119;
        QTest::newRow("holds the server") << "192.168.10.150" << "255.255.255.0" << 100 << 200 << 91120;
        // Both ends belong to the range, so a server at 100 is inside 100 to 200. At 201, in the
        // next row, it is just outside.
        QTest::newRow("server at the start") << "192.168.10.100" << "255.255.255.0" << 100 << 200 << 91120;
        QTest::newRow("server just after") << "192.168.10.201" << "255.255.255.0" << 100 << 200 << 0;
        // The range lies in the server's subnet, on host addresses only.
        QTest::newRow("inside the lower /25") << "192.168.10.1" << "255.255.255.128" << 10 << 100 << 0;
        QTest::newRow("past the lower /25") << "192.168.10.1" << "255.255.255.128" << 100 << 200 << 91142;
        // Only the last address is wrong here: .127 is the broadcast of the lower half.
        QTest::newRow("ends on the /25 broadcast") << "192.168.10.1" << "255.255.255.128" << 100 << 127 << 91142;
        QTest::newRow("inside the upper /25") << "192.168.10.130" << "255.255.255.128" << 131 << 200 << 0;
        // The upper half starts at .128, its network address. The server at .210 is outside the
        // range, so the message can't come from the check for the server's own address.
        QTest::newRow("starts on the /25 network") << "192.168.10.210" << "255.255.255.128" << 128 << 200 << 91142;
        QTest::newRow("a /16 subnet") << "10.0.5.1" << "255.255.0.0" << 100 << 200 << 0;
    }
    void serverRangeFaults() {
        QFETCH(QString, server);
        QFETCH(QString, mask);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, fault);
        DHCPSetWidget dialog(nullptr);
        DHCPConfig config;
        config.SetIpAddress(server);
        config.SetSubnetMask(mask);
        dialog.SetDHCPConfig(config);
        // The boxes must not limit each other, or the backwards row could never set 200 and then
        // 100. The fault is judged on the values after both calls.
        dialog.StartBox()->setValue(start);
        dialog.EndBox()->setValue(end);
        QCOMPARE(OkButton(&dialog)->isEnabled(), fault == 0);
        QCOMPARE(dialog.RangeError()->text(), fault ? Text(fault) : QString());
        QCOMPARE(dialog.RangeError()->isHidden(), fault == 0);
    }

    void detailWidget_data() {
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<QStringList>("dns");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two servers") << false << QStringList{"8.8.8.8", "8.8.4.4"} << "8.8.8.8  8.8.4.4";
        QTest::newRow("one server") << false << QStringList{"8.8.8.8"} << "8.8.8.8";
        // Only the first two servers are shown, joined by two spaces; a third is left out.
        QTest::newRow("three servers") << true << QStringList{"1.1.1.1", "2.2.2.2", "3.3.3.3"} << "1.1.1.1  2.2.2.2";
    }
    void detailWidget() {
        QFETCH(bool, dhcp);
        QFETCH(QStringList, dns);
        QFETCH(QString, shown);
        IpAddressDetailWidget widget;
        const IpAddressDetail detail = Detail("10.0.0.9", "255.0.0.0", "10.0.0.1", dns);
        // Only the set that should be shown is filled and the other stays empty. Reading the wrong
        // one would leave the rows without the expected address.
        widget.SetIpConfig(Config(dhcp, dhcp ? IpAddressDetail() : detail, dhcp ? detail : IpAddressDetail()));
        const QList<KRFormItem*> rows = widget.DetailForm()->Items();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0)->ItemData().title, Text(18));
        QCOMPARE(rows.at(0)->ItemData().text, QString("10.0.0.9"));
        QCOMPARE(rows.at(3)->ItemData().title, Text(24));
        QCOMPARE(rows.at(3)->ItemData().text, shown);
        QCOMPARE(widget.ModifyButton()->isHidden(), dhcp);
        QSignalSpy modify(&widget, &IpAddressDetailWidget::modify);
        // click() works on a hidden button as long as it is enabled, so the signal can be checked
        // in the DHCP row as well.
        widget.ModifyButton()->click();
        QCOMPARE(modify.count(), 1);
    }

    void listStripes_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<bool>>("intervals");
        // Each list has one value more than there are networks, for the closing row that adds
        // another network. An empty list therefore still has one row, and the stripes run on
        // through that row.
        QTest::newRow("none") << 0 << QList<bool>{false};
        QTest::newRow("three") << 3 << QList<bool>{false, true, false, true};
        QTest::newRow("four") << 4 << QList<bool>{false, true, false, true, false};
    }
    void listStripes() {
        QFETCH(int, count);
        QFETCH(QList<bool>, intervals);
        WifiListWidget list;
        QList<Wifi> wifis;
        for (int i = 0; i < count; ++i) wifis.append(MakeWifi(QStringLiteral("Net %1").arg(i), 0, 0, 2));
        list.SetWifiList(wifis);
        const QList<WifiListItem*> rows = list.Rows();
        QCOMPARE(rows.size(), count + 1);
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i)->property("interval").toBool(), intervals.at(i));
            if (i < count) QCOMPARE(rows.at(i)->GetWifi().GetSSID(), QStringLiteral("Net %1").arg(i));
        }
        QVERIFY(!rows.last()->HasWifi());
        QCOMPARE(rows.last()->NameLabel()->text(), Text(184));
    }

    void rowsShowTheirNetwork_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("security");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("info");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("signal");
        // Together the rows show that the info button goes with status 1, the lock with security 1
        // or 2, and the signal icon with levels 1 and 4 but not 0 or 5.
        QTest::newRow("connected, secured, level 4") << 1 << 2 << 4 << true << true << true;
        QTest::newRow("open, level 1") << 0 << 0 << 1 << false << false << true;
        QTest::newRow("saved, level 0") << 2 << 1 << 0 << false << true << false;
        QTest::newRow("level 5") << 0 << 2 << 5 << false << true << false;
    }
    void rowsShowTheirNetwork() {
        QFETCH(int, status);
        QFETCH(int, security);
        QFETCH(int, level);
        QFETCH(bool, info);
        QFETCH(bool, lock);
        QFETCH(bool, signal);
        WifiListWidget list;
        list.SetWifiList({MakeWifi("Home", status, security, level)});
        WifiListItem* row = list.Rows().first();
        QCOMPARE(row->InfoButton()->isHidden(), !info);
        QCOMPARE(row->LockLabel()->isHidden(), !lock);
        QCOMPARE(row->SignalLabel()->isHidden(), !signal);
        // Status texts are numbered from 91100, so status 2 reads "#91102". Status 0 has no text
        // of its own and leaves the label empty.
        QCOMPARE(row->StatusLabel()->text(), status == 0 ? QString() : Text(91100 + status));
        QSignalSpy toggled(&list, &WifiListWidget::toggledWifi);
        QSignalSpy infoSpy(&list, &WifiListWidget::showWifiInfo);
        // Press and release are sent separately because the pressed property is only set between
        // them. The row reports its network once for the pair.
        QTest::mousePress(row, Qt::LeftButton);
        QVERIFY(row->property("pressed").toBool());
        QTest::mouseRelease(row, Qt::LeftButton);
        QVERIFY(!row->property("pressed").toBool());
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.at(0).at(0).value<Wifi>().GetSSID(), QString("Home"));
        row->InfoButton()->click();
        QCOMPARE(infoSpy.count(), 1);
        QSignalSpy other(&list, &WifiListWidget::addOtherWifi);
        // The last row belongs to no network, so its click goes out through a signal of its own.
        QTest::mouseClick(list.LastRow(), Qt::LeftButton);
        QCOMPARE(other.count(), 1);
    }

    void longNamesAreElided_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("elided");
        // The two widths sit on either side of the limit: 200 pixels still fit, 201 don't.
        QTest::newRow("200 pixels") << 200 << false;
        QTest::newRow("201 pixels") << 201 << true;
    }
    void longNamesAreElided() {
        QFETCH(int, width);
        QFETCH(bool, elided);
        WifiListWidget list;
        list.SetWifiList({MakeWifi("x", 0, 0, 1)});
        QLabel* label = list.Rows().first()->NameLabel();
        // A style sheet's font reaches the label only when it is polished. Measuring earlier could
        // use a different font from the one the name is drawn in.
        label->ensurePolished();
        const QFontMetrics metrics(label->font());
        // A name of exactly this width in the label's font.
        QString name;
        // Tries more and more wide letters and fills up with narrow ones until the width is met
        // exactly. If W were 10 pixels and i 3, no W would jump from 198 to 201 and one from 199
        // to 202, but two W and sixty i give 200.
        for (int wide = 0; wide < 40 && name.isEmpty(); ++wide) {
            QString candidate = QString(wide, QLatin1Char('W'));
            while (metrics.horizontalAdvance(candidate) < width) candidate += QLatin1Char('i');
            if (metrics.horizontalAdvance(candidate) == width) name = candidate;
        }
        QVERIFY2(!name.isEmpty(), "no name of that width in this font");
        list.SetWifiList({MakeWifi(name, 0, 0, 1)});
        // The label is fetched again because setting a new list may replace the rows, and the
        // earlier pointer could then be stale.
        label = list.Rows().first()->NameLabel();
        if (elided) {
            QVERIFY(label->text() != name);
            QVERIFY(label->text().endsWith(QChar(0x2026)));
            QVERIFY(metrics.horizontalAdvance(label->text()) <= WifiListItem::kElidedWidth);
            // The shortened label keeps the full name in its tooltip, so the name can still be
            // read.
            QCOMPARE(label->toolTip(), name);
        } else {
            QCOMPARE(label->text(), name);
        }
    }

    void updateTouchesOnlyItsRow() {
        WifiListWidget list;
        list.SetWifiList({MakeWifi("A", 0, 2, 2), MakeWifi("B", 2, 2, 3)});
        // Rows are matched by SSID. No row is called C, so the update changes no status.
        list.UpdateWifi(MakeWifi("C", 1, 2, 4));
        QCOMPARE(list.Rows().at(0)->GetWifi().GetStatus(), 0);
        QCOMPARE(list.Rows().at(1)->GetWifi().GetStatus(), 2);
        // Status goes from 2 to 1, and the info button has to appear without the list being set
        // again. Row A must keep its status.
        list.UpdateWifi(MakeWifi("B", 1, 2, 4));
        QCOMPARE(list.Rows().at(1)->GetWifi().GetStatus(), 1);
        QVERIFY(!list.Rows().at(1)->InfoButton()->isHidden());
        QCOMPARE(list.Rows().at(0)->GetWifi().GetStatus(), 0);
    }

    void addDialogName_data() {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces only") << "   " << false;
        QTest::newRow("one letter") << "x" << true;
        // Spaces alone don't count as a name, but spaces around one are kept: GetSSID returns "
        // Lab 2 " exactly as typed.
        QTest::newRow("spaces around a name") << " Lab 2 " << true;
    }
    void addDialogName() {
        QFETCH(QString, ssid);
        QFETCH(bool, ok);
        AddWifiWidget dialog(nullptr);
        Type(dialog.Input(AddWifiWidget::TagSsid)->lineEdit(), ssid);
        QCOMPARE(OkButton(&dialog)->isEnabled(), ok);
        QCOMPARE(dialog.GetSSID(), ssid);
    }

    void addDialogRules() {
        AddWifiWidget dialog(nullptr);
        QCOMPARE(dialog.title(), Text(189));
        QLineEdit* ssid = dialog.Input(AddWifiWidget::TagSsid)->lineEdit();
        QLineEdit* password = dialog.Input(AddWifiWidget::TagPassword)->lineEdit();
        QComboBox* security = dialog.Input(AddWifiWidget::TagSecurity)->comboBox();
        // A new dialog starts as an open network without a name, so the missing name is all that
        // holds OK back.
        QVERIFY(!OkButton(&dialog)->isEnabled());
        QVERIFY(!dialog.Input(AddWifiWidget::TagPassword)->isEnabled());
        // The disabled field of an open network asks for no password.
        QCOMPARE(password->placeholderText(), QString());
        Type(ssid, "Lab");
        QVERIFY(OkButton(&dialog)->isEnabled());
        security->setCurrentIndex(1);
        QVERIFY(dialog.Input(AddWifiWidget::TagPassword)->isEnabled());
        QCOMPARE(password->placeholderText(), Text(50));
        // At index 1 four characters are refused and five accepted, which fixes the minimum at
        // five.
        Type(password, "abcd");
        QVERIFY(!OkButton(&dialog)->isEnabled());
        Type(password, "abcde");
        QVERIFY(OkButton(&dialog)->isEnabled());
        // Changing the security type must judge the password again at once: the five characters
        // that were enough before don't pass here, while eight do.
        security->setCurrentIndex(2);
        QVERIFY(!OkButton(&dialog)->isEnabled());
        Type(password, "abcdefgh");
        QVERIFY(OkButton(&dialog)->isEnabled());
        // Back to an open network: the typed password goes.
        security->setCurrentIndex(0);
        QCOMPARE(dialog.GetPassword(), QString());
        QCOMPARE(password->placeholderText(), QString());
        // The name is still there and an open network needs nothing more, so OK comes back
        // although the password is gone.
        QVERIFY(OkButton(&dialog)->isEnabled());
        Type(ssid, "");
        QVERIFY(!OkButton(&dialog)->isEnabled());
    }
};

// Supplies main() with the QApplication that widgets need. The moc include below it is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestNetworkDialogs)
#include "tst_network_dialogs.moc"
