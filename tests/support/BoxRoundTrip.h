#pragma once

// Waits until the program has handled everything the simulated box sent so far: the answers the
// box still holds back (DelayAnswers) have gone out, then one more request's answer, which the
// box sends after all of them on the same connection, has arrived. Proves "nothing more happens"
// without a fixed wait.
#include "BoxSimulator.h"

bool BoxRoundTrip(BoxSimulator* box, int timeoutMs = 10000);
