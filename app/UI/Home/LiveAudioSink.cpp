/*
 * Plays PCM from a thread of its own, so that a slow sound device does not hold up the writers.
 * Write() appends to a buffer guarded by a mutex and queues one Flush() to the Worker, which moves
 * the bytes to the device and puts back what did not fit. Start() must have succeeded before
 * Write() takes anything. The destructor closes the output on the sink thread before it ends that
 * thread.
 */
#include "LiveAudioSink.h"

#include <QCoreApplication>
#include <QDebug>
#include <QIODevice>
#include <QMetaObject>
#include <QPluginLoader>
#include <QThread>
#include <QTimer>

#include "LiveAudioSinkOutput.h"

// The static is initialised once, even with several callers, and a failed load is remembered as
// null and not tried again. The local loader may go out of scope, since QPluginLoader's destructor
// does not unload the plugin.
LiveAudioOutputMaker* LiveAudioOutputMaker::Instance() {
    static LiveAudioOutputMaker* maker = [] {
        const char kPluginFile[] = "orvanta_audio_output.so";  // beside the program
        QPluginLoader loader(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kPluginFile));
        auto* loaded = qobject_cast<LiveAudioOutputMaker*>(loader.instance());
        if (!loaded) qDebug() << "[LiveAudioSink] cannot load" << kPluginFile << loader.errorString();
        return loaded;
    }();
    return maker;
}

class LiveAudioSink::Worker : public QObject {
public:
    explicit Worker(LiveAudioSink* sink) : m_sink(sink) {}
    ~Worker() override { Close(); }

    bool Open(QIODevice* target, LiveAudioOutputMaker* maker) {
        // Made here and not in the constructor: Open() runs on the sink thread, and a QTimer must
        // be started on the thread it lives on.
        m_retry = new QTimer(this);
        m_retry->setInterval(10);
        QObject::connect(m_retry, &QTimer::timeout, this, [this]() { Flush(); });
        if (target) {
            m_device = target;
            return true;
        }
        m_output = maker ? maker->Open() : nullptr;
        m_device = m_output ? m_output->Device() : nullptr;
        if (!m_device) {
            qWarning() << "[PlayerWidgetController::InitAudioDevice] Start audiouput failed!";
            Close();
            return false;
        }
        return true;
    }

    // Deletes only m_output; a target passed to Open() is merely forgotten. Calling it again does
    // nothing, and a Flush() that runs later finds no device and returns.
    void Close() {
        delete m_output;
        m_output = nullptr;
        m_device = nullptr;
    }

    void Flush() {
        // Cleared before the buffer is taken, so a Write() that comes after the swap queues
        // another Flush(). Cleared later, such bytes could stay behind without a wake-up.
        m_sink->m_flushQueued = false;
        QByteArray data;
        {
            QMutexLocker lock(&m_sink->m_mutex);
            // The swap keeps the lock short: writers are not held up while the device is written.
            data.swap(m_sink->m_pending);
        }
        if (!m_device) {
            return;
        }
        qint64 done = 0;
        while (done < data.size()) {
            qint64 room = data.size() - done;
            if (m_output) {
                // Offers no more than the output can take now; the rest goes to the retry timer. A
                // plain target has no such limit.
                room = qMin<qint64>(room, m_output->BytesFree());
                if (room <= 0) break;
            }
            const qint64 n = m_device->write(data.constData() + done, room);
            if (n <= 0) break;
            done += n;
        }
        m_sink->m_written += done;
        if (done < data.size()) {
            // The device is full: keep the rest in front of what arrived meanwhile and retry.
            QMutexLocker lock(&m_sink->m_mutex);
            m_sink->m_pending.prepend(data.constData() + done, static_cast<int>(data.size() - done));
            m_sink->TrimLocked();
            if (!m_retry->isActive()) m_retry->start();
        } else if (m_retry->isActive()) {
            m_retry->stop();
        }
    }

private:
    LiveAudioSink* m_sink;
    LiveAudioOutput* m_output = nullptr;
    QIODevice* m_device = nullptr;
    QTimer* m_retry = nullptr;
};

LiveAudioSink::LiveAudioSink(QIODevice* target) : m_target(target) {}

LiveAudioSink::~LiveAudioSink() {
    if (m_thread) {
        // The output is stopped and deleted on its own thread; the worker goes when the thread ends.
        Worker* worker = m_worker;
        // Blocks until Close() has run, so the destructor must not be called on the sink thread
        // itself, which would wait for itself.
        QMetaObject::invokeMethod(worker, [worker]() { worker->Close(); }, Qt::BlockingQueuedConnection);
        worker->deleteLater();
        m_worker = nullptr;
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

bool LiveAudioSink::Start() {
    // A second call returns the first result. After a failure the thread still exists, so the
    // output is not tried again.
    if (m_thread) return m_started;
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("LiveAudioSink"));
    m_thread->start();
    m_worker = new Worker(this);
    m_worker->moveToThread(m_thread);
    bool ok = false;
    QIODevice* target = m_target;
    // Qt allows this move only from the thread the target lives on now, and only when the target
    // has no parent.
    if (target) target->moveToThread(m_thread);
    LiveAudioOutputMaker* maker = target ? nullptr : LiveAudioOutputMaker::Instance();
    // Capturing ok by reference works because this call waits for Open() to finish.
    QMetaObject::invokeMethod(m_worker, [this, target, maker, &ok]() { ok = m_worker->Open(target, maker); },
                              Qt::BlockingQueuedConnection);
    m_started = ok;
    return ok;
}

void LiveAudioSink::TrimLocked() {
    // With 44105 bytes waiting, over is 5 and cut is 8, which leaves 44097. The caller must hold
    // m_mutex.
    const int over = m_pending.size() - kMaxPendingBytes;
    if (over > 0) {
        const int cut = (over + 3) & ~3;  // whole sample frames
        m_pending.remove(0, cut);
        m_dropped += cut;
    }
}

void LiveAudioSink::Write(const char* data, int size) {
    if (!m_started || !data || size <= 0) return;
    {
        QMutexLocker lock(&m_mutex);
        m_pending.append(data, size);
        TrimLocked();
    }
    // Counts all bytes taken in, including those that trimming discards.
    m_accepted += size;
    if (!m_flushQueued.exchange(true)) {
        Worker* worker = m_worker;
        QMetaObject::invokeMethod(worker, [worker]() { worker->Flush(); }, Qt::QueuedConnection);
    }
}
