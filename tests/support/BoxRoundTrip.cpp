/*
 * Waits out the box's delayed answers, then sends a marker request and runs the event loop until
 * its callback fires.
 */
#include "BoxRoundTrip.h"

#include <QCoreApplication>
#include <QtTest>

#include "ApiManagerCallback.h"
#include "RemoteSrcRotationManager.h"

bool BoxRoundTrip(BoxSimulator* box, int timeoutMs) {
    // Each wait gets the full timeout, so a call can last about twice timeoutMs.
    if (!QTest::qWaitFor([box] { return box->PendingAnswers() == 0; }, timeoutMs))
        return false;
    struct Answer : ApiManagerCallback {
        bool done = false;
        void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { done = true; }
        // A failure counts too, since only the answer's arrival matters.
        void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
    } answer;
    RemoteSrcRotationManager marker;
    marker.SetCallback(&answer);
    marker.SetSurfaceId(-1);
    marker.LoadData();
    if (!QTest::qWaitFor([&answer] { return answer.done; }, timeoutMs))
        return false;
    // Whatever the answers posted on is handled too.
    QCoreApplication::processEvents();
    return true;
}
