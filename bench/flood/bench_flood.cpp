// The whole program, logged in to its box with the main window shown, while the box floods it:
// pushes of every state it subscribed to, a burst of heartbeats, a stream of absurd pieces. The
// box runs on a thread of its own, so what is measured is the program's GUI thread alone: its
// CPU time over the flood ("gui_cpu_s"), besides the wall time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QtEndian>
#include <ctime>
#include <functional>

#include "ApiTables.h"
#include "OVManager.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "TestNet.h"

namespace {

constexpr int kFloodMs = 10000;
constexpr int kDrainMs = 2000;
constexpr int kTickMs = 10;
constexpr int kPushesPerSecond = 5000;
constexpr int kPiecesPerSecond = 5000;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Runs the event loop for ms, asleep while nothing comes.
void Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RunUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        Spin(20);
    }
    return true;
}

// Runs f on the box's thread and waits for it.
template <typename F>
void OnBox(BoxSimulator* box, F f) {
    QMetaObject::invokeMethod(box, f, Qt::BlockingQueuedConnection);
}

struct Program {
    OVManager* manager = nullptr;
    BoxSimulator* box = nullptr;
    QThread boxThread;
    // The states behind the notify requests the program subscribed to.
    QStringList states;
    bool ok = false;

    Program() {
        shell::PrepareEnvironment(QStringLiteral("bench_flood"), testnet::Port(7));
        manager = OVManager::ShareInstance();
        if (!manager->CanRun() || !manager->Run()) return;
        box = new BoxSimulator(shell::BoxOptions(testnet::Address(8), testnet::Port(7)));
        if (!box->Start()) return;
        // As a user does: the box chosen in the login window once it is listed.
        if (!manager->LoginController()) return;
        auto* window = static_cast<LoginWidget*>(manager->LoginController()->Widget());
        if (!RunUntil([this] { return !shell::FoundDevice(box).GetHWId().isEmpty(); }, 15000)) return;
        window->SelectForControl(shell::FoundDevice(box));
        if (!RunUntil([this] { return manager->HomeController() != nullptr; }, 15000)) return;
        Spin(2000);  // the main window's first requests and subscriptions
        for (const QByteArray& source : ApiTables::Sources()) {
            const QJsonObject managers = QJsonDocument::fromJson(source).object().value("managers").toObject();
            for (auto it = managers.begin(); it != managers.end(); ++it) {
                const QJsonObject m = it.value().toObject();
                const QString api = it.key().chopped(int(strlen("Manager")));
                const QString state = m.value("state").toString();
                if (m.value("kind").toString() == "notify" && !state.isEmpty() && box->SubscriberCount(api) > 0 &&
                    !states.contains(state))
                    states << state;
            }
        }
        box->moveToThread(&boxThread);
        boxThread.start();
        ok = true;
    }
    ~Program() {
        if (boxThread.isRunning()) {
            OnBox(box, [this] { delete box; });
            boxThread.quit();
            boxThread.wait();
        }
    }
};

Program* TheProgram() {
    static Program* program = new Program;
    return program;
}

// Runs the flood (one call per tick on the box's thread) for kFloodMs, then lets the program
// drain for kDrainMs; reports the GUI thread's CPU time over both.
template <typename Tick>
void Measure(benchmark::State& state, Tick tick) {
    Program* p = TheProgram();
    if (!p->ok) {
        state.SkipWithError("the program did not log in to its box");
        return;
    }
    for (auto _ : state) {
        QTimer* timer = nullptr;
        OnBox(p->box, [&] {
            timer = new QTimer;
            timer->setInterval(kTickMs);
            QObject::connect(timer, &QTimer::timeout, p->box, tick);
            timer->start();
        });
        const double cpu = ThreadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        Spin(kFloodMs);
        OnBox(p->box, [&] { delete timer; });
        Spin(kDrainMs);
        state.counters["gui_cpu_s"] = ThreadCpuSeconds() - cpu;
        state.SetIterationTime(wall.nsecsElapsed() / 1e9);
    }
    if (!OVManager::ShareInstance()->HomeController()) state.SkipWithError("the program left its box");
}

// Every state the program subscribed to, pushed again and again as it stands.
void BM_PushFlood(benchmark::State& state) {
    Program* p = TheProgram();
    int next = 0;
    Measure(state, [p, &next] {
        for (int i = 0; i < kPushesPerSecond * kTickMs / 1000 && !p->states.isEmpty(); ++i) {
            const QString key = p->states.at(next++ % p->states.size());
            p->box->SetState(key, p->box->State(key));
        }
    });
    state.counters["states"] = p->states.size();
}

// 16 MiB of heartbeats at once (the first tick), then silence but for the box's own heartbeats.
void BM_HeartbeatBurst(benchmark::State& state) {
    Program* p = TheProgram();
    bool sent = false;
    Measure(state, [p, &sent] {
        if (sent) return;
        sent = true;
        p->box->FloodHeartbeats(16 * 1024 * 1024);
    });
}

// Stream pieces whose headers make no sense: a frame size of 2 GiB, offsets beyond it, unknown types.
void BM_AbsurdPieces(benchmark::State& state) {
    Program* p = TheProgram();
    int n = 0;
    Measure(state, [p, &n] {
        for (int i = 0; i < kPiecesPerSecond * kTickMs / 1000; ++i, ++n) {
            QByteArray piece(16 + 64, '\x5a');
            qToLittleEndian<qint32>(n % 3 == 0 ? 77 : 1, piece.data());
            qToLittleEndian<qint32>(n, piece.data() + 4);
            qToLittleEndian<qint32>(n % 2 ? 0x7ffffff0 : -5, piece.data() + 8);
            qToLittleEndian<qint32>(0x7fffffff, piece.data() + 12);
            p->box->SendStreamMessage(piece);
        }
    });
    int clients = 0;
    OnBox(p->box, [&] { clients = p->box->StreamClientCount(); });
    state.counters["stream_clients"] = clients;
}

}  // namespace

BENCHMARK(BM_PushFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeartbeatBurst)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbsurdPieces)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete TheProgram();
    return 0;
}
