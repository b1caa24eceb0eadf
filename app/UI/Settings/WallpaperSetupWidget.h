#pragma once

#include "BaseWidget.h"

class ImageClipWidget;
class QPushButton;
class QVBoxLayout;
class WallpaperSetupWidgetCallback;

// The crop window of a wallpaper: the picture with a frame of the box's screen shape, and the
// button that sets it (disabled until a picture is shown).
class WallpaperSetupWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit WallpaperSetupWidget(WallpaperSetupWidgetCallback* callback);

    void SetPixmap(const QPixmap& pixmap);
    ImageClipWidget* ClipWidget() const { return m_clipWidget; }
    QPushButton* SetupButton() const { return m_setupButton; }

    // The frame's size for a stream of width × height: 400 wide, the height in the stream's shape
    // (400 × 225 while the stream's size is unknown).
    static QSize ClipSizeFor(int streamWidth, int streamHeight);

private:
    WallpaperSetupWidgetCallback* m_callback = nullptr;
    ImageClipWidget* m_clipWidget = nullptr;
    QPushButton* m_setupButton = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
