// Request round trip to the simulated box on loopback: LoadData() to the answer callback.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "BenchBox.h"

namespace {
// A failure counts as an answer too: the measurement is the time until either callback, not
// whether the request succeeded.
struct Waiter : ApiManagerCallback {
    bool done = false;
    void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { done = true; }
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
};

// Clears the flag after the wait, ready for the next request. An answer that arrives before the
// wait begins is still seen.
bool WaitFor(Waiter& w) {
    const bool ok = RunUntil([&w]() { return w.done; }, 10000);
    w.done = false;
    return ok;
}

template <typename Manager>
void RoundTrip(benchmark::State& state, void (*fill)(Manager&)) {
    const char* error = nullptr;
    const auto box = StartBoxAndLogIn(47, &error);
    if (!box) {
        state.SkipWithError(error);
        return;
    }
    Waiter waiter;
    Manager manager;
    manager.SetCallback(&waiter);
    // Runs once, outside the timed loop; the same manager is then sent again on each pass.
    fill(manager);
    std::vector<double> micros;
    // Keeps the vector from reallocating between requests for the first 100000 samples.
    micros.reserve(100000);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        manager.LoadData();
        if (!WaitFor(waiter)) {
            state.SkipWithError("no answer");
            break;
        }
        micros.push_back(t.nsecsElapsed() / 1000.0);
    }
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["p50_us"] = micros[micros.size() / 2];
        // With 200 samples p50 is index 100 and p99 is index 198; with a single sample both are
        // index 0.
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    box->ClearRequestLog();
    // The connection is shared by the whole process, while the library may call this function
    // several times to settle the iteration count, each call with a new box and login.
    ConnectManager::ShareInstance()->Disconnect();
}

void BM_RoundTripEmpty(benchmark::State& state) {
    // The manager type is given explicitly because a lambda converts to the function pointer only
    // when the parameter type is already known.
    RoundTrip<RemoteRequestFullFrameManager>(state, [](RemoteRequestFullFrameManager&) {});
}
void BM_RoundTripChangeRequest(benchmark::State& state) {
    RoundTrip<RemoteVideoSetManager>(state, [](RemoteVideoSetManager& m) {
        m.SetSurfaceId(3);
        m.OnSurfaceIdChanged();
        m.SetMute(true);
        m.OnMuteChanged();
        m.SetStatus(1);
        m.OnStatusChanged();
    });
}
}  // namespace

BENCHMARK(BM_RoundTripEmpty)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RoundTripChangeRequest)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
