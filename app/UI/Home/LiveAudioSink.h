#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <atomic>

class QIODevice;
class QThread;

// Sound output of the live display, owned by a thread of its own: the audio output is created,
// written and deleted there only. Write() may be called from any thread; it queues the PCM
// (44100 Hz, 2 channels, signed 16-bit little-endian) and wakes the sink thread. At most
// kMaxPendingBytes wait; older sound is dropped first so that the delay stays short.
class LiveAudioSink : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPendingBytes = 44100 * 4 / 4;  // 250 ms

    // With a target the sink writes there (on its thread) instead of opening the audio device.
    explicit LiveAudioSink(QIODevice* target = nullptr);
    ~LiveAudioSink() override;

    // Opens the output on the sink thread; false when no audio output could be started.
    bool Start();
    bool IsStarted() const { return m_started; }

    void Write(const char* data, int size);

    qint64 BytesAccepted() const { return m_accepted.load(); }
    qint64 BytesWritten() const { return m_written.load(); }
    qint64 BytesDropped() const { return m_dropped.load(); }

private:
    void TrimLocked();
    class Worker;
    QThread* m_thread = nullptr;
    Worker* m_worker = nullptr;
    QIODevice* m_target = nullptr;
    bool m_started = false;

    QMutex m_mutex;
    QByteArray m_pending;
    std::atomic<bool> m_flushQueued{false};
    std::atomic<qint64> m_accepted{0};
    std::atomic<qint64> m_written{0};
    std::atomic<qint64> m_dropped{0};
    friend class Worker;
};
