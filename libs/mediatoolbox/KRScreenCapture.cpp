/*
 * Grabs the X11 screen on its own thread, decodes the grabbed packets to raw pictures and passes
 * them to the encoder, whose output reaches the callback through OnEncoderFinished. Initalize
 * opens grabber, decoder and encoder for the chosen type; RunProcess then repeats grab, encode and
 * wait until interruption or an encoding failure. With type 3 a separate X connection tells
 * whether the screen changed, and without a change no grab is made. Settings are plain members
 * without a lock, so they must be set before start(). A failed initialisation releases what it
 * opened, which is why run() does not clean up then.
 */
#include "KRScreenCapture.h"

#include <QByteArray>
#include <QDebug>
#include <QElapsedTimer>
#include <QMessageLogger>

#include "MediaInternal.h"

#include <cmath>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/hwcontext.h>
}

#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {

// Rounds odd sides up, 1365 to 1366, as 4:2:0 video stores colour at half the width and height.
int MakeEven(int value)
{
    return (value % 2) ? value + 1 : value;
}

} // namespace

KRScreenCapture::KRScreenCapture(QObject* parent)
    : QThread(parent)
{
}

KRScreenCapture::~KRScreenCapture()
{
    // The loop ends at its next check of the interruption request; wait() keeps the members alive
    // until run() has returned.
    requestInterruption();
    quit();
    wait();
}

void KRScreenCapture::SetType(int type)
{
    m_type = type;
}

void KRScreenCapture::SetFrameRate(int rate)
{
    m_frameRate = rate;
}

void KRScreenCapture::SetHardEncode(bool on)
{
    m_hardEncode = on;
}

void KRScreenCapture::SetMaxSize(int width, int height)
{
    m_maxWidth = width;
    m_maxHeight = height;
}

void KRScreenCapture::SetCallback(KRScreenCaptureCallback* callback)
{
    m_callback = callback;
}

void KRScreenCapture::run()
{
    if (!Initalize()) {
        QMessageLogger().debug("[KRScreenCapture::run] Initalize type: %d failed", m_type);
        return;
    }
    RunProcess();
    Uninitalize();
}

// A Wayland session may set DISPLAY too, for its X compatibility server, so the session type is
// checked as well. A missing XDG_SESSION_TYPE counts as X11.
bool KRScreenCapture::IsX11Session()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    return qgetenv("XDG_SESSION_TYPE").toLower() != "wayland";
}

bool KRScreenCapture::Initalize()
{
    switch (m_type) {
    case 1:
    case 2:
        return FFmpegInitalize();
    case 3:
        return IsX11Session() && DXGIInitalize();
    // m_type takes the type being tried, because FFmpegInitalize and RunProcess choose by it. The
    // last one tried stays set, so a later start() of this object no longer chooses automatically.
    case 4:
        if (IsX11Session()) {
            m_type = 3;
            QMessageLogger().debug("[KRScreenCapture::Initalize] try type: %d", m_type);
            if (DXGIInitalize())
                return true;
        }
        m_type = 2;
        QMessageLogger().debug("[KRScreenCapture::Initalize] try type: %d", m_type);
        if (FFmpegInitalize())
            return true;
        m_type = 1;
        QMessageLogger().debug("[KRScreenCapture::Initalize] try type: %d", m_type);
        return FFmpegInitalize();
    default:
        return false;
    }
}

// Both sides are scaled by the smaller ratio to keep the proportions: 2560x1600 within 1920x1080
// gives min(0.75, 0.675), so 1728x1080. A screen that fits is not enlarged. Rounding to even comes
// last and may pass an odd maximum by one.
void KRScreenCapture::CalcSize(int width, int height)
{
    if (width <= m_maxWidth && height <= m_maxHeight) {
        m_outputWidth = MakeEven(width);
        m_outputHeight = MakeEven(height);
        return;
    }
    const double scale = std::min(double(m_maxWidth) / width, double(m_maxHeight) / height);
    m_outputWidth = MakeEven(int(std::floor(width * scale + 0.5)));
    m_outputHeight = MakeEven(int(std::floor(height * scale + 0.5)));
}

// On failure, what was opened so far stays in the members; the caller must release it before
// opening another input.
bool KRScreenCapture::OpenInput(const char* formatName, const QByteArray& device, bool drawMouse)
{
    // The grabber itself is paced at the capture rate, so it never grabs pictures that are dropped.
    AVDictionary* options = nullptr;
    if (m_frameRate >= 1)
        av_dict_set_int(&options, "framerate", m_frameRate, 0);
    if (!drawMouse)
        av_dict_set(&options, "draw_mouse", "0", 0);
    const bool opened = KRMediaInternal::OpenDevice(&m_formatContext, formatName, device, &options);
    av_dict_free(&options);
    if (!opened)
        return false;
    if (m_formatContext->nb_streams == 0) {
        QMessageLogger().debug("AVFormatContext nb_streams <= 0");
        return false;
    }
    AVStream* stream = m_formatContext->streams[0];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
        QMessageLogger().debug("AVStream is not video");
        return false;
    }
    m_codecContext = KRMediaInternal::OpenStreamDecoder(stream->codecpar);
    if (!m_codecContext)
        return false;

    // The encoder must know the format of the pictures it will get. DRM_PRIME frames are handles
    // to video memory, so the probe replaces that format with the one they download as.
    m_sourceFormat = m_codecContext->pix_fmt;
    if (m_sourceFormat == AV_PIX_FMT_DRM_PRIME && !ProbeDownloadFormat())
        return false;
    m_captureWidth = m_codecContext->width;
    m_captureHeight = m_codecContext->height;
    CalcSize(m_captureWidth, m_captureHeight);

    m_encoder = new KRVideoEncoder();
    m_encoder->SetCallback(this);
    if (!m_encoder->Init(m_captureWidth, m_captureHeight, m_outputWidth, m_outputHeight, m_frameRate,
                         AVPixelFormat(m_sourceFormat), m_hardEncode)) {
        return false;
    }
    return true;
}

bool KRScreenCapture::ProbeDownloadFormat()
{
    // KMS frames live in video memory: the grabber counts as usable only when a frame can be
    // read and downloaded, and the downloaded format is what the encoder scales from.
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* software = av_frame_alloc();
    bool ok = false;
    // Up to ten packets are tried until one yields a frame, but a read error or a failed download
    // ends the probe at once. The empty software frame lets FFmpeg allocate it and choose the
    // format. The probed picture is not encoded.
    for (int attempt = 0; packet && frame && software && !ok && attempt < 10; ++attempt) {
        if (av_read_frame(m_formatContext, packet) < 0)
            break;
        const bool sent = packet->stream_index == 0 && avcodec_send_packet(m_codecContext, packet) == 0;
        av_packet_unref(packet);
        if (!sent || avcodec_receive_frame(m_codecContext, frame) != 0)
            continue;
        if (av_hwframe_transfer_data(software, frame, 0) == 0) {
            m_sourceFormat = software->format;
            ok = true;
        }
        av_frame_unref(frame);
        av_frame_unref(software);
        if (!ok)
            break;
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    av_frame_free(&software);
    if (!ok)
        QMessageLogger().debug("av_hwframe_transfer_data failed");
    return ok;
}

bool KRScreenCapture::FFmpegInitalize()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (m_type == 2) {
        if (OpenInput("kmsgrab", QByteArray("-"), true))
            return true;
        // The failed attempt may have left a context, decoder or encoder behind, which the next
        // OpenInput would overwrite and leak.
        FFmpegUninitalize();
        QMessageLogger().debug("[KRScreenCapture::FFmpegInitalize] kmsgrab unavailable, using x11grab");
    }
    if (OpenInput("x11grab", display, true))
        return true;
    FFmpegUninitalize();
    return false;
}

// Sends one packet to the decoder and fetches nothing: EncodeDecodedFrames must follow a success,
// or the decoder's output fills up and it refuses further packets.
bool KRScreenCapture::FFmpegCapture()
{
    if (!m_formatContext || !m_codecContext || !m_packet)
        return false;
    if (av_read_frame(m_formatContext, m_packet) < 0) {
        QMessageLogger().debug("av_read_frame failed");
        return false;
    }
    bool ok = false;
    if (m_packet->stream_index == 0) {
        ok = avcodec_send_packet(m_codecContext, m_packet) == 0;
        if (!ok)
            QMessageLogger().debug("avcodec_send_packet failed");
    }
    av_packet_unref(m_packet);
    return ok;
}

// These calls accept null pointers, so this also serves a half-finished opening and can be
// repeated.
void KRScreenCapture::FFmpegUninitalize()
{
    avcodec_free_context(&m_codecContext);
    avformat_close_input(&m_formatContext);
    delete m_encoder;
    m_encoder = nullptr;
}

bool KRScreenCapture::DXGIInitalize()
{
    m_xcb = xcb_connect(nullptr, nullptr);
    // xcb_connect reports failure through the connection's error state, and even a failed
    // connection must be disconnected, which DXGIUninitalize does.
    if (!m_xcb || xcb_connection_has_error(m_xcb)) {
        QMessageLogger().debug("XDamage init: xcb_connect failed");
        DXGIUninitalize();
        return false;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_xcb, &xcb_damage_id);
    if (!extension || !extension->present) {
        QMessageLogger().debug("XDamage init: DAMAGE extension missing");
        DXGIUninitalize();
        return false;
    }
    // The server assigns extension event numbers, so the base is kept for recognising damage
    // events later.
    m_damageEventBase = extension->first_event;

    // The DAMAGE extension expects the version to be agreed before other requests.
    xcb_damage_query_version_reply_t* version = xcb_damage_query_version_reply(
        m_xcb, xcb_damage_query_version(m_xcb, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr);
    if (!version) {
        QMessageLogger().debug("XDamage init: QueryVersion failed");
        DXGIUninitalize();
        return false;
    }
    free(version);

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_xcb)).data;
    if (!screen) {
        QMessageLogger().debug("XDamage init: no screen");
        DXGIUninitalize();
        return false;
    }
    m_damage = xcb_generate_id(m_xcb);
    // NON_EMPTY sends one event when the damaged area stops being empty, then nothing until it is
    // cleared, so DXGICapture has to subtract the damage to hear of later changes.
    xcb_generic_error_t* error = xcb_request_check(
        m_xcb, xcb_damage_create_checked(m_xcb, m_damage, screen->root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY));
    if (error) {
        QMessageLogger().debug("XDamage init: Create error=%d", int(error->error_code));
        free(error);
        // The server holds no such object, so DXGIUninitalize must not try to destroy it.
        m_damage = 0;
        DXGIUninitalize();
        return false;
    }

    // The pointer is left out: moving it alone changes no picture.
    if (!OpenInput("x11grab", qgetenv("DISPLAY"), false)) {
        DXGIUninitalize();
        return false;
    }
    // The first picture is always sent, as the receiver has none yet.
    m_damagePending = true;
    return true;
}

bool KRScreenCapture::DXGICapture()
{
    if (!m_xcb || !m_damage)
        return false;

    // The pending flag stands for a picture that no new event will announce: the first one, or one
    // whose grab failed.
    bool damaged = m_damagePending;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_xcb)) {
        // The top bit marks events sent by another client and is masked off: with a base of 91,
        // both 91 and 219 match. The queue is emptied first, so many events lead to one grab.
        if ((event->response_type & 0x7F) == m_damageEventBase + XCB_DAMAGE_NOTIFY)
            damaged = true;
        free(event);
    }
    if (xcb_connection_has_error(m_xcb)) {
        QMessageLogger().debug("XDamage: connection lost, initialising again");
        // Grabber and encoder are rebuilt too, while m_packet and m_frame stay. If this succeeds,
        // the pending flag makes the next pass grab a picture.
        DXGIUninitalize();
        DXGIInitalize();
        return false;
    }
    if (!damaged)
        return false;

    // Clear the damage before grabbing: a change made during the grab is reported again.
    xcb_damage_subtract(m_xcb, m_damage, XCB_NONE, XCB_NONE);
    // Without the flush the request could stay in xcb's buffer, and the server would announce no
    // further change.
    xcb_flush(m_xcb);
    m_damagePending = !FFmpegCapture();
    return !m_damagePending;
}

void KRScreenCapture::DXGIUninitalize()
{
    FFmpegUninitalize();
    if (m_xcb) {
        if (m_damage && !xcb_connection_has_error(m_xcb)) {
            xcb_damage_destroy(m_xcb, m_damage);
            xcb_flush(m_xcb);
        }
        xcb_disconnect(m_xcb);
    }
    m_xcb = nullptr;
    m_damage = 0;
    m_damagePending = false;
}

// Fetches pictures until the decoder has none left; having none at all counts as success.
bool KRScreenCapture::EncodeDecodedFrames()
{
    bool ok = true;
    while (avcodec_receive_frame(m_codecContext, m_frame) == 0) {
        AVFrame* picture = m_frame;
        if (m_frame->hw_frames_ctx) {
            if (!m_swFrame)
                m_swFrame = av_frame_alloc();
            // Emptied first, so that the download allocates it and picks the format afresh. A
            // format other than m_sourceFormat is refused, because the encoder was set up for that
            // one.
            av_frame_unref(m_swFrame);
            if (!m_swFrame || av_hwframe_transfer_data(m_swFrame, m_frame, 0) < 0
                || m_swFrame->format != m_sourceFormat) {
                QMessageLogger().debug("av_hwframe_transfer_data failed");
                ok = false;
            }
            picture = m_swFrame;
        }
        if (ok && (!m_encoder || !m_encoder->Encode(picture)))
            ok = false;
        av_frame_unref(m_frame);
        if (!ok)
            break;
    }
    return ok;
}

void KRScreenCapture::RunProcess()
{
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_packet || !m_frame)
        return;

    QElapsedTimer clock;
    clock.start();
    qint64 total = 0;
    qint64 passes = 0;
    qint64 reportStart = 0;

    while (!isInterruptionRequested()) {
        const qint64 t0 = clock.elapsed();
        if (m_type == 3) {
            if (!DXGICapture()) {
                // Nothing changed or the grab failed: the short sleep keeps the polling from
                // occupying a core.
                msleep(5);
                continue;
            }
        } else if (!FFmpegCapture()) {
            continue;
        }
        if (!EncodeDecodedFrames()) {
            // The thread ends after this signal and does not restart the capture itself.
            emit recover();
            break;
        }

        ++total;
        ++passes;
        qint64 now = clock.elapsed();
        // passes was just raised, so the division is by at least 1. For 150 passes in 5010 ms the
        // log shows 30 and 33; the cost is the time per pass, waiting included.
        if (now - reportStart > 5000) {
            QMessageLogger().debug() << "[KRScreenCapture::RunProcess] encode total count:" << total
                                     << "\tframe rate:" << passes / 5 << "\tcost:"
                                     << (now - reportStart) / passes;
            reportStart = now;
            passes = 0;
        }

        if (m_frameRate >= 1) {
            // Timed from the start of the pass, so the work counts towards the interval: at rate
            // 30 it is 33 ms, and a pass that took 12 ms sleeps 21. A late pass goes on at once.
            const qint64 due = t0 + 1000 / m_frameRate;
            now = clock.elapsed();
            if (now < due)
                msleep(static_cast<unsigned long>(due - now));
        }
    }
}

void KRScreenCapture::Uninitalize()
{
    // The open connection decides, not m_type, as only DXGIUninitalize closes it.
    if (m_xcb)
        DXGIUninitalize();
    else
        FFmpegUninitalize();
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    av_frame_free(&m_swFrame);
    delete m_encoder;
    m_encoder = nullptr;
    QMessageLogger().debug("[KRScreenCapture::Uninitalize] Uninitalize success");
}

void KRScreenCapture::OnEncoderFinished(unsigned char* data, int size)
{
    if (m_callback)
        m_callback->OnReceiveVideoData(data, size);
}
