/*
 * Runs a capture thread that reads packets from an audio device, decodes them and hands the frames
 * to a KRAudioEncoder, whose finished frames come back through OnEncodeFinished to the callback.
 * The type selects how the device is opened; both types then share one read loop. The input,
 * decoder and encoder are created and released within run(). The type and callback are plain
 * fields without a lock, so set them before the thread starts.
 */
#include "KRAudioCapture.h"

#include <QMessageLogger>

#include "MediaInternal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

namespace {

const char kInputOverride[] = "ORVANTA_AUDIO_CAPTURE_INPUT";

} // namespace

KRAudioCapture::KRAudioCapture(QObject* parent)
    : QThread(parent)
{
}

KRAudioCapture::~KRAudioCapture()
{
    // run() has no event loop, so the interruption flag is what ends it, and it is looked at only
    // between reads. The wait must happen here because the thread still uses this object's
    // members.
    requestInterruption();
    quit();
    wait();
}

void KRAudioCapture::SetType(int type)
{
    m_type = type;
}

void KRAudioCapture::SetCallback(KRAudioaptureCallback* callback)
{
    m_callback = callback;
}

void KRAudioCapture::run()
{
    if (m_type != 1 && m_type != 2) {
        QMessageLogger().debug("[KRAudioCapture::run] unsupported type: %d", m_type);
        return;
    }
    if (!Initalize()) {
        QMessageLogger().debug("[KRAudioCapture::run] Initalize type: %d failed", m_type);
        // A failed start can leave the encoder behind, as when CoreInitalize refuses the sample
        // format after OpenInput succeeded, so cleanup runs here too.
        Uninitalize();
        return;
    }
    if (m_type == 1)
        CoreProcess();
    else
        FfmpegProcess();
    Uninitalize();
}

bool KRAudioCapture::Initalize()
{
    if (m_type == 1)
        return CoreInitalize();
    if (m_type == 2)
        return FfmpegInitalize();
    return false;
}

// On success the format context, stream index, decoder and encoder are all set. Each failure after
// the device opened closes the input again, so a caller may try another device at once.
bool KRAudioCapture::OpenInput(const char* formatName, const QByteArray& device)
{
    CloseInput();
    if (!KRMediaInternal::OpenDevice(&m_formatContext, formatName, device, nullptr))
        return false;
    if (m_formatContext->nb_streams == 0) {
        QMessageLogger().debug("audio format context nb_streans == 0");
        CloseInput();
        return false;
    }
    m_streamIndex = -1;
    // The first audio stream wins; FfmpegProcess drops the packets of the others.
    for (unsigned i = 0; i < m_formatContext->nb_streams; ++i) {
        if (m_formatContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            m_streamIndex = int(i);
            break;
        }
    }
    if (m_streamIndex < 0) {
        QMessageLogger().debug("no audio stream");
        CloseInput();
        return false;
    }
    m_codecContext = KRMediaInternal::OpenStreamDecoder(m_formatContext->streams[m_streamIndex]->codecpar);
    if (!m_codecContext) {
        CloseInput();
        return false;
    }

    delete m_encoder;
    // KRAudioEncoder fixes its settings at the first Encode, so every opened input gets a new one,
    // told the channels, rate and format its frames will have.
    m_encoder = new KRAudioEncoder();
    m_encoder->SetCallback(this);
    m_encoder->SetChannels(m_codecContext->ch_layout.nb_channels);
    m_encoder->SetSampleRate(m_codecContext->sample_rate);
    m_encoder->SetSampleFormat(m_codecContext->sample_fmt);
    return true;
}

bool KRAudioCapture::OpenOverride()
{
    const QByteArray input = qgetenv(kInputOverride);
    const int colon = input.indexOf(':');
    // Only the first colon splits: "wav:a:b.wav" gives format "wav" and device "a:b.wav". A
    // missing colon (-1) or an empty format (0) is refused.
    if (colon <= 0)
        return false;
    return OpenInput(input.left(colon).constData(), input.mid(colon + 1));
}

void KRAudioCapture::CloseInput()
{
    avcodec_free_context(&m_codecContext);
    avformat_close_input(&m_formatContext);
    m_streamIndex = -1;
}

bool KRAudioCapture::CoreInitalize()
{
    // A set override is final: if it cannot be opened, the start fails instead of falling back to
    // the real device. It also skips the 16-bit check below.
    if (!qEnvironmentVariableIsEmpty(kInputOverride))
        return OpenOverride();
    // What this computer plays: the monitor of the default sink, as 16-bit samples.
    if (!OpenInput("pulse", QByteArray("@DEFAULT_MONITOR@"))) {
        QMessageLogger().debug("GetDefaultAudioEndpoint falied");
        return false;
    }
    if (m_codecContext->sample_fmt != AV_SAMPLE_FMT_S16) {
        QMessageLogger().debug("ConvertFormatTo16Bits falied");
        CloseInput();
        return false;
    }
    return true;
}

void KRAudioCapture::CoreProcess()
{
    // The monitor delivers samples (silence too) at the sink's pace, so reads never wait long.
    FfmpegProcess();
}

bool KRAudioCapture::FfmpegInitalize()
{
    if (!qEnvironmentVariableIsEmpty(kInputOverride))
        return OpenOverride();
    if (OpenInput("pulse", QByteArray("default")))
        return true;
    return OpenInput("alsa", QByteArray("default"));
}

void KRAudioCapture::FfmpegProcess()
{
    if (!m_formatContext || !m_codecContext || !m_encoder)
        return;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (!packet || !frame) {
        av_packet_free(&packet);
        av_frame_free(&frame);
        return;
    }

    while (!isInterruptionRequested()) {
        // A failed read does not end the capture; the loop retries until interruption is
        // requested.
        if (av_read_frame(m_formatContext, packet) < 0) {
            QMessageLogger().debug("av_read_frame failed");
            // An empty packet would end the decoder's stream; pause instead of spinning.
            msleep(10);
            continue;
        }
        if (packet->stream_index == m_streamIndex) {
            if (avcodec_send_packet(m_codecContext, packet) != 0) {
                QMessageLogger().debug("avcodec_send_packet failed");
            } else {
                // One packet can yield several frames, so the decoder is drained before the next
                // packet is sent.
                while (avcodec_receive_frame(m_codecContext, frame) == 0) {
                    // Encode calls OnEncodeFinished on this thread before it returns, so a slow
                    // callback delays the next read.
                    const bool encoded = m_encoder->Encode(frame);
                    av_frame_unref(frame);
                    if (!encoded)
                        emit recover();
                }
            }
        }
        av_packet_unref(packet);
    }

    av_packet_free(&packet);
    av_frame_free(&frame);
}

void KRAudioCapture::Uninitalize()
{
    // The pointers are reset along with the release, so the thread can be started again and a
    // second call does nothing.
    delete m_encoder;
    m_encoder = nullptr;
    CloseInput();
}

void KRAudioCapture::OnEncodeFinished(KRAudioEncoder* encoder, unsigned char* data, int size)
{
    // The data lies in the encoder's own buffer, which the next frame overwrites.
    if (m_callback)
        m_callback->OnReceiveAudioData(data, size);
}
