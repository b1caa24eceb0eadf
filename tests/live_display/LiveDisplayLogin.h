#pragma once

// Logs in to a simulated box the way the login window does, and records the stream size.
#include <QCoreApplication>
#include <QElapsedTimer>

#include "ApiManager.h"
#include "AppManager.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "LoginManager.h"

// Waits up to timeoutMs for the login answer; true when the box accepted the login.
inline bool LogInToSimulatedBox(const QString& address, int width, int height, int timeoutMs = 10000) {
    struct Answer : ApiManagerCallback {
        bool done = false;
        void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { done = true; }
        void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
    } answer;
    LoginManager login;
    login.SetCallback(&answer);
    Device device;
    device.SetIpv4(address);
    login.SetDevice(device);
    login.LoadData();
    QElapsedTimer clock;
    clock.start();
    while (!answer.done && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (!ConnectManager::ShareInstance()->IsLoggedIn()) {
        return false;
    }
    LoginInfo info;
    info.SetStreamWidth(width);
    info.SetStreamHeight(height);
    AppManager::DefaultManager()->GetDataCenter()->UpdateLoginInfo(info);
    return true;
}
