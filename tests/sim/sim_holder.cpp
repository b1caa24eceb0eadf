// Stands in for a test's process: starts the simulator programs as the tests do (through
// SimProcess, and as a plain QProcess with the test's environment), prints their process ids and
// waits to be killed.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>
#include <cstdio>

#include "EndWithParent.h"
#include "SimProcess.h"
#include "TestNet.h"

namespace {
constexpr int kHoldMs = 120000;  // ends by itself should its test never kill it
constexpr int kStartMs = 15000;
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: sim_holder <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("box"));
    folder.mkpath(QStringLiteral("cloud"));
    QString error;
    SimProcess box(QStringLiteral(BOX_SIMULATOR_PROGRAM), folder.path());
    SimProcess cloud(QStringLiteral(CLOUD_SIMULATOR_PROGRAM), folder.path());
    if (!box.Start({"--address", testnet::Address(2), "--announce", "none", "--no-stream", "--sandbox",
                    folder.filePath("box")},
                   {}, QStringLiteral("control"), &error) ||
        !cloud.Start({"--address", testnet::Loopback(), "--port", "0", "--sandbox", folder.filePath("cloud")}, {},
                     QStringLiteral("port"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QProcess plain;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    simlife::EndWithThisProcess(&env);
    plain.setProcessEnvironment(env);
    plain.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    plain.start(QStringLiteral(BOX_SIMULATOR_PROGRAM), {"--address", testnet::Address(3), "--announce", "none",
                                                         "--no-stream", "--sandbox", folder.filePath("box")});
    if (!plain.waitForStarted(kStartMs)) return 1;
    std::printf("box %lld\ncloud %lld\nplain %lld\n", box.ProcessId(), cloud.ProcessId(), plain.processId());
    std::fflush(stdout);
    QTimer::singleShot(kHoldMs, &app, &QCoreApplication::quit);
    return app.exec();
}
