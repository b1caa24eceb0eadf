/*
 * A thread opens the configured address, picks one video stream and feeds its packets to a
 * decoder, whose pictures return through OnDecodeFinished and go on to the callback. Address and
 * callback are plain members without a lock, so they must be set before start(). Opening, reading
 * and cleaning up follow each other on that thread, and a failed opening goes through the same
 * cleanup. A requested interruption ends the read loop without a failure report.
 */
#include "KRRtspStreamDecode.h"

#include <QMessageLogger>
#include <QUrl>

#include "MediaInternal.h"

extern "C" {
#include <libavformat/avformat.h>
}

KRRtspStreamDecode::KRRtspStreamDecode(QObject* parent) : QThread(parent) {}

KRRtspStreamDecode::~KRRtspStreamDecode()
{
    Uninitalize();
}

// The address is stored first, so a missing user or password, or a scheme other than rtsp or
// rtsps, leaves it in use as given. Otherwise the credentials replace those it carried.
void KRRtspStreamDecode::SetUrl(const QString& url, const QString& user, const QString& password)
{
    m_url = url;
    if (user.isEmpty() || password.isEmpty())
        return;
    QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("rtsp") && scheme != QLatin1String("rtsps"))) {
        QMessageLogger().debug("[KRRtspStreamDecode::SetUrl] credentials ignored for a non-RTSP address");
        return;
    }
    // DecodedMode takes the text literally: the password a%b is stored as a%25b. The encoded form
    // is plain ASCII, so fromLatin1 loses nothing.
    parsed.setUserName(user, QUrl::DecodedMode);
    parsed.setPassword(password, QUrl::DecodedMode);
    m_url = QString::fromLatin1(parsed.toEncoded());
}

void KRRtspStreamDecode::SetCallback(KRRtspStreamDecodeCallback* callback)
{
    m_callback = callback;
}

// Text for the log: the password is dropped, the user name stays. An address that cannot be parsed
// is replaced as a whole, since its password could not be cut out.
QString KRRtspStreamDecode::SafeUrl() const
{
    QUrl parsed(m_url);
    if (!parsed.isValid())
        return QStringLiteral("<invalid address>");
    return parsed.toString(QUrl::RemovePassword);
}

int KRRtspStreamDecode::InterruptCallback(void* opaque)
{
    return static_cast<KRRtspStreamDecode*>(opaque)->isInterruptionRequested() ? 1 : 0;
}

void KRRtspStreamDecode::run()
{
    if (!Initalize()) {
        QMessageLogger().debug("[KRRtspStreamDecode::run] Initalize failed");
        Uninitalize();
        return;
    }
    RunProcess();
    Uninitalize();
}

// A stop requested during opening can make the opening fail too, so that case is kept from the
// callback.
void KRRtspStreamDecode::InitFailed()
{
    if (m_callback && !isInterruptionRequested())
        m_callback->OnInitFailed();
}

bool KRRtspStreamDecode::Initalize()
{
    static const char kOwner[] = "KRRtspStreamDecode";
    AVDictionary* options = nullptr;
    av_dict_set(&options, "buffer_size", "1024000", 0);
    av_dict_set(&options, "max_delay", "500000", 0);
    av_dict_set(&options, "timeout", QByteArray::number(kSocketTimeoutUs).constData(), 0);
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    // A camera stream only: no file, pipe, list of files or web address behind an RTSP name.
    av_dict_set(&options, "protocol_whitelist", "rtsp,rtsps,tcp,tls,udp,rtp,srtp", 0);
    // No frame-rate estimate (20 frames by default): nothing here reads it.
    av_dict_set(&options, "fpsprobesize", "0", 0);
    av_dict_set(&options, "analyzeduration", QByteArray::number(kProbeDurationUs).constData(), 0);
    av_dict_set(&options, "probesize", QByteArray::number(kProbeBytes).constData(), 0);

    QMessageLogger().debug("[KRRtspStreamDecode::Initalize] open %s", qUtf8Printable(SafeUrl()));
    const bool opened = KRMediaInternal::OpenSource(&m_formatContext, kOwner, m_url.toUtf8(), &options,
                                                    &KRRtspStreamDecode::InterruptCallback, this);
    av_dict_free(&options);
    if (!opened) {
        InitFailed();
        return false;
    }
    // The session description names the codec (and mostly carries its parameter sets): the
    // decoder learns the rest from the stream's first key frame, so the stream is not probed
    // first (probing decodes several pictures before the first one could be shown).
    m_videoStreamIndex = KRMediaInternal::DescribedVideoStream(m_formatContext);
    if (m_videoStreamIndex == -1)
        m_videoStreamIndex = KRMediaInternal::FindFirstVideoStream(m_formatContext, kOwner);
    if (m_videoStreamIndex == -1) {
        InitFailed();
        return false;
    }
    m_videoDecoder = KRMediaInternal::OpenVideoDecoder(m_formatContext, m_videoStreamIndex, this, kOwner);
    if (!m_videoDecoder) {
        InitFailed();
        return false;
    }
    return true;
}

void KRRtspStreamDecode::SleepInterruptibly(int ms)
{
    for (int slept = 0; slept < ms && !isInterruptionRequested(); slept += 10)
        msleep(10);
}

void KRRtspStreamDecode::RunProcess()
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return;
    // Counts failed reads in a row, as a good read sets it back to 0. The fifth ends the loop
    // without another delay, so such a run holds four pauses of 100 ms; the end of the stream
    // stops it at once. The callback hears of the last failure too.
    int failures = 0;
    while (!isInterruptionRequested()) {
        const int read = av_read_frame(m_formatContext, packet);
        if (read < 0) {
            if (isInterruptionRequested())
                break;
            if (m_callback)
                m_callback->OnReadFailed();
            ++failures;
            if (read == AVERROR_EOF || failures >= kMaxReadFailures) {
                QMessageLogger().debug("[KRRtspStreamDecode::RunProcess] stream lost after %d failed reads: %s",
                                       failures, KRMediaInternal::ErrorText(read).constData());
                break;
            }
            SleepInterruptibly(kReadRetryDelayMs);
            continue;
        }
        failures = 0;
        if (packet->stream_index == m_videoStreamIndex)
            m_videoDecoder->Decode(packet);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&m_formatContext);
}

// Also runs from the destructor, after the thread has cleaned up, so it must cope with released
// members: the closed context is null by then, and deleting a null decoder does nothing.
void KRRtspStreamDecode::Uninitalize()
{
    if (m_formatContext)
        avformat_close_input(&m_formatContext);
    delete m_videoDecoder;
    m_videoDecoder = nullptr;
    m_videoStreamIndex = -1;
}

void KRRtspStreamDecode::OnDecodeFinished(unsigned char* data, int size, int width, int height)
{
    if (m_callback)
        m_callback->OnReceiveYUVData(data, size, width, height);
}
