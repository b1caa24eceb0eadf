#pragma once

#include "BaseSettingsWidget.h"

// The display page: the HDMI input states (boxes with a second output only), the output
// resolution with the second output's switch and kind, and the power policy.
class DisplaySettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kResolution1Key = 50;
    static constexpr int kResolution1OptionsKey = 51;
    static constexpr int kResolution2Key = 52;
    static constexpr int kResolution2OptionsKey = 53;
    static constexpr int kPowerPolicyKey = 54;
    static constexpr int kPowerPolicyOptionsKey = 55;
    static constexpr int kInput1StatusKey = 56;
    static constexpr int kInput2StatusKey = 57;
    static constexpr int kInputStatusOptionsKey = 58;
    static constexpr int kOutput2EnableKey = 59;
    static constexpr int kOutput2TypeKey = 60;
    static constexpr int kOutput2TypeOptionsKey = 61;

    explicit DisplaySettingsWidget(SettingsWidgetCallback* callback);

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;

    KRForm* InputStatusForm() const { return m_inputStatusForm; }
    KRForm* OutputForm() const { return m_outputForm; }
    KRForm* HDMI2OutputForm() const { return m_hdmi2OutputForm; }
    KRForm* PowerPolicyForm() const { return m_powerPolicyForm; }

    // Whether the box has the second HDMI output and the two HDMI inputs.
    static bool HasSecondOutput();

private:
    KRFormItemData ComboRow(int key, const QString& title, int optionsKey);
    void BuildInputStatusForm();
    void BuildOutputForm();
    void BuildPowerPolicyForm();

    KRForm* m_inputStatusForm = nullptr;
    KRForm* m_outputForm = nullptr;
    KRForm* m_hdmi2OutputForm = nullptr;
    KRForm* m_powerPolicyForm = nullptr;
};
