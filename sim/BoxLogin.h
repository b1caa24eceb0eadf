#pragma once

// Logging in to a simulated box from tests and benchmarks, the way the login window does.
#include <QString>
#include <functional>

#include "Device.h"

struct BoxLoginAnswer {
    bool answered = false;  // the box answered (a refusal too) before the time ran out
    bool success = false;   // the answer reached OnCallApiDidSuccess
    int errorCode = -1;     // the login answer's ErrorCode
};

// Runs the event loop until done() holds or timeoutMs have passed; returns done().
bool RunUntil(const std::function<bool()>& done, int timeoutMs);

// Logs in to device (its address, and its control port and hardware id where set) and waits up to
// timeoutMs for the answer. A password is a PIN typed when the box asks for it, as on the keypad.
BoxLoginAnswer LogInToBox(const Device& device, const QString& password = QString(),
                          const QString& sessionId = QString(), int timeoutMs = 10000);
