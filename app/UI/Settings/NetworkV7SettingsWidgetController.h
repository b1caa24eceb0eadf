#pragma once

#include <QPointer>

#include "APConfig.h"
#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "DHCPConfig.h"
#include "IpConfig.h"
#include "RouterSettingsWidgetController.h"
#include "StaListWidgetController.h"
#include "Wifi.h"
#include "WifiSettingsWidgetController.h"
#include "WorkingModeWidgetController.h"

class GetNetworkManager;

// The network page of the newer box: a read-only summary of the working mode, the wired address,
// the box's DHCP server, its access point and the Wi-Fi network it uses. Changes are made in the
// dialog pages it opens; closing three of them reloads the summary.
class NetworkV7SettingsWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    NetworkV7SettingsWidgetController();
    ~NetworkV7SettingsWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    RouterSettingsWidgetController* AccessPointPage() const { return m_accessPointPage; }
    WorkingModeWidgetController* WorkingModePage() const { return m_workingModePage; }
    WifiSettingsWidgetController* WifiPage() const { return m_wifiPage; }
    StaListWidgetController* StationPage() const { return m_stationPage; }

public slots:
    // With flag 1 the box wants a new login: the working-mode and access-point pages go and the
    // page logs out. Any other flag changes nothing.
    void CheckNeedLogout(int flag);

signals:
    // The page logs out of the box (standBy: the box goes to stand-by).
    void logout(bool standBy);

private:
    template <typename T>
    void Track(QPointer<T>& member, T* page, bool reload);

    int m_workingMode = 0;
    bool m_wiredLinked = false;
    bool m_wifiEnabled = false;
    bool m_hasAccessPoint = false;
    IpConfig m_wiredConfig;
    DHCPConfig m_localDhcpConfig;
    APConfig m_apConfig;
    Wifi m_connectedWifi;
    QString m_wifiMacAddress;
    GetNetworkManager* m_networkRequest = nullptr;
    QPointer<RouterSettingsWidgetController> m_accessPointPage;
    QPointer<WorkingModeWidgetController> m_workingModePage;
    QPointer<WifiSettingsWidgetController> m_wifiPage;
    QPointer<StaListWidgetController> m_stationPage;
};
