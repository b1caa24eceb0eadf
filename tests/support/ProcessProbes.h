#pragma once

// What a test reads of its own process while a peer misbehaves: memory from /proc/self/status and
// how long the event loop stayed away.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace probes {

// A line of /proc/self/status ("VmRSS", "VmHWM") in KiB; -1 when it cannot be read.
qint64 StatusKiB(const QByteArray& key);

// Starts VmHWM again from the present VmRSS (Linux: 5 written to clear_refs).
void ResetPeak();

// The longest time between two turns of the event loop (a 20 ms timer) since it was made, less the
// time the thread was ready to run but waited for a processor: a busy machine is not the program's
// delay, while work and blocking waits on the thread still count.
class EventLoopGap : public QObject {
public:
    EventLoopGap();
    qint64 LongestMs() const { return m_longest; }
    qint64 ElapsedMs() const { return m_clock.elapsed(); }
    void Stop() { m_ticker.stop(); }

private:
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_last = 0;
    qint64 m_lastQueuedNs = 0;
    qint64 m_longest = 0;
};

// Processor time the calling thread has used since it was made: what work on the event loop's
// thread costs, whether the machine is busy or the thread waits on a disk.
class ThreadCpu {
public:
    ThreadCpu();
    qint64 Ms() const;

private:
    qint64 m_startNs = 0;
};

}  // namespace probes
