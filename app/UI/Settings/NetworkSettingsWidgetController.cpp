/*
 * Keeps the network page's data and turns its calls into requests. Showing the page loads the
 * wired address, the Wi-Fi list and the connected network in one request. ChangeData sends a wired
 * change itself and hands the other keys to the Wi-Fi client. Both callbacks tell the requests
 * apart by the manager's pointer, and store new values before notifying, because the page reads
 * them back through GetData.
 */
#include "NetworkSettingsWidgetController.h"

#include <QDebug>

#include "CommonApi.h"
#include "NetworkKeys.h"
#include "NetworkSettingsWidget.h"
#include "WifiClient.h"

using namespace network_key;

namespace {
// The box drops the connection after this change: the program leaves it as on stand-by, the
// lesson kept (only the teacher's own Log out ends it).
constexpr bool kKeepLesson = true;
// The value of GetEthResult() that counts as a wired change carried out.
constexpr int kDone = 1;
}  // namespace

NetworkSettingsWidgetController::NetworkSettingsWidgetController() {
    m_wifi = new WifiClient(this, WifiClient::Options{true, true});
    // The notice carries no list; the page fetches it with GetData(kWifiList).
    connect(m_wifi, &WifiClient::listArrived, this, [this] { NotifyDataChanged(kWifiList, QVariant()); });
    connect(m_wifi, &WifiClient::changeAnswered, this, &NetworkSettingsWidgetController::OnChangeAnswered);
}

NetworkSettingsWidgetController::~NetworkSettingsWidgetController() {
    delete m_wifi;
    m_wifi = nullptr;
    delete m_load;
    delete m_wiredChange;
}

QWidget* NetworkSettingsWidgetController::Widget() {
    if (!Page()) SetPage(new NetworkSettingsWidget(this));
    return Page();
}

QVariant NetworkSettingsWidgetController::GetData(int key) {
    switch (key) {
        // Points at the member itself, so it shows later changes too; a reader that needs a fixed
        // state has to copy it.
        case kWired: return PointerTo(&m_wired);
        case kWifiSwitch: return m_wifi->Enabled();
        case kWifiList: return QVariant::fromValue(m_wifi->List());
        case kWifiMac: return m_wifiMac;
        default: return QVariant();
    }
}

bool NetworkSettingsWidgetController::ChangeData(int key, QVariant value) {
    if (key == kWired) {
        const IpConfig* config = RecordOf<IpConfig>(value);
        if (!config) return false;
        // A newer wired change takes the place of one still under way, so m_wiredChange names the
        // latest request only.
        delete m_wiredChange;
        m_wiredChange = new SetNetworkManager;
        m_wiredChange->SetCallback(this);
        m_wiredChange->SetSetEthFlag(1);
        m_wiredChange->OnSetEthFlagChanged();
        m_wiredChange->SetEthIpConfig(*config);
        m_wiredChange->OnEthIpConfigChanged();
        m_wiredChange->LoadData();
        return true;
    }
    return m_wifi->Handles(key) && m_wifi->ChangeData(key, value);
}

void NetworkSettingsWidgetController::OnPageShown() {
    // Polling rests during the full load; a successful answer starts it again if Wi-Fi is on.
    m_wifi->StopPolling();
    // The request is set up once and sent again each time the page is shown.
    if (!m_load) {
        m_load = new GetNetworkManager;
        m_load->SetCallback(this);
        m_load->SetEthernetConfigFlag(1);
        m_load->OnEthernetConfigFlagChanged();
        m_load->SetWifiListFlag(1);
        m_load->OnWifiListFlagChanged();
        m_load->SetWifiConnectedFlag(1);
        m_load->OnWifiConnectedFlagChanged();
    }
    m_load->LoadData();
}

// Serves the wired change and the Wi-Fi client alike; a flag other than 1 leaves the program
// connected.
void NetworkSettingsWidgetController::OnChangeAnswered(int logoutFlag) {
    if (logoutFlag == 1) emit logout(kKeepLesson);
}

void NetworkSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_load) {
        if (response->GetResult() != 0) {
            // A refused load keeps what the page shows.
            NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, NetworkFailureText(response));
            return;
        }
        auto* answer = static_cast<GetNetworkResponse*>(response);
        // Has to come before the notice below: the page rebuilds its Wi-Fi form from the client's
        // switch and list.
        m_wifi->TakeLoad(answer);
        m_wired = answer->GetWiredIpConfig();
        m_wifiMac = answer->GetWifiMacAddress();
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        if (m_wifi->Enabled()) m_wifi->StartPolling();
        return;
    }
    if (manager != m_wiredChange) return;
    auto* answer = static_cast<SetNetworkResponse*>(response);
    // Both results have to agree: an overall 0 with a wired result other than 1 is still reported
    // as a failure.
    if (response->GetResult() == 0 && answer->GetEthResult() == kDone) {
        // A switch to DHCP carries no address: the DHCP address shown stays the box's last one.
        const IpConfig sent = m_wiredChange->GetEthIpConfig();
        // The stored record is updated from what was sent, not from the answer. After a switch to
        // DHCP only the flag changes, and the manual address is kept.
        m_wired.SetUseDHCP(sent.GetUseDHCP());
        m_wired.OnUseDHCPChanged();
        if (!sent.GetUseDHCP()) {
            m_wired.SetManualIp(sent.GetManualIp());
            m_wired.OnManualIpChanged();
        }
        NotifyChangeDataSucceed(kWired, PointerTo(&m_wired));
    } else {
        NotifyChangeDataFailed(kWired, NetworkFailureText(response));
    }
    // deleteLater, because the manager is still in its callback and the answer is read once more
    // below.
    m_wiredChange->deleteLater();
    m_wiredChange = nullptr;
    // The flag is checked after a refused change as well, and last, when the page has been told
    // and the request put away.
    OnChangeAnswered(answer->GetLogoutFlag());
}

void NetworkSettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A cancelled request is no failure to show, so the page hears nothing of it.
    if (response->isCanceled()) return;
    if (manager == m_load) {
        NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, NetworkFailureText(response));
    } else if (manager == m_wiredChange) {
        NotifyChangeDataFailed(kWired, NetworkFailureText(response));
        m_wiredChange->deleteLater();
        m_wiredChange = nullptr;
    }
}
