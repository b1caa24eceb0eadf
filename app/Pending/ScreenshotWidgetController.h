/*
 * Decodes a Base64 picture, writes it as a PNG file and reports the outcome through the result
 * signal. Download requests and previews are only noted, for reading back through Downloads() and
 * PreviewCount().
 */
#pragma once

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

#include "KRLocalization.h"
#include "KRWidgetController.h"
#include "PhotoModel.h"

// The screenshot preview. It stands here until its area builds it: it saves a Base64 picture
// into the pictures folder and reports, downloads nothing and previews an empty window.
class ScreenshotWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    ScreenshotWidgetController(int status, QWidget* previewParent, QObject* parent = nullptr)
        : KRWidgetController(parent), m_status(status), m_previewParent(previewParent),
          m_time(QDateTime::currentDateTime()) {}

    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget(m_previewParent));
        return KRWidgetController::Widget();
    }
    void SaveBase64Image(const QString& text) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // Creates the folder with its missing parents, since saving an image does not create
        // folders.
        QDir().mkpath(folder);
        // The time is taken at construction, giving for example screenshot_20240131-090500.png. A
        // second save by the same object therefore writes to the same file. The path is set before
        // the outcome is known, so FilePath() is filled even after a failure.
        m_filePath = QDir(folder).filePath(
            QStringLiteral("screenshot_%1.png").arg(m_time.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
        QImage image;
        // Data that does not decode to an image stops here, and no file is written.
        const bool ok = image.loadFromData(QByteArray::fromBase64(text.toLatin1())) && image.save(m_filePath);
        Report(ok);
    }
    void DownloadScreenshots(const QStringList& paths) { m_downloads = paths; }
    void ShowPreview() { ++m_previewCount; }
    QString FilePath() const { return m_filePath; }
    QStringList Downloads() const { return m_downloads; }
    int PreviewCount() const { return m_previewCount; }

signals:
    void result(bool success, QString message);
    void sendGroupFile(QList<PhotoModel> list, bool bAll);

private:
    void Report(bool ok) {
        if (!ok) {
            emit result(false, kr::Text(739));
        } else {
            emit result(true, m_status == 0 ? kr::Text(741).arg(QString()) : kr::Text(739));
        }
    }

    int m_status = 0;
    // Becomes null when the parent is destroyed, so a Widget() call after that creates a window
    // without a parent.
    QPointer<QWidget> m_previewParent;
    QDateTime m_time;
    QString m_filePath;
    QStringList m_downloads;
    int m_previewCount = 0;
};
