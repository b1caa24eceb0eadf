#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "KRMessageBox.h"

class GetNetworkManager;
class WifiClient;

// The Wi-Fi client of a newer box in a dialog of its own: switch, list and the Wi-Fi actions.
// It reports the box's log-out flag after every change answer instead of logging out itself.
class WifiSettingsWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kWidth = 510;
    static constexpr int kHeight = 570;

    explicit WifiSettingsWidgetController(QWidget* parent);
    ~WifiSettingsWidgetController() override;

    // The dialog (built with the page on the first call).
    QWidget* Widget() override;
    KRMessageBox* Dialog() const { return m_dialog; }
    void Open();

    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    void StartWifiPolling();
    void StopWifiPolling();
    WifiClient* WifiRequests() const { return m_wifi; }

signals:
    void logoutFlag(int flag);

private:
    QPointer<QWidget> m_parent;
    QPointer<KRMessageBox> m_dialog;
    WifiClient* m_wifi = nullptr;
    GetNetworkManager* m_load = nullptr;
};
