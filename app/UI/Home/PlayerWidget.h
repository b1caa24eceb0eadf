/*
 * Declares the widget that joins picture and operation layer, owns both as children and gives
 * access to them.
 */
#pragma once

#include <QRect>

#include "KRWidget.h"

class OperateWidget;
class PlayerWidgetCallback;
class QStackedLayout;
class YUVRenderWidget;

// The live display: the operation layer stacked over the picture.
class PlayerWidget : public KRWidget {
    Q_OBJECT
public:
    explicit PlayerWidget(QWidget* parent = nullptr);

    void SetCallback(PlayerWidgetCallback* callback);
    PlayerWidgetCallback* GetCallback() const { return m_callback; }
    // This getter and the next create their layer when it is missing, so they can't be const.
    OperateWidget* GetOperateWidget();
    YUVRenderWidget* GetRenderWidget();
    void SetSubscreen(bool on);
    // Takes box space and returns screen coordinates, with the current zoom counted in.
    QRect GetSurfaceGlobalRect(QRect boxRect);

private:
    QStackedLayout* m_layout = nullptr;
    OperateWidget* m_operateWidget = nullptr;
    YUVRenderWidget* m_renderWidget = nullptr;
    PlayerWidgetCallback* m_callback = nullptr;
};
