// The box list's cost per discovery change: a box changes, or comes and goes, among N listed boxes
// (256 is the finder's bound). Each change touches its own row; nothing is read from the database.
//
//   bench_box_list [google benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "LoginWidgetController.h"
#include "OVManager.h"

namespace {

Device Box(int i, int version = 0) {
    Device d;
    d.SetHWId(QStringLiteral("HW-%1").arg(i));
    d.SetFriendName(QStringLiteral("Room %1").arg(i));
    d.SetIpv4(QStringLiteral("127.0.0.%1").arg(2 + i % 250));
    d.SetStatus(2);
    d.SetDurationString(QStringLiteral("00:%1").arg(version % 60, 2, 10, QLatin1Char('0')));
    return d;
}

void Fill(LoginWidgetController& list, int n) {
    for (int i = 0; i < n; ++i) list.OnDeviceAppear(Box(i));
}

// A listed box announces a new lesson time (every box with a lesson does so once a second).
void BM_BoxUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    LoginWidgetController list;
    Fill(list, n);
    int k = 0;
    for (auto _ : state) {
        list.OnDeviceUpdate(Box(k % n, k / n + 1));
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoxUpdate)->Arg(16)->Arg(256);

// A box appears and vanishes again among n others (a flood's new hardware ids).
void BM_BoxAppearAndVanish(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    LoginWidgetController list;
    Fill(list, n);
    int k = 0;
    for (auto _ : state) {
        const Device box = Box(n + k++);
        list.OnDeviceAppear(box);
        list.OnDeviceDismiss(box);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoxAppearAndVanish)->Arg(16)->Arg(256);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVANTA_TEXT_IDS", "1");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("orvanta-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_box_list"));
    QStandardPaths::setTestModeEnabled(true);
    const QString root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    OVManager::ShareInstance()->CanRun();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
