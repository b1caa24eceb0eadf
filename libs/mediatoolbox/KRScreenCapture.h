#ifndef KRSCREENCAPTURE_H
#define KRSCREENCAPTURE_H

#include "krmediatoolbox_export.h"
#include "KRVideoEncoder.h"

#include <QThread>

#include <cstdint>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct xcb_connection_t;

// Receives each encoded H.264 packet on the capture thread; valid during the call only.
class KRMEDIATOOLBOX_EXPORT KRScreenCaptureCallback
{
public:
    virtual void OnReceiveVideoData(unsigned char* data, int size) = 0;

protected:
    ~KRScreenCaptureCallback() = default;
};

// Captures the X11 screen, scales it to at most the maximum size and encodes it to H.264.
// Types: 1 x11grab; 2 kmsgrab, else x11grab; 3 x11grab only when XDamage reports a change;
// 4 automatic (3, else 2, else 1).
class KRMEDIATOOLBOX_EXPORT KRScreenCapture : public QThread, public KRVideoEncoderCallback
{
    Q_OBJECT

public:
    explicit KRScreenCapture(QObject* parent = nullptr);
    ~KRScreenCapture() override;

    void SetType(int type);
    void SetFrameRate(int rate);
    void SetHardEncode(bool on);
    void SetMaxSize(int width, int height);
    void SetCallback(KRScreenCaptureCallback* callback);

signals:
    void recover();

protected:
    void run() override;

private:
    bool Initalize();
    void RunProcess();
    void Uninitalize();
    bool FFmpegInitalize();
    bool FFmpegCapture();
    void FFmpegUninitalize();
    // Change-only capture: XDamage on the root window decides when x11grab grabs.
    bool DXGIInitalize();
    bool DXGICapture();
    void DXGIUninitalize();
    void CalcSize(int width, int height);
    bool OpenInput(const char* formatName, const QByteArray& device, bool drawMouse);
    bool ProbeDownloadFormat();
    bool EncodeDecodedFrames();
    void OnEncoderFinished(unsigned char* data, int size) override;
    static bool IsX11Session();

    int m_type = 0;
    bool m_hardEncode = true;
    int m_maxWidth = 1920;
    int m_maxHeight = 1080;
    int m_captureWidth = 1920;
    int m_captureHeight = 1080;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    int m_frameRate = 30;
    AVFormatContext* m_formatContext = nullptr;
    AVCodecContext* m_codecContext = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    AVFrame* m_swFrame = nullptr;
    int m_sourceFormat = -1;
    xcb_connection_t* m_xcb = nullptr;
    uint32_t m_damage = 0;
    uint8_t m_damageEventBase = 0;
    bool m_damagePending = false;
    KRScreenCaptureCallback* m_callback = nullptr;
    KRVideoEncoder* m_encoder = nullptr;
};

#endif // KRSCREENCAPTURE_H
