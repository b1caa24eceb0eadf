#pragma once

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include "KRWidgetController.h"
#include "PhotoModel.h"

class HttpDownloadFileManager;
class PictureDecoder;
class ScreenshotWidget;

// One screenshot answer of the box: saves the picture (sent as Base64 text, or downloaded from the
// box's file service) in the screenshot folder, reports the outcome, previews the first file over
// the live display and passes it on to the groups.
class ScreenshotWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    ScreenshotWidgetController(int status, QWidget* previewParent, QObject* parent = nullptr);
    ~ScreenshotWidgetController() override;

    // Decodes, scales and saves the picture off the GUI thread; result() follows.
    void SaveBase64Image(const QString& base64);
    // False when nothing was started (no box address): no report follows then.
    bool DownloadScreenshots(const QStringList& paths);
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
    // A file name of this capture that no file has yet, taken at once by creating the file empty,
    // so that neither an earlier picture nor another capture of the same second is overwritten.
    QString ReserveFileName(const QString& suffix, const QString& extension);
    // Removes the reserved files that nothing was written into.
    void DropEmptyReservations();
    void Report(bool success);
    PictureDecoder* Saver();
    PictureDecoder* Previewer();
    void OnSendGroupFile();

    int m_status = 0;
    QPointer<QWidget> m_previewParent;
    QDateTime m_captureTime;
    QString m_filePath;
    QStringList m_reserved;
    HttpDownloadFileManager* m_downloader = nullptr;
    PictureDecoder* m_saver = nullptr;      // decodes, scales and saves an answer's picture
    PictureDecoder* m_previewer = nullptr;  // reads a downloaded file at the preview's size
    QPixmap m_preview;  // made with the saved picture, so that showing it reads nothing again
    QPointer<ScreenshotWidget> m_widget;
};
