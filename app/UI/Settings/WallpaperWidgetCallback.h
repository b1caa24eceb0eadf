#pragma once

#include <QVariant>

#include "KRCollection.h"

// From the wallpaper browser window to its controller.
class WallpaperWidgetCallback {
public:
    virtual ~WallpaperWidgetCallback() = default;
    virtual void OnTabChanged(int index) = 0;
    virtual void OnOpenLocalClicked() = 0;
    virtual int NumberOfItems(int section) = 0;
    // Tab 0: the preset's identifier (QString); tab 1: the entry's FileInfo.
    virtual QVariant ItemAt(const KRIndexPath& indexPath) = 0;
    virtual QString CurrentWallpaper() = 0;
    virtual void OnItemClicked(const KRIndexPath& indexPath) = 0;
    // index: the number of the opened folder whose path button was clicked, -1 for the root.
    virtual void OnPathClicked(int index) = 0;
};
