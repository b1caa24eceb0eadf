#pragma once

// Logs in to a simulated box the way the login window does, and records the stream size.
#include "AppManager.h"
#include "BoxLogin.h"
#include "ConnectManager.h"
#include "DataCenter.h"

// Waits up to timeoutMs for the login answer; true when the box accepted the login.
inline bool LogInToSimulatedBox(const QString& address, int width, int height, int timeoutMs = 10000) {
    Device device;
    device.SetIpv4(address);
    LogInToBox(device, QString(), QString(), timeoutMs);
    if (!ConnectManager::ShareInstance()->IsLoggedIn()) {
        return false;
    }
    LoginInfo info;
    info.SetStreamWidth(width);
    info.SetStreamHeight(height);
    AppManager::DefaultManager()->GetDataCenter()->UpdateLoginInfo(info);
    return true;
}
