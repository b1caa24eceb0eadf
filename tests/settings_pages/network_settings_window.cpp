// The older box's network page and its dialogs in real windows against a simulated box: the page
// with the Wi-Fi list, the Wi-Fi dialog, the manual-address dialog, the secured-network dialog,
// the add-Wi-Fi dialog and the DHCP server dialog. Saves them when --out names a folder.
//   network_settings_window [--address ip] [--out docs]
#include <cstdio>

#include "KRQssReader.h"
#include "AddWifiWidget.h"
#include "ClippedText.h"
#include "DHCPSetWidget.h"
#include "IpAddressSetWidget.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "NetworkSettingsWidget.h"
#include "NetworkSettingsWidgetController.h"
#include "PictureTool.h"
#include "WifiListWidget.h"
#include "WifiSettingsWidget.h"
#include "WifiSettingsWidgetController.h"

using namespace picture_tool;

namespace {
Wifi Secured(const QString& ssid) {
    Wifi wifi;
    wifi.SetSSID(ssid);
    wifi.SetSecurity(2);
    IpConfig config;
    config.SetUseDHCP(true);
    wifi.SetIpConfig(config);
    return wifi;
}

// Shows a dialog over the page, saves it and closes it.
bool ShootDialog(KRMessageBox* dialog, const QString& folder, const char* name) {
    dialog->open();
    if (!WaitFor([&] { return dialog->isVisible(); })) return false;
    Save(dialog, folder, QLatin1String(name));
    delete dialog;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's windows carry the base theme.
    app.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    Session session;
    if (const int failed = session.Start(app)) return failed;
    const QString folder = session.folder;
    {
        NetworkSettingsWidgetController controller;
        auto* page = static_cast<NetworkSettingsWidget*>(controller.Widget());
        page->resize(620, 900);
        page->move(20, 20);
        page->show();
        if (!WaitFor([&] {
                return page->ListWidget() && page->ListWidget()->Rows().size() > 1 && !KRProgressHUD::HUDForWidget(page);
            }))
            return 4;
        Save(page, folder, "settings-network.png");

        auto* manual = new IpAddressSetWidget(IpAddressSetWidget::ModeWired, page);
        IpConfig wired;
        IpAddressDetail detail;
        detail.SetIp("192.168.1.57");  // the address the box has now
        detail.SetSubNetmask("255.255.255.0");
        detail.SetGateway("192.168.1.1");
        detail.SetDNSServers({"192.168.1.1", "8.8.8.8"});
        wired.SetManualIp(detail);
        manual->SetIpConfig(wired);
        if (!ShootDialog(manual, folder, "settings-network-manual-address.png")) return 5;

        auto* secured = new IpAddressSetWidget(IpAddressSetWidget::ModeWifiConnect, page);
        secured->SetWifi(Secured("Staff"));
        if (!ShootDialog(secured, folder, "settings-network-secured-wifi.png")) return 6;

        if (!ShootDialog(new AddWifiWidget(page), folder, "settings-network-add-wifi.png")) return 7;

        auto* server = new DHCPSetWidget(page);
        DHCPConfig config;
        config.SetIpAddress("192.168.10.1");
        config.SetSubnetMask("255.255.255.0");
        config.SetDHCPStart("100");
        config.SetDHCPEnd("200");
        server->SetDHCPConfig(config);
        server->setTitle(kr::Text(222));
        if (!ShootDialog(server, folder, "settings-network-dhcp-server.png")) return 8;
    }
    {
        WifiSettingsWidgetController wifi(nullptr);
        wifi.Open();
        auto* dialog = static_cast<KRMessageBox*>(wifi.Widget());
        if (!WaitFor([&] {
                auto* page = dialog->findChild<WifiSettingsWidget*>();
                return page && page->ListWidget() && !KRProgressHUD::HUDForWidget(page);
            }))
            return 9;
        Save(dialog, folder, "settings-network-wifi-dialog.png");
    }
    std::fflush(stdout);
    OVManager::ShareInstance()->ResetToLogin();
    return ClippedText::AnyClipped() ? 10 : 0;
}
