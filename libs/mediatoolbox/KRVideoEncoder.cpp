/*
 * Scales raw pictures to the target size and encodes them to H.264. Init opens an encoder first
 * and builds the scaler second, because the encoder kind decides the pixel format the scaler must
 * produce. Encode then passes each picture through the scaler into one reused frame, sends it to
 * the encoder and hands the resulting packets to the callback. Hardware encoders are tried only on
 * request, with the software encoder as the fallback.
 */
#include "KRVideoEncoder.h"

#include <QByteArray>
#include <QMessageLogger>

#include "MediaInternal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// Null for the kinds that are not hardware encoders.
const char* HardEncoderName(KRVideoEncoder::ENCODE_TYPE type)
{
    switch (type) {
    case KRVideoEncoder::ENCODE_TYPE_QSV:
        return "h264_qsv";
    case KRVideoEncoder::ENCODE_TYPE_NVENC:
        return "h264_nvenc";
    case KRVideoEncoder::ENCODE_TYPE_AMF:
        return "h264_amf";
    default:
        return nullptr;
    }
}

// An encoder context with the settings both encoder kinds share; null (logged) on failure.
AVCodecContext* NewEncoderContext(const AVCodec* codec, AVPixelFormat format, int width, int height, int frameRate,
                                  int gopSize)
{
    // A null codec is accepted here so that callers can pass on the result of their lookup
    // unchecked.
    if (!codec) {
        QMessageLogger().debug("avcodec_find_encoder failed!");
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) {
        QMessageLogger().debug("avcodec_alloc_context3 failed");
        return nullptr;
    }
    context->codec_id = codec->id;
    context->codec_type = codec->type;
    context->pix_fmt = format;
    context->width = width;
    context->height = height;
    context->gop_size = gopSize;
    // Without B-frames the packets come out in picture order and no picture waits for a later one.
    context->max_b_frames = 0;
    // One tick is one frame, which lets Encode use a plain counter as timestamp: at 30 frames per
    // second, pts 90 is second 3.
    context->time_base = AVRational{1, frameRate};
    context->framerate = AVRational{frameRate, 1};
    return context;
}

// Opens the encoder with the options, which are consumed.
bool OpenEncoder(AVCodecContext* context, const AVCodec* codec, AVDictionary** options)
{
    const int ret = avcodec_open2(context, codec, options);
    // What avcodec_open2 leaves in the dictionary are options the encoder does not know; they are
    // dropped, not treated as errors. On failure the context stays with the caller, and
    // EncoderDeInit frees it.
    av_dict_free(options);
    if (ret < 0) {
        QMessageLogger().debug("avcodec_open2 failed: %s", KRMediaInternal::ErrorText(ret).constData());
        return false;
    }
    return true;
}

} // namespace

KRVideoEncoder::KRVideoEncoder() = default;

KRVideoEncoder::~KRVideoEncoder()
{
    m_encodeType = ENCODE_TYPE_NONE;
    avcodec_free_context(&m_codecContext);
    sws_freeContext(m_swsContext);
    m_swsContext = nullptr;
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

bool KRVideoEncoder::Init(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int frameRate,
                          AVPixelFormat srcFormat, bool hardware)
{
    m_srcWidth = srcWidth;
    m_srcHeight = srcHeight;
    m_dstWidth = dstWidth;
    m_dstHeight = dstHeight;
    // The rate becomes the denominator of the time base, so zero or a negative value is replaced
    // by 30.
    m_frameRate = frameRate > 0 ? frameRate : 30;
    m_srcFormat = srcFormat;

    if (!EncoderInit(hardware)) {
        QMessageLogger().debug("[KRVideoEncoder::EncoderInit] init failed");
        return false;
    }
    if (!SwsInit()) {
        QMessageLogger().debug("[KRVideoEncoder::SwsInit] init failed");
        return false;
    }
    return true;
}

void KRVideoEncoder::SetCallback(KRVideoEncoderCallback* callback)
{
    m_callback = callback;
}

KRVideoEncoder::ENCODE_TYPE KRVideoEncoder::GetEncoderType()
{
    return m_encodeType;
}

bool KRVideoEncoder::EncoderInit(bool hardware)
{
    if (hardware) {
        for (ENCODE_TYPE type : {ENCODE_TYPE_QSV, ENCODE_TYPE_NVENC, ENCODE_TYPE_AMF}) {
            // Set before the attempt, because HardEncoderInit looks up the encoder name from it.
            m_encodeType = type;
            if (HardEncoderInit()) {
                QMessageLogger().debug("[KRVideoEncoder::EncoderInit] hardware encoder %s opened",
                                       HardEncoderName(type));
                return true;
            }
            // Frees the failed candidate's context before the next attempt overwrites the pointer.
            EncoderDeInit();
        }
    }

    m_encodeType = ENCODE_TYPE_SOFT;
    if (SoftEncoderInit()) {
        QMessageLogger().debug("[KRVideoEncoder::EncoderInit] software encoder %s opened",
                               m_codecContext->codec ? m_codecContext->codec->name : "");
        return true;
    }
    EncoderDeInit();
    return false;
}

bool KRVideoEncoder::HardEncoderInit()
{
    // SwsInit reads this as its output format, so it must agree with the format given to the
    // encoder.
    m_dstFormat = AV_PIX_FMT_NV12;
    const AVCodec* codec = avcodec_find_encoder_by_name(HardEncoderName(m_encodeType));
    // A null codec, when FFmpeg has no such encoder, makes this fail and the next kind is tried.
    // With a GOP of 250, key frames are at most about 8.3 seconds apart at 30 frames per second.
    m_codecContext = NewEncoderContext(codec, AV_PIX_FMT_NV12, m_dstWidth, m_dstHeight, m_frameRate, 250);
    if (!m_codecContext)
        return false;
    m_codecContext->global_quality = 28;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "look_ahead", "0", 0);
    return OpenEncoder(m_codecContext, codec, &options);
}

bool KRVideoEncoder::SoftEncoderInit()
{
    m_dstFormat = AV_PIX_FMT_YUV420P;
    // Asks for a codec, not a particular encoder, so the options below may be unknown to the one
    // found; OpenEncoder tolerates that.
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    m_codecContext = NewEncoderContext(codec, AV_PIX_FMT_YUV420P, m_dstWidth, m_dstHeight, m_frameRate, 200);
    if (!m_codecContext)
        return false;
    // 2 Mbit/s, on average about 8.3 kB per picture at 30 frames per second.
    m_codecContext->bit_rate = 2000000;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "superfast", 0);
    av_dict_set(&options, "tune", "zerolatency", 0);
    // The result is ignored: an encoder without this option keeps its own profile.
    if (m_codecContext->priv_data)
        av_opt_set(m_codecContext->priv_data, "profile", "baseline", 0);
    return OpenEncoder(m_codecContext, codec, &options);
}

// Creates only what is still missing. Scaler and frame take their sizes and formats from the
// fields at that moment, so EncoderInit must have set m_dstFormat already.
bool KRVideoEncoder::SwsInit()
{
    if (!m_swsContext) {
        m_swsContext = sws_getContext(m_srcWidth, m_srcHeight, m_srcFormat, m_dstWidth, m_dstHeight,
                                      m_dstFormat, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!m_swsContext) {
            QMessageLogger().debug("sws_getContext failed");
            return false;
        }
    }
    if (!m_frame) {
        m_frame = av_frame_alloc();
        if (!m_frame)
            return false;
        m_frame->format = m_dstFormat;
        m_frame->width = m_dstWidth;
        m_frame->height = m_dstHeight;
        if (av_frame_get_buffer(m_frame, 0) < 0) {
            // Leaves m_frame null rather than without pixel memory, since Encode takes a non-null
            // frame as usable.
            av_frame_free(&m_frame);
            return false;
        }
    }
    if (!m_packet) {
        m_packet = av_packet_alloc();
        if (!m_packet)
            return false;
    }
    return true;
}

// Resets what an encoder attempt set up, leaving the object ready for the next one. The frame and
// packet are not touched.
void KRVideoEncoder::EncoderDeInit()
{
    m_encodeType = ENCODE_TYPE_NONE;
    avcodec_free_context(&m_codecContext);
    sws_freeContext(m_swsContext);
    m_swsContext = nullptr;
}

// The frame must have the source size and format given to Init; neither is checked here. It is
// only read and stays with the caller.
bool KRVideoEncoder::Encode(AVFrame* frame)
{
    if (!frame || !m_codecContext || !m_swsContext || !m_frame || !m_packet)
        return false;

    // The encoder may still hold a reference to the last picture.
    if (av_frame_make_writable(m_frame) < 0)
        return false;

    const int rows = sws_scale(m_swsContext, frame->data, frame->linesize, 0, m_srcHeight,
                               m_frame->data, m_frame->linesize);
    if (rows <= 0) {
        QMessageLogger().debug("sws_scale failed");
        return false;
    }

    // The count advances even when sending fails, so timestamps may skip a value but never repeat
    // one.
    m_frame->pts = m_frameCount++;
    if (avcodec_send_frame(m_codecContext, m_frame) != 0) {
        QMessageLogger().debug("avcodec_send_frame failed");
        return false;
    }

    // A picture may yield no packet yet, which still counts as success. Any nonzero result ends
    // the loop.
    while (avcodec_receive_packet(m_codecContext, m_packet) == 0) {
        if (m_callback)
            m_callback->OnEncoderFinished(m_packet->data, m_packet->size);
        av_packet_unref(m_packet);
    }
    return true;
}
