#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"
#include "IpAddressSetWidget.h"

class IpAddressDetailWidget;
class WifiActions;
class WifiListWidget;

// The older box's network page: the wired form (DHCP switch and the address in use) and the
// Wi-Fi form (switch and the list of networks).
class NetworkSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    explicit NetworkSettingsWidget(SettingsWidgetCallback* callback);
    ~NetworkSettingsWidget() override;

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;

    KRForm* WiredForm() const { return m_wiredForm; }
    KRForm* WifiForm() const { return m_wifiForm; }
    IpAddressDetailWidget* DetailWidget() const;
    WifiListWidget* ListWidget() const;
    WifiActions* Actions() const { return m_actions; }
    IpAddressSetWidget* ManualDialog() const { return m_manualDialog; }

private:
    void BuildWiredForm();
    void BuildWifiForm();
    void OpenManualDialog(KRFormItem* row);

    KRForm* m_wiredForm = nullptr;
    KRForm* m_wifiForm = nullptr;
    WifiActions* m_actions = nullptr;
    QPointer<IpAddressSetWidget> m_manualDialog;
};
