#include "ScreenshotWidgetController.h"

#include <QDebug>
#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QUrlQuery>

#include "AppManager.h"
#include "DataCenter.h"
#include "HttpDownloadFileManager.h"
#include "KRLocalization.h"
#include "LocalSettings.h"
#include "ScreenshotWidget.h"

namespace {
using kr::Text;
constexpr int kTextSaved = 741;
constexpr int kTextFailed = 739;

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
    delete m_downloader;
    delete m_widget.data();
}

QString ScreenshotWidgetController::FileName(const QString& suffix, const QString& extension) const {
    return App()->GetSettings()->GetDirectiory(LocalSettings::ScreenshotDirectoryKind) +
           QStringLiteral("screenshot_%1%2.%3").arg(m_captureTime.toString(QStringLiteral("yyyyMMdd-HHmmss")), suffix, extension);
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

void ScreenshotWidgetController::SaveBase64Image(const QString& base64) {
    m_filePath = FileName(QString(), QStringLiteral("png"));
    const QImage image = QImage::fromData(QByteArray::fromBase64(base64.toLatin1()));
    const bool saved = !image.isNull() && image.save(m_filePath);
    if (!saved) qDebug() << "[ScreenshotWidgetController] picture not saved:" << (image.isNull() ? "no picture" : "not written");
    Report(saved);
}

void ScreenshotWidgetController::DownloadScreenshots(const QStringList& paths) {
    const Device device = App()->GetDataCenter()->GetDevice();
    const QString address = device.GetIpv4();
    if (address.isEmpty()) {
        qDebug() << "[ScreenshotWidgetController] no box address, nothing downloaded";
        return;
    }
    if (!m_downloader) {
        m_downloader = new HttpDownloadFileManager(this);
        connect(m_downloader, &HttpDownloadFileManager::finished, this, [this] { Report(true); });
        connect(m_downloader, &HttpDownloadFileManager::error, this, [this] { Report(false); });
    }
    for (int i = 0; i < paths.size(); ++i) {
        const QString target = FileName(QStringLiteral("-%1").arg(i + 1), ExtensionFor(paths.at(i)));
        if (i == 0) m_filePath = target;
        HttpDownloadPair pair;
        pair.SetDownloadId(target);
        pair.SetDownloadUrl(FileUrl(address, paths.at(i)));
        m_downloader->AddDownloadPair(pair);
    }
    m_downloader->LoadData();
}

void ScreenshotWidgetController::Report(bool success) {
    if (success && m_status == 0) {
        emit result(true, Text(kTextSaved).arg(DiskKind()));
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
    m_widget->SetPicture(QPixmap(m_filePath));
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
