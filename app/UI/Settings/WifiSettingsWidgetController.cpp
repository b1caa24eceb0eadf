/*
 * Joins the dialog and its page to a WifiClient and sends the page-load request itself. Showing
 * the page stops polling and loads switch and list; a good answer is stored in the client,
 * announced to the page, and followed by polling if Wi-Fi is on. From then on list answers from
 * the client are announced the same way, and the page reads the data back through GetData.
 */
#include "WifiSettingsWidgetController.h"

#include "CommonApi.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "NetworkKeys.h"
#include "WifiClient.h"
#include "WifiSettingsWidget.h"

using namespace network_key;

namespace {
constexpr int kTextTitle = 232;
}  // namespace

WifiSettingsWidgetController::WifiSettingsWidgetController(QWidget* parent) : m_parent(parent) {
    // Polling starts here after a load that has just brought the list, so no list request is
    // needed at its start; a refused switch does not start polling either.
    m_wifi = new WifiClient(this, WifiClient::Options{false, false});
    connect(m_wifi, &WifiClient::listArrived, this, [this] { NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant()); });
    connect(m_wifi, &WifiClient::changeAnswered, this, &WifiSettingsWidgetController::logoutFlag);
}

WifiSettingsWidgetController::~WifiSettingsWidgetController() {
    // Taken out of its parent first, so that deleting the dialog below does not delete the page as
    // its child.
    if (Page()) Page()->setParent(nullptr);
    m_parent = nullptr;
    delete m_wifi;
    m_wifi = nullptr;
    delete m_load;
    delete m_dialog.data();
}

QWidget* WifiSettingsWidgetController::Widget() {
    // The QPointer turns null when the dialog is destroyed elsewhere, and the next call then
    // builds a new dialog and page.
    if (!m_dialog) {
        auto* page = new WifiSettingsWidget(this);
        page->setFixedSize(kWidth, kHeight);
        SetPage(page);
        m_dialog = new KRMessageBox(KRMessageBox::TYPE_WIDGET, QMessageBox::NoButton, nullptr);
        m_dialog->setTitle(kr::Text(kTextTitle));
        m_dialog->setWidget(page);
        m_dialog->setStyleSheet(QLatin1String(kNetworkDialogStyle));
        SetWidget(m_dialog);
    }
    return m_dialog;
}

void WifiSettingsWidgetController::Open() {
    Show();
    if (m_dialog) m_dialog->open();
}

QVariant WifiSettingsWidgetController::GetData(int key) {
    switch (key) {
        case kWifiSwitch: return m_wifi->Enabled();
        case kWifiList: return QVariant::fromValue(m_wifi->List());
        default: return QVariant();
    }
}

bool WifiSettingsWidgetController::ChangeData(int key, QVariant value) {
    return m_wifi->Handles(key) && m_wifi->ChangeData(key, value);
}

void WifiSettingsWidgetController::StartWifiPolling() { m_wifi->StartPolling(); }

void WifiSettingsWidgetController::StopWifiPolling() { m_wifi->StopPolling(); }

void WifiSettingsWidgetController::OnPageShown() {
    // Polling rests while the load is under way and resumes only from a successful answer with
    // Wi-Fi on; after a failed load it stays stopped.
    StopWifiPolling();
    // The request object is made once and sent again at each later showing.
    if (!m_load) {
        m_load = new GetNetworkManager;
        m_load->SetCallback(this);
        m_load->SetWifiListFlag(1);
        m_load->OnWifiListFlagChanged();
    }
    m_load->LoadData();
}

void WifiSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager != m_load) return;
    // An answer with a result other than 0 is a refusal: the client keeps its former switch and
    // list, and the page gets the text.
    if (response->GetResult() != 0) {
        NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, NetworkFailureText(response));
        return;
    }
    // The data must be stored before the notification, since the page reads it through GetData
    // while rebuilding.
    m_wifi->TakeLoad(static_cast<GetNetworkResponse*>(response));
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
    if (m_wifi->Enabled()) StartWifiPolling();
}

void WifiSettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A cancelled load is dropped without a message.
    if (manager == m_load && !response->isCanceled())
        NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, NetworkFailureText(response));
}
