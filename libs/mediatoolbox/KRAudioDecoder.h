#pragma once

#include "krmediatoolbox_export.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

struct SwrContext;

class KRMEDIATOOLBOX_EXPORT KRAudioDecoderCallback {
public:
    // Interleaved signed 16-bit samples, 2 channels, 44100 Hz; size in bytes. The data stays
    // owned by the decoder and is valid during the call only.
    virtual void OnDecodeFinished(unsigned char* data, int size) = 0;
    virtual ~KRAudioDecoderCallback() = default;
};

// Decodes AAC packets (ADTS or raw with the stream's parameters) into 16-bit stereo PCM at 44100 Hz.
class KRMEDIATOOLBOX_EXPORT KRAudioDecoder {
public:
    KRAudioDecoder();
    ~KRAudioDecoder();
    KRAudioDecoder(const KRAudioDecoder&) = delete;
    KRAudioDecoder& operator=(const KRAudioDecoder&) = delete;

    void SetCallback(KRAudioDecoderCallback* callback);
    AVCodecContext* GetCodecContext();
    bool Decode(AVPacket* packet);

private:
    AVFrame* GetFrame();
    int AudioResampling(AVCodecContext* context, AVFrame* frame, int outSampleFormat, int outChannels,
                        int outSampleRate);
    void NotifyDecodeResult(int size);

    unsigned char* m_buffer = nullptr;
    int m_bufferSize = 0;
    AVCodecContext* m_codecContext = nullptr;
    AVFrame* m_frame = nullptr;
    KRAudioDecoderCallback* m_callback = nullptr;

    // One resampler for the stream, so that the samples it holds back carry into the next
    // frame; rebuilt only when the input or output format changes.
    SwrContext* m_swrContext = nullptr;
    AVChannelLayout m_swrInLayout{};
    int m_swrInRate = 0;
    int m_swrInFormat = -1;
    int m_swrOutFormat = -1;
    int m_swrOutChannels = 0;
    int m_swrOutRate = 0;
};
