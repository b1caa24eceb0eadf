#pragma once

// Logging in to a simulated box through the login window, as a user does.
#include <QtTest>

#include "BoxSimulator.h"
#include "CastWidgetController.h"
#include "DataCenter.h"
#include "DeviceFinder.h"
#include "HomeWidgetController.h"
#include "LoginWidget.h"
#include "LoginWidgetController.h"
#include "OVManager.h"

namespace shell {

// The box as the device finder heard it (empty until then).
Device FoundDevice(const BoxSimulator* box);

// Chooses the box in the login window for control or for casting and waits for the main window or
// the sender screen. Check QTest::currentTestFailed() after the call.
void LoginThroughWindow(OVManager* manager, const BoxSimulator* box, bool castOnly);

// After a control login: waits until the box has been asked for its classroom statuses and the
// program has handled the answers, so that a status a test sets next is not overwritten by them.
// The box's request log must have been cleared before the login. Check QTest::currentTestFailed().
void WaitForClassroomStatus(BoxSimulator* box);

}  // namespace shell
