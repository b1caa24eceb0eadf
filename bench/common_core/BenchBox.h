#pragma once

// The benchmarks' simulated box: started on a loopback address of this process and logged in to.
#include <QCoreApplication>
#include <memory>

#include "BoxLogin.h"
#include "BoxSimulator.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "TestNet.h"

// A box on testnet::Address(n), logged in to; null, with error set, when that fails.
inline std::unique_ptr<BoxSimulator> StartBoxAndLogIn(int n, const char** error) {
    constexpr int kLoginWaitMs = 10000;
    BoxSimulator::Options options;
    options.address = testnet::Address(n);
    options.httpPort = 0;
    auto box = std::make_unique<BoxSimulator>(options);
    if (!box->Start()) {
        *error = "the simulated box did not start";
        return nullptr;
    }
    Device device;
    device.SetIpv4(options.address);
    if (!LogInToBox(device, QString(), QString(), kLoginWaitMs).success || !ConnectManager::ShareInstance()->IsLoggedIn()) {
        *error = "login failed";
        return nullptr;
    }
    return box;
}
