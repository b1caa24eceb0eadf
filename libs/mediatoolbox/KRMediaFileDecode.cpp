#include "KRMediaFileDecode.h"

#include <QMessageLogger>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

KRMediaFileDecode::KRMediaFileDecode(QObject* parent) : QThread(parent) {}

KRMediaFileDecode::~KRMediaFileDecode()
{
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
    return static_cast<KRMediaFileDecode*>(opaque)->isInterruptionRequested() ? 1 : 0;
}

void KRMediaFileDecode::run()
{
    if (!Initalize()) {
        QMessageLogger().debug("[KRMediaFileDecode::run] Initalize failed");
        Uninitalize();
        return;
    }
    RunProcess();
    Uninitalize();
}

bool KRMediaFileDecode::Initalize()
{
    m_formatContext = avformat_alloc_context();
    if (!m_formatContext) {
        QMessageLogger().debug("[KRMediaFileDecode::Initalize] avformat_alloc_context failed");
        return false;
    }
    m_formatContext->interrupt_callback.callback = &KRMediaFileDecode::InterruptCallback;
    m_formatContext->interrupt_callback.opaque = this;

    const QByteArray path = m_filePath.toUtf8();
    const int opened = avformat_open_input(&m_formatContext, path.constData(), nullptr, nullptr);
    if (opened < 0) {
        char text[64] = {};
        av_strerror(opened, text, sizeof(text));
        QMessageLogger().debug("[KRMediaFileDecode::Initalize] open stream failed: %s", text);
        return false;
    }
    if (avformat_find_stream_info(m_formatContext, nullptr) < 0) {
        QMessageLogger().debug("[KRMediaFileDecode::Initalize] : get video stream information falied");
        return false;
    }
    m_videoStreamIndex = -1;
    for (unsigned i = 0; i < m_formatContext->nb_streams; ++i) {
        if (m_formatContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            m_videoStreamIndex = int(i);
            break;
        }
    }
    if (m_videoStreamIndex == -1) {
        QMessageLogger().debug("[KRMediaFileDecode::Initalize] : videoStreamIndex index is -1");
        return false;
    }
    const AVRational rate = m_formatContext->streams[m_videoStreamIndex]->avg_frame_rate;
    m_frameRate = rate.den != 0 ? rate.num / rate.den : 0;
    if (m_frameRate < 1)
        m_frameRate = 25;
    QMessageLogger().debug("frame rate: %d", m_frameRate);

    m_videoDecoder = new KRVideoDecoder();
    m_videoDecoder->SetCallback(this);
    if (!m_videoDecoder->GetCodecContext(m_formatContext->streams[m_videoStreamIndex]->codecpar)) {
        QMessageLogger().debug("[KRMediaFileDecode::Initalize] : CodecContext is 0x0");
        return false;
    }
    return true;
}

void KRMediaFileDecode::RunProcess()
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return;
    bool endOfFile = false;
    while (!isInterruptionRequested()) {
        if (av_read_frame(m_formatContext, packet) < 0) {
            endOfFile = true;
            break;
        }
        if (packet->stream_index == m_videoStreamIndex)
            m_videoDecoder->Decode(packet);
        av_packet_unref(packet);
    }
    // The pictures the decoder still holds (reordering) belong to the file too.
    if (endOfFile)
        m_videoDecoder->Decode(nullptr);
    av_packet_free(&packet);
    avformat_close_input(&m_formatContext);
}

void KRMediaFileDecode::Uninitalize()
{
    if (m_formatContext)
        avformat_close_input(&m_formatContext);
    delete m_videoDecoder;
    m_videoDecoder = nullptr;
    m_videoStreamIndex = -1;
}

void KRMediaFileDecode::OnDecodeFinished(unsigned char* data, int size, int width, int height)
{
    if (m_callback)
        m_callback->OnReceiveYUVData(data, size, width, height);
}
