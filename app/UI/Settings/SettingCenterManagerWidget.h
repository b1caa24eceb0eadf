#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"
#include "CommonApi.h"

#include "KRMessageBox.h"
#include "TallimerIdInfoWidget.h"

// The management page: the cloud account the box is bound to (bind after checking the account's
// card, or unbind), the management server's address and the way to the server test.
class SettingCenterManagerWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kAccountKey = 79;
    static constexpr int kBoundKey = 80;
    static constexpr int kLookUpKey = 81;
    static constexpr int kConfirmKey = 82;
    static constexpr int kUnbindKey = 83;
    static constexpr int kServerKey = 84;
    static constexpr int kTestKey = 85;
    // Keys the controller answers with the two feature flags (ours: they are no rows).
    static constexpr int kBindingFlagKey = 86;
    static constexpr int kServerFlagKey = 87;
    static constexpr int kMaxIdLength = 255;
    static constexpr int kMaxAddressLength = 200;

    explicit SettingCenterManagerWidget(SettingsWidgetCallback* callback);
    ~SettingCenterManagerWidget() override;

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    // The indicator goes and the box's reason shows (value: the reason).
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormShowEditWidget(KRForm* form, KRFormItem* item) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;

    void ShowFailure(const QString& reason);

    KRForm* Form() const { return m_form; }
    KRMessageBox* Dialog() const { return m_dialog; }
    TallimerIdInfoWidget* Card() const { return m_card; }

signals:
    void showServerTestPop();

private:
    void Keep(KRMessageBox* dialog);
    void OpenIdDialog();
    void OpenUnbindDialog();
    void OpenServerDialog();
    void OpenCard(const TallimerIdBindInfo& candidate);

    QPointer<KRForm> m_form;
    QPointer<KRMessageBox> m_dialog;
    QPointer<TallimerIdInfoWidget> m_card;
};
