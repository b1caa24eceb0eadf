/*
 * Shows the three cast policies as an exclusive check list and turns a pick into a change request.
 * The rows are built again each time kAllKey arrives, from values read through GetData. Picking
 * policy 2 or 0 sends at once, while picking the PIN policy only opens the keypad, and the change
 * goes out when the keypad is accepted. A rejected keypad or a failed change puts the check back
 * on the stored policy.
 */
#include "CastSettingsWidget.h"

#include "KRLocalization.h"
#include "PinCodeKeyboard.h"

namespace {
using kr::Text;

// Check ids of the policy form: row 0 is policy 2, row 1 policy 1 (PIN), row 2 policy 0.
int IdOfPolicy(int policy) { return policy >= 0 && policy <= 2 ? 2 - policy : -1; }
}  // namespace

CastSettingsWidget::CastSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {}

void CastSettingsWidget::UpdateItem(int key, QVariant value) {
    if (key == kPinKey) {
        if (m_form) {
            for (KRFormItem* item : m_form->Items()) {
                if (item->ItemData().value == 1) {
                    item->SetDescription(value.toString());
                    break;
                }
            }
        }
        return;
    }
    if (key == kAllKey) {
        delete m_form;
        const int policy = GetData(kPolicyKey).toInt();
        const QString pin = GetData(kPinKey).toString();
        QList<KRFormItemData> rows;
        // This order fixes the check ids: values 2, 1, 0 sit at ids 0, 1, 2, and both IdOfPolicy
        // and KRFormCurrentItemChanged depend on it.
        const struct { int value; int title; } kinds[] = {{2, 70}, {1, 71}, {0, 72}};
        for (const auto& kind : kinds) {
            KRFormItemData row;
            row.key = kPolicyKey;
            row.type = KRFormItemCheck;
            row.value = kind.value;
            row.title = Text(kind.title);
            if (kind.value == 1) row.description = pin;
            row.on = policy == kind.value;
            rows.append(row);
        }
        m_form = new KRForm(this);
        m_form->SetTitle(Text(114));
        m_form->SetItems(rows);
        AddForm(m_form);
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

void CastSettingsWidget::KRFormCurrentItemChanged(KRForm* form, KRFormItem*) {
    if (form != m_form) return;
    bool sent = false;
    switch (m_form->CheckedId()) {
        case 1:
            ShowPinKeypad();
            return;
        case 0:
            sent = ChangeData(kPolicyKey, 2);
            break;
        case 2:
            sent = ChangeData(kPolicyKey, 0);
            break;
        default:
            return;
    }
    // An unchanged policy and PIN are not sent, so no answer would come to end a loading state.
    if (sent) ShowLoading();
}

void CastSettingsWidget::KRFormToggled(KRForm* form, KRFormItem* item) {
    if (form != m_form) return;
    // The PIN row opens the keypad here when policy 1 is already stored, which lets the PIN change
    // without a change of policy.
    if (item->ItemData().value == 1 && GetData(kPolicyKey).toInt() == 1) ShowPinKeypad();
}

void CastSettingsWidget::ShowPinKeypad() {
    // Both form callbacks can lead here, so a second call while a keypad exists does nothing.
    if (m_keypad) return;
    const QString pin = GetData(kPinKey).toString();
    // With no PIN stored the keypad still needs digits to take one.
    const int length = pin.isEmpty() ? kDefaultPinLength : pin.size();
    m_keypad = new PinCodeKeyboard(length, Text(273), QMessageBox::NoButton, this);
    m_keypad->SetPinMode(true);
    m_keypad->SetAutoAccept(false);
    m_keypad->SetText(pin);
    PinCodeKeyboard* keypad = m_keypad;
    connect(keypad, &KRMessageBox::accepted, this, [this, keypad] {
        // Sending the PIN alone also switches the policy, because the controller pairs kPinKey
        // with policy 1.
        if (ChangeData(kPinKey, keypad->GetPinCode())) ShowLoading();
    });
    connect(keypad, &KRMessageBox::rejected, this, &CastSettingsWidget::SelectStoredPolicy);
    // Queued, so the keypad is not deleted while it is still emitting its own signal.
    connect(keypad, &KRMessageBox::closed, this, &CastSettingsWidget::OnKeypadClosed, Qt::QueuedConnection);
    m_keypad->open();
}

void CastSettingsWidget::OnKeypadClosed() {
    delete m_keypad.data();
    m_keypad = nullptr;
}

void CastSettingsWidget::SelectStoredPolicy() {
    if (m_form) m_form->SetCheckedId(IdOfPolicy(GetData(kPolicyKey).toInt()));
}

void CastSettingsWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    // The controller stores the PIN before it reports success, so GetData already returns the new
    // one for the row.
    if (key == kPolicyKey && value.toInt() == 1) UpdateItem(kPinKey, GetData(kPinKey));
}

void CastSettingsWidget::OnChangeDataFailed(int key, QVariant value) {
    HideLoading();
    // The box kept its policy: the form shows that one again, not the row that was picked.
    SelectStoredPolicy();
    ShowWarningToast(value.toString());
}
