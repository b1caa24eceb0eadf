#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

#include "ApiManagerCallback.h"
#include "Wifi.h"

class BaseSettingsWidgetController;
class GetNetworkManager;
class GetNetworkResponse;
class NetworkNotifyManager;
class QTimer;
class SetNetworkManager;

// The box's Wi-Fi client as both Wi-Fi pages run it: the switch, the list refreshed while Wi-Fi
// is on with the state pushes, and the connect, add, forget, modify and cancel requests. Results
// reach the owning controller's page as change notifications under the Wi-Fi keys; what differs
// between the pages is in Options and in the signals the owner handles.
class WifiClient : public QObject, public ApiManagerCallback {
    Q_OBJECT
public:
    struct Options {
        bool listAtPollStart = true;          // send the list request as polling starts
        bool pollAfterRefusedSwitch = true;   // start polling after a refused switch too
    };

    WifiClient(BaseSettingsWidgetController* owner, Options options);
    ~WifiClient() override;

    bool Enabled() const { return m_enabled; }
    QList<Wifi> List() const { return m_list; }
    // Takes the switch and the list of a page-load answer.
    void TakeLoad(const GetNetworkResponse* response);

    // Keys 18, 20 to 23 and 27; false for other keys and for values that give no record.
    bool ChangeData(int key, const QVariant& value);
    bool Handles(int key) const;

    void StartPolling();
    void StopPolling();
    bool IsPolling() const { return m_timer != nullptr; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

signals:
    // A list answer was taken.
    void listArrived();
    // A change request was answered by the box (whatever its result), with the log-out flag.
    void changeAnswered(int logoutFlag);

private:
    SetNetworkManager* Request(SetNetworkManager*& member, void (*flag)(SetNetworkManager*));
    int KeyOf(ApiManager* manager) const;
    void SendList();
    void OnSwitchEnded(bool done);
    void OnPush(const Wifi& pushed);

    BaseSettingsWidgetController* m_owner = nullptr;
    Options m_options;
    bool m_enabled = false;
    QList<Wifi> m_list;
    QTimer* m_timer = nullptr;
    GetNetworkManager* m_listRequest = nullptr;
    NetworkNotifyManager* m_subscription = nullptr;
    SetNetworkManager* m_switch = nullptr;
    SetNetworkManager* m_connect = nullptr;
    SetNetworkManager* m_add = nullptr;
    SetNetworkManager* m_delete = nullptr;
    SetNetworkManager* m_modify = nullptr;
};

// The text of a refusal or a failure: the box's message, else why the request got no answer.
QString NetworkFailureText(const ApiResponse* response);
