// Simulator programs started by a test end with the test's process, however it ends: a kill -9 of
// the process that started them leaves none running, announcing or holding its ports.
#include <QtTest>

#include <signal.h>

#include <QMap>
#include <QScopeGuard>
#include <QProcess>
#include <QTemporaryDir>

#include "EndWithParent.h"
#include "TestNet.h"

namespace {
constexpr int kWaitMs = 30000;

// The state letter of /proc/<pid>/stat; 0 when the process is gone.
char ProcessState(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() ? line.at(close + 2) : 0;
}

// Runs, and is one of ours (a process id is reused only after it is gone).
bool SimulatorRuns(qint64 pid) {
    const char state = ProcessState(pid);
    if (state == 0 || state == 'Z' || state == 'X') return false;
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("orvanta-");
}
}  // namespace

class TestSimLifetime : public QObject {
    Q_OBJECT
private slots:
    void simulatorsEndWithTheirTest();
    void simulatorOfAGoneParentEndsAtOnce();
};

void TestSimLifetime::simulatorsEndWithTheirTest() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QStringLiteral(SIM_HOLDER_PROGRAM), {folder.path()});
    QVERIFY(holder.waitForStarted(kWaitMs));
    QMap<QString, qint64> sims;  // "<name> <pid>" lines
    auto readIds = [&] {
        while (holder.canReadLine()) {
            const QList<QByteArray> f = holder.readLine().trimmed().split(' ');
            if (f.size() == 2) sims.insert(QString::fromLatin1(f.at(0)), f.at(1).toLongLong());
        }
        return sims.size() == 3;
    };
    QTRY_VERIFY_WITH_TIMEOUT(readIds() || holder.state() != QProcess::Running, kWaitMs);
    QCOMPARE(sims.keys(), (QStringList{"box", "cloud", "plain"}));
    // Whatever this test leaves is ended here, not by a later run.
    auto sweep = qScopeGuard([&] {
        for (qint64 pid : sims)
            if (SimulatorRuns(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
    });
    for (auto it = sims.cbegin(); it != sims.cend(); ++it) QVERIFY2(SimulatorRuns(it.value()), qPrintable(it.key()));

    QCOMPARE(::kill(static_cast<pid_t>(holder.processId()), SIGKILL), 0);
    QVERIFY(holder.waitForFinished(kWaitMs));
    for (auto it = sims.cbegin(); it != sims.cend(); ++it)
        QTRY_VERIFY2_WITH_TIMEOUT(!SimulatorRuns(it.value()), qPrintable(it.key() + " outlived its test"), kWaitMs);
}

// Its parent gone between the start and its first line, a simulator does not start at all.
void TestSimLifetime::simulatorOfAGoneParentEndsAtOnce() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess box;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Another process than its parent: as if the parent had gone and this one were handed on.
    env.insert(QString::fromLatin1(simlife::kParentVariable), QString::number(getppid()));
    box.setProcessEnvironment(env);
    box.setProcessChannelMode(QProcess::ForwardedChannels);
    box.start(QStringLiteral(BOX_SIMULATOR_PROGRAM),
              {"--address", testnet::Address(4), "--announce", "none", "--no-stream", "--sandbox", folder.path()});
    QVERIFY(box.waitForStarted(kWaitMs));
    auto sweep = qScopeGuard([&] {
        box.kill();
        box.waitForFinished(kWaitMs);
    });
    QVERIFY2(box.waitForFinished(kWaitMs), "the simulator runs without its parent");
    QVERIFY(box.exitCode() != 0);
}

QTEST_MAIN(TestSimLifetime)
#include "tst_sim_lifetime.moc"
