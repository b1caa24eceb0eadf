/*
 * Carries stream chunks from the GUI thread to a decoder thread and brings its pictures back.
 * PushChunk() copies a message into a recycled buffer and puts it on the work queue; the decoder
 * then asks YUVBuffer() for memory and reports the result through OnReceiveYUVData().
 * DeliverPicture() hands the newest picture out on the GUI thread, while sound leaves directly on
 * the decoder thread. Losses on either side end in RequestFullFrame(). Stop() must end the thread
 * before queues and picture buffers are released.
 */
#include "LiveStreamPipeline.h"

#include <QMetaObject>
#include <QPointer>
#include <QtEndian>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

LiveStreamPipeline::LiveStreamPipeline(QList<qint32> streamTypes, QObject* parent)
    : QObject(parent), m_streamTypes(std::move(streamTypes)) {}

// Stopping here ends the decoder thread while this object's callback overrides still exist.
LiveStreamPipeline::~LiveStreamPipeline() { Stop(); }

bool LiveStreamPipeline::Start() {
    if (m_decoder) return false;
    // Forgets the last request, so the first loss after a start asks at once.
    m_lastFullFrame.invalidate();
    m_decoder = new KRRawStreamDecode(this);
    // Queued from the decoder's thread; a decoder already stopped and replaced is not reported.
    connect(m_decoder, &QThread::finished, this, [this, decoder = QPointer<KRRawStreamDecode>(m_decoder)]() {
        if (decoder && decoder == m_decoder) emit decoderFinished();
    });
    if (!m_workQueue) m_workQueue = new AsyncQueue<_PDU*>(kQueueCapacity);
    if (!m_freeQueue) m_freeQueue = new AsyncQueue<_PDU*>(kQueueCapacity);
    // Callback, queues and parameter sets are all in place before the thread can run.
    m_decoder->SetCallback(this);
    m_decoder->SetAsyncQueue(m_workQueue, m_freeQueue);
    m_decoder->SetParameterSets(m_parameterSets);
    if (!m_holdDecoder) m_decoder->start(QThread::InheritPriority);
    return true;
}

void LiveStreamPipeline::SetHoldDecoder(bool hold) {
    m_holdDecoder = hold;
    // Neither running nor finished means never started; a decoder that has already ended is not
    // started again.
    if (!hold && m_decoder && !m_decoder->isRunning() && !m_decoder->isFinished())
        m_decoder->start(QThread::InheritPriority);
}

void LiveStreamPipeline::Stop() {
    if (!m_decoder) return;
    KRRawStreamDecode* decoder = m_decoder;
    // Cleared first, so IsRunning() is false at once and a loss report still queued asks for
    // nothing.
    m_decoder = nullptr;
    decoder->disconnect(this);  // an ordinary stop is not the decoder ending by itself
    decoder->requestInterruption();
    decoder->quit();
    // Everything below relies on the thread having ended: the parameter sets are read, and the
    // queues and the pool released, without the decoder using them. The caller is blocked until
    // then.
    decoder->wait();
    m_parameterSets = decoder->ParameterSets();
    decoder->deleteLater();
    FreeQueues();
    // Pictures the display still holds survive this, because they share the bytes by reference
    // count.
    m_picturePool.clear();
    m_pictureWriting = nullptr;
    QMutexLocker lock(&m_pictureMutex);
    m_picture = QByteArray();
}

void LiveStreamPipeline::FreeQueues() {
    for (AsyncQueue<_PDU*>** queue : {&m_workQueue, &m_freeQueue}) {
        if (!*queue) continue;
        // Chunks come from malloc() in PushChunk(), so they are released with free() and not
        // delete.
        while (_PDU* chunk = (*queue)->TryPop()) {
            free(chunk);
            ++m_buffersFreed;
        }
        delete *queue;
        *queue = nullptr;
    }
}

void LiveStreamPipeline::PushChunk(const char* data, unsigned length) {
    // A chunk shorter than its header has no stream type of its own: reading one would read the
    // stale bytes of a recycled buffer.
    if (!data || length < static_cast<unsigned>(KRStreamChunk::kHeaderSize) || !m_workQueue || !m_freeQueue) {
        ++m_chunksDropped;
        return;
    }
    if (length > static_cast<unsigned>(KRStreamChunk::kMessageMax)) {
        ChunkDropped(data, length);
        return;
    }
    // Prefers a used buffer; malloc() is needed only when none is waiting.
    _PDU* chunk = m_freeQueue->TryPop();
    if (!chunk) {
        // Checked before allocating, so no buffer is made for a queue that would refuse it.
        if (m_workQueue->IsFull()) {
            ChunkDropped(data, length);
            return;
        }
        chunk = static_cast<_PDU*>(malloc(sizeof(_PDU)));
        if (!chunk) {
            ChunkDropped(data, length);
            return;
        }
        ++m_buffersAllocated;
    }
    chunk->length = static_cast<int16_t>(length);
    memcpy(chunk->data, data, length);
    qint32 type = -1;
    memcpy(&type, chunk->data + KRStreamChunk::kTypeOffset, 4);  // little-endian stream type
    type = qFromLittleEndian(type);
    if (m_streamTypes.contains(type)) {
        // A successful push gives the chunk to the queue, and it must not be touched afterwards.
        // If either queue refuses it, control falls through to free() below.
        if (m_workQueue->Push(chunk)) {
            ++m_chunksQueued;
            return;
        }
        ChunkDropped(data, length);
    } else {
        ++m_chunksRecycled;
        // A chunk of another type is not wasted: its buffer becomes available for the next
        // message.
        if (m_freeQueue->Push(chunk)) return;
    }
    free(chunk);
    ++m_buffersFreed;
}

void LiveStreamPipeline::ChunkDropped(const char* data, unsigned length) {
    ++m_chunksDropped;
    // The decoder joins the frames of the types it takes; a lost piece of a picture (type 0 or odd)
    // leaves it without pictures until the next key frame.
    qint32 type = -1;
    if (length >= static_cast<unsigned>(KRStreamChunk::kHeaderSize))
        type = qFromLittleEndian<qint32>(data + KRStreamChunk::kTypeOffset);
    // With types 0, 2 and 3 in the list, a lost 0 or 3 asks for a full frame and a lost 2 is only
    // counted.
    if (m_streamTypes.contains(type) && (type == 0 || (type & 1))) RequestFullFrame();
}

void LiveStreamPipeline::RequestFullFrame(bool always) {
    // A loss 400 ms after the last request is swallowed and not kept for later; one after 1000 ms
    // asks again.
    if (!always && m_lastFullFrame.isValid() && m_lastFullFrame.elapsed() < kFullFrameIntervalMs) return;
    m_lastFullFrame.start();
    ++m_fullFramesWanted;
    emit fullFrameWanted();
}

void LiveStreamPipeline::OnPictureLost() {
    ++m_picturesLost;
    // A burst of losses queues one call. The hop is needed because m_lastFullFrame belongs to the
    // GUI thread.
    if (m_lossQueued.exchange(true)) return;
    // Queued to the GUI thread; a pipeline stopped meanwhile asks nothing.
    QMetaObject::invokeMethod(
        this,
        [this]() {
            m_lossQueued = false;
            if (IsRunning()) RequestFullFrame();
        },
        Qt::QueuedConnection);
}

unsigned char* LiveStreamPipeline::YUVBuffer(int size) {
    // Reset first, so that after a null return OnReceiveYUVData() cannot mistake the decoder's own
    // memory for a pool buffer.
    m_pictureWriting = nullptr;
    if (!m_visible || size <= 0) return nullptr;  // the picture is dropped anyway
    QByteArray* free = nullptr;
    for (QByteArray& buffer : m_picturePool) {
        // Shared by no one else: the GUI thread let go of it (its release ordered before this).
        if (buffer.isDetached() && buffer.size() == size) {
            // Pairs with the display's release of the buffer, so its last reads come before the
            // new picture overwrites them.
            std::atomic_thread_fence(std::memory_order_acquire);
            free = &buffer;
            break;
        }
    }
    if (!free) {
        if (m_picturePool.size() >= kPicturePoolSize) {
            // Pictures of another size are dropped from the pool once nobody holds them.
            for (int i = 0; i < m_picturePool.size(); ++i) {
                // One slot is enough per call. After a change from 1382400 to 3110400 bytes, a
                // full pool of four drops one released old buffer and appends one of the new size.
                if (m_picturePool[i].isDetached() && m_picturePool[i].size() != size) {
                    m_picturePool.remove(i);
                    break;
                }
            }
        }
        if (m_picturePool.size() >= kPicturePoolSize) return nullptr;
        m_picturePool.append(QByteArray(size, Qt::Uninitialized));
        ++m_pictureBuffersAllocated;
        free = &m_picturePool.last();
    }
    char* data = free->data();  // detached: no copy
    // Points at the bytes and not at the pool entry, so it stays valid when the vector grows.
    m_pictureWriting = data;
    return reinterpret_cast<unsigned char*>(data);
}

void LiveStreamPipeline::OnReceiveYUVData(unsigned char* data, int size, int width, int height) {
    const qint64 serial = ++m_picturesDecoded;
    const char* writing = m_pictureWriting;
    m_pictureWriting = nullptr;
    if (!m_visible || !data || size <= 0) {
        ++m_picturesHidden;
        return;
    }
    QByteArray picture;
    // Only a picture written into the buffer handed out last can be shared; any other memory is
    // copied below.
    if (writing && reinterpret_cast<const char*>(data) == writing) {
        for (const QByteArray& buffer : m_picturePool) {
            if (buffer.constData() == writing && buffer.size() == size) {
                // The extra reference keeps YUVBuffer() from reusing these bytes until the display
                // has let go of them.
                picture = buffer;  // shared, not copied
                break;
            }
        }
    }
    if (picture.isNull()) {
        picture = QByteArray(reinterpret_cast<const char*>(data), size);
        ++m_picturesCopied;
    }
    {
        QMutexLocker lock(&m_pictureMutex);
        if (!m_picture.isNull()) ++m_picturesReplaced;
        m_picture = std::move(picture);
        m_pictureWidth = width;
        m_pictureHeight = height;
        m_pictureSerial = serial;
        m_pictureDecodedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    }
    // At most one delivery is queued at a time; a newer picture just replaces the waiting one.
    if (!m_pictureQueued.exchange(true)) {
        QMetaObject::invokeMethod(this, [this]() { DeliverPicture(); }, Qt::QueuedConnection);
    }
}

void LiveStreamPipeline::DeliverPicture() {
    // Cleared before the picture is taken, so one stored after the swap queues its own delivery.
    // That later call may also find nothing, which the null check below covers.
    m_pictureQueued = false;
    QByteArray picture;
    int w = 0, h = 0;
    {
        QMutexLocker lock(&m_pictureMutex);
        picture.swap(m_picture);
        w = m_pictureWidth;
        h = m_pictureHeight;
        m_deliveredSerial = m_pictureSerial;
        m_deliveredDecodedNs = m_pictureDecodedNs;
    }
    // Visibility is tested again, since the display may have been hidden while the call was
    // queued.
    if (picture.isNull() || !m_visible) return;
    ++m_picturesDelivered;
    emit pictureReady(picture, w, h);
}

void LiveStreamPipeline::OnReceivePCMData(unsigned char* data, int size) {
    m_pcmDecoded += size;
    if (!m_soundOn || !m_visible || !data || size <= 0) return;
    // The constructor copies the samples, so receivers do not depend on the decoder's buffer.
    emit soundReady(QByteArray(reinterpret_cast<const char*>(data), size));
    m_pcmPlayed += size;
}

// Each counter is read atomically but not all together, so sums may be briefly out of step while
// the decoder runs.
LiveStreamPipeline::Stats LiveStreamPipeline::GetStats() const {
    Stats s;
    s.chunksQueued = m_chunksQueued;
    s.chunksRecycled = m_chunksRecycled;
    s.chunksDropped = m_chunksDropped;
    s.buffersAllocated = m_buffersAllocated;
    s.buffersFreed = m_buffersFreed;
    s.picturesDecoded = m_picturesDecoded;
    s.picturesHidden = m_picturesHidden;
    s.picturesReplaced = m_picturesReplaced;
    s.picturesDelivered = m_picturesDelivered;
    s.picturesCopied = m_picturesCopied;
    s.pictureBuffersAllocated = m_pictureBuffersAllocated;
    s.pcmBytesDecoded = m_pcmDecoded;
    s.pcmBytesPlayed = m_pcmPlayed;
    s.picturesLost = m_picturesLost;
    s.fullFramesWanted = m_fullFramesWanted;
    return s;
}
