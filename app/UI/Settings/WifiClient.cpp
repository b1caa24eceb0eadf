/*
 * Sends Wi-Fi changes to the box and keeps the on/off state and network list it reports.
 * ChangeData picks a request object by kind of change, and the answer handlers find the kind again
 * by comparing pointers, then tell the owner the outcome. Meanwhile a timer fetches the whole list
 * and a subscription pushes the state of single networks into that same list. A switch change
 * stops this polling, and its answer decides whether it starts again.
 */
#include "WifiClient.h"

#include <QDebug>
#include <QTimer>

#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"
#include "KRLocalization.h"
#include "NetworkKeys.h"
#include "NetworkTimings.h"
#include "WifiStatus.h"

using namespace network_key;

namespace {
constexpr int kDone = 1;
// Said when a refusal or failure carries no words of its own.
constexpr int kTextRequestFailed = 474;
}  // namespace

// The response's message comes first, then its reason, then a general text, so the result is not
// left to an empty reason.
QString NetworkFailureText(const ApiResponse* response) {
    if (!response->GetMessage().isEmpty()) return response->GetMessage();
    const QString reason = response->GetReason();
    return reason.isEmpty() ? kr::Text(kTextRequestFailed) : reason;
}

WifiClient::WifiClient(BaseSettingsWidgetController* owner, Options options)
    : QObject(owner), m_owner(owner), m_options(options) {}

WifiClient::~WifiClient() {
    StopPolling();
    delete m_switch;
    delete m_connect;
    delete m_add;
    delete m_delete;
    delete m_modify;
}

// Only stores the values; telling others is up to the caller, as the list handler does with
// listArrived.
void WifiClient::TakeLoad(const GetNetworkResponse* response) {
    m_enabled = response->GetWifiEnable();
    m_list = response->GetWifiList();
}

bool WifiClient::Handles(int key) const {
    return key == kWifiSwitch || key == kAddWifi || key == kForgetWifi || key == kModifyWifi || key == kConnectWifi ||
           key == kCancelConnect;
}

// The member is passed by reference so that the new object is stored in it. flag runs only at
// creation and its setting stays on the reused object, so one member must not serve two kinds of
// flag.
SetNetworkManager* WifiClient::Request(SetNetworkManager*& member, void (*flag)(SetNetworkManager*)) {
    if (!member) {
        member = new SetNetworkManager;
        member->SetCallback(this);
        flag(member);
    }
    return member;
}

bool WifiClient::ChangeData(int key, const QVariant& value) {
    if (key == kWifiSwitch) {
        // An earlier switch request still waiting is deleted, so only the latest one can be
        // reported.
        delete m_switch;
        m_switch = new SetNetworkManager;
        m_switch->SetCallback(this);
        m_switch->SetSetWifiEnableFlag(1);
        m_switch->OnSetWifiEnableFlagChanged();
        m_switch->SetWifiEnable(value.toBool());
        m_switch->OnWifiEnableChanged();
        m_switch->LoadData();
        // Stopped while the switch is under way, so a list fetched for the old state does not
        // arrive in between; OnSwitchEnded may start it again.
        StopPolling();
        return true;
    }
    // A cancel is a delete request with network id 0. It shares m_delete with kForgetWifi, so its
    // answer is reported under that key.
    if (key == kCancelConnect) {
        SetNetworkManager* m = Request(m_delete, [](SetNetworkManager* r) {
            r->SetDeleteWifiFlag(1);
            r->OnDeleteWifiFlagChanged();
        });
        // Set on each cancel because the object is reused: after forgetting network 5 it would
        // otherwise still carry 5.
        m->SetNetworkId(0);
        m->OnNetworkIdChanged();
        m->LoadData();
        return true;
    }
    const Wifi* wifi = RecordOf<Wifi>(value);
    // Without a network record nothing is sent, and false tells the caller so.
    if (!wifi) return false;
    SetNetworkManager* m = nullptr;
    switch (key) {
        case kAddWifi:
            m = Request(m_add, [](SetNetworkManager* r) {
                r->SetAddWifiFlag(1);
                r->OnAddWifiFlagChanged();
            });
            break;
        case kModifyWifi:
            m = Request(m_modify, [](SetNetworkManager* r) {
                r->SetModifyWifiFlag(1);
                r->OnModifyWifiFlagChanged();
            });
            break;
        case kConnectWifi:
            m = Request(m_connect, [](SetNetworkManager* r) {
                r->SetConnectWifiFlag(1);
                r->OnConnectWifiFlagChanged();
            });
            break;
        case kForgetWifi:
            m = Request(m_delete, [](SetNetworkManager* r) {
                r->SetDeleteWifiFlag(1);
                r->OnDeleteWifiFlagChanged();
            });
            // Forgetting needs only the network's id, so this case sends its request itself and
            // skips the shared SetWifi below.
            m->SetNetworkId(wifi->GetNetworkId());
            m->OnNetworkIdChanged();
            m->LoadData();
            return true;
        default: return false;
    }
    // The network is copied out of the caller's record before returning, which matters because
    // WifiActions passes the address of a local.
    m->SetWifi(*wifi);
    m->OnWifiChanged();
    m->LoadData();
    return true;
}

void WifiClient::StartPolling() {
    // The timer's existence marks polling as running, so a second call changes nothing.
    if (m_timer) return;
    m_timer = new QTimer(this);
    m_timer->setInterval(NetworkTimings::Current().wifiPollMs);
    connect(m_timer, &QTimer::timeout, this, &WifiClient::SendList);
    m_timer->start();
    // Without this option the first list is requested only after one full interval.
    if (m_options.listAtPollStart) SendList();
    delete m_subscription;
    m_subscription = new NetworkNotifyManager;
    m_subscription->SetCallback(this);
    m_subscription->LoadData();
}

void WifiClient::StopPolling() {
    delete m_timer;
    m_timer = nullptr;
    // The list request goes with the timer, so an answer still under way is not taken into m_list
    // afterwards.
    delete m_listRequest;
    m_listRequest = nullptr;
    delete m_subscription;
    m_subscription = nullptr;
}

void WifiClient::SendList() {
    // Created and flagged once, then sent again at each tick until StopPolling deletes it.
    if (!m_listRequest) {
        m_listRequest = new GetNetworkManager;
        m_listRequest->SetCallback(this);
        m_listRequest->SetWifiListFlag(1);
        m_listRequest->OnWifiListFlagChanged();
    }
    m_listRequest->LoadData();
}

// Returns -1 for a request that is none of the current changes, and the handlers then ignore the
// answer.
int WifiClient::KeyOf(ApiManager* manager) const {
    if (manager == m_switch) return kWifiSwitch;
    if (manager == m_connect) return kConnectWifi;
    if (manager == m_add) return kAddWifi;
    if (manager == m_delete) return kForgetWifi;
    if (manager == m_modify) return kModifyWifi;
    return -1;
}

void WifiClient::OnSwitchEnded(bool done) {
    // Runs inside this request's own callback, so the object must survive until control has left
    // it.
    m_switch->deleteLater();
    m_switch = nullptr;
    // m_enabled holds the new state after success and the old one after a refusal. Switching off
    // therefore ends polling, while a refused switch-off resumes it only if the option asks for
    // that.
    if (m_enabled && (done || m_options.pollAfterRefusedSwitch)) StartPolling();
}

void WifiClient::OnPush(const Wifi& pushed) {
    if (pushed.GetStatus() == wifi_status::kNotSaved) return;
    for (int i = 0; i < m_list.size(); ++i) {
        Wifi entry = m_list.at(i);
        if (entry.GetSSID() != pushed.GetSSID()) continue;
        entry.SetStatus(pushed.GetStatus());
        entry.OnStatusChanged();
        IpConfig config = entry.GetIpConfig();
        const bool dhcp = config.GetUseDHCP();
        // Only the address block of the entry's own mode is updated: an entry on DHCP takes the
        // pushed DHCP address and keeps its manual settings as they were.
        const IpAddressDetail from = dhcp ? pushed.GetIpConfig().GetDHCPIp() : pushed.GetIpConfig().GetManualIp();
        // Starts from the entry's own details, so fields other than the four copied below are
        // kept.
        IpAddressDetail detail = dhcp ? config.GetDHCPIp() : config.GetManualIp();
        detail.SetIp(from.GetIp());
        detail.SetGateway(from.GetGateway());
        detail.SetSubNetmask(from.GetSubNetmask());
        detail.SetDNSServers(from.GetDNSServers());
        if (dhcp) config.SetDHCPIp(detail);
        else config.SetManualIp(detail);
        entry.SetIpConfig(config);
        entry.OnIpConfigChanged();
        // The changed copy is written back before the owner is notified, so the list already
        // agrees with what is announced.
        m_list[i] = entry;
        m_owner->NotifyChangeDataSucceed(kWifiState, QVariant::fromValue(entry));
        return;
    }
}

void WifiClient::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_subscription) {
        OnPush(static_cast<NetworkNotifyResponse*>(response)->GetWifiInfo());
        return;
    }
    if (manager == m_listRequest) {
        if (response->GetResult() != 0) {
            // A refused refresh keeps the rows shown; the next tick asks again.
            qWarning() << "Wi-Fi list refused:" << response->GetResult();
            return;
        }
        TakeLoad(static_cast<GetNetworkResponse*>(response));
        emit listArrived();
        return;
    }
    const int key = KeyOf(manager);
    if (key < 0) return;
    auto* answer = static_cast<SetNetworkResponse*>(response);
    const bool answered = response->GetResult() == 0;
    const QString failure = NetworkFailureText(response);
    const int logoutFlag = answer->GetLogoutFlag();
    if (key == kWifiSwitch) {
        // Two things must hold: the call itself returned 0, and the result for the switch says
        // done.
        const bool done = answered && answer->GetWifiEnableResult() == kDone;
        if (done) {
            // The new state is taken from the request, so this must come before OnSwitchEnded,
            // which clears m_switch.
            m_enabled = m_switch->GetWifiEnable();
            // The rows belong to the state before the switch; polling fetches new ones if Wi-Fi is
            // now on.
            m_list.clear();
            m_owner->NotifyChangeDataSucceed(kWifiSwitch, m_enabled);
        } else {
            m_owner->NotifyChangeDataFailed(kWifiSwitch, failure);
        }
        OnSwitchEnded(done);
        emit changeAnswered(logoutFlag);
        return;
    }
    // Each kind of change has its own result field. The starting 0 differs from kDone, so a kind
    // without a case would count as failed.
    int result = 0;
    switch (key) {
        case kConnectWifi: result = answer->GetConnectWifiResult(); break;
        case kAddWifi: result = answer->GetAddWifiResult(); break;
        case kForgetWifi: result = answer->GetDeleteWifiResult(); break;
        case kModifyWifi: result = answer->GetModifyWifiResult(); break;
        default: break;
    }
    if (answered && result == kDone) m_owner->NotifyChangeDataSucceed(key, 0);
    else m_owner->NotifyChangeDataFailed(key, failure);
    // Emitted after the owner has heard the outcome, for refusals as well as successes.
    emit changeAnswered(logoutFlag);
}

void WifiClient::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // Background requests fail with a log line only; the timer keeps running, so the list is asked
    // for again at the next tick.
    if (manager == m_subscription || manager == m_listRequest) {
        qWarning() << "Wi-Fi refresh failed:" << response->GetReason();
        return;
    }
    const int key = KeyOf(manager);
    // A cancelled request is not a refusal, so the owner hears nothing of it.
    if (key < 0 || response->isCanceled()) return;
    // No answer: the change ends as a refusal would, without a log-out flag to pass on.
    m_owner->NotifyChangeDataFailed(key, NetworkFailureText(response));
    // Passing false leaves m_enabled as it was, and polling resumes only under
    // pollAfterRefusedSwitch.
    if (key == kWifiSwitch) OnSwitchEnded(false);
}
