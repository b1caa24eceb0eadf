#pragma once

// The benchmarks' simulated box: started on a loopback address of this process and logged in to.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "BoxSimulator.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "LoginManager.h"

// Runs the event loop until done() holds or timeoutMs have passed; returns done().
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return done();
}

// A box on ProcessLoopbackAddress(n), logged in to; null, with error set, when that fails.
inline std::unique_ptr<BoxSimulator> StartBoxAndLogIn(int n, const char** error) {
    constexpr int kLoginWaitMs = 10000;
    BoxSimulator::Options options;
    options.address = BoxSimulator::ProcessLoopbackAddress(n);
    options.httpPort = 0;
    auto box = std::make_unique<BoxSimulator>(options);
    if (!box->Start()) {
        *error = "the simulated box did not start";
        return nullptr;
    }
    struct Answer : ApiManagerCallback {
        bool done = false;
        void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { done = true; }
        void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
    } answer;
    LoginManager login;
    login.SetCallback(&answer);
    Device device;
    device.SetIpv4(options.address);
    login.SetDevice(device);
    login.LoadData();
    if (!RunUntil([&answer]() { return answer.done; }, kLoginWaitMs) || !ConnectManager::ShareInstance()->IsLoggedIn()) {
        *error = "login failed";
        return nullptr;
    }
    return box;
}
