#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "KRWidgetController.h"
#include "PhotoModel.h"

class HttpDownloadFileManager;
class ScreenshotWidget;

// One screenshot answer of the box: saves the picture (sent as Base64 text, or downloaded from the
// box's file service) in the screenshot folder, reports the outcome, previews the first file over
// the live display and passes it on to the groups.
class ScreenshotWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    ScreenshotWidgetController(int status, QWidget* previewParent, QObject* parent = nullptr);
    ~ScreenshotWidgetController() override;

    void SaveBase64Image(const QString& base64);
    void DownloadScreenshots(const QStringList& paths);
    void ShowPreview();
    QWidget* Widget() override;

    QString FilePath() const { return m_filePath; }
    QDateTime CaptureTime() const { return m_captureTime; }

    // The box's file address of a path on the box.
    static QString FileUrl(const QString& address, const QString& path);
    // "jpg" for a JPEG path (".jpg" or ".jpeg" in any case), else "png".
    static QString ExtensionFor(const QString& path);

    static constexpr int kFilePort = 9072;
    static constexpr int kPreviewMargin = 5;

signals:
    void result(bool success, QString message);
    void sendGroupFile(QList<PhotoModel> list, bool bAll);

private:
    QString FileName(const QString& suffix, const QString& extension) const;
    void Report(bool success);
    void OnSendGroupFile();

    int m_status = 0;
    QPointer<QWidget> m_previewParent;
    QDateTime m_captureTime;
    QString m_filePath;
    HttpDownloadFileManager* m_downloader = nullptr;
    QPointer<ScreenshotWidget> m_widget;
};
