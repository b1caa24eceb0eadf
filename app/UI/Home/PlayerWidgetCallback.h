/*
 * Separates the operation layer from the controller: the layer reads the current layout through
 * the getters and sends the user's actions through the other calls, without knowing how requests
 * are made.
 */
#pragma once

#include <QKeyEvent>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QRect>

#include "PiPItem.h"
#include "SurfaceItem.h"

// What the operation layer asks of and sends through the live display controller.
class PlayerWidgetCallback {
public:
    virtual ~PlayerWidgetCallback() = default;

    virtual int GetMode() = 0;
    virtual int GetSubMode() = 0;
    virtual int GetFullScreenPos() = 0;
    virtual QList<int> GetSwitchIdList() = 0;
    virtual QList<QRect> GetSwitchRectList() = 0;
    virtual QMap<int, QPixmap> GetSurfaceThumbnailMap() = 0;
    virtual QMap<int, SurfaceItem> GetSurfaceItemMap() = 0;
    virtual QList<SurfaceItem> GetExtendScreenList() = 0;
    virtual void OnNewSwitchIdList(QList<int> list) = 0;
    virtual void OnCastNewFile(SurfaceItem item, int pos) = 0;
    virtual void OnFullScreenPos(int pos) = 0;
    virtual void SwitchPiP(PiPItem item) = 0;
    virtual void SetTransRect(QRect rect, int scale) = 0;
    // A second point of 0, 0 means that only one pointer is down; the controller then sends a
    // pointer count of 1.
    virtual void SendMotionEvent(int action, int x1, int y1, int x2, int y2) = 0;
    virtual void SendScrollEvent(int x, int y, bool up) = 0;
    virtual void SendKeyEvent(QKeyEvent* event, bool press) = 0;
    virtual void SetUIBCFocus(int surfaceId) = 0;
    // False means the request was refused locally and nothing was sent.
    virtual bool SetExtendScreen(int surfaceId, bool on) = 0;
};
