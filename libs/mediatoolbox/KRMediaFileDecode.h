#pragma once

#include <QString>
#include <QThread>

#include "KRVideoDecoder.h"
#include "krmediatoolbox_export.h"

struct AVFormatContext;

class KRMEDIATOOLBOX_EXPORT KRMediaFileDecodeCallback {
public:
    // One picture, packed YUV 4:2:0; owned by the decoder, valid during the call only.
    virtual void OnReceiveYUVData(unsigned char* data, int size, int width, int height) = 0;
    virtual ~KRMediaFileDecodeCallback() = default;
};

// Worker thread that decodes the first video stream of a media file, as fast as it reads,
// and ends at the end of the file.
class KRMEDIATOOLBOX_EXPORT KRMediaFileDecode : public QThread, public KRVideoDecoderCallback {
    Q_OBJECT
public:
    explicit KRMediaFileDecode(QObject* parent = nullptr);
    ~KRMediaFileDecode() override;

    void SetFilePath(const QString& path);
    void SetCallback(KRMediaFileDecodeCallback* callback);
    int FrameRate() const { return m_frameRate; }

    void OnDecodeFinished(unsigned char* data, int size, int width, int height) override;

protected:
    void run() override;
    bool Initalize();
    void RunProcess();
    void Uninitalize();

private:
    static int InterruptCallback(void* opaque);

    int m_videoStreamIndex = -1;
    QString m_filePath;
    int m_frameRate = 25;
    KRMediaFileDecodeCallback* m_callback = nullptr;
    AVFormatContext* m_formatContext = nullptr;
    KRVideoDecoder* m_videoDecoder = nullptr;
};
