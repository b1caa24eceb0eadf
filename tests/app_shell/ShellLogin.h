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
inline Device FoundDevice(const BoxSimulator* box) {
    for (const Device& d : DeviceFinder::ShareInstance()->GetDevices()) {
        if (d.GetHWId() == box->GetOptions().hwid) return d;
    }
    return Device();
}

// Chooses the box in the login window for control or for casting and waits for the main window or
// the sender screen. Check QTest::currentTestFailed() after the call.
inline void LoginThroughWindow(OVManager* manager, const BoxSimulator* box, bool castOnly) {
    QVERIFY(manager->LoginController());
    auto* window = static_cast<LoginWidget*>(manager->LoginController()->Widget());
    if (castOnly) {
        window->SelectForCast(FoundDevice(box));
        QTRY_VERIFY_WITH_TIMEOUT(manager->CastController() != nullptr, 15000);
    } else {
        window->SelectForControl(FoundDevice(box));
        QTRY_VERIFY_WITH_TIMEOUT(manager->HomeController() != nullptr, 15000);
    }
    QVERIFY(!manager->LoginController());
    QCOMPARE(manager->GetDataCenter()->GetLoginInfo().IsOnlyCast(), castOnly);
}

}  // namespace shell
