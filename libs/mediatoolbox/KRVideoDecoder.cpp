/*
 * Turns compressed packets into tightly packed pictures. Decode sends one packet to the FFmpeg
 * context, which GetCodecContext opens on first use, then drains the frames it yields; a wanted
 * frame is packed into the callback's buffer or the decoder's own and reported through
 * OnDecodeFinished. Context, frame, buffer and converter are made when first needed and kept
 * between calls. Stream parameters and SetSlicesApart must come before the first Decode, because
 * an open context is returned as it is.
 */
#include "KRVideoDecoder.h"

#include <QMessageLogger>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

KRVideoDecoder::KRVideoDecoder() = default;

KRVideoDecoder::~KRVideoDecoder()
{
    // The buffer comes from realloc, hence free. The FFmpeg calls below accept null, so a decoder
    // that never decoded can be destroyed too.
    free(m_buffer);
    avcodec_free_context(&m_codecContext);
    av_frame_free(&m_frame);
    sws_freeContext(m_swsContext);
}

// The pointer is borrowed: it is not deleted here and must stay valid while packets are decoded.
// Without a callback, packets are still decoded but their pictures are dropped.
void KRVideoDecoder::SetCallback(KRVideoDecoderCallback* callback)
{
    m_callback = callback;
}

const AVCodec* KRVideoDecoder::CodecInit(AVCodecID id)
{
    const AVCodec* codec = avcodec_find_decoder(id == AV_CODEC_ID_NONE ? AV_CODEC_ID_H264 : id);
    if (codec) {
        QMessageLogger().debug("[KRVideoDecoder::CodecInit] codecId: %d", int(codec->id));
        // The layout Decode packs into; it also determines the buffer size computed there.
        m_pixelFormat = AV_PIX_FMT_YUV420P;
    }
    return codec;
}

// Once a context is open, parameters are ignored. The caller must not free the result, which the
// decoder keeps.
AVCodecContext* KRVideoDecoder::GetCodecContext(AVCodecParameters* parameters)
{
    if (m_codecContext)
        return m_codecContext;

    const AVCodec* codec = CodecInit(parameters ? parameters->codec_id : AV_CODEC_ID_H264);
    if (!codec) {
        QMessageLogger().debug("[KRVideoDecoder::GetCodecContext] no decoder found");
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) {
        QMessageLogger().debug("[KRVideoDecoder::GetCodecContext] avcodec_alloc_context3 failed");
        return nullptr;
    }
    if (parameters && avcodec_parameters_to_context(context, parameters) < 0) {
        QMessageLogger().debug("[KRVideoDecoder::GetCodecContext] avcodec_parameters_to_context failed");
        avcodec_free_context(&context);
        return nullptr;
    }
    // Set after the parameters are copied, since copying overwrites it. It is only a starting
    // value: the decoder may choose another format, so DecodeYUV420P goes by frame->format.
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Read when the codec is opened, so a later change takes effect only after Restart.
    if (m_slicesApart)
        context->flags2 |= AV_CODEC_FLAG2_CHUNKS;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        QMessageLogger().debug("[KRVideoDecoder::GetCodecContext] avcodec_open2 failed");
        avcodec_free_context(&context);
        return nullptr;
    }
    // Stored only once opened, so after a failure the next call tries again from the beginning.
    m_codecContext = context;
    return m_codecContext;
}

AVFrame* KRVideoDecoder::GetFrame()
{
    if (!m_frame)
        m_frame = av_frame_alloc();
    return m_frame;
}

void KRVideoDecoder::Restart()
{
    // This also sets the pointer to null, which makes the next GetCodecContext open a new context.
    // When that call comes from Decode it passes no parameters, which means H.264.
    avcodec_free_context(&m_codecContext);
}

// True means the packet was accepted, not that a picture came out: one packet may yield none, one
// or several.
bool KRVideoDecoder::Decode(AVPacket* packet)
{
    AVCodecContext* context = GetCodecContext(nullptr);
    if (!context)
        return false;
    AVFrame* frame = GetFrame();
    if (!frame) {
        QMessageLogger().debug("[KRVideoDecoder::Decode] av_frame_alloc failed");
        return false;
    }
    const int sent = avcodec_send_packet(context, packet);
    if (sent != 0) {
        QMessageLogger().debug("[KRVideoDecoder::Decode] avcodec_send_packet failed: %d", sent);
        return false;
    }
    // Runs until EAGAIN (more input needed) or EOF (flushed). Leaving frames inside could make the
    // next avcodec_send_packet refuse its packet.
    for (;;) {
        const int received = avcodec_receive_frame(context, frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            break;
        if (received < 0) {
            QMessageLogger().debug("[KRVideoDecoder::Decode] avcodec_receive_frame failed: %d", received);
            break;
        }
        if (m_callback && !m_callback->WantsPicture(frame)) {
            av_frame_unref(frame);
            continue;
        }
        // Alignment 1 means no row padding: 1920x1080 in 4:2:0 takes 2,073,600 + 2 * 518,400 =
        // 3,110,400 bytes. Invalid dimensions give a negative size, and the frame is then skipped.
        const int size = av_image_get_buffer_size(AVPixelFormat(m_pixelFormat), frame->width, frame->height, 1);
        // The receiver's own buffer when it offers one, else ours.
        unsigned char* given = size > 0 && m_callback ? m_callback->PictureBuffer(size) : nullptr;
        if (given) {
            if (m_pixelFormat == AV_PIX_FMT_NV12)
                DecodeNV12(frame, given, size);
            else
                DecodeYUV420P(frame, given, size);
            av_frame_unref(frame);
            continue;
        }
        // The buffer follows the size both up and down, because m_bufferSize is also reported as
        // the size of the picture. On failure realloc leaves the old block intact, so pointer and
        // size still match.
        if (size > 0 && size != m_bufferSize) {
            auto* grown = static_cast<unsigned char*>(realloc(m_buffer, size_t(size)));
            if (!grown) {
                QMessageLogger().debug("[KRVideoDecoder::Decode] out of memory for %d bytes", size);
                av_frame_unref(frame);
                continue;
            }
            m_buffer = grown;
            m_bufferSize = size;
        }
        if (size > 0) {
            if (m_pixelFormat == AV_PIX_FMT_NV12)
                DecodeNV12(frame, m_buffer, m_bufferSize);
            else
                DecodeYUV420P(frame, m_buffer, m_bufferSize);
        }
        av_frame_unref(frame);
    }
    return true;
}

void KRVideoDecoder::DecodeYUV420P(AVFrame* frame, unsigned char* out, int outSize)
{
    if (!m_callback || !out)
        return;
    const int w = frame->width;
    const int h = frame->height;
    const auto format = AVPixelFormat(frame->format);
    // Both formats have the same memory layout and differ only in value range, so a plain copy
    // serves both. The copy drops the padding at the row ends.
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) {
        if (av_image_copy_to_buffer(out, outSize, frame->data, frame->linesize, AV_PIX_FMT_YUV420P,
                                    w, h, 1) < 0) {
            QMessageLogger().debug("[KRVideoDecoder::DecodeYUV420P] av_image_copy_to_buffer failed");
            return;
        }
    } else {
        // Any other layout (NV12, 4:2:2, 4:4:4, high bit depth ...) is converted, never read as 4:2:0.
        // Only the layout changes, not the colours: the range stays as decoded, as it does for the
        // 4:2:0 pictures copied above (full-range YUVJ420P included).
        AVPixelFormat source = format;
        int range = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        // The J formats are full-range twins of the plain ones; the range is carried separately so
        // that the converter gets the plain layout.
        switch (format) {
        case AV_PIX_FMT_YUVJ422P: source = AV_PIX_FMT_YUV422P; range = 1; break;
        case AV_PIX_FMT_YUVJ444P: source = AV_PIX_FMT_YUV444P; range = 1; break;
        case AV_PIX_FMT_YUVJ440P: source = AV_PIX_FMT_YUV440P; range = 1; break;
        case AV_PIX_FMT_YUVJ411P: source = AV_PIX_FMT_YUV411P; range = 1; break;
        default: break;
        }
        // Compared with the mapped format, so a steady stream reuses one converter. If creation
        // fails the pointer stays null and the next frame tries again.
        if (!m_swsContext || w != m_swsWidth || h != m_swsHeight || source != m_swsFormat || range != m_swsRange) {
            sws_freeContext(m_swsContext);
            m_swsContext = sws_getContext(w, h, source, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                          nullptr);
            if (!m_swsContext) {
                const char* name = av_get_pix_fmt_name(format);
                QMessageLogger().debug("[KRVideoDecoder::DecodeYUV420P] cannot convert %s", name ? name : "unknown");
                return;
            }
            const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
            // Equal coefficients and range on both sides keep the colours; brightness 0 and
            // contrast and saturation 1 << 16 (1.0 in 16.16 fixed point) are neutral.
            sws_setColorspaceDetails(m_swsContext, coefficients, range, coefficients, range, 0, 1 << 16, 1 << 16);
            m_swsWidth = w;
            m_swsHeight = h;
            m_swsFormat = source;
            m_swsRange = range;
        }
        uint8_t* planes[4] = {};
        int strides[4] = {};
        // Copies nothing, only computes plane addresses inside out: for 1920x1080, U starts at
        // byte 2,073,600 and V at 2,592,000.
        if (av_image_fill_arrays(planes, strides, out, AV_PIX_FMT_YUV420P, w, h, 1) < 0)
            return;
        sws_scale(m_swsContext, frame->data, frame->linesize, 0, h, planes, strides);
    }
    m_callback->OnDecodeFinished(out, outSize, w, h);
}

// Unlike DecodeYUV420P this converts nothing: a frame in another layout is dropped without a
// callback.
void KRVideoDecoder::DecodeNV12(AVFrame* frame, unsigned char* out, int outSize)
{
    // Y rows, then interleaved UV rows; only meaningful when the decoder puts out NV12.
    if (!m_callback || !out || frame->format != AV_PIX_FMT_NV12)
        return;
    if (av_image_copy_to_buffer(out, outSize, frame->data, frame->linesize, AV_PIX_FMT_NV12,
                                frame->width, frame->height, 1) < 0)
        return;
    m_callback->OnDecodeFinished(out, outSize, frame->width, frame->height);
}
