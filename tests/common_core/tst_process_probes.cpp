// The event loop probe of the hostile-peer tests: a stall of the watched thread is measured whether
// the thread works or waits, so that leaving out the time a busy machine kept it from a processor
// hides no fault.
#include <QtTest>

#include <QThread>
#include <ctime>

#include "ProcessProbes.h"

namespace {

constexpr qint64 kStallMs = 300;
constexpr qint64 kRoundingMs = 2;  // whole milliseconds on both clocks

qint64 ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

class TestProcessProbes : public QObject {
    Q_OBJECT
private slots:
    void stallIsMeasured_data() {
        QTest::addColumn<bool>("working");
        QTest::newRow("working") << true;
        QTest::newRow("blocked") << false;
    }
    void stallIsMeasured() {
        QFETCH(bool, working);
        probes::EventLoopGap gap;
        QTimer::singleShot(0, this, [working] {
            if (working) {
                // Processor time of this thread: a busy machine only makes it take longer.
                const qint64 start = ThreadCpuMs();
                volatile quint64 sum = 0;
                while (ThreadCpuMs() - start < kStallMs) sum = sum + 1;
            } else {
                QThread::msleep(kStallMs);
            }
        });
        QTRY_VERIFY2_WITH_TIMEOUT(gap.LongestMs() >= kStallMs - kRoundingMs, qPrintable(QString::number(gap.LongestMs())),
                                  10000);
    }
};

QTEST_MAIN(TestProcessProbes)
#include "tst_process_probes.moc"
