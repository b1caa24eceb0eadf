/*
 * Declares an H.264 encoder that scales each raw picture before encoding it and delivers the
 * packets through a callback interface. Encode returns false until Init has built the encoder and
 * scaler; the callback is looked up for each packet, so it may be set before or after Init.
 */
#ifndef KRVIDEOENCODER_H
#define KRVIDEOENCODER_H

#include "krmediatoolbox_export.h"

#include <cstdint>

extern "C" {
#include <libavutil/pixfmt.h>
}

// Pointers need only these declarations, which spares users the larger FFmpeg headers.
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Receives each encoded H.264 packet; the data is valid during the call only.
class KRMEDIATOOLBOX_EXPORT KRVideoEncoderCallback
{
public:
    virtual void OnEncoderFinished(unsigned char* data, int size) = 0;

protected:
    // Protected and not virtual: a receiver cannot be deleted through this interface, and the
    // encoder does not own it.
    ~KRVideoEncoderCallback() = default;
};

// Scales raw pictures and encodes them to H.264, preferring a hardware encoder.
class KRMEDIATOOLBOX_EXPORT KRVideoEncoder
{
public:
    enum ENCODE_TYPE {
        ENCODE_TYPE_NONE = 0,
        ENCODE_TYPE_SOFT = 1,
        ENCODE_TYPE_QSV = 2,
        ENCODE_TYPE_NVENC = 3,
        ENCODE_TYPE_AMF = 4,
    };

    KRVideoEncoder();
    ~KRVideoEncoder();

    // A copy would free the same FFmpeg objects a second time.
    KRVideoEncoder(const KRVideoEncoder&) = delete;
    KRVideoEncoder& operator=(const KRVideoEncoder&) = delete;

    bool Init(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int frameRate,
              AVPixelFormat srcFormat, bool hardware);
    bool Encode(AVFrame* frame);
    void SetCallback(KRVideoEncoderCallback* callback);
    ENCODE_TYPE GetEncoderType();

private:
    friend class KRMediaToolboxTestAccess;

    bool EncoderInit(bool hardware);
    bool HardEncoderInit();
    bool SoftEncoderInit();
    bool SwsInit();
    void EncoderDeInit();

    // Timestamp of the next picture, counted in frames.
    int64_t m_frameCount = 0;
    int m_srcWidth = 0;
    int m_srcHeight = 0;
    int m_dstWidth = 0;
    int m_dstHeight = 0;
    int m_frameRate = 30;
    AVPixelFormat m_srcFormat = AV_PIX_FMT_NONE;
    // Input format of the opened encoder: NV12 for hardware, YUV420P for software.
    AVPixelFormat m_dstFormat = AV_PIX_FMT_NONE;
    ENCODE_TYPE m_encodeType = ENCODE_TYPE_NONE;
    AVCodecContext* m_codecContext = nullptr;
    SwsContext* m_swsContext = nullptr;
    // Holds the scaled picture and is reused for each Encode.
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    KRVideoEncoderCallback* m_callback = nullptr;
};

#endif // KRVIDEOENCODER_H
