#ifndef KRAUDIOCAPTURE_H
#define KRAUDIOCAPTURE_H

#include "krmediatoolbox_export.h"
#include "KRAudioEncoder.h"

#include <QByteArray>
#include <QThread>

struct AVCodecContext;
struct AVFormatContext;

// Receives each ADTS frame (7-byte header and AAC data) on the capture thread; valid during the call only.
class KRMEDIATOOLBOX_EXPORT KRAudioaptureCallback
{
public:
    virtual void OnReceiveAudioData(unsigned char* data, int size) = 0;

protected:
    ~KRAudioaptureCallback() = default;
};

// Captures sound and encodes it to AAC with ADTS headers.
// Type 1: the monitor of the default PulseAudio sink (what this computer plays);
// type 2: the default input, through PulseAudio or else ALSA.
// ORVANTA_AUDIO_CAPTURE_INPUT="format:device" replaces the device of either type (for tests).
class KRMEDIATOOLBOX_EXPORT KRAudioCapture : public QThread, public KRAudioEncoderCallback
{
    Q_OBJECT

public:
    explicit KRAudioCapture(QObject* parent = nullptr);
    ~KRAudioCapture() override;

    void SetType(int type);
    void SetCallback(KRAudioaptureCallback* callback);

signals:
    void recover();

protected:
    void run() override;

private:
    bool Initalize();
    bool CoreInitalize();
    void CoreProcess();
    bool FfmpegInitalize();
    void FfmpegProcess();
    void Uninitalize();
    bool OpenInput(const char* formatName, const QByteArray& device);
    bool OpenOverride();
    void CloseInput();
    void OnEncodeFinished(KRAudioEncoder* encoder, unsigned char* data, int size) override;

    int m_type = 0;
    KRAudioaptureCallback* m_callback = nullptr;
    AVFormatContext* m_formatContext = nullptr;
    AVCodecContext* m_codecContext = nullptr;
    int m_streamIndex = -1;
    KRAudioEncoder* m_encoder = nullptr;
};

#endif // KRAUDIOCAPTURE_H
