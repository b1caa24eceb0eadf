#pragma once

#include <QPoint>
#include <QRect>

#include "KRWidget.h"

class GreenLineWidget;
class PlayerWidgetCallback;
class RemoveWidget;
class ScaleDisPlayWidget;

// The transparent layer over the live picture. It holds the view of the box space that is shown
// (TransRect at TransScale), the zoom button, the delete target and the line overlay, and maps
// between layer pixels and box units. Input handling and the surface toolbar build on it.
class OperateWidget : public KRWidget {
    Q_OBJECT
    Q_PROPERTY(QRect TransRect READ GetTransRect WRITE SetTransRect)
    Q_PROPERTY(int TransScale READ GetTransScale WRITE SetTransScale)
public:
    static constexpr int kBoxSpace = 65536;
    static constexpr int kFullScale = 1000000;

    explicit OperateWidget(QWidget* parent = nullptr);

    void SetCallback(PlayerWidgetCallback* callback);
    PlayerWidgetCallback* GetCallback() const { return m_callback; }

    QRect GetTransRect() const { return m_transRect; }
    void SetTransRect(const QRect& rect) { m_transRect = rect; }
    void OnTransRectChanged() {}
    int GetTransScale() const { return m_transScale; }
    void SetTransScale(int scale) { m_transScale = scale; }
    void OnTransScaleChanged() {}

    // A view applied by the controller.
    void SetTrans(QRect rect, int scale);
    void RefreshLayout();
    void SetToolBarReopen() { m_toolBarReopen = true; }
    bool GetToolBarReopen() const { return m_toolBarReopen; }
    void SetSubscreen(bool on) { m_subscreen = on; }
    bool IsSubscreen() const { return m_subscreen; }
    void HideToolBar();
    void ShowToolBar();

    RemoveWidget* GetRemoveWidget() const { return m_removeWidget; }
    ScaleDisPlayWidget* GetScaleWidget() const { return m_scaleWidget; }
    GreenLineWidget* GetGreenLineWidget() const { return m_greenLineWidget; }

    // Integer mapping between rectangles; (0, 0) / a null rectangle when either has no area.
    static QPoint MapPointToRect(const QPoint& point, const QRect& src, const QRect& dst);
    static QRect MapRectToRect(const QRect& rect, const QRect& src, const QRect& dst);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PlayerWidgetCallback* m_callback = nullptr;
    QRect m_transRect{0, 0, kBoxSpace, kBoxSpace};
    int m_transScale = kFullScale;
    bool m_toolBarReopen = false;
    bool m_subscreen = false;
    RemoveWidget* m_removeWidget = nullptr;
    ScaleDisPlayWidget* m_scaleWidget = nullptr;
    GreenLineWidget* m_greenLineWidget = nullptr;
};
