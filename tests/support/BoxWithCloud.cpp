/*
 * Fills in the options, starts the box and logs in through the shared ConnectManager, handing the
 * box over only once both steps succeed.
 */
#include "BoxWithCloud.h"

std::unique_ptr<BoxSimulator> StartBoxWithCloud(const QString& address, const CloudSimulator* cloud,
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
    // An answer alone is not enough: the manager must also report a login. Failure writes through
    // error, which must not be null, and destroys the started box.
    if (!LogInToBox(device).answered || !ConnectManager::ShareInstance()->IsLoggedIn()) {
        *error = QStringLiteral("login to the box failed");
        return nullptr;
    }
    return box;
}
