#pragma once

#include <QList>
#include <QParallelAnimationGroup>
#include <QPinchGesture>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>

#include "KRNotification.h"
#include "KRWidget.h"
#include "SurfaceItem.h"

class GreenLineWidget;
class PlayerWidgetCallback;
class QGestureEvent;
class QLabel;
class QTapAndHoldGesture;
class RemoveWidget;
class ScaleDisPlayWidget;
class SurfaceToolBar;

// The transparent layer over the live picture. It holds the view of the box space that is shown
// (TransRect at TransScale) and turns mouse, touch, wheel, keys and drops on the picture into
// layout changes and box commands through the live display's callback. It also owns the surface
// toolbar, the zoom button, the delete target and the line overlay, and draws the
// picture-in-picture handle, the drop highlight, the name labels and the long-press drag.
class OperateWidget : public KRWidget, public KRNotificationCallback {
    Q_OBJECT
    Q_PROPERTY(QRect TransRect READ GetTransRect WRITE SetTransRect NOTIFY OnTransRectChanged)
    Q_PROPERTY(int TransScale READ GetTransScale WRITE SetTransScale NOTIFY OnTransScaleChanged)
public:
    static constexpr int kBoxSpace = 65536;
    static constexpr int kFullScale = 1000000;
    static constexpr int kMaxScale = 4000000;
    static constexpr int kClickIntervalMs = 300;
    static constexpr int kPiPIconDelayMs = 2000;
    static constexpr int kPiPMoveIntervalMs = 50;
    // A swipe: at most this long and at least this far.
    static constexpr int kSwipeMaxMs = 300;
    static constexpr int kSwipeMinLength = 10;
    static constexpr int kPiPHandleSize = 30;
    static constexpr int kScaleStepUp = 200000;
    static constexpr int kScaleStepDown = 250000;
    // Half the distance of the two pointers of a pinch as the box sees it, in box units.
    static constexpr int kPinchSpread = 5000;
    static constexpr int kDragAnimationMs = 250;
    static constexpr int kDragMargin = 3;
    static constexpr int kDeleteTargetHeight = 40;
    static constexpr int kZoomButtonHeight = 34;
    static constexpr int kNameLabelHeight = 30;
    // The layer width less this is the progress bar's width with a window full screen.
    static constexpr int kFullScreenBarMargin = 272;
    // A window narrower than this gets a progress bar of its own width.
    static constexpr int kNarrowWindow = 271;

    enum MouseState {
        StateIdle = 0,
        StateClick = 1,
        StatePan = 2,
        StateLongPressDrag = 3,
        StatePiPMove = 4,
        StateMotion = 5,
        StateSwipeLeft = 7,
        StateSwipeRight = 8,
        StateSwipeUp = 9,
        StateSwipeDown = 10,
    };

    explicit OperateWidget(QWidget* parent = nullptr);
    ~OperateWidget() override;

    void SetCallback(PlayerWidgetCallback* callback);
    PlayerWidgetCallback* GetCallback() const { return m_callback; }

    QRect GetTransRect() const { return m_transRect; }
    void SetTransRect(const QRect& rect) { m_transRect = rect; }
    int GetTransScale() const { return m_transScale; }
    void SetTransScale(int scale) { m_transScale = scale; }

    // A view applied by the controller.
    void SetTrans(QRect rect, int scale);
    void RefreshLayout();
    void SetToolBarReopen() { m_toolBarReopen = true; }
    bool GetToolBarReopen() const { return m_toolBarReopen; }
    void SetSubscreen(bool on) { m_subscreen = on; }
    bool IsSubscreen() const { return m_subscreen; }
    // Hides and resets the toolbar.
    void HideToolBar();
    // The controller has the surface's state: the toolbar opens (when hidden).
    void ShowToolBar();

    SurfaceToolBar* GetToolBar() const { return m_toolBar; }
    RemoveWidget* GetRemoveWidget() const { return m_removeWidget; }
    ScaleDisPlayWidget* GetScaleWidget() const { return m_scaleWidget; }
    GreenLineWidget* GetGreenLineWidget() const { return m_greenLineWidget; }
    int GetMouseState() const { return m_state; }
    QRect GetPiPRect() const { return m_pipRect; }
    bool IsPiPIconShown() const { return m_pipIconShown; }
    bool IsDropHighlighted() const { return m_dropHighlight; }
    QList<QLabel*> GetNameLabels() const;
    QList<QLabel*> GetDragLabels() const;
    bool IsClickPending() const { return m_clickTimer.isActive(); }

    // The window under a point of the layer; later windows lie on top. -1 when none.
    int GetIndexAtPoint(const QPoint& point) const;
    bool IsOnExtendScreen(int surfaceId) const;
    // The toolbar flags for a surface of the map (found false: not in it). linkage / extend get
    // whether those buttons show as checked.
    int ToolBarFlagsFor(const SurfaceItem& item, bool found, bool* linkage = nullptr, bool* extend = nullptr) const;

    void InitSurfaceNames();
    bool IsOperateMotion();
    bool IsUIBCSource();
    void DealLongPressDrag();
    void TapAndHoldTriggered(QTapAndHoldGesture* gesture);
    // A tap-and-hold gesture in the given state (the gesture's own state is not settable).
    void DealTapAndHoldGesture(QTapAndHoldGesture* gesture, Qt::GestureState state);
    void DealPinchGesture(QPinchGesture* gesture);
    void DealPinchGesture(Qt::GestureState state, QPinchGesture::ChangeFlags changes, qreal totalScaleFactor,
                          const QPointF& globalCentre);

    // Integer mapping between rectangles; (0, 0) / a null rectangle when either has no area.
    static QPoint MapPointToRect(const QPoint& point, const QRect& src, const QRect& dst);
    static QRect MapRectToRect(const QRect& rect, const QRect& src, const QRect& dst);
    // The side of the view at a scale (millionths), in box units; 64-bit inside.
    static int ViewSizeForScale(int scale);

    void OnReceiveNotification(const KRNotification& notification) override;

signals:
    void OnTransRectChanged();
    void OnTransScaleChanged();

public slots:
    void OnOnceClickTimeout();
    void OnPipShowIconTimeout();
    void OnDealLongPress();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool gestureEvent(QGestureEvent* event);
    void OnPiPMoveStep();
    void DealSwipe(bool toExtended);
    void DealScale(int scale);
    void DealMoveScreen();
    void StartLongPressDrag();
    void FinishLongPressDrag();
    void EndLongPressDrag();
    bool IsPiPLayout();
    QPoint ToBox(const QPoint& layerPoint) const;
    QRect ToLayer(const QRect& boxRect) const;
    // The window rectangle of an index in layer pixels, null when invalid.
    QRect WindowRect(int index) const;
    QPoint AnchorOf(const QRect& window) const { return QPoint(window.center().x(), window.bottom()); }
    QSize ProgressHint(const QRect& window) const;
    SurfaceItem ItemAt(int index, bool* found = nullptr) const;
    void SendMotion(int action, const QPoint& layerPoint);
    static QRect ClampView(QRect view);

    PlayerWidgetCallback* m_callback = nullptr;
    QRect m_transRect{0, 0, kBoxSpace, kBoxSpace};
    int m_transScale = kFullScale;
    bool m_toolBarReopen = false;
    bool m_subscreen = false;
    SurfaceToolBar* m_toolBar = nullptr;
    RemoveWidget* m_removeWidget = nullptr;
    ScaleDisPlayWidget* m_scaleWidget = nullptr;
    GreenLineWidget* m_greenLineWidget = nullptr;
    QTimer m_clickTimer;
    QTimer m_pipIconTimer;
    QTimer m_pipMoveTimer;

    int m_state = StateIdle;
    QPoint m_currentPoint;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    qint64 m_pressTime = 0;
    int m_currentIndex = -1;
    int m_dragIndex = -1;
    QRect m_pipRect;
    QSize m_grabOffset;
    QList<QPointer<QLabel>> m_dragLabels;
    QList<QRect> m_dragHomeRects;
    QParallelAnimationGroup m_dragAnimations;
    QList<QPointer<QLabel>> m_nameLabels;
    int m_pinchDistance = 0;
    QPoint m_pinchCentre;  // box units, the centre of a pinch on a motion window
    bool m_dropHighlight = false;
    bool m_pinching = false;
    bool m_pipIconShown = false;
};
