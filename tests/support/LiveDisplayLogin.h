#pragma once

// Logs in to a simulated box the way the login window does, and records the stream size.
#include "AppManager.h"
#include "BoxLogin.h"
#include "ConnectManager.h"
#include "DataCenter.h"

// Waits up to timeoutMs for the login answer; true when the box accepted the login.
bool LogInToSimulatedBox(const QString& address, int width, int height, int timeoutMs = 10000);
