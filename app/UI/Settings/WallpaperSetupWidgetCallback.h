#pragma once

// From the wallpaper crop window to its controller.
class WallpaperSetupWidgetCallback {
public:
    virtual ~WallpaperSetupWidgetCallback() = default;
    virtual void OnSetupClicked() = 0;
};
