#pragma once

#include "krmediatoolbox_export.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

struct SwsContext;

class KRMEDIATOOLBOX_EXPORT KRVideoDecoderCallback {
public:
    // One picture, packed YUV 4:2:0 (Y, then U, then V, no row padding). The data stays
    // owned by the decoder and is valid during the call only.
    virtual void OnDecodeFinished(unsigned char* data, int size, int width, int height) = 0;
    // Where the next picture of size bytes is to be written, so that it need not be copied again
    // when it is handed on; nullptr (the default) for the decoder's own buffer.
    virtual unsigned char* PictureBuffer(int size) { return nullptr; }
    // Whether this decoded picture is to be handed out at all; asked before it is packed.
    virtual bool WantsPicture(const AVFrame* frame) { return true; }
    virtual ~KRVideoDecoderCallback() = default;
};

// Decodes compressed video packets (H.264 unless stream parameters name another codec)
// into packed YUV 4:2:0 pictures handed to the callback.
class KRMEDIATOOLBOX_EXPORT KRVideoDecoder {
public:
    KRVideoDecoder();
    ~KRVideoDecoder();
    KRVideoDecoder(const KRVideoDecoder&) = delete;
    KRVideoDecoder& operator=(const KRVideoDecoder&) = delete;

    void SetCallback(KRVideoDecoderCallback* callback);
    // Packets may end between the slices of a picture (before the first GetCodecContext): a
    // picture is handed out once its slices have reached its last macroblock.
    void SetSlicesApart(bool apart) { m_slicesApart = apart; }
    AVCodecContext* GetCodecContext(AVCodecParameters* parameters);
    bool Decode(AVPacket* packet);
    // Starts the decoder afresh (a new codec context, opened as the first): a key frame after
    // damage then starts from nothing of what came before. GetCodecContext's earlier answer is gone.
    void Restart();

private:
    const AVCodec* CodecInit(AVCodecID id);
    AVFrame* GetFrame();
    void DecodeYUV420P(AVFrame* frame, unsigned char* out, int outSize);
    void DecodeNV12(AVFrame* frame, unsigned char* out, int outSize);

    unsigned char* m_buffer = nullptr;
    int m_bufferSize = 0;
    AVCodecContext* m_codecContext = nullptr;
    AVFrame* m_frame = nullptr;
    int m_pixelFormat = -1;
    KRVideoDecoderCallback* m_callback = nullptr;
    bool m_slicesApart = false;
    // Converter for decoders that put out other formats than 4:2:0, kept while its input stays.
    SwsContext* m_swsContext = nullptr;
    int m_swsWidth = 0;
    int m_swsHeight = 0;
    int m_swsFormat = -1;
    int m_swsRange = -1;
};
