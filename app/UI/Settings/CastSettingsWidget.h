#pragma once

#include <QPointer>

#include "PinCodeKeyboard.h"

#include "BaseSettingsWidget.h"

class PinCodeKeyboard;

// The cast policy page: three exclusive policies; the PIN policy asks for the PIN on the keypad.
class CastSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kPolicyKey = 36;
    static constexpr int kPinKey = 37;
    // PIN length offered when the box has none stored yet.
    static constexpr int kDefaultPinLength = 4;

    explicit CastSettingsWidget(SettingsWidgetCallback* callback);

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormCurrentItemChanged(KRForm* form, KRFormItem* item) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;

    KRForm* PolicyForm() const { return m_form; }
    PinCodeKeyboard* Keypad() const { return m_keypad; }

private:
    void ShowPinKeypad();
    // Puts the selection back on the policy the box holds.
    void SelectStoredPolicy();
    void OnKeypadClosed();

    KRForm* m_form = nullptr;
    QPointer<PinCodeKeyboard> m_keypad;
};
