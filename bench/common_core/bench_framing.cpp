// A burst of small control frames from the box: the simulated box writes N MiB of heartbeat frames
// at once, then one push; the time runs from the burst to the push's callback on this side.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "BoxSimulator.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "LoginManager.h"

namespace {
constexpr int kWaitMs = 300000;  // the burst took minutes before decoding became linear

struct Waiter : ApiManagerCallback {
    int calls = 0;
    void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { ++calls; }
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { ++calls; }
};

bool WaitFor(Waiter& w, int calls) {
    QElapsedTimer clock;
    clock.start();
    while (w.calls < calls && clock.elapsed() < kWaitMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return w.calls >= calls;
}

void BM_HeartbeatBurst(benchmark::State& state) {
    const qint64 bytes = state.range(0) * 1024 * 1024;
    BoxSimulator::Options options;
    options.address = BoxSimulator::ProcessLoopbackAddress(48);
    options.httpPort = 0;
    BoxSimulator box(options);
    if (!box.Start()) {
        state.SkipWithError("the simulated box did not start");
        return;
    }
    Waiter waiter;
    LoginManager login;
    login.SetCallback(&waiter);
    Device device;
    device.SetIpv4(options.address);
    login.SetDevice(device);
    login.LoadData();
    RemoteVideoNotifyManager notify;
    notify.SetCallback(&waiter);
    if (!WaitFor(waiter, 1) || !ConnectManager::ShareInstance()->IsLoggedIn()) {
        state.SkipWithError("login failed");
        return;
    }
    notify.LoadData();
    QElapsedTimer settle;
    settle.start();
    while (box.SubscriberCount(QStringLiteral("RemoteVideoNotify")) == 0 && settle.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    for (auto _ : state) {
        const int before = waiter.calls;
        QElapsedTimer t;
        t.start();
        box.FloodHeartbeats(bytes);
        box.Push(QStringLiteral("RemoteVideoNotify"), {});
        if (!WaitFor(waiter, before + 1)) {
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
