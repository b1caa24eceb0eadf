/*
 * Runs one pass over a media file on its own thread: run opens the source and decoder, RunProcess
 * feeds the packets of the chosen video stream to the decoder, and Uninitalize releases what is
 * left. Pictures come back through OnDecodeFinished, which passes them to the user's callback.
 * Path and callback are plain members without a lock, so set them before starting the thread.
 */
#include "KRMediaFileDecode.h"

#include <QMessageLogger>

#include "MediaInternal.h"

extern "C" {
#include <libavformat/avformat.h>
}

KRMediaFileDecode::KRMediaFileDecode(QObject* parent) : QThread(parent) {}

KRMediaFileDecode::~KRMediaFileDecode()
{
    // Nothing here stops the thread, so it must have ended before destruction: this frees objects
    // that run uses.
    Uninitalize();
}

void KRMediaFileDecode::SetFilePath(const QString& path)
{
    m_filePath = path;
}

void KRMediaFileDecode::SetCallback(KRMediaFileDecodeCallback* callback)
{
    m_callback = callback;
}

int KRMediaFileDecode::InterruptCallback(void* opaque)
{
    // FFmpeg gives up a blocking operation when its interrupt callback returns nonzero, so
    // requestInterruption can also end a wait for input.
    return static_cast<KRMediaFileDecode*>(opaque)->isInterruptionRequested() ? 1 : 0;
}

void KRMediaFileDecode::run()
{
    if (!Initalize()) {
        QMessageLogger().debug("[KRMediaFileDecode::run] Initalize failed");
        // A failed start may already have opened the source.
        Uninitalize();
        return;
    }
    RunProcess();
    Uninitalize();
}

bool KRMediaFileDecode::Initalize()
{
    static const char kOwner[] = "KRMediaFileDecode";
    if (!KRMediaInternal::OpenSource(&m_formatContext, kOwner, m_filePath.toUtf8(), nullptr,
                                     &KRMediaFileDecode::InterruptCallback, this))
        return false;
    m_videoStreamIndex = KRMediaInternal::FindFirstVideoStream(m_formatContext, kOwner);
    if (m_videoStreamIndex == -1)
        return false;
    const AVRational rate = m_formatContext->streams[m_videoStreamIndex]->avg_frame_rate;
    // Whole-number division: 30000/1001 gives 29. An unknown rate (0/0) or one below 1 falls back
    // to 25.
    m_frameRate = rate.den != 0 ? rate.num / rate.den : 0;
    if (m_frameRate < 1)
        m_frameRate = 25;
    QMessageLogger().debug("frame rate: %d", m_frameRate);

    m_videoDecoder = KRMediaInternal::OpenVideoDecoder(m_formatContext, m_videoStreamIndex, this, kOwner);
    return m_videoDecoder != nullptr;
}

void KRMediaFileDecode::RunProcess()
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return;
    bool endOfFile = false;
    while (!isInterruptionRequested()) {
        if (av_read_frame(m_formatContext, packet) < 0) {
            // Read errors land here as well as the real end, so both drain the decoder; leaving
            // through the loop condition does not.
            endOfFile = true;
            break;
        }
        if (packet->stream_index == m_videoStreamIndex)
            m_videoDecoder->Decode(packet);
        // Needed for packets of other streams too, because the next read overwrites the packet
        // without releasing its data.
        av_packet_unref(packet);
    }
    // The pictures the decoder still holds (reordering) belong to the file too.
    if (endOfFile)
        m_videoDecoder->Decode(nullptr);
    av_packet_free(&packet);
    // This also nulls the pointer, so Uninitalize does not close the source a second time.
    avformat_close_input(&m_formatContext);
}

void KRMediaFileDecode::Uninitalize()
{
    if (m_formatContext)
        avformat_close_input(&m_formatContext);
    delete m_videoDecoder;
    // Clearing the members makes a repeated call harmless, as when the destructor follows a
    // finished run.
    m_videoDecoder = nullptr;
    m_videoStreamIndex = -1;
}

void KRMediaFileDecode::OnDecodeFinished(unsigned char* data, int size, int width, int height)
{
    if (m_callback)
        m_callback->OnReceiveYUVData(data, size, width, height);
}
