#pragma once

// Waits until the program has handled everything the simulated box sent so far: the answers the
// box still holds back (DelayAnswers) have gone out, then one more request's answer, which the
// box sends after all of them on the same connection, has arrived. Proves "nothing more happens"
// without a fixed wait.
#include <QCoreApplication>
#include <QtTest>

#include "ApiManagerCallback.h"
#include "BoxSimulator.h"
#include "RemoteSrcRotationManager.h"

inline bool BoxRoundTrip(BoxSimulator* box, int timeoutMs = 10000) {
    if (!QTest::qWaitFor([box] { return box->PendingAnswers() == 0; }, timeoutMs)) return false;
    struct Answer : ApiManagerCallback {
        bool done = false;
        void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { done = true; }
        void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
    } answer;
    RemoteSrcRotationManager marker;
    marker.SetCallback(&answer);
    marker.SetSurfaceId(-1);
    marker.LoadData();
    if (!QTest::qWaitFor([&answer] { return answer.done; }, timeoutMs)) return false;
    // Whatever the answers posted on is handled too.
    QCoreApplication::processEvents();
    return true;
}
