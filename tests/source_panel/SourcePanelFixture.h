#pragma once

// The source panel's tests and screenshots: a simulated box, logged in, whose surface pushes reach
// DataCenter the way the home controller passes them on.
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "ApiManagerCallback.h"
#include "AppManager.h"
#include "BoxLogin.h"
#include "BoxSimulator.h"
#include "BoxSources.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "DataCenter.h"

// Copies the box's surface pushes into DataCenter.
class SurfaceFeed : public ApiManagerCallback {
public:
    SurfaceFeed() {
        m_notify.SetCallback(this);
        m_notify.LoadData();
    }
    void OnCallApiDidSuccess(ApiManager*, ApiResponse* response) override {
        ++pushes;
        AppManager::DefaultManager()->GetDataCenter()->UpdateSurfaceItemData(
            static_cast<RemoteSurfaceUpdateResponse*>(response)->GetData());
    }
    int pushes = 0;

private:
    RemoteSurfaceUpdateNotifyManager m_notify;
};

inline bool LogInWithPin(const QString& address, const QString& pin, int timeoutMs = 10000) {
    Device device;
    device.SetIpv4(address);
    LogInToBox(device, pin, QString(), timeoutMs);
    return ConnectManager::ShareInstance()->IsLoggedIn();
}
