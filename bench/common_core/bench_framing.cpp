// A burst of small control frames from the box: the simulated box writes N MiB of heartbeat frames
// at once, then one push; the time runs from the burst to the push's callback on this side.
#include <benchmark/benchmark.h>

#include "BenchBox.h"

namespace {
constexpr int kWaitMs = 300000;  // the burst took minutes before decoding became linear

struct Counter : ApiManagerCallback {
    int calls = 0;
    void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { ++calls; }
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { ++calls; }
};

void BM_HeartbeatBurst(benchmark::State& state) {
    const qint64 bytes = state.range(0) * 1024 * 1024;
    const char* error = nullptr;
    const auto box = StartBoxAndLogIn(48, &error);
    if (!box) {
        state.SkipWithError(error);
        return;
    }
    Counter pushes;
    RemoteVideoNotifyManager notify;
    notify.SetCallback(&pushes);
    notify.LoadData();
    RunUntil([&box]() { return box->SubscriberCount(QStringLiteral("RemoteVideoNotify")) > 0; }, 10000);
    for (auto _ : state) {
        const int before = pushes.calls;
        QElapsedTimer t;
        t.start();
        box->FloodHeartbeats(bytes);
        box->Push(QStringLiteral("RemoteVideoNotify"), {});
        if (!RunUntil([&pushes, before]() { return pushes.calls > before; }, kWaitMs)) {
            state.SkipWithError("the push after the burst never came");
            break;
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    ConnectManager::ShareInstance()->Disconnect();
}
}  // namespace

BENCHMARK(BM_HeartbeatBurst)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
