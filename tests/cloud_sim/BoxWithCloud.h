#pragma once

// A simulated box that keeps its cloud storage in a simulated cloud, logged in to the way the
// login window does (tests and picture tools of the cloud space).
#include <QString>
#include <memory>

#include "BoxLogin.h"
#include "BoxSimulator.h"
#include "CloudSimulator.h"
#include "ConnectManager.h"

// Starts a box on address (no file service) with the cloud account (no cloud when cloud is null)
// and logs in to it; null with error set when either fails.
inline std::unique_ptr<BoxSimulator> StartBoxWithCloud(const QString& address, const CloudSimulator* cloud,
                                                       const QString& account, const QString& password,
                                                       const QString& requestLogPath, QString* error) {
    BoxSimulator::Options options;
    options.address = address;
    options.httpPort = 0;
    options.requestLogPath = requestLogPath;
    if (cloud) {
        options.cloudUrl = cloud->BaseUrl();
        options.cloudAccount = account;
        options.cloudPassword = password;
    }
    auto box = std::make_unique<BoxSimulator>(options);
    if (!box->Start(error))
        return nullptr;
    Device device;
    device.SetIpv4(address);
    if (!LogInToBox(device).answered || !ConnectManager::ShareInstance()->IsLoggedIn()) {
        *error = QStringLiteral("login to the box failed");
        return nullptr;
    }
    return box;
}
