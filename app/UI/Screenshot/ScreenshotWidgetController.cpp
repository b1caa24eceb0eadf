#include "ScreenshotWidgetController.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QUrlQuery>

#include "AppManager.h"
#include "DataCenter.h"
#include "HttpDownloadFileManager.h"
#include "KRLocalization.h"
#include "LocalSettings.h"
#include "PictureDecoder.h"
#include "PictureReader.h"
#include "ScreenshotWidget.h"

namespace {
using kr::Text;
constexpr int kTextSaved = 741;
constexpr int kTextSavedOnBox = 90741;
constexpr int kTextFailed = 739;
// Ours: names tried for one file before the capture gives up and writes the last one.
constexpr int kMaxNameTries = 1000;
// Ours: an 8K screen; a larger screenshot is scaled down to it before it is saved.
constexpr QSize kMaxScreenshotSize(7680, 4320);

AppManager* App() { return AppManager::DefaultManager(); }

QString DiskKind() {
    const StorageDisk disk = App()->GetDataCenter()->GetStorageDisk();
    if (disk.IsUsbDisk()) return Text(386);
    if (disk.IsCloudDisk()) return Text(387);
    if (disk.IsHardDisk()) return Text(388);
    return QString();
}
}  // namespace

ScreenshotWidgetController::ScreenshotWidgetController(int status, QWidget* previewParent, QObject* parent)
    : KRWidgetController(parent), m_status(status), m_previewParent(previewParent),
      m_captureTime(QDateTime::currentDateTime()) {}

ScreenshotWidgetController::~ScreenshotWidgetController() {
    m_previewParent = nullptr;
    delete m_downloader;  // an unfinished download leaves its target as it was
    delete m_widget.data();
    DropEmptyReservations();
}

QString ScreenshotWidgetController::ReserveFileName(const QString& suffix, const QString& extension) {
    const QString base = App()->GetSettings()->GetDirectiory(LocalSettings::ScreenshotDirectoryKind) +
                         QStringLiteral("screenshot_%1%2").arg(m_captureTime.toString(QStringLiteral("yyyyMMdd-HHmmss")), suffix);
    QString path;
    for (int n = 1; n <= kMaxNameTries; ++n) {
        // The first name as it always was; a taken one gets "_2", "_3", ... before the extension.
        path = n == 1 ? QStringLiteral("%1.%2").arg(base, extension) : QStringLiteral("%1_%2.%3").arg(base, QString::number(n), extension);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_reserved.append(path);
            return path;
        }
        // Not taken but not creatable either (no folder, no right): the save reports the failure.
        if (!QFileInfo::exists(path)) return path;
    }
    qDebug() << "[ScreenshotWidgetController] no free file name left";
    return QString();
}

void ScreenshotWidgetController::DropEmptyReservations() {
    for (const QString& path : qAsConst(m_reserved)) {
        const QFileInfo info(path);
        if (info.exists() && info.size() == 0) QFile::remove(path);
    }
    m_reserved.clear();
}

QString ScreenshotWidgetController::FileUrl(const QString& address, const QString& path) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address);
    url.setPort(kFilePort);
    url.setPath(QStringLiteral("/file"));
    // Every byte of the box's path that could end or bend the query is escaped ("&", "+", "#", "%",
    // spaces, non-ASCII).
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("path"), QString::fromLatin1(QUrl::toPercentEncoding(path)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString ScreenshotWidgetController::ExtensionFor(const QString& path) {
    const bool jpeg = path.endsWith(QLatin1String("jpg"), Qt::CaseInsensitive) ||
                      path.endsWith(QLatin1String("jpeg"), Qt::CaseInsensitive);
    return jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
}

PictureDecoder* ScreenshotWidgetController::Saver() {
    if (!m_saver) {
        // On the worker: the picture read within the screen bound, saved as PNG to the reserved
        // file; what comes back is the preview, or a null image when nothing was saved.
        m_saver = new PictureDecoder(
            [](const QString& path, const QByteArray& base64) {
                const QImage image =
                    PictureReader::Read(QByteArray::fromBase64(base64), kMaxScreenshotSize, PictureReader::Shown::Whole);
                if (image.isNull() || !image.save(path, "PNG")) {
                    qDebug() << "[ScreenshotWidgetController] picture not saved:" << (image.isNull() ? "no picture" : "not written");
                    return QImage();
                }
                const QSize preview(ScreenshotWidget::kWidth, ScreenshotWidget::kHeight);
                if (image.width() <= preview.width() && image.height() <= preview.height()) return image;
                return image.scaled(preview, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            },
            this);
        connect(m_saver, &PictureDecoder::decoded, this, [this](const QString&, const QImage& preview) {
            m_preview = QPixmap::fromImage(preview);
            Report(!preview.isNull());
        });
    }
    return m_saver;
}

PictureDecoder* ScreenshotWidgetController::Previewer() {
    if (!m_previewer) {
        // On the worker: the preview of a file downloaded from the box; the download itself is done.
        m_previewer = new PictureDecoder(
            [](const QString& path, const QByteArray&) {
                return PictureReader::ReadFile(path, QSize(ScreenshotWidget::kWidth, ScreenshotWidget::kHeight),
                                               PictureReader::Shown::Whole);
            },
            this);
        connect(m_previewer, &PictureDecoder::decoded, this, [this](const QString&, const QImage& preview) {
            m_preview = QPixmap::fromImage(preview);
            Report(true);
        });
    }
    return m_previewer;
}

void ScreenshotWidgetController::SaveBase64Image(const QString& base64) {
    m_filePath = ReserveFileName(QString(), QStringLiteral("png"));
    if (m_filePath.isEmpty()) {
        Report(false);
        return;
    }
    Saver()->Decode(m_filePath, base64.toLatin1());
}

bool ScreenshotWidgetController::DownloadScreenshots(const QStringList& paths) {
    const Device device = App()->GetDataCenter()->GetDevice();
    const QString address = device.GetIpv4();
    if (address.isEmpty()) {
        qDebug() << "[ScreenshotWidgetController] no box address, nothing downloaded";
        return false;
    }
    if (!m_downloader) {
        m_downloader = new HttpDownloadFileManager(this);
        connect(m_downloader, &HttpDownloadFileManager::finished, this, [this] { Previewer()->Decode(m_filePath, {}); });
        connect(m_downloader, &HttpDownloadFileManager::error, this, [this] { Report(false); });
    }
    for (int i = 0; i < paths.size(); ++i) {
        const QString target = ReserveFileName(QStringLiteral("-%1").arg(i + 1), ExtensionFor(paths.at(i)));
        if (target.isEmpty()) {
            Report(false);
            return true;
        }
        if (i == 0) m_filePath = target;
        HttpDownloadPair pair;
        pair.SetDownloadId(target);
        pair.SetDownloadUrl(FileUrl(address, paths.at(i)));
        m_downloader->AddDownloadPair(pair);
    }
    m_downloader->LoadData();
    return true;
}

void ScreenshotWidgetController::Report(bool success) {
    DropEmptyReservations();
    if (success && m_status == 0) {
        // A disk of a kind we do not know leaves no gap in the sentence.
        const QString kind = DiskKind();
        emit result(true, kind.isEmpty() ? Text(kTextSavedOnBox) : Text(kTextSaved).arg(kind));
    } else {
        // A picture saved while the box reported a failed capture is no success: the file stays,
        // but nothing offers it on.
        emit result(false, Text(kTextFailed));
    }
}

QWidget* ScreenshotWidgetController::Widget() {
    if (!m_widget) {
        m_widget = new ScreenshotWidget(m_previewParent);
        connect(m_widget, &ScreenshotWidget::sendGroupFile, this, &ScreenshotWidgetController::OnSendGroupFile);
        SetWidget(m_widget);
    }
    return m_widget;
}

void ScreenshotWidgetController::ShowPreview() {
    Show();
    if (!m_previewParent) return;
    QWidget* window = Widget();
    window->move(m_previewParent->width() - window->width() - kPreviewMargin,
                 m_previewParent->height() - window->height() - kPreviewMargin);
    // Made off the GUI thread with the saved file, before the report.
    m_widget->SetPicture(m_preview);
    window->show();
}

void ScreenshotWidgetController::OnSendGroupFile() {
    // The preview goes once its click is over.
    if (m_widget) m_widget->deleteLater();
    m_widget = nullptr;
    PhotoModel model;
    model.SetFilePath(m_filePath);
    model.SetLoadType(1);
    emit sendGroupFile(QList<PhotoModel>{model}, false);
}
