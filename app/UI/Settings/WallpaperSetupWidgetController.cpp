/*
 * Takes one picture from its source to the box. Show reads a local file at once, while the other
 * two modes ask the image loader, which either returns the picture directly or reports later
 * through OnImageLoaderTaskFinished. A click on the window's button then sends a preset's
 * identifier alone, or the crop as base64 PNG under a fixed identifier. The API callbacks end the
 * progress display and turn the answer into a notification or a warning.
 */
#include "WallpaperSetupWidgetController.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>

#include "AppManager.h"
#include "CommonApi.h"
#include "ControlFraming.h"
#include "DataCenter.h"
#include "FileInfo.h"
#include "ImageClipWidget.h"
#include "ImageLoaderManager.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "KRProgressHUD.h"
#include "KRToast.h"
#include "PictureReader.h"
#include "WallpaperSetupWidget.h"

namespace {
constexpr int kWindowWidth = 658;
constexpr int kWindowHeight = 522;
constexpr int kDone = 1;
constexpr int kBadPicture = -103;
constexpr int kTextNotSet = 442;
constexpr int kTextBadPicture = 443;
constexpr int kTextNotOpened = 444;
const char kCustomId[] = "Custom";

using kr::Text;
}  // namespace

WallpaperSetupWidgetController::WallpaperSetupWidgetController(int mode, const QVariant& value)
    : KRWidgetController(nullptr), m_mode(mode), m_value(value) {}

WallpaperSetupWidgetController::~WallpaperSetupWidgetController() {
    // The window holds a plain pointer to this object as its callback, so it must not outlive it.
    // The QPointer yields null if the window is already gone, and deleting null does nothing.
    delete m_widget.data();
    delete m_imageLoader;
    delete m_changeManager;
}

QWidget* WallpaperSetupWidgetController::Widget() {
    // The QPointer turns null when the window is destroyed, so the next call builds a new one. The
    // fixed size is set here because Show hands the window's rect to the loader as the picture's
    // region.
    if (!m_widget) {
        m_widget = new WallpaperSetupWidget(this);
        m_widget->setFixedSize(kWindowWidth, kWindowHeight);
        SetWidget(m_widget);
    }
    return m_widget;
}

ImageLoaderManager* WallpaperSetupWidgetController::Loader() {
    if (!m_imageLoader) {
        m_imageLoader = new ImageLoaderManager;
        connect(m_imageLoader, &ImageLoaderManager::imageLoaderTaskFinished, this,
                &WallpaperSetupWidgetController::OnImageLoaderTaskFinished);
    }
    return m_imageLoader;
}

QPixmap WallpaperSetupWidgetController::ReadPicture(const QString& file) {
    QFile in(file);
    // A missing file reports size 0 and is turned away by open. The read below is capped at the
    // same limit, so a file that grows after the size check still cannot fill memory.
    if (file.isEmpty() || in.size() > ImageLoaderTask::kMaxLocalFileBytes || !in.open(QIODevice::ReadOnly))
        return QPixmap();
    const QSize bound(ImageLoaderTask::kMaxWholeSide, ImageLoaderTask::kMaxWholeSide);
    return QPixmap::fromImage(PictureReader::Read(in.read(ImageLoaderTask::kMaxLocalFileBytes), bound, PictureReader::Shown::Whole));
}

void WallpaperSetupWidgetController::Show() {
    KRWidgetController::Show();
    QPixmap picture;
    // Widget() also guarantees that m_widget is set for the lines below.
    const QRect rect = Widget()->rect();
    if (m_mode == kLocalFile) {
        picture = ReadPicture(m_value.toString());
    } else if (m_mode == kUsbFile) {
        const FileInfo file = m_value.value<FileInfo>();
        const int disk = AppManager::DefaultManager()->GetDataCenter()->GetUDisk().GetId();
        WebImageLoaderTask task(disk, file.GetPath(), file.GetModifyTime(), ImageLoaderTask::kThumbnailWhole, {0, 0},
                                rect, 0);
        // A null result here means that the picture is not ready yet, not that it failed:
        // OnImageLoaderTaskFinished delivers it. That is why only the local mode warns at the end
        // of Show.
        picture = Loader()->AddTask(&task, rect, true, nullptr, QPixmap());
    } else {
        WallpaperImageLoaderTask task(m_value.toString(), ImageLoaderTask::kThumbnailWhole, {0, 0}, rect, 0);
        picture = Loader()->AddTask(&task, rect, true, nullptr, QPixmap());
    }
    // A preset is shown whole: it is set as it is, not cropped.
    m_widget->ClipWidget()->SetClipBorderHidden(m_mode == kPreset);
    if (!picture.isNull()) m_widget->SetPixmap(picture);
    else if (m_mode == kLocalFile) ShowWarning(Text(kTextNotOpened));
}

void WallpaperSetupWidgetController::OnImageLoaderTaskFinished(ImageLoaderManager* manager, QVariant result) {
    // The result may arrive after the window was closed and destroyed, so the window is checked
    // before anything touches it.
    if (manager != m_imageLoader || !m_widget) return;
    const QVariantMap map = result.toMap();
    const QString path = map.value(QString::number(ImageLoaderManager::kPathKey)).toString();
    const int type = map.value(QString::number(ImageLoaderManager::kTypeKey)).toInt();
    // The task was added for the whole picture; results for other thumbnail types are not for this
    // window.
    if (type != ImageLoaderTask::kThumbnailWhole) return;
    QString file;
    if (m_mode == kPreset && path.compare(m_value.toString(), Qt::CaseInsensitive) == 0) {
        // The result names the picture but the pixels are read from the loader's cache file. A
        // preset lies on no disk and has no modification time, hence -1 and 0.
        file = ImageLoaderManager::GetThumbnailPath(type, -1, path, 0);
    } else if (m_mode == kUsbFile) {
        const FileInfo info = m_value.value<FileInfo>();
        if (path.compare(info.GetPath(), Qt::CaseInsensitive) != 0) return;
        // The disk comes from the result, not from the data center, so that the cache path is that
        // of the disk the picture was loaded from, even if another disk has been plugged in since.
        const int disk = map.value(QString::number(ImageLoaderManager::kDiskKey)).toInt();
        file = ImageLoaderManager::GetThumbnailPath(type, disk, path, info.GetModifyTime());
    }
    // Still empty in the local mode, which uses no loader, and for a preset other than the one
    // shown.
    if (file.isEmpty()) return;
    TakePicture(ReadPicture(file));
}

void WallpaperSetupWidgetController::TakePicture(const QPixmap& picture) {
    // On failure the window keeps its state: with no earlier picture the button stays disabled.
    if (picture.isNull()) {
        ShowWarning(Text(kTextNotOpened));
        return;
    }
    m_widget->SetPixmap(picture);
}

void WallpaperSetupWidgetController::OnSetupClicked() {
    if (!m_widget) return;
    // Each way out has to take this progress display down again: the API callbacks do it once a
    // request is sent, and the size check below does it when none is.
    KRProgressHUD::showHUDInWidget(m_widget->body(), 500);
    // One manager serves all clicks, so it is cleared before each new request is filled in.
    if (!m_changeManager) {
        m_changeManager = new ChangeWallpaperManager;
        m_changeManager->SetCallback(this);
    }
    if (m_mode == kPreset) {
        m_changeManager->Clear();
        m_changeManager->SetId(m_value.toString());
        m_changeManager->OnIdChanged();
        m_changeManager->LoadData();
        return;
    }
    // A null crop has width 0, skips the scaling and ends as not saved. A crop of 3840 x 2160
    // becomes 1920 x 1080, since scaledToWidth keeps the shape.
    QPixmap crop = m_widget->ClipWidget()->ClippedPixmap();
    // Every crop is narrowed to the widest picture the box takes, so that its request stays small.
    if (crop.width() > kMaxUploadWidth) crop = crop.scaledToWidth(kMaxUploadWidth, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    // Qt's PNG quality is its compression turned around: 100 would store the pixels uncompressed
    // (8 MB for 1920 x 1080, past the frame), so the default compression is kept.
    const bool saved = !crop.isNull() && buffer.open(QIODevice::WriteOnly) && crop.save(&buffer, "png");
    // Base64 turns 3 bytes into 4 characters, so a 3 MB PNG becomes 4 MB of text; the limit is
    // therefore checked against the text and not the PNG.
    const QByteArray text = saved ? png.toBase64() : QByteArray();
    // A request beyond the control channel's frame would end the connection: it is not sent.
    if (!saved || text.size() > qint64(ControlFraming::kMaxFrameSize) - kFrameReserve) {
        KRProgressHUD::hideHUDForWidget(m_widget->body());
        ShowWarning(Text(kTextNotSet));
        return;
    }
    m_changeManager->Clear();
    m_changeManager->SetId(QString::fromLatin1(kCustomId));
    m_changeManager->OnIdChanged();
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
    m_changeManager->SetData(QString::fromLatin1(text));
    m_changeManager->OnDataChanged();
    m_changeManager->LoadData();
}

void WallpaperSetupWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Success here means only that the box answered. Whether the wallpaper was set is in the
    // result: 1 is done, -103 gets its own text, and any other value gets the general one.
    if (manager != m_changeManager) return;
    if (m_widget) KRProgressHUD::hideHUDForWidget(m_widget->body());
    const int result = response->GetResult();
    if (result == kDone) KRNotificationCenter::DefaultCenter()->SendNotification("wallpaper set successed");
    else ShowWarning(Text(result == kBadPicture ? kTextBadPicture : kTextNotSet));
}

void WallpaperSetupWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (manager != m_changeManager) return;
    if (m_widget) KRProgressHUD::hideHUDForWidget(m_widget->body());
    const QString reason = response->GetReason();
    // The box's own reason is preferred; the fixed text stands in when it gave none.
    ShowWarning(reason.isEmpty() ? Text(474) : reason);
}

void WallpaperSetupWidgetController::ShowWarning(const QString& text) {
    showOVToastInWidget(m_widget, text, QPixmap(QStringLiteral(":/icon_warning.png")), 3);
}
