#pragma once

#include <QPointer>
#include <QVariant>

#include "ApiManagerCallback.h"
#include "KRWidgetController.h"
#include "WallpaperSetupWidget.h"
#include "WallpaperSetupWidgetCallback.h"

class ChangeWallpaperManager;
class ImageLoaderManager;

// Sets one picture as the box's wallpaper: a preset by its identifier (mode 0), or a crop of a
// picture on the box's USB disk (mode 1, its FileInfo) or of this computer (mode 2, its path),
// sent as PNG.
class WallpaperSetupWidgetController : public KRWidgetController,
                                       public WallpaperSetupWidgetCallback,
                                       public ApiManagerCallback {
    Q_OBJECT
public:
    enum Mode { kPreset = 0, kUsbFile = 1, kLocalFile = 2 };
    // The widest picture sent (wider crops are narrowed to it).
    static constexpr int kMaxUploadWidth = 1920;
    // Ours: room in a request frame for everything but the picture's text.
    static constexpr int kFrameReserve = 64 * 1024;

    WallpaperSetupWidgetController(int mode, const QVariant& value);
    ~WallpaperSetupWidgetController() override;

    QWidget* Widget() override;
    // Shows the window and loads the picture.
    void Show();
    int Mode() const { return m_mode; }
    QVariant Value() const { return m_value; }
    WallpaperSetupWidget* Window() const { return m_widget; }

    void OnSetupClicked() override;
    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    // A picture file of this computer or of the cache, read through PictureReader: null when it is
    // no picture, declares too large a size or does not decode.
    static QPixmap ReadPicture(const QString& file);

public slots:
    void OnImageLoaderTaskFinished(ImageLoaderManager* manager, QVariant result);

private:
    ImageLoaderManager* Loader();
    void ShowWarning(const QString& text);
    void TakePicture(const QPixmap& picture);

    int m_mode = kPreset;
    QVariant m_value;
    QPointer<WallpaperSetupWidget> m_widget;
    ImageLoaderManager* m_imageLoader = nullptr;
    ChangeWallpaperManager* m_changeManager = nullptr;
};
