/*
 * Declares an encoder that is configured through setters, takes sound as AVFrames in Encode and
 * reports its output through a callback instead of a return value. The FFmpeg objects for codec,
 * resampling and sample queueing are members, so they form state that lasts from one call to the
 * next.
 */
#ifndef KRAUDIOENCODER_H
#define KRAUDIOENCODER_H

#include "krmediatoolbox_export.h"

#include <cstdint>

extern "C" {
#include <libavutil/samplefmt.h>
}

// Pointers need only these declarations; AVSampleFormat is held by value, so its header is
// included above.
struct AVAudioFifo;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

class KRAudioEncoder;

// Receives each ADTS frame (7-byte header and AAC data); valid during the call only.
class KRMEDIATOOLBOX_EXPORT KRAudioEncoderCallback
{
public:
    virtual void OnEncodeFinished(KRAudioEncoder* encoder, unsigned char* data, int size) = 0;

protected:
    // Protected and not virtual, so a listener cannot be deleted through this interface and stays
    // its implementer's to destroy.
    ~KRAudioEncoderCallback() = default;
};

// Turns raw sound of any format into AAC frames with ADTS headers, 1024 samples each.
class KRMEDIATOOLBOX_EXPORT KRAudioEncoder
{
public:
    KRAudioEncoder();
    ~KRAudioEncoder();

    // A member-wise copy would leave two encoders holding the same raw pointers.
    KRAudioEncoder(const KRAudioEncoder&) = delete;
    KRAudioEncoder& operator=(const KRAudioEncoder&) = delete;

    void SetChannels(int channels);
    void SetSampleRate(int rate);
    void SetSampleFormat(AVSampleFormat format);
    void SetCallback(KRAudioEncoderCallback* callback);

    bool Encode(AVFrame* frame);

private:
    friend class KRMediaToolboxTestAccess;

    AVCodecContext* GetCodecContext();
    AVFrame* GetConvertFrame();
    AVPacket* GetPacket();
    SwrContext* GetSwrContext();
    AVAudioFifo* GetAudioFifo();
    void NotifyEncodeResult(AVPacket* packet, int sampleRate, int channels);

    int64_t m_packetCount = 0;
    unsigned char* m_buffer = nullptr;
    int m_bufferSize = 0;
    int m_channels = 0;
    int m_sampleRate = 0;
    AVSampleFormat m_sampleFormat = AV_SAMPLE_FMT_FLTP;
    AVCodecContext* m_codecContext = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwrContext* m_swrContext = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    uint8_t** m_samples = nullptr;
    KRAudioEncoderCallback* m_callback = nullptr;
};

#endif // KRAUDIOENCODER_H
