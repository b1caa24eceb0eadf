/*
 * Holds the policy and PIN last taken from the box and serves them to the page through GetData.
 * Showing the page starts a read, and a valid answer replaces both values and announces kAllKey. A
 * change sends policy and PIN together, and the held values move only once the box accepts, so
 * after a refusal the page can still fall back on them.
 */
#include "CastSettingsWidgetController.h"

#include "CastSettingsWidget.h"
#include "CommonApi.h"

CastSettingsWidgetController::CastSettingsWidgetController() = default;

CastSettingsWidgetController::~CastSettingsWidgetController() {
    delete m_getManager;
    delete m_changeManager;
}

QWidget* CastSettingsWidgetController::Widget() {
    if (!Page()) SetPage(new CastSettingsWidget(this));
    return Page();
}

QVariant CastSettingsWidgetController::GetData(int key) {
    if (key == CastSettingsWidget::kPolicyKey) return m_policy;
    if (key == CastSettingsWidget::kPinKey) return m_pin;
    return QVariant();
}

// A policy pick resends the held PIN, and a new PIN implies policy 1. With policy 0 and PIN 1234
// held, sending 1234 under kPinKey still goes out, since the policy differs; with policy 1 held it
// returns false.
bool CastSettingsWidgetController::ChangeData(int key, QVariant value) {
    int policy = 0;
    QString pin;
    if (key == CastSettingsWidget::kPolicyKey) {
        policy = value.toInt();
        pin = m_pin;
    } else if (key == CastSettingsWidget::kPinKey) {
        policy = 1;
        pin = value.toString();
    } else {
        return false;
    }
    if (policy == m_policy && pin == m_pin) return false;
    if (!m_changeManager) {
        m_changeManager = new ChangeCastPolicyManager;
        m_changeManager->SetCallback(this);
    }
    m_changeManager->SetPolicy(policy);
    m_changeManager->OnPolicyChanged();
    m_changeManager->SetPassword(pin);
    m_changeManager->OnPasswordChanged();
    m_changeManager->LoadData();
    return true;
}

void CastSettingsWidgetController::OnPageShown() {
    if (!m_getManager) {
        m_getManager = new GetCastPolicyManager;
        m_getManager->SetCallback(this);
    }
    m_getManager->LoadData();
}

void CastSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_getManager) {
        auto* answer = static_cast<GetCastPolicyResponse*>(response);
        // An invalid answer leaves the held values and the page as they were.
        if (!answer->IsValid()) return;
        m_policy = answer->GetPolicy();
        m_pin = answer->GetPassword();
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        return;
    }
    if (manager == m_changeManager) {
        // Every policy, the PIN policy included, is taken only when the box says both parts were set.
        auto* answer = static_cast<ChangeCastPolicyResponse*>(response);
        if (answer->GetResult() != 0 || !answer->IsValid()) {
            // The reason travels as the value, and the page shows it as a toast.
            NotifyChangeDataFailed(CastSettingsWidget::kPolicyKey, answer->GetReason());
            return;
        }
        m_policy = m_changeManager->GetPolicy();
        m_pin = m_changeManager->GetPassword();
        NotifyChangeDataSucceed(CastSettingsWidget::kPolicyKey, m_policy);
    }
}

void CastSettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A cancelled change is not reported as a failure, and a failed read leaves the held values in
    // place.
    if (manager == m_changeManager && !response->isCanceled()) {
        NotifyChangeDataFailed(CastSettingsWidget::kPolicyKey, response->GetReason());
    }
}
