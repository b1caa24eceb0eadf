#include "ProcessProbes.h"

#include <QFile>

#include <time.h>

namespace probes {

namespace {
constexpr int kTickMs = 20;
constexpr qint64 kNsPerMs = 1000000;

// Nanoseconds the calling thread has spent runnable but waiting for a processor (the second field
// of Linux's schedstat); 0 where the kernel does not tell.
qint64 QueuedNs() {
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
}
qint64 ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace

ThreadCpu::ThreadCpu() : m_startNs(ThreadCpuNs()) {}

qint64 ThreadCpu::Ms() const { return (ThreadCpuNs() - m_startNs) / kNsPerMs; }

qint64 StatusKiB(const QByteArray& key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void ResetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

EventLoopGap::EventLoopGap() {
    m_clock.start();
    m_lastQueuedNs = QueuedNs();
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        // A wait for a processor between reading the clock and the queue time would count against the
        // gap: it counts only where it certainly fell between the two turns (read before the clock now,
        // after it last time).
        const qint64 queuedBefore = QueuedNs();
        const qint64 now = m_clock.elapsed();
        m_longest = qMax(m_longest, now - m_last - (queuedBefore - m_lastQueuedNs) / kNsPerMs);
        m_last = now;
        m_lastQueuedNs = QueuedNs();
    });
    m_ticker.start(kTickMs);
}

}  // namespace probes
