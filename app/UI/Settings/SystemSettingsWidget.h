#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"
#include "KRMessageBox.h"
#include "PasswordWidget.h"
#include "SystemCommandWidget.h"

// The system page: the box's model and versions, the way to its upgrade page and the automatic
// download of upgrades, the administrator password, and factory reset, restart and shut down.
class SystemSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kProductModelKey = 69;
    static constexpr int kSystemVersionKey = 70;
    static constexpr int kHardwareVersionKey = 71;
    static constexpr int kPasswordKey = 72;
    static constexpr int kChangePasswordKey = 73;
    static constexpr int kUpgradeKey = 74;
    static constexpr int kUpgradeAvailableKey = 75;
    static constexpr int kAutoDownloadKey = 76;

    explicit SystemSettingsWidget(SettingsWidgetCallback* callback);
    ~SystemSettingsWidget() override;

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;

    // A failed or refused request that no row stands for: the indicator goes and the reason shows.
    void ShowFailure(const QString& reason);

    KRForm* InfoForm() const { return m_infoForm; }
    KRForm* UpgradeForm() const { return m_upgradeForm; }
    KRForm* PasswordForm() const { return m_passwordForm; }
    SystemCommandWidget* CommandWidget() const { return m_commandWidget; }
    PasswordWidget* PasswordDialog() const { return m_passwordDialog; }
    KRMessageBox* CommandBox() const { return m_commandBox; }

public slots:
    void onSystemCommand(int command);

private:
    KRFormItemData Row(int key, int type, int title);
    void OpenPasswordDialog(bool enable, bool change);
    void OnPasswordApply();
    void OnPasswordRejected();
    void DeletePasswordDialog();
    void OnCommandBoxClosed();

    QPointer<KRForm> m_infoForm;
    QPointer<KRForm> m_upgradeForm;
    QPointer<KRForm> m_passwordForm;
    QPointer<SystemCommandWidget> m_commandWidget;
    QPointer<PasswordWidget> m_passwordDialog;
    QPointer<KRMessageBox> m_commandBox;
};
