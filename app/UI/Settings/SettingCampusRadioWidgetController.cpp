/*
 * Connects the campus radio page with the box: one manager reads the address, another writes it,
 * and both answer to this object. Each showing of the page starts a new read. m_address holds the
 * last address the box reported, and the page is notified after it is updated, because it reads it
 * back through GetData. The managers are created on first use and kept until the destructor.
 */
#include "SettingCampusRadioWidgetController.h"

#include "ServerPageTools.h"
#include "ServerTestWidgetController.h"
#include "SettingCampusRadioWidget.h"

using W = SettingCampusRadioWidget;

SettingCampusRadioWidgetController::~SettingCampusRadioWidgetController() {
    delete m_getManager;
    delete m_setManager;
}

QWidget* SettingCampusRadioWidgetController::Widget() {
    if (!Page()) {
        auto* page = new SettingCampusRadioWidget(this);
        connect(page, &SettingCampusRadioWidget::showServerTestPop, this,
                &SettingCampusRadioWidgetController::OnShowServerTestPop);
        SetPage(page);
    }
    return Page();
}

// Null until Widget has created the page. The cast holds because Widget sets a page of exactly
// this type.
SettingCampusRadioWidget* SettingCampusRadioWidgetController::RadioPage() const {
    return static_cast<SettingCampusRadioWidget*>(Page());
}

QVariant SettingCampusRadioWidgetController::GetData(int key) {
    // While no address is known this is empty, and the page shows its substitute text.
    if (key == W::kAddressKey) return m_address;
    return QVariant();
}

// True means only that the request was started. False, for a key other than the address, keeps the
// page from waiting for an answer.
bool SettingCampusRadioWidgetController::ChangeData(int key, QVariant value) {
    if (key != W::kAddressKey) return false;
    if (!m_setManager) {
        m_setManager = new CampusRadioServerSetManager;
        m_setManager->SetCallback(this);
    }
    m_setManager->SetAddress(value.toString());
    m_setManager->OnAddressChanged();
    m_setManager->LoadData();
    return true;
}

void SettingCampusRadioWidgetController::OnPageShown() {
    if (!m_getManager) {
        m_getManager = new CampusRadioServerGetManager;
        m_getManager->SetCallback(this);
    }
    // Ends a read still under way, so that showing the page twice quickly leaves one read.
    m_getManager->Cancel();
    m_getManager->LoadData();
}

void SettingCampusRadioWidgetController::OnShowServerTestPop() {
    server_page::OpenServerTest(m_serverTest, kTestMode, Page());
}

void SettingCampusRadioWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    auto* answer = static_cast<CampusRadioServerGetResponse*>(response);
    if (manager == m_getManager) {
        // Success means that an answer arrived; a result other than 0 is the box's refusal.
        // m_address then keeps its old value.
        if (answer->GetResult() != 0) {
            if (RadioPage()) RadioPage()->ShowFailure(answer->GetReason());
            return;
        }
        m_address = answer->GetAddress();
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
    } else if (manager == m_setManager) {
        if (answer->GetResult() != 0) {
            NotifyChangeDataFailed(W::kAddressKey, answer->GetReason());
            return;
        }
        // Takes the address from the answer, not the text that was sent, and does so before the
        // notification that makes the page read it.
        m_address = answer->GetAddress();
        NotifyChangeDataSucceed(W::kAddressKey, QVariant());
    }
}

void SettingCampusRadioWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A canceled call is no failure to report, such as a read that OnPageShown replaced with a
    // newer one.
    if (response->isCanceled()) return;
    if (manager == m_getManager) {
        if (RadioPage()) RadioPage()->ShowFailure(response->GetReason());
    } else if (manager == m_setManager) {
        NotifyChangeDataFailed(W::kAddressKey, response->GetReason());
    }
}
