/*
 * Loads the whole network state with one request, keeps it in members and hands it to the summary
 * page through GetData. OnPageShown starts the load; a good answer fills the members and then
 * sends kAllKey, on which the page rebuilds itself. ChangeData writes nothing to the box: it opens
 * the dialog page that belongs to the key. A dialog's close comes back through Track, and its
 * logout flag through CheckNeedLogout.
 */
#include "NetworkV7SettingsWidgetController.h"

#include "CommonApi.h"
#include "NetworkKeys.h"
#include "NetworkV7SettingsWidget.h"
#include "RouterSettingsWidgetController.h"
#include "StaListWidgetController.h"
#include "WifiClient.h"
#include "WifiSettingsWidgetController.h"
#include "WorkingModeWidgetController.h"

using namespace network_key;

namespace {
// The box drops the connection after this change: the program leaves it as on stand-by, the
// lesson kept (only the teacher's own Log out ends it).
constexpr bool kKeepLesson = true;
// The access-point field of a box without an access point.
constexpr int kNoAccessPoint = 2;
// The change answer's flag: the box drops the connection and wants a new login.
constexpr int kLogoutNeeded = 1;
}  // namespace

// Registered by name so that Qt can carry these types in queued signals.
NetworkV7SettingsWidgetController::NetworkV7SettingsWidgetController() {
    qRegisterMetaType<IpConfig>("IpConfig");
    qRegisterMetaType<DHCPConfig>("DHCPConfig");
    qRegisterMetaType<APConfig>("APConfig");
    qRegisterMetaType<Wifi>("Wifi");
}

// The request has this object as its callback and must not outlive it. Dialog pages that are
// already gone have null pointers here, and deleting those does nothing.
NetworkV7SettingsWidgetController::~NetworkV7SettingsWidgetController() {
    delete m_networkRequest;
    delete m_accessPointPage.data();
    delete m_workingModePage.data();
    delete m_wifiPage.data();
    delete m_stationPage.data();
}

// Makes the page on the first call and returns the same one afterwards. The static casts to
// NetworkV7SettingsWidget in this class rely on this being the place where the page is set.
QWidget* NetworkV7SettingsWidgetController::Widget() {
    if (!Page()) SetPage(new NetworkV7SettingsWidget(this));
    return Page();
}

// Answers from the last successful load; before the first one the members still have their start
// values, so the working mode reads as 0. An unknown key gives an invalid QVariant.
QVariant NetworkV7SettingsWidgetController::GetData(int key) {
    switch (key) {
        case kWired: return QVariant::fromValue(m_wiredConfig);
        case kWorkingMode: return m_workingMode;
        case kWifiSwitch: return m_wifiEnabled;
        case kConnectedWifi: return QVariant::fromValue(m_connectedWifi);
        case kWifiMac: return m_wifiMacAddress;
        case kAPConfig: return QVariant::fromValue(m_apConfig);
        case kLocalDhcp: return QVariant::fromValue(m_localDhcpConfig);
        case kWiredLinked: return m_wiredLinked;
        default: return QVariant();
    }
}

// Stores the page and ties its end to widgetClosed: the member is cleared, the page deleted and,
// with reload, the summary loaded again. The handler keeps a reference to the member after this
// call has returned, so pass a data member of this controller, not a local pointer.
template <typename T>
void NetworkV7SettingsWidgetController::Track(QPointer<T>& member, T* page, bool reload) {
    member = page;
    // Queued: a logout check may have deleted the page before this runs.
    connect(page, &KRWidgetController::widgetClosed, this, [this, guard = QPointer<T>(page), &member, reload] {
        // The member may already be null or hold a newer page, which must stay. If the closed page
        // was deleted earlier, guard is null, the delete does nothing and the reload still takes
        // place.
        if (guard && member == guard) member = nullptr;
        delete guard.data();
        if (reload) OnPageShown();
    }, Qt::QueuedConnection);
}

// The value is ignored, since the key alone picks the dialog. A dialog that still exists is opened
// again instead of being replaced. False means that the key has no dialog here.
bool NetworkV7SettingsWidgetController::ChangeData(int key, QVariant) {
    auto* page = static_cast<NetworkV7SettingsWidget*>(Widget());
    QWidget* parent = page->LoadingHost();
    switch (key) {
        case kWorkingMode:
            if (!m_workingModePage) {
                Track(m_workingModePage, new WorkingModeWidgetController(m_hasAccessPoint, m_workingMode, parent), true);
                // Connected where the page is made, so reopening it doesn't add a second
                // connection. Queued because CheckNeedLogout may delete the page that is emitting.
                connect(m_workingModePage.data(), &WorkingModeWidgetController::logoutFlag, this,
                        &NetworkV7SettingsWidgetController::CheckNeedLogout, Qt::QueuedConnection);
            }
            m_workingModePage->Open();
            return true;
        case kAPConfig:
            if (!m_accessPointPage) {
                Track(m_accessPointPage, new RouterSettingsWidgetController(m_apConfig, parent), true);
                connect(m_accessPointPage.data(), &RouterSettingsWidgetController::logoutFlag, this,
                        &NetworkV7SettingsWidgetController::CheckNeedLogout, Qt::QueuedConnection);
            }
            m_accessPointPage->Open();
            return true;
        case kWifiPage:
            if (!m_wifiPage) {
                Track(m_wifiPage, new WifiSettingsWidgetController(parent), true);
                connect(m_wifiPage.data(), &WifiSettingsWidgetController::logoutFlag, this,
                        &NetworkV7SettingsWidgetController::CheckNeedLogout, Qt::QueuedConnection);
            }
            m_wifiPage->Open();
            return true;
        case kStations:
            // The station list passes false, so closing it leaves the summary without a reload.
            if (!m_stationPage) Track(m_stationPage, new StaListWidgetController(parent), false);
            m_stationPage->Open();
            return true;
        default: return false;
    }
}

void NetworkV7SettingsWidgetController::CheckNeedLogout(int flag) {
    // Only a box that drops the connection takes the pages with it; otherwise a refused change keeps
    // its dialog, edits and toast, and an applied one closes its own dialog.
    if (flag != kLogoutNeeded) return;
    delete m_accessPointPage.data();
    m_accessPointPage = nullptr;
    delete m_workingModePage.data();
    m_workingModePage = nullptr;
    // Comes last, when both dialogs are gone, and nothing of this object is used after it.
    emit logout(kKeepLesson);
}

void NetworkV7SettingsWidgetController::OnPageShown() {
    // This dialog was made from the m_apConfig that the load below is about to replace, so it
    // isn't kept across a reload.
    if (m_accessPointPage) {
        delete m_accessPointPage.data();
        m_accessPointPage = nullptr;
    }
    // The request is made and set up once, then reused; later loads rely on the flags set here.
    if (!m_networkRequest) {
        m_networkRequest = new GetNetworkManager;
        m_networkRequest->SetCallback(this);
        m_networkRequest->SetEthernetConfigFlag(1);
        m_networkRequest->OnEthernetConfigFlagChanged();
        m_networkRequest->SetWorkingModeFlag(1);
        m_networkRequest->OnWorkingModeFlagChanged();
        m_networkRequest->SetAPConfigFlag(1);
        m_networkRequest->OnAPConfigFlagChanged();
        m_networkRequest->SetWifiConnectedFlag(1);
        m_networkRequest->OnWifiConnectedFlagChanged();
    }
    m_networkRequest->LoadData();
}

void NetworkV7SettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // The cast below depends on this check: only an answer to the network request is read as a
    // GetNetworkResponse.
    if (manager != m_networkRequest) return;
    if (response->GetResult() != 0) {
        // A refused load keeps the summary shown.
        NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, NetworkFailureText(response));
        return;
    }
    auto* answer = static_cast<GetNetworkResponse*>(response);
    m_workingMode = answer->GetWorkingMode();
    m_wiredLinked = answer->GetWiredLinked();
    m_wifiEnabled = answer->GetWifiEnable();
    m_wiredConfig = answer->GetWiredIpConfig();
    m_localDhcpConfig = answer->GetLocalDHCPConfig();
    m_apConfig = answer->GetAPConfig();
    m_connectedWifi = answer->GetWifiConnected();
    m_wifiMacAddress = answer->GetWifiMacAddress();
    m_hasAccessPoint = answer->GetAPStatus() != kNoAccessPoint;
    // Has to precede the notification, because the page reads this flag from itself while it
    // rebuilds. The members above must be complete by then for the same reason: the page fetches
    // them with GetData.
    static_cast<NetworkV7SettingsWidget*>(Widget())->SetHasAccessPoint(m_hasAccessPoint);
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

// A cancelled load stays silent. Other failures take the same way as a refused load, so the page
// shows the reason and keeps its summary.
void NetworkV7SettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (manager == m_networkRequest && !response->isCanceled())
        NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, NetworkFailureText(response));
}
