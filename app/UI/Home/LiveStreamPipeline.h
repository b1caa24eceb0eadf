#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QVector>
#include <QObject>
#include <atomic>

#include "AsyncQueue.h"
#include "KRRawStreamDecode.h"
#include "KRStreamChunk.h"

// The threaded path of a live stream: stream chunks in (GUI thread), through two recycled chunk
// queues to a KRRawStreamDecode thread, pictures and sound out. Only the newest picture waits for
// the GUI thread; older ones are replaced, not queued. Pictures and sound go out only while the
// display is visible; sound only while it is switched on (a preview has none). A lost picture
// (reported by the decoder, or a video chunk dropped here) asks for a full frame, at most once in
// kFullFrameIntervalMs: the decoder shows nothing until the next clean key frame.
class LiveStreamPipeline : public QObject, public KRRawStreamDecodeCallback {
    Q_OBJECT
public:
    static constexpr int kQueueCapacity = 4096;
    // Pictures the decoder writes into directly and hands out without a copy: the one being
    // written, the one waiting for the GUI thread and the ones the display still holds.
    static constexpr int kPicturePoolSize = 4;
    // Full-frame requests after lost pictures are at least this far apart.
    static constexpr int kFullFrameIntervalMs = 1000;

    // Counters of the stream path.
    struct Stats {
        qint64 chunksQueued = 0;      // pushed onto the work queue
        qint64 chunksRecycled = 0;    // other stream types, straight back to the free queue
        qint64 chunksDropped = 0;     // too long, stopped, no buffer, refused
        qint64 buffersAllocated = 0;
        qint64 buffersFreed = 0;
        qint64 picturesDecoded = 0;
        qint64 picturesHidden = 0;    // dropped while the display was hidden
        qint64 picturesReplaced = 0;  // superseded by a newer one before the GUI took it
        qint64 picturesDelivered = 0;
        qint64 picturesCopied = 0;    // no free picture buffer: copied out of the decoder's own
        qint64 pictureBuffersAllocated = 0;
        qint64 pcmBytesDecoded = 0;
        qint64 pcmBytesPlayed = 0;    // handed out by soundReady
        qint64 picturesLost = 0;      // reported lost by the decoder
        qint64 fullFramesWanted = 0;  // fullFrameWanted signals
    };

    // streamTypes: the chunk types this display decodes; chunks of any other type are recycled.
    explicit LiveStreamPipeline(QList<qint32> streamTypes, QObject* parent = nullptr);
    ~LiveStreamPipeline() override;

    // False when already running.
    bool Start();
    // Stops the decoder thread, waits for it and frees every buffer. Nothing when stopped. The
    // stream's parameter sets stay for the next start: a box may send them only once.
    void Stop();
    bool IsRunning() const { return m_decoder != nullptr; }
    // Tests of the queue bounds: while held, Start makes the queues and the decoder but its thread
    // does not run, so nothing drains the work queue. Releasing starts a held decoder.
    void SetHoldDecoder(bool hold);
    bool HasQueues() const { return m_workQueue != nullptr && m_freeQueue != nullptr; }

    // One stream message (16-byte header, then the piece), GUI thread. Never blocks.
    void PushChunk(const char* data, unsigned length);

    // GUI thread: emits fullFrameWanted unless one went out less than kFullFrameIntervalMs ago;
    // always: emits in any case (a start, a reopened stream) and the interval starts again.
    void RequestFullFrame(bool always = false);

    // May be called from any thread; read by the decoder thread.
    void SetVisible(bool visible) { m_visible = visible; }
    void SetSoundOn(bool on) { m_soundOn = on; }

    Stats GetStats() const;
    // The decode number (from 1) of the picture being handed out by pictureReady.
    qint64 GetDeliveredPictureSerial() const { return m_deliveredSerial; }
    // When that picture left the decoder (steady clock, ns).
    qint64 GetDeliveredPictureDecodedNs() const { return m_deliveredDecodedNs; }

    // KRRawStreamDecodeCallback (decoder thread)
    void OnReceivePCMData(unsigned char* data, int size) override;
    void OnReceiveYUVData(unsigned char* data, int size, int width, int height) override;
    unsigned char* YUVBuffer(int size) override;
    void OnReceiveAudioPacket(AVPacket*) override {}
    void OnReceiveVideoPacket(AVPacket*) override {}
    void OnPictureLost() override;

signals:
    // GUI thread; data is a packed YUV 4:2:0 picture.
    void pictureReady(QByteArray data, int w, int h);
    // Decoder thread: connect directly to a sink that may be written from any thread. 16-bit
    // stereo PCM at 44100 Hz.
    void soundReady(QByteArray pcm);
    // The decoder thread ended by itself (it could not start its decoders); the owner stops.
    void decoderFinished();
    // GUI thread: the sender is to be asked for a full frame (a key frame).
    void fullFrameWanted();

private:
    void DeliverPicture();
    void FreeQueues();
    void ChunkDropped(const char* data, unsigned length);

    const QList<qint32> m_streamTypes;
    KRRawStreamDecode* m_decoder = nullptr;
    QByteArray m_parameterSets;  // of the stream so far, for a decoder that starts again
    AsyncQueue<_PDU*>* m_workQueue = nullptr;
    AsyncQueue<_PDU*>* m_freeQueue = nullptr;

    bool m_holdDecoder = false;
    std::atomic<bool> m_visible{false};
    std::atomic<bool> m_soundOn{false};

    // Decoder thread only: picture buffers to write into. One is free again once nobody but the
    // pool shares it.
    QVector<QByteArray> m_picturePool;
    const char* m_pictureWriting = nullptr;

    // The newest picture not yet taken by the GUI thread.
    QMutex m_pictureMutex;
    QByteArray m_picture;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    qint64 m_pictureSerial = 0;
    qint64 m_pictureDecodedNs = 0;
    qint64 m_deliveredSerial = 0;
    qint64 m_deliveredDecodedNs = 0;
    std::atomic<bool> m_pictureQueued{false};
    std::atomic<bool> m_lossQueued{false};
    QElapsedTimer m_lastFullFrame;  // GUI thread

    std::atomic<qint64> m_chunksQueued{0}, m_chunksRecycled{0}, m_chunksDropped{0};
    std::atomic<qint64> m_buffersAllocated{0}, m_buffersFreed{0};
    std::atomic<qint64> m_picturesDecoded{0}, m_picturesHidden{0}, m_picturesReplaced{0}, m_picturesDelivered{0};
    std::atomic<qint64> m_pcmDecoded{0}, m_pcmPlayed{0};
    std::atomic<qint64> m_picturesCopied{0}, m_pictureBuffersAllocated{0};
    std::atomic<qint64> m_picturesLost{0}, m_fullFramesWanted{0};
};
