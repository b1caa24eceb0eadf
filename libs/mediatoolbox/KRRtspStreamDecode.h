#pragma once

#include <QString>
#include <QThread>

#include "KRVideoDecoder.h"
#include "krmediatoolbox_export.h"

struct AVFormatContext;

// What the RTSP decoder reports, always on its own thread.
class KRMEDIATOOLBOX_EXPORT KRRtspStreamDecodeCallback {
public:
    // One picture, packed YUV 4:2:0; owned by the decoder, valid during the call only.
    virtual void OnReceiveYUVData(unsigned char* data, int size, int width, int height) = 0;
    // Opening or preparing the stream failed; the thread ends.
    virtual void OnInitFailed() = 0;
    // One read from the stream failed.
    virtual void OnReadFailed() = 0;
    virtual ~KRRtspStreamDecodeCallback() = default;
};

// Worker thread that opens an RTSP stream over TCP and decodes its first video stream.
// Blocking network calls give up when interruption is requested or after the socket time-out;
// after repeated failed reads or the end of the stream the thread ends.
class KRMEDIATOOLBOX_EXPORT KRRtspStreamDecode : public QThread, public KRVideoDecoderCallback {
    Q_OBJECT
public:
    explicit KRRtspStreamDecode(QObject* parent = nullptr);
    ~KRRtspStreamDecode() override;

    void SetUrl(const QString& url, const QString& user, const QString& password);
    void SetCallback(KRRtspStreamDecodeCallback* callback);

    // The URL as stored, with the credentials percent-encoded in it (never log it).
    QString Url() const { return m_url; }

    void OnDecodeFinished(unsigned char* data, int size, int width, int height) override;

    static constexpr int kSocketTimeoutUs = 2000000;
    static constexpr int kReadRetryDelayMs = 100;
    static constexpr int kMaxReadFailures = 5;
    // Only for a stream whose codec the session description leaves unnamed: probing ends with the
    // first key frame's parameters, or after this much stream time or this many bytes when a
    // camera is slow to send one. Ours, not FFmpeg's defaults of 5 s and 5 MB.
    static constexpr int kProbeDurationUs = 1000000;
    static constexpr int kProbeBytes = 2 * 1024 * 1024;

protected:
    void run() override;
    bool Initalize();
    void RunProcess();
    void Uninitalize();

private:
    static int InterruptCallback(void* opaque);
    QString SafeUrl() const;
    void InitFailed();
    void SleepInterruptibly(int ms);

    int m_videoStreamIndex = -1;
    QString m_url;
    KRRtspStreamDecodeCallback* m_callback = nullptr;
    AVFormatContext* m_formatContext = nullptr;
    KRVideoDecoder* m_videoDecoder = nullptr;
};
