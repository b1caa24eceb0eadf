#pragma once

#include "BaseSettingsWidget.h"

class WifiActions;
class WifiListWidget;

// The page of the Wi-Fi dialog: the Wi-Fi switch and, while Wi-Fi is on, the list of networks;
// the whole form is built anew at each list answer.
class WifiSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    explicit WifiSettingsWidget(SettingsWidgetCallback* callback);
    ~WifiSettingsWidget() override;

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;

    KRForm* Form() const { return m_form; }
    WifiListWidget* ListWidget() const;
    WifiActions* Actions() const { return m_actions; }

private:
    void BuildForm();

    KRForm* m_form = nullptr;
    WifiActions* m_actions = nullptr;
};
