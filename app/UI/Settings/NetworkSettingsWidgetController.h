#pragma once

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "IpConfig.h"

class GetNetworkManager;
class SetNetworkManager;
class WifiClient;

// The network page of the older box: its wired address (DHCP or manual) and its Wi-Fi client.
class NetworkSettingsWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    NetworkSettingsWidgetController();
    ~NetworkSettingsWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    WifiClient* WifiRequests() const { return m_wifi; }

signals:
    // The page logs out of the box (standBy: the box goes to stand-by).
    void logout(bool standBy);

private:
    void OnChangeAnswered(int logoutFlag);

    IpConfig m_wired;
    QString m_wifiMac;
    WifiClient* m_wifi = nullptr;
    GetNetworkManager* m_load = nullptr;
    SetNetworkManager* m_wiredChange = nullptr;
};
