/*
 * Runs the login with only an address set on the device, and hands the data center a LoginInfo
 * with the stream size once ConnectManager reports success.
 */
#include "LiveDisplayLogin.h"

bool LogInToSimulatedBox(const QString& address, int width, int height, int timeoutMs) {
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
