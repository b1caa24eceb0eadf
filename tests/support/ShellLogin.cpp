#include "ShellLogin.h"

#include "BoxRoundTrip.h"

namespace shell {

namespace {
// A first login pairs by PIN and exchanges keys on both sides: on a machine running many tests at
// once that takes well beyond a plain answer's wait.
constexpr int kLoginWaitMs = 30000;
}  // namespace

Device FoundDevice(const BoxSimulator* box) {
    for (const Device& d : DeviceFinder::ShareInstance()->GetDevices()) {
        if (d.GetHWId() == box->GetOptions().hwid)
            return d;
    }
    return Device();
}

void LoginThroughWindow(OVManager* manager, const BoxSimulator* box, bool castOnly) {
    QVERIFY(manager->LoginController());
    auto* window = static_cast<LoginWidget*>(manager->LoginController()->Widget());
    // The list drops a box it has not heard for a while (a busy moment of the program is enough)
    // until its next announcement: choose it once it is listed.
    QTRY_VERIFY_WITH_TIMEOUT(!FoundDevice(box).GetHWId().isEmpty(), 15000);
    if (castOnly) {
        window->SelectForCast(FoundDevice(box));
        QTRY_VERIFY_WITH_TIMEOUT(manager->CastController() != nullptr, kLoginWaitMs);
    } else {
        window->SelectForControl(FoundDevice(box));
        QTRY_VERIFY_WITH_TIMEOUT(manager->HomeController() != nullptr, kLoginWaitMs);
    }
    QVERIFY(!manager->LoginController());
    QCOMPARE(manager->GetDataCenter()->GetLoginInfo().IsOnlyCast(), castOnly);
}

void WaitForClassroomStatus(BoxSimulator* box) {
    QTRY_VERIFY_WITH_TIMEOUT(box->LoggedApis().contains(QStringLiteral("HDKTClassroomStatusNotify")) &&
                                 box->LoggedApis().contains(QStringLiteral("OLCRClassroomStatusNotify")),
                             15000);
    QVERIFY(BoxRoundTrip(box, 15000));
}

}  // namespace shell
