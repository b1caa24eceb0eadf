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
std::unique_ptr<BoxSimulator> StartBoxWithCloud(const QString& address, const CloudSimulator* cloud,
                                                const QString& account, const QString& password,
                                                const QString& requestLogPath, QString* error);
