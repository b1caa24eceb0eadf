/*
 * Encodes audio frames of any length to AAC and gives each packet an ADTS header before passing it
 * to the callback. Encode collects the input in a FIFO, takes it out in blocks of 1024 samples,
 * converts each block to planar float stereo and sends it to the codec; NotifyEncodeResult builds
 * the framed output in m_buffer. The helpers are created at the first Encode from the channel
 * count, sample rate and sample format, so these must be set before it. Later changes do not reach
 * helpers that already exist.
 */
#include "KRAudioEncoder.h"

#include <QMessageLogger>

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

namespace {

// Block size read from the FIFO for each encoder frame, and the fallback when the codec reports no
// frame size of its own.
const int kFrameSamples = 1024;
const int kAdtsHeaderSize = 7;
const int kAdtsMaxFrameLength = 0x1FFF;

// The position in this table is the value written to the ADTS header, so the order must not
// change: 48000 is 3 and 44100 is 4.
const int kSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                            22050, 16000, 12000, 11025, 8000,  7350};

int SampleRateIndex(int rate)
{
    for (int i = 0; i < int(sizeof(kSampleRates) / sizeof(kSampleRates[0])); ++i) {
        if (kSampleRates[i] == rate)
            return i;
    }
    return -1;
}

} // namespace

KRAudioEncoder::KRAudioEncoder() = default;

KRAudioEncoder::~KRAudioEncoder()
{
    free(m_buffer);
    m_buffer = nullptr;
    avcodec_free_context(&m_codecContext);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    swr_free(&m_swrContext);
    if (m_fifo) {
        av_audio_fifo_free(m_fifo);
        m_fifo = nullptr;
    }
    // The sample planes share one block that starts at m_samples[0], so that block is freed first
    // and then the array of pointers.
    if (m_samples) {
        av_freep(&m_samples[0]);
        av_freep(&m_samples);
    }
}

void KRAudioEncoder::SetChannels(int channels)
{
    m_channels = channels;
}

void KRAudioEncoder::SetSampleRate(int rate)
{
    m_sampleRate = rate;
}

void KRAudioEncoder::SetSampleFormat(AVSampleFormat format)
{
    m_sampleFormat = format;
}

void KRAudioEncoder::SetCallback(KRAudioEncoderCallback* callback)
{
    m_callback = callback;
}

// Opens the encoder once, at the input's sample rate. The member is set only on success, so after
// a failure, such as a rate the codec refuses, the next Encode tries again.
AVCodecContext* KRAudioEncoder::GetCodecContext()
{
    if (m_codecContext)
        return m_codecContext;

    AVCodecContext* context = avcodec_alloc_context3(nullptr);
    if (!context) {
        QMessageLogger().debug("[KRAudioEncoder] avcodec_alloc_context3 failed");
        return nullptr;
    }
    context->codec_id = AV_CODEC_ID_AAC;
    context->codec_type = AVMEDIA_TYPE_AUDIO;
    context->bit_rate = 64000;
    context->sample_rate = m_sampleRate;
    // The resampler writes this same planar float format; the two must be changed together.
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_uninit(&context->ch_layout);
    context->ch_layout = AV_CHANNEL_LAYOUT_STEREO;

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        QMessageLogger().debug("[KRAudioEncoder] avcodec_find_encoder failed");
        avcodec_free_context(&context);
        return nullptr;
    }
    AVDictionary* options = nullptr;
    const int ret = avcodec_open2(context, codec, &options);
    av_dict_free(&options);
    if (ret < 0) {
        QMessageLogger().debug("[KRAudioEncoder] avcodec_open2 failed");
        avcodec_free_context(&context);
        return nullptr;
    }
    m_codecContext = context;
    return m_codecContext;
}

// Depends on the opened codec context for format, rate and frame size, so GetCodecContext has to
// run first; without it this returns null.
AVFrame* KRAudioEncoder::GetConvertFrame()
{
    if (m_frame)
        return m_frame;
    if (!m_codecContext)
        return nullptr;

    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return nullptr;
    frame->format = m_codecContext->sample_fmt;
    frame->sample_rate = m_codecContext->sample_rate;
    frame->nb_samples = m_codecContext->frame_size > 0 ? m_codecContext->frame_size : kFrameSamples;
    if (av_channel_layout_copy(&frame->ch_layout, &m_codecContext->ch_layout) < 0
        || av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    m_frame = frame;
    return m_frame;
}

AVPacket* KRAudioEncoder::GetPacket()
{
    if (!m_packet) {
        m_packet = av_packet_alloc();
        if (!m_packet)
            QMessageLogger().debug("[KRAudioEncoder] av_packet_alloc failed");
    }
    return m_packet;
}

// Also needs the codec context. Input and output rates are equal here, so the work is a change of
// sample format and channel count, such as mono 16-bit to stereo float.
SwrContext* KRAudioEncoder::GetSwrContext()
{
    if (m_swrContext)
        return m_swrContext;
    if (!m_codecContext || m_channels <= 0 || m_sampleRate <= 0)
        return nullptr;

    AVChannelLayout inLayout;
    AVChannelLayout outLayout;
    av_channel_layout_default(&inLayout, m_channels);
    av_channel_layout_default(&outLayout, m_codecContext->ch_layout.nb_channels);
    SwrContext* swr = nullptr;
    int ret = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLTP, m_codecContext->sample_rate,
                                  &inLayout, m_sampleFormat, m_sampleRate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (ret < 0 || !swr)
        return nullptr;
    if (swr_init(swr) < 0) {
        swr_free(&swr);
        return nullptr;
    }
    m_swrContext = swr;
    return m_swrContext;
}

// The FIFO holds samples in the input format, before conversion. 10240 is only its starting
// capacity, ten blocks; av_audio_fifo_write enlarges it when needed.
AVAudioFifo* KRAudioEncoder::GetAudioFifo()
{
    if (!m_fifo && m_channels > 0)
        m_fifo = av_audio_fifo_alloc(m_sampleFormat, m_channels, 10240);
    return m_fifo;
}

// The frame must have the channel count and sample format that were set, since its planes are read
// on that basis without a check. False means a helper could not be created, the frame was null or
// a step failed; true may come without any output.
bool KRAudioEncoder::Encode(AVFrame* frame)
{
    // The order matters: the convert frame and the resampler are built from the codec context
    // opened here.
    AVCodecContext* context = GetCodecContext();
    AVFrame* convertFrame = GetConvertFrame();
    AVPacket* packet = GetPacket();
    AVAudioFifo* fifo = GetAudioFifo();
    SwrContext* swr = GetSwrContext();
    if (!context || !convertFrame || !packet || !fifo || !swr)
        return false;
    if (!frame)
        return false;

    // Holds one block in the input format between the FIFO and the resampler, and is reused for
    // every block.
    if (!m_samples) {
        if (av_samples_alloc_array_and_samples(&m_samples, nullptr, m_channels, kFrameSamples,
                                               m_sampleFormat, 0) < 0) {
            m_samples = nullptr;
            return false;
        }
    }

    const int written = av_audio_fifo_write(fifo, reinterpret_cast<void**>(frame->extended_data),
                                            frame->nb_samples);
    if (written < frame->nb_samples) {
        QMessageLogger().debug("[KRAudioEncoder] av_audio_fifo_write failed");
        return false;
    }

    // Samples short of a full block wait for the next call. Two frames of 1500 samples: the first
    // leaves 1500 - 1024 = 476, the second makes 1976 and leaves 952.
    while (av_audio_fifo_size(fifo) >= kFrameSamples) {
        if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(m_samples), kFrameSamples) < kFrameSamples)
            return false;
        // The encoder may still reference the buffers of the last frame.
        if (av_frame_make_writable(convertFrame) < 0)
            return false;
        const int converted = swr_convert(swr, convertFrame->data, convertFrame->nb_samples,
                                          const_cast<const uint8_t**>(m_samples), kFrameSamples);
        if (converted < 0)
            return false;
        // The codec is told how many samples were really converted. The full count must be
        // restored afterwards, on failure too, because the next round uses it as the room for
        // swr_convert and when the buffers are reallocated.
        convertFrame->nb_samples = converted;
        if (avcodec_send_frame(context, convertFrame) != 0) {
            convertFrame->nb_samples = kFrameSamples;
            return false;
        }
        convertFrame->nb_samples = context->frame_size > 0 ? context->frame_size : kFrameSamples;

        // The codec may hold a block back and give no packet yet, so an empty result here is not
        // an error.
        while (avcodec_receive_packet(context, packet) == 0) {
            // Timestamps are replaced by a running packet number; they count packets, not samples.
            packet->pts = m_packetCount;
            packet->dts = m_packetCount;
            ++m_packetCount;
            NotifyEncodeResult(packet, context->sample_rate, context->ch_layout.nb_channels);
            av_packet_unref(packet);
        }
    }
    return true;
}

// Drops the packet when there is no callback, the rate has no ADTS index, the frame is too long or
// memory runs out. Encode does not learn of it and still returns true.
void KRAudioEncoder::NotifyEncodeResult(AVPacket* packet, int sampleRate, int channels)
{
    if (!m_callback)
        return;
    const int rateIndex = SampleRateIndex(sampleRate);
    if (rateIndex < 0 || channels < 0 || channels > 7)
        return;

    // The ADTS length field counts the header too, so the AAC data may have at most 8191 - 7 =
    // 8184 bytes.
    const int length = packet->size + kAdtsHeaderSize;
    if (length > kAdtsMaxFrameLength) {
        // The 13-bit length field cannot describe this frame; a cut header would corrupt the stream.
        QMessageLogger().debug("[KRAudioEncoder] AAC frame of %d bytes too long for ADTS", packet->size);
        return;
    }
    // The buffer only grows and keeps one byte beyond the frame, which the memset below leaves at
    // zero.
    if (m_bufferSize < length + 1) {
        unsigned char* grown = static_cast<unsigned char*>(realloc(m_buffer, size_t(length) + 1));
        if (!grown)
            return;
        m_buffer = grown;
        m_bufferSize = length + 1;
    }
    memset(m_buffer, 0, size_t(m_bufferSize));

    const int channelConfig = channels == 7 ? 8 : channels;
    m_buffer[0] = 0xFF;
    m_buffer[1] = 0xF1;
    // The rate index and channel configuration are packed across byte borders. For 44100 Hz stereo
    // the index is 4 and the configuration 2, so this byte is 0x40 + 16 + 0 = 0x50 and the next
    // starts with 2 << 6 = 0x80.
    m_buffer[2] = static_cast<unsigned char>(0x40 + (rateIndex << 2) + (channelConfig >> 2));
    m_buffer[3] = static_cast<unsigned char>(((channelConfig & 3) << 6) + ((length & 0x1FFF) >> 11));
    // The 13-bit length is spread over three bytes: top 2 bits, middle 8, low 3. For 256 bytes of
    // data the length is 263, giving 0, 263 >> 3 = 0x20 and (7 << 5) + 0x1F = 0xFF.
    m_buffer[4] = static_cast<unsigned char>((length >> 3) & 0xFF);
    m_buffer[5] = static_cast<unsigned char>(((length & 7) << 5) + 0x1F);
    m_buffer[6] = 0xFC;
    memcpy(m_buffer + kAdtsHeaderSize, packet->data, size_t(packet->size));

    // The callee gets m_buffer itself, which the next packet overwrites, so it must copy what it
    // wants to keep.
    m_callback->OnEncodeFinished(this, m_buffer, length);
}
