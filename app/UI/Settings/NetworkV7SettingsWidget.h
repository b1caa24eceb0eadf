#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"
#include "KRMessageBox.h"

class NetworkConfigWidget;

// The newer box's network summary: the working-mode block, the wired form with the access-point
// block (route and switch mode), or the Wi-Fi information form with the Wi-Fi block (terminal
// mode). The first block button asks once for a confirmation.
class NetworkV7SettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    explicit NetworkV7SettingsWidget(SettingsWidgetCallback* callback);
    ~NetworkV7SettingsWidget() override;

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;

    void SetHasAccessPoint(bool has) { m_hasAccessPoint = has; }
    bool HasAccessPoint() const { return m_hasAccessPoint; }
    bool ConfirmPending() const { return m_confirmPending; }
    KRMessageBox* ConfirmBox() const { return m_confirmBox; }
    KRForm* Form() const { return m_form; }
    KRForm* WiredForm() const { return m_wiredForm; }
    KRForm* WifiInfoForm() const { return m_wifiInfoForm; }
    NetworkConfigWidget* WorkingModeBlock() const { return m_workingModeBlock; }
    NetworkConfigWidget* AccessPointBlock() const { return m_accessPointBlock; }
    NetworkConfigWidget* WifiBlock() const { return m_wifiBlock; }

    // Asks for the confirmation once per page, then opens the dialog page of the key.
    void ConfirmAndChange(int key);

private:
    void ClearForms();
    void BuildForm();
    KRForm* InfoForm(const QList<QPair<int, QString>>& rows);
    QWidget* Separator();

    bool m_confirmPending = true;
    bool m_hasAccessPoint = false;
    QPointer<KRMessageBox> m_confirmBox;
    KRForm* m_form = nullptr;
    KRForm* m_wiredForm = nullptr;
    KRForm* m_wifiInfoForm = nullptr;
    NetworkConfigWidget* m_workingModeBlock = nullptr;
    NetworkConfigWidget* m_accessPointBlock = nullptr;
    NetworkConfigWidget* m_wifiBlock = nullptr;
};
