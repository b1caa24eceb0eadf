/*
 * Turns AAC packets into interleaved 16-bit stereo at 44100 Hz. Decode sends one packet to the
 * codec, takes out each frame that is ready, passes it through AudioResampling into m_buffer and
 * reports the byte count to the callback before going on to the next frame. The codec context,
 * frame, resampler and buffer are created on first need and kept between calls, so one object
 * should serve one stream. Nothing is locked, so calls must not overlap.
 */
#include "KRAudioDecoder.h"

#include <QMessageLogger>
#include <cstdlib>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

KRAudioDecoder::KRAudioDecoder() = default;

KRAudioDecoder::~KRAudioDecoder()
{
    // The free functions used here accept members that were never created, so a decoder that never
    // decoded can be destroyed as well. The callback is not owned and stays untouched.
    free(m_buffer);
    avcodec_free_context(&m_codecContext);
    av_frame_free(&m_frame);
    swr_free(&m_swrContext);
    av_channel_layout_uninit(&m_swrInLayout);
}

void KRAudioDecoder::SetCallback(KRAudioDecoderCallback* callback)
{
    m_callback = callback;
}

// Opens the decoder on the first call and returns the same context afterwards. m_codecContext is
// set only after a successful open, so a failure leaves it null and the next call tries again.
AVCodecContext* KRAudioDecoder::GetCodecContext()
{
    if (m_codecContext)
        return m_codecContext;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    if (!codec) {
        QMessageLogger().debug("[KRAudioDecoder] avcodec_find_decoder failed");
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) {
        QMessageLogger().debug("[KRAudioDecoder] avcodec_alloc_context3 failed");
        return nullptr;
    }
    AVDictionary* options = nullptr;
    const int opened = avcodec_open2(context, codec, &options);
    av_dict_free(&options);
    if (opened < 0) {
        QMessageLogger().debug("[KRAudioDecoder] avcodec_open2 failed");
        avcodec_free_context(&context);
        return nullptr;
    }
    m_codecContext = context;
    return m_codecContext;
}

AVFrame* KRAudioDecoder::GetFrame()
{
    if (!m_frame)
        m_frame = av_frame_alloc();
    return m_frame;
}

// Returns false when the codec cannot be set up, the packet is refused or a frame cannot be
// converted. True does not promise output: the codec may need more input, or the resampler may
// hold the samples back.
bool KRAudioDecoder::Decode(AVPacket* packet)
{
    AVCodecContext* context = GetCodecContext();
    if (!context)
        return false;
    AVFrame* frame = GetFrame();
    if (!frame) {
        QMessageLogger().debug("[KRAudioDecoder] av_frame_alloc failed");
        return false;
    }
    if (avcodec_send_packet(context, packet) != 0) {
        QMessageLogger().debug("[KRAudioDecoder] avcodec_send_packet failed");
        return false;
    }
    for (;;) {
        const int received = avcodec_receive_frame(context, frame);
        // EAGAIN means the codec wants another packet, EOF that it was drained; both are the
        // normal end of this loop.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            break;
        if (received < 0) {
            QMessageLogger().debug("[KRAudioDecoder] avcodec_receive_frame failed");
            break;
        }
        const int size = AudioResampling(context, frame, AV_SAMPLE_FMT_S16, 2, 44100);
        // The converted samples are already in m_buffer, so the frame can be released before the
        // callback runs.
        av_frame_unref(frame);
        if (size < 0)
            return false;
        if (size > 0)
            NotifyDecodeResult(size);
    }
    return true;
}

// Converts one frame into m_buffer and returns the size in bytes, 0 when no samples came out, or
// -1 on failure. The result stays there until the next conversion overwrites it.
int KRAudioDecoder::AudioResampling(AVCodecContext* context, AVFrame* frame, int outSampleFormat,
                                    int outChannels, int outSampleRate)
{
    // The frame's own layout describes its data; the context's only when the frame has none.
    const AVChannelLayout& source = frame->ch_layout.nb_channels > 0 ? frame->ch_layout : context->ch_layout;
    // A layout with a custom channel order owns heap memory, so every path out of this method has
    // to uninit this copy.
    AVChannelLayout inLayout{};
    // An unspecified order gives only a channel count, which is not enough for mixing, so the
    // default layout for that count is used: 2 channels become stereo.
    if (source.nb_channels > 0 && source.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_copy(&inLayout, &source);
    else if (source.nb_channels > 0)
        av_channel_layout_default(&inLayout, source.nb_channels);
    const int inRate = frame->sample_rate > 0 ? frame->sample_rate : context->sample_rate;
    const int inFormat = frame->format >= 0 ? frame->format : int(context->sample_fmt);

    if (inLayout.nb_channels <= 0) {
        QMessageLogger().debug("src_ch_layout error");
        av_channel_layout_uninit(&inLayout);
        return -1;
    }
    if (frame->nb_samples <= 0) {
        QMessageLogger().debug("src_nb_samples error");
        av_channel_layout_uninit(&inLayout);
        return -1;
    }
    if (inRate <= 0 || outSampleRate <= 0) {
        QMessageLogger().debug("sample rate error");
        av_channel_layout_uninit(&inLayout);
        return -1;
    }

    // Rebuilding the resampler throws away the samples it holds, so it is kept as long as every
    // parameter matches. After a failed setup m_swrContext is null, which forces a rebuild at the
    // next frame whatever the remembered values are.
    const bool sameInput = m_swrContext && av_channel_layout_compare(&inLayout, &m_swrInLayout) == 0
        && inRate == m_swrInRate && inFormat == m_swrInFormat && outSampleFormat == m_swrOutFormat
        && outChannels == m_swrOutChannels && outSampleRate == m_swrOutRate;
    if (!sameInput) {
        swr_free(&m_swrContext);
        AVChannelLayout outLayout{};
        if (outChannels == 1)
            outLayout = AV_CHANNEL_LAYOUT_MONO;
        else
            outLayout = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&m_swrContext, &outLayout, AVSampleFormat(outSampleFormat), outSampleRate,
                                &inLayout, AVSampleFormat(inFormat), inRate, 0, nullptr) < 0
            || !m_swrContext) {
            QMessageLogger().debug("swr_alloc error");
            swr_free(&m_swrContext);
            av_channel_layout_uninit(&inLayout);
            return -1;
        }
        if (swr_init(m_swrContext) < 0) {
            QMessageLogger().debug("swr_init error");
            swr_free(&m_swrContext);
            av_channel_layout_uninit(&inLayout);
            return -1;
        }
        // The remembered values are updated only once swr_init succeeded, so they describe the
        // resampler in use.
        av_channel_layout_uninit(&m_swrInLayout);
        av_channel_layout_copy(&m_swrInLayout, &inLayout);
        m_swrInRate = inRate;
        m_swrInFormat = inFormat;
        m_swrOutFormat = outSampleFormat;
        m_swrOutChannels = outChannels == 1 ? 1 : 2;
        m_swrOutRate = outSampleRate;
    }
    av_channel_layout_uninit(&inLayout);

    // Room for the held-back input plus this frame, rounded up. At 48000 Hz, 1024 samples with no
    // delay give 1024 * 44100 / 48000 = 940.8, so 941; with 16 samples held back it is 955.5, so
    // 956.
    const int64_t outCount = av_rescale_rnd(swr_get_delay(m_swrContext, inRate) + frame->nb_samples,
                                            outSampleRate, inRate, AV_ROUND_UP);
    // The upper bound keeps the cast to int and the byte sizes computed from it in range.
    if (outCount < 1 || outCount > INT32_MAX / 64) {
        QMessageLogger().debug("av_rescale_rnd error");
        return -1;
    }
    const int capacity = av_samples_get_buffer_size(nullptr, m_swrOutChannels, int(outCount),
                                                    AVSampleFormat(outSampleFormat), 1);
    if (capacity <= 0) {
        QMessageLogger().debug("av_samples_get_buffer_size error");
        return -1;
    }
    // The buffer only grows, so a steady stream soon stops allocating. 941 stereo 16-bit samples
    // need 941 * 2 * 2 = 3764 bytes, and 3765 are allocated. If realloc fails, the old buffer
    // remains owned by m_buffer.
    if (capacity + 1 > m_bufferSize) {
        auto* grown = static_cast<unsigned char*>(realloc(m_buffer, size_t(capacity) + 1));
        if (!grown) {
            QMessageLogger().debug("out of memory");
            return -1;
        }
        m_buffer = grown;
        m_bufferSize = capacity + 1;
    }
    // Interleaved output uses just the first plane, which points at the start of m_buffer.
    uint8_t* outPlanes[AV_NUM_DATA_POINTERS] = {};
    if (av_samples_fill_arrays(outPlanes, nullptr, m_buffer, m_swrOutChannels, int(outCount),
                               AVSampleFormat(outSampleFormat), 1) < 0) {
        QMessageLogger().debug("av_samples_fill_arrays error");
        return -1;
    }
    const int converted = swr_convert(m_swrContext, outPlanes, int(outCount),
                                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) {
        QMessageLogger().debug("swr_convert error");
        return -1;
    }
    if (converted == 0)
        return 0;  // held back by the resampler, comes out with the next frame
    // The resampler may return fewer samples than there was room for, so the size is taken from
    // the real count: 940 samples make 3760 bytes. Alignment 1 adds no padding.
    const int size = av_samples_get_buffer_size(nullptr, m_swrOutChannels, converted,
                                                AVSampleFormat(outSampleFormat), 1);
    if (size <= 0) {
        QMessageLogger().debug("av_samples_get_buffer_size error");
        return -1;
    }
    return size;
}

// Runs inside Decode. The callback must not call Decode on the same object, since that would
// overwrite or move the buffer it is reading.
void KRAudioDecoder::NotifyDecodeResult(int size)
{
    if (m_callback)
        m_callback->OnDecodeFinished(m_buffer, size);
}
