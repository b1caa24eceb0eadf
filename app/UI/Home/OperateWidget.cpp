/*
 * Lies over the player and turns mouse, wheel, gesture, key and drop input into calls on
 * PlayerWidgetCallback, while it places the toolbar, name labels, zoom banner and drag pictures.
 * Positions exist in two systems: layer pixels of this widget, and a box space of 65536 units in
 * which the callback describes its windows; m_transRect is the part of the box now visible. A
 * press chooses m_state, moves and timers act on it, and the release finishes it and returns to
 * idle. Zoom, pan and window changes are requested from the callback, and SetTrans and
 * RefreshLayout bring the widget in line with the view.
 */
#include "OperateWidget.h"

#include <QCursor>
#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QGestureEvent>
#include <QLabel>
#include <QLineF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTapAndHoldGesture>
#include <QWheelEvent>
#include <cmath>

#include "AppManager.h"
#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "PlayerOverlays.h"
#include "PlayerWidgetCallback.h"
#include "SurfaceToolBar.h"
#include "KRTheme.h"

namespace {
const char* const kWQLBConfigureUpdate = "wqlb configure update";
const char* const kShowSourceNameUpdate = "NOTIFY_SHOW_SOURCE_NAME_UPDATE";
const char* const kQuestionStatusChanged = "HDKT question status changed";
const char* const kSurfaceMime = "custom/surface";

// Null when there is no AppManager; the users below test the result before they read from it.
DataCenter* Data() {
    AppManager* app = AppManager::DefaultManager();
    return app ? app->GetDataCenter() : nullptr;
}

// A 16:9 rectangle as large as fits into the rectangle, centred on it.
QRect Fit16x9(const QRect& rect, qreal factor = 1.0) {
    QSize size(16, 9);
    // For a 400 x 300 rectangle this gives 400 x 225; with a factor of 0.5 the bounds are 200 x
    // 150 and the result is 200 x 112.
    size.scale(rect.size() * factor, Qt::KeepAspectRatio);
    QRect fitted(QPoint(0, 0), size);
    fitted.moveCenter(rect.center());
    return fitted;
}

QString NameLabelStyle(int pixels) {
    return KRTheme::Sheet(QStringLiteral(
                              "QLabel{color:@white;font-size:%1px;background-color:@scrim;border:1px solid @text-secondary}")
                              .arg(pixels));
}
}  // namespace

OperateWidget::OperateWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("OperateWidget"));
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    // Without tracking, move events arrive only while a button is held, so mouseMoveEvent can
    // treat them as part of a drag.
    setMouseTracking(false);
    m_toolBar = new SurfaceToolBar(this);
    m_toolBar->hide();
    m_toolBar->Reset();
    m_removeWidget = new RemoveWidget(this);
    m_removeWidget->hide();
    m_scaleWidget = new ScaleDisPlayWidget(this);
    m_scaleWidget->hide();
    m_greenLineWidget = new GreenLineWidget(this);
    m_greenLineWidget->hide();
    m_clickTimer.setSingleShot(true);
    m_clickTimer.setInterval(kClickIntervalMs);
    // Single shot and restarted by each RefreshLayout in a picture-in-picture layout, so the
    // handle icon appears once the layout has been left alone for the delay.
    m_pipIconTimer.setSingleShot(true);
    m_pipIconTimer.setInterval(kPiPIconDelayMs);
    // This one repeats between press and release. It limits window moves to one per interval,
    // however many mouse events arrive.
    m_pipMoveTimer.setInterval(kPiPMoveIntervalMs);
    connect(&m_clickTimer, &QTimer::timeout, this, &OperateWidget::OnOnceClickTimeout);
    connect(&m_pipIconTimer, &QTimer::timeout, this, &OperateWidget::OnPipShowIconTimeout);
    connect(&m_pipMoveTimer, &QTimer::timeout, this, &OperateWidget::OnPiPMoveStep);
    // Grabbed gestures arrive as QEvent::Gesture and are picked out in event().
    grabGesture(Qt::TapAndHoldGesture);
    grabGesture(Qt::PinchGesture);
    KRNotificationCenter* center = KRNotificationCenter::DefaultCenter();
    center->AddObserver(this, kWQLBConfigureUpdate);
    center->AddObserver(this, kShowSourceNameUpdate);
    center->AddObserver(this, kQuestionStatusChanged);
}

OperateWidget::~OperateWidget() {
    // The notification centre must not keep a pointer to a destroyed observer.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    // The floating picture of a drag is a top-level window without a parent, so destroying this
    // widget would not remove it.
    EndLongPressDrag();
}

void OperateWidget::SetCallback(PlayerWidgetCallback* callback) {
    m_callback = callback;
    m_scaleWidget->SetCallback(callback);
}

// The labels are held through QPointer; entries whose label has been deleted meanwhile are null
// and are left out.
QList<QLabel*> OperateWidget::GetNameLabels() const {
    QList<QLabel*> out;
    for (const QPointer<QLabel>& l : m_nameLabels)
        if (l) out.append(l);
    return out;
}

QList<QLabel*> OperateWidget::GetDragLabels() const {
    QList<QLabel*> out;
    for (const QPointer<QLabel>& l : m_dragLabels)
        if (l) out.append(l);
    return out;
}

// ---- geometry ----

QPoint OperateWidget::MapPointToRect(const QPoint& point, const QRect& src, const QRect& dst) {
    // A rectangle without area (zero width or height) has no mapping: it would divide by zero.
    if (src.isEmpty() || dst.isEmpty()) return QPoint(0, 0);
    // Widened to 64 bits because a position times 65536 can exceed 32 bits, and multiplied before
    // dividing to keep precision. Pixel 960 of a 1920 wide layer maps to 960 * 65536 / 1920 =
    // 32768 in the full box.
    const qint64 x = (qint64(point.x()) - src.left()) * dst.width() / src.width() + dst.left();
    const qint64 y = (qint64(point.y()) - src.top()) * dst.height() / src.height() + dst.top();
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

QRect OperateWidget::MapRectToRect(const QRect& rect, const QRect& src, const QRect& dst) {
    if (src.isEmpty() || dst.isEmpty()) return QRect();
    // bottomRight() is the last point inside a QRect, so the corners map inclusively. A box window
    // from 0 to 32767 on a 1920 wide layer ends at pixel 959 and is 960 wide.
    return QRect(MapPointToRect(rect.topLeft(), src, dst), MapPointToRect(rect.bottomRight(), src, dst));
}

// The side of the visible square in box units: a scale of 2000000 (200 %) gives 32768. Zero or a
// negative scale is treated as the full view.
int OperateWidget::ViewSizeForScale(int scale) {
    // 65536 x 1000000 does not fit 32 bits.
    if (scale <= 0) return kBoxSpace;
    return static_cast<int>(qint64(kBoxSpace) * kFullScale / scale);
}

// Because the target is the visible part and not the whole box, zoom and pan are already contained
// in the result.
QPoint OperateWidget::ToBox(const QPoint& layerPoint) const { return MapPointToRect(layerPoint, rect(), m_transRect); }

QRect OperateWidget::ToLayer(const QRect& boxRect) const { return MapRectToRect(boxRect, m_transRect, rect()); }

// An index of -1 from GetIndexAtPoint is accepted and gives an empty rectangle, so callers can
// pass it on unchecked.
QRect OperateWidget::WindowRect(int index) const {
    if (!m_callback) return QRect();
    const QList<QRect> rects = m_callback->GetSwitchRectList();
    if (index < 0 || index >= rects.size()) return QRect();
    return ToLayer(rects.at(index));
}

int OperateWidget::GetIndexAtPoint(const QPoint& point) const {
    if (!m_callback) return -1;
    const QPoint box = ToBox(point);
    const QList<QRect> rects = m_callback->GetSwitchRectList();
    // Searched from the back because later windows lie on top: the small picture-in-picture window
    // is the last one and must win over the large one beneath it.
    for (int i = rects.size() - 1; i >= 0; --i) {
        if (rects.at(i).contains(box)) return i;
    }
    return -1;
}

// The flag separates a missing surface from a real item, since both cases return a SurfaceItem. A
// slot without an entry in the id list reads as id 0.
SurfaceItem OperateWidget::ItemAt(int index, bool* found) const {
    if (found) *found = false;
    if (!m_callback || index < 0) return SurfaceItem();
    const int id = m_callback->GetSwitchIdList().value(index);
    const QMap<int, SurfaceItem> map = m_callback->GetSurfaceItemMap();
    if (found) *found = map.contains(id);
    return map.value(id);
}

bool OperateWidget::IsPiPLayout() { return m_callback && m_callback->GetMode() == 2 && m_callback->GetSubMode() == 1; }

// Sends a one-pointer event, with the second pointer's coordinates at 0. The mouse handlers use
// action 0 for press, 2 for move and 1 for release.
void OperateWidget::SendMotion(int action, const QPoint& layerPoint) {
    if (!m_callback) return;
    const QPoint box = ToBox(layerPoint);
    m_callback->SendMotionEvent(action, box.x(), box.y(), 0, 0);
}

// Keeps the size and moves the view back inside the box. The last unit may equal 65536, so a 32768
// wide view may start as far right as 32769, and a full-size view could rest at 1. That is why
// DealScale and DealMoveScreen put the full view back at 0,0 themselves.
QRect OperateWidget::ClampView(QRect view) {
    if (view.left() < 0) view.moveLeft(0);
    if (view.top() < 0) view.moveTop(0);
    if (view.left() + view.width() - 1 > kBoxSpace) view.moveLeft(kBoxSpace - view.width() + 1);
    if (view.top() + view.height() - 1 > kBoxSpace) view.moveTop(kBoxSpace - view.height() + 1);
    return view;
}

// ---- view ----

void OperateWidget::SetTrans(QRect rect, int scale) {
    SetTransRect(rect);
    emit OnTransRectChanged();
    SetTransScale(scale);
    emit OnTransScaleChanged();
    // Above 100 % the banner takes the place of the toolbar; at 100 % the layout-dependent parts
    // are rebuilt instead.
    if (scale > kFullScale) {
        m_scaleWidget->setGeometry(0, 0, width(), kZoomButtonHeight);
        const QString text = KRLocalization::ShareInstance()->krString(634);
        // The scale has 1000000 for 100 %, so 1500000 is shown as 150.
        const QString percent = QString::number(scale / 10000);
        // A translation without a placeholder gets the number appended after a space, so the
        // percentage is shown either way.
        m_scaleWidget->SetText(text.contains(QLatin1String("%1")) ? text.arg(percent) : text + QLatin1Char(' ') + percent);
        m_scaleWidget->show();
        m_scaleWidget->raise();
        HideToolBar();
    } else {
        m_scaleWidget->hide();
        RefreshLayout();
    }
    update();
}

void OperateWidget::RefreshLayout() {
    if (!m_callback) return;
    if (IsPiPLayout()) {
        const QList<QRect> rects = m_callback->GetSwitchRectList();
        // The small window is the last in the list. Its layer rectangle is stored for the hit test
        // in mousePressEvent and for painting the handle.
        m_pipRect = rects.isEmpty() ? QRect() : ToLayer(rects.last());
        m_pipIconTimer.start();
    } else {
        m_pipRect = QRect();
        m_pipIconTimer.stop();
    }
    // The reopening goes through the click handler, which looks up the window under
    // m_currentPoint, the last known pointer position.
    if (m_toolBarReopen) {
        // Reopened for the same window after a page switch: as a first click, not a second one.
        m_toolBar->Reset();
        OnOnceClickTimeout();
    } else {
        m_toolBar->Reset();
    }
    m_toolBarReopen = false;
    // The icon goes away with each new layout until the timer has run out again.
    m_pipIconShown = false;
    update();
    InitSurfaceNames();
}

void OperateWidget::HideToolBar() { m_toolBar->Reset(); }

void OperateWidget::ShowToolBar() {
    if (m_toolBar->isVisible()) return;
    m_toolBar->SetCanShow(true);
    m_toolBar->Show();
}

// ---- toolbar ----

int OperateWidget::ToolBarFlagsFor(const SurfaceItem& item, bool found, bool* linkage, bool* extend) const {
    // Cleared before the first return, so the caller can apply both values to the buttons whatever
    // the outcome.
    if (linkage) *linkage = false;
    if (extend) *extend = false;
    if (!found) return SurfaceToolBar::TYPE_NONE;
    DataCenter* data = Data();
    const int type = item.GetType();
    const int sub = item.GetSubType();
    // The starting value stays for types without a branch below, and also for type 2 when UIBC is
    // off or blocked for the item.
    int flags = SurfaceToolBar::TYPE_NORMAL;
    if (type == 2 && data && data->GetUIBCStatus() && item.GetUIBCBlocked() != 1) {
        flags = SurfaceToolBar::TYPE_UIBC_BACK;
    } else if (type == 6) {
        flags = SurfaceToolBar::TYPE_CAMERA;
    } else if (type == 7) {
        // For type 7 the sub type decides: 2 is an image, 3 and 4 are video, 99 is a web view.
        // Office files get their buttons only with feature bit 6, and anything else gets none.
        if (sub == 2) flags = SurfaceToolBar::TYPE_IMAGE;
        else if (sub == 3 || sub == 4) flags = SurfaceToolBar::TYPE_VIDEO;
        else if (item.isOffice())
            flags = data && data->GetFeatureSupport().IsFeature1Enable(6) ? SurfaceToolBar::TYPE_OFFICE
                                                                           : SurfaceToolBar::TYPE_NONE;
        else if (sub == 99) flags = SurfaceToolBar::TYPE_WEBVIEW;
        else flags = SurfaceToolBar::TYPE_NONE;
    } else if (type == 9) {
        flags = SurfaceToolBar::TYPE_WQLB_TEACHER;
    } else if (type == 10 || type == 14) {
        // With question status 1 the ready-made set is used; otherwise just clear, rotate, next
        // and previous are combined. The cast gives both branches of the conditional the type int.
        flags = data && data->GetHDKTQuestionStatus() == 1
                    ? int(SurfaceToolBar::TYPE_HDKT_WRITEBOARD)
                    : SurfaceToolBar::BTN_WRITE_CLEAR | SurfaceToolBar::BTN_ROTATE | SurfaceToolBar::BTN_NEXT |
                          SurfaceToolBar::BTN_PREV;
    } else if (type == 11 || type == 15) {
        flags = SurfaceToolBar::TYPE_HDKT_MESSENGER;
    }
    // These buttons are added to the flags chosen above, even to TYPE_NONE, when the second
    // display shows something different and is not being edited.
    if (data && data->GetHDMI2Status().isDisplayNotSame() && !data->GetSubScreenEditStatus()) {
        int shown = 0;
        for (int id : data->GetSwitchScreenModeData().GetSwitchIdList())
            if (id > 0) ++shown;
        // Linkage is offered only when a single slot is filled and holds an item of sub type 14.
        // While linkage is on, the extend button below is left out.
        if (sub == 14 && shown == 1) {
            flags |= SurfaceToolBar::BTN_LINKAGE;
            if (linkage) *linkage = data->GetLinkageStatus() != 0;
        }
        if (data->GetLinkageStatus() == 0) {
            flags |= SurfaceToolBar::BTN_EXTEND_SCREEN;
            if (extend) *extend = IsOnExtendScreen(item.GetId());
        }
    }
    return flags;
}

// Sizes the video bar to nearly the full width in full screen, or to the window when that is
// narrow. An invalid QSize stands for no hint.
QSize OperateWidget::ProgressHint(const QRect& window) const {
    if (m_callback && m_callback->GetFullScreenPos() != 0) return QSize(width() - kFullScreenBarMargin, SurfaceToolBar::kHeight);
    if (window.width() < kNarrowWindow) return QSize(window.width(), SurfaceToolBar::kHeight);
    return QSize();
}

// Runs after the click interval, unless a double click has stopped the timer, and toggles the
// toolbar of the window under the pointer.
void OperateWidget::OnOnceClickTimeout() {
    if (!m_callback) return;
    m_currentIndex = GetIndexAtPoint(m_currentPoint);
    if (m_currentIndex < 0) {
        qDebug() << "[OperateWidget::OnOnceClickTimeout] currentIndex is invalid";
        return;
    }
    const QRect window = WindowRect(m_currentIndex);
    const QPoint anchor = AnchorOf(window);
    const int id = m_callback->GetSwitchIdList().value(m_currentIndex);
    // An id equal to the one the toolbar holds means a second click on the same window, which
    // closes the bar. Ids below 1 are empty slots.
    if (id < 1 || id == m_toolBar->GetSurfaceId()) {
        m_toolBar->Reset();
        return;
    }
    m_toolBar->Reset();
    m_toolBar->SetSurfaceId(id);
    bool found = false;
    const SurfaceItem item = ItemAt(m_currentIndex, &found);
    bool linkage = false;
    bool extend = false;
    const int flags = ToolBarFlagsFor(item, found, &linkage, &extend);
    if (flags == SurfaceToolBar::TYPE_NONE) return;
    const QSize hint = flags == SurfaceToolBar::TYPE_VIDEO ? ProgressHint(window) : QSize();
    m_toolBar->SetFlags(flags, hint);
    // Set after SetFlags and on each opening, because the same toolbar object serves all windows
    // and would otherwise keep the previous window's check marks.
    m_toolBar->GetButton(SurfaceToolBar::BTN_LINKAGE)->setChecked(linkage);
    m_toolBar->GetButton(SurfaceToolBar::BTN_EXTEND_SCREEN)->setChecked(extend);
    m_toolBar->SetBottomCenter(anchor);
    m_toolBar->SetCurrentItem(item);
}

// ---- mouse ----

void OperateWidget::mousePressEvent(QMouseEvent* event) {
    m_pressTime = QDateTime::currentMSecsSinceEpoch();
    m_currentPoint = m_pressPoint = event->pos();
    // Hidden rather than Reset, so that the toolbar keeps its surface id and OnOnceClickTimeout
    // can recognise a second click.
    m_toolBar->hide();
    m_currentIndex = GetIndexAtPoint(m_currentPoint);
    // A drag begun by a long press keeps its state; another press must not turn it into a click.
    if (m_state == StateLongPressDrag) return;
    if (event->button() != Qt::LeftButton || !m_callback) {
        m_state = StateIdle;
        return;
    }
    // At 100 % in a picture-in-picture layout a press either grabs the handle or is a click;
    // motion events are not sent from this branch. The handle is the square at the top left corner
    // of the small window, which has index 1.
    if (IsPiPLayout() && m_transScale == kFullScale) {
        const QRect handle(m_pipRect.topLeft(), QSize(kPiPHandleSize, kPiPHandleSize));
        if (m_currentIndex == 1 && handle.contains(m_currentPoint)) {
            m_state = StatePiPMove;
            // Remembers where inside the window it was grabbed, so that the window does not jump
            // with its corner to the pointer.
            m_grabOffset = QSize(m_pressPoint.x() - m_pipRect.left(), m_pressPoint.y() - m_pipRect.top());
        } else {
            m_state = StateClick;
        }
        m_lastPoint = m_currentPoint;
        // Started for clicks as well; OnPiPMoveStep returns at once unless the state is
        // StatePiPMove.
        m_pipMoveTimer.start();
        update();
        return;
    }
    // Windows that accept input come first, so a drag on one of them reaches the source even when
    // zoomed in, instead of panning the view.
    if (IsOperateMotion()) {
        m_state = StateMotion;
        SendMotion(0, m_currentPoint);
        if (IsUIBCSource()) m_callback->SetUIBCFocus(m_callback->GetSwitchIdList().value(m_currentIndex));
    } else if (m_transScale == kFullScale) {
        m_state = StateClick;
    } else {
        m_state = StatePan;
        m_lastPoint = m_currentPoint;
    }
}

void OperateWidget::mouseMoveEvent(QMouseEvent* event) {
    // Points outside the widget are ignored, so a drag stays at the last point inside. During a
    // pinch the mouse moves would disturb the gesture.
    if (m_pinching || !rect().contains(event->pos())) return;
    m_currentPoint = event->pos();
    switch (m_state) {
    case StatePan: DealMoveScreen(); break;
    case StateLongPressDrag: DealLongPressDrag(); break;
    case StateMotion: SendMotion(2, m_currentPoint); break;
    default: break;  // the PiP move timer reads the point
    }
}

void OperateWidget::mouseReleaseEvent(QMouseEvent* event) {
    m_currentPoint = event->pos();
    if (m_state == StateMotion) {
        SendMotion(1, m_currentPoint);
    } else if (m_state == StateLongPressDrag) {
        // Has to run before EndLongPressDrag below, which resets m_dragIndex and hides the delete
        // target that this call looks at.
        FinishLongPressDrag();
    } else if (m_state == StateClick) {
        const QLineF line(m_pressPoint, m_currentPoint);
        // A swipe must be both short in time and long enough in distance; otherwise the state
        // remains a click.
        if (QDateTime::currentMSecsSinceEpoch() - m_pressTime <= kSwipeMaxMs && line.length() >= kSwipeMinLength) {
            // QLineF measures counter-clockwise from the right with up as 90. A press at (100,
            // 200) released at (100, 80) gives 90, a swipe up. The exact diagonals stay a click.
            const qreal a = line.angle();
            if (a > 45 && a < 135) m_state = StateSwipeUp;
            else if (a > 135 && a < 225) m_state = StateSwipeLeft;
            else if (a > 225 && a < 315) m_state = StateSwipeDown;
            else if (a > 315 || (a > 0 && a < 45)) m_state = StateSwipeRight;
        }
    }
    // Clicks and swipes count only at 100 %. A click is delayed by the timer so that a double
    // click can still cancel it, and a released motion also starts it, so windows that take input
    // get a toolbar too.
    if (m_transScale == kFullScale) {
        switch (m_state) {
        case StateClick:
        case StateMotion: m_clickTimer.start(); break;
        case StateSwipeLeft:
        case StateSwipeRight: DealSwipe(true); break;
        case StateSwipeDown: DealSwipe(false); break;
        default: break;
        }
    }
    EndLongPressDrag();
    m_state = StateIdle;
    m_pipMoveTimer.stop();
    update();
}

void OperateWidget::DealSwipe(bool toExtended) {
    if (!m_callback) return;
    // The press point decides which window is meant, since a swipe may end over a neighbour.
    const int index = GetIndexAtPoint(m_pressPoint);
    const int id = m_callback->GetSwitchIdList().value(index);
    if (index < 0 || id < 1) return;
    DataCenter* data = Data();
    // Without a second display that shows its own content there is nowhere to send the surface.
    if (!data || !data->GetHDMI2Status().isDisplayNotSame()) return;
    // Swiping left or right sends the surface to the extended screen; swiping down takes it back,
    // and only if it is there.
    if (toExtended) m_callback->SetExtendScreen(id, true);
    else if (IsOnExtendScreen(id)) m_callback->SetExtendScreen(id, false);
}

bool OperateWidget::IsOnExtendScreen(int surfaceId) const {
    if (!m_callback) return false;
    const SurfaceItem item = m_callback->GetSurfaceItemMap().value(surfaceId);
    for (const SurfaceItem& e : m_callback->GetExtendScreenList()) {
        // Items of type 7 are matched by file path, others by surface id.
        if (item.GetType() == 7 ? e.GetFilePath() == item.GetFilePath() : e.GetId() == surfaceId) return true;
    }
    return false;
}

void OperateWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click's release started this timer; stopping it keeps the toolbar from opening in
    // the middle of a double click.
    m_clickTimer.stop();
    if (event->button() != Qt::LeftButton || !m_callback) return;
    m_currentPoint = event->pos();
    if (IsUIBCSource()) {
        SendMotion(0, m_currentPoint);
        SendMotion(0, m_currentPoint);
        // Puts the widget back into the motion state, so the release that follows sends action 1
        // and ends the press.
        m_state = StateMotion;
        return;
    }
    // The release that follows is no click of its own.
    m_state = StateIdle;
    // When zoomed in, a double click first returns to the whole view; full screen is reached from
    // 100 % only.
    if (m_transScale != kFullScale) {
        m_callback->SetTransRect(QRect(0, 0, kBoxSpace, kBoxSpace), kFullScale);
        return;
    }
    m_currentIndex = GetIndexAtPoint(event->pos());
    // Full-screen positions count from 1 and 0 means none, so the window at index 0 is position 1.
    if (m_callback->GetFullScreenPos() != 0) m_callback->OnFullScreenPos(0);
    else if (m_currentIndex >= 0) m_callback->OnFullScreenPos(m_currentIndex + 1);
}

// ---- motion targets ----

bool OperateWidget::IsOperateMotion() {
    m_currentIndex = GetIndexAtPoint(m_currentPoint);
    if (m_currentIndex < 0) {
        qDebug() << "[OperateWidget::IsOperateMotion] currentIndex is invalid";
        return false;
    }
    const SurfaceItem item = ItemAt(m_currentIndex);
    const int type = item.GetType();
    const int sub = item.GetSubType();
    // These kinds take motion regardless of the UIBC status; types 2, 3, 4 and 16 need it to be
    // on.
    bool motion = (type == 7 && ((sub >= 11 && sub <= 15) || sub == 99)) || type == 11 || type == 15;
    DataCenter* data = Data();
    if (!motion && data && data->GetUIBCStatus()) motion = type == 2 || type == 3 || type == 4 || type == 16;
    qDebug() << "[OperateWidget::IsOperateMotion]" << motion;
    return motion;
}

// Narrower than IsOperateMotion: type 16, files and the other motion targets are not included. It
// decides about keys, focus, double clicks and long presses, and likewise updates m_currentIndex.
bool OperateWidget::IsUIBCSource() {
    m_currentIndex = GetIndexAtPoint(m_currentPoint);
    if (m_currentIndex < 0) {
        qDebug() << "[OperateWidget::IsUIBCSource] currentIndex is invalid";
        return false;
    }
    const int type = ItemAt(m_currentIndex).GetType();
    DataCenter* data = Data();
    const bool uibc = data && data->GetUIBCStatus() && (type == 2 || type == 3 || type == 4);
    qDebug() << "[OperateWidget::IsUIBCSource]" << uibc;
    return uibc;
}

// ---- zoom and pan ----

void OperateWidget::DealScale(int scale) {
    if (!m_callback) return;
    // Limits the request to between 100 % and the maximum; a request that ends at the current
    // scale changes nothing.
    scale = qBound(kFullScale, scale, kMaxScale);
    if (scale == m_transScale) return;
    const float c = float(kFullScale) / float(scale);
    const int size = qRound(float(kBoxSpace) * c);
    // The same pointer position is measured in the old and the new view size, and the difference
    // moves the view so that the point under the pointer stays put. Going from 100 % to 200 % at
    // the middle of the layer gives 32768 - 16384, so the new view starts at 16384.
    const QPoint oldPoint = MapPointToRect(m_currentPoint, rect(), QRect(QPoint(0, 0), m_transRect.size()));
    const QPoint newPoint = MapPointToRect(m_currentPoint, rect(), QRect(0, 0, size, size));
    QRect view = ClampView(QRect(m_transRect.topLeft() + oldPoint - newPoint, QSize(size, size)));
    // The clamp lets a view end at 65536; the full view has only one place.
    if (size >= kBoxSpace) view.moveTo(0, 0);
    // The result goes to the callback only; m_transRect itself changes in SetTrans.
    m_callback->SetTransRect(view, scale);
}

void OperateWidget::DealMoveScreen() {
    if (!m_callback) return;
    const QRect zero(QPoint(0, 0), m_transRect.size());
    // Both points are converted at the current zoom, so the picture follows the pointer one to
    // one. At 200 % on a 1920 wide layer, moving from 960 to 1056 maps to 16384 and 18022, and the
    // view shifts by -1638.
    const QPoint last = MapPointToRect(m_lastPoint, rect(), zero);
    const QPoint current = MapPointToRect(m_currentPoint, rect(), zero);
    QRect view = ClampView(m_transRect.translated(last - current));
    if (view.width() >= kBoxSpace && view.height() >= kBoxSpace) view.moveTo(0, 0);  // no pan at 100 %
    // A view already held at the edge stays equal, and then the callback is not bothered.
    if (view != m_transRect) m_callback->SetTransRect(view, m_transScale);
    m_lastPoint = m_currentPoint;
}

void OperateWidget::wheelEvent(QWheelEvent* event) {
    m_currentPoint = event->position().toPoint();
    const int delta = event->angleDelta().y();
    if (event->modifiers() == Qt::ControlModifier) {
        // Ctrl and wheel over a UIBC source does not zoom; the event is passed on as ignored.
        if (IsUIBCSource() || m_transScale < kFullScale || m_transScale > kMaxScale) {
            event->ignore();
            return;
        }
        int next = m_transScale;
        // Both directions land on whole multiples of their step s: from 2.5 s up goes to 3 s and
        // down to 2 s, while from exactly 2 s the results are 3 s and s. DealScale limits them
        // afterwards.
        if (delta > 0) next = (m_transScale / kScaleStepUp + 1) * kScaleStepUp;
        else if (delta < 0) next = ((m_transScale + kScaleStepDown - 1) / kScaleStepDown) * kScaleStepDown - kScaleStepDown;
        DealScale(next);
    } else {
        // A plain wheel turn is treated as a vertical drag: a delta of 120 pans as if the pointer
        // had moved 120 pixels down.
        m_lastPoint = m_currentPoint;
        m_currentPoint.ry() += delta;
        DealMoveScreen();
    }
    event->accept();
}

// ---- picture-in-picture ----

void OperateWidget::OnPipShowIconTimeout() {
    DataCenter* data = Data();
    // Tested when the timer fires, because layout, zoom or annotation may have changed during the
    // delay.
    if (!IsPiPLayout() || m_transScale != kFullScale || (data && data->IsAnnotationRunning())) return;
    m_pipIconShown = true;
    update();
}

void OperateWidget::OnPiPMoveStep() {
    // The timer keeps ticking while the pointer rests, so an unchanged point sends nothing.
    if (m_state != StatePiPMove || !m_callback || m_currentPoint == m_lastPoint) return;
    // Subtracting the grab offset turns the pointer position into the window's top left corner.
    const QPoint box = ToBox(m_currentPoint - QPoint(m_grabOffset.width(), m_grabOffset.height()));
    PiPItem item;
    item.SetLeft(box.x());
    item.SetTop(box.y());
    // Only the top left corner is worked out here; right and bottom are passed as -1.
    item.SetRight(-1);
    item.SetBottom(-1);
    m_callback->SwitchPiP(item);
    m_lastPoint = m_currentPoint;
}

// ---- long press and drag ----

void OperateWidget::TapAndHoldTriggered(QTapAndHoldGesture* gesture) {
    qDebug() << "OperateWidget::TapAndHoldTriggered";
    // As long as pictures of a drag exist, another long press must not start a second one.
    if (!GetDragLabels().isEmpty() || !gesture) return;
    m_currentPoint = mapFromGlobal(gesture->position().toPoint());
    OnDealLongPress();
}

void OperateWidget::OnDealLongPress() {
    if (!m_callback) return;
    HideToolBar();
    m_currentIndex = GetIndexAtPoint(m_currentPoint);
    // A UIBC source is not picked up for rearranging.
    if (IsUIBCSource()) {
        qDebug() << "[OperateWidget::OnDealLongPress] UIBC long press";
        return;
    }
    // Id 0 marks an empty slot, which has nothing to drag.
    if (m_currentIndex >= 0 && m_callback->GetSwitchIdList().value(m_currentIndex) != 0) {
        m_state = StateLongPressDrag;
        StartLongPressDrag();
    }
}

void OperateWidget::StartLongPressDrag() {
    // Removes what an earlier drag may have left, since the lists below are filled by appending.
    EndLongPressDrag();
    const QList<QRect> rects = m_callback->GetSwitchRectList();
    const QList<int> ids = m_callback->GetSwitchIdList();
    const QMap<int, QPixmap> thumbnails = m_callback->GetSurfaceThumbnailMap();
    const QRect target = rect().adjusted(kDragMargin, kDragMargin, -kDragMargin, -kDragMargin);
    // Empty slots get a picture as well, so that the indexes of m_dragLabels and m_dragHomeRects
    // match the slots of the id list.
    for (int i = 0; i < rects.size(); ++i) {
        const QRect window = MapRectToRect(rects.at(i), m_transRect, target);
        const int id = ids.value(i);
        QPixmap picture = id != 0 ? thumbnails.value(id) : QPixmap();
        if (picture.isNull()) picture = QPixmap(QStringLiteral(":/player_no_source.png"));
        auto* label = new QLabel(this);
        // The mouse events have to reach this widget even where a picture lies under the pointer.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setAlignment(Qt::AlignCenter);
        const QRect home = Fit16x9(window);
        if (i == m_currentIndex) {
            // The picked window becomes a frameless top-level window at half size, so it can float
            // beyond the widget's edges. From here its geometry is in global coordinates, while
            // the other labels use the widget's own.
            label->setParent(nullptr);
            label->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
            label->setStyleSheet(QStringLiteral("QLabel{border: 1px solid #00FF00;}"));
            QRect floating = Fit16x9(window, 0.5);
            floating.moveCenter(mapToGlobal(m_currentPoint));
            label->setGeometry(floating);
            m_dragIndex = i;
        } else {
            label->setGeometry(home);
            label->lower();
        }
        label->setPixmap(picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        label->show();
        m_dragLabels.append(label);
        m_dragHomeRects.append(home);
    }
    m_removeWidget->setGeometry(kDragMargin, kDragMargin, width() - 2 * kDragMargin, kDeleteTargetHeight);
    m_removeWidget->SetBackgroundColor(KRTheme::Token(QStringLiteral("black")));
    m_removeWidget->show();
    // Raised above the pictures, some of which lie beneath the delete target.
    m_removeWidget->raise();
    update();
}

void OperateWidget::DealLongPressDrag() {
    qDebug() << "OperateWidget::DealLongPressDrag";
    if (GetDragLabels().isEmpty() || m_dragIndex < 0 || m_dragIndex >= m_dragLabels.size()) return;
    m_currentIndex = GetIndexAtPoint(m_currentPoint);
    const bool onDelete = m_removeWidget->geometry().contains(m_currentPoint);
    m_removeWidget->SetBackgroundColor(onDelete ? KRTheme::Token(QStringLiteral("red")) : KRTheme::Token(QStringLiteral("black")));
    if (QLabel* dragged = m_dragLabels.at(m_dragIndex)) {
        QRect g = dragged->geometry();
        g.moveCenter(mapToGlobal(m_currentPoint));
        dragged->setGeometry(g);
    }
    // A running animation is allowed to finish before new targets are set; later moves of the
    // pointer pick up whatever has changed since.
    if (m_dragAnimations.state() == QAbstractAnimation::Running) return;
    m_dragAnimations.clear();
    for (int i = 0; i < m_dragLabels.size(); ++i) {
        QLabel* label = m_dragLabels.at(i);
        if (i == m_dragIndex || !label) continue;
        // Previews the swap: the picture under the pointer slides to the dragged one's home, and
        // others go back to theirs. Dragging 0 over 2 moves picture 2 to home 0, while picture 1
        // stays.
        const QRect end = (i == m_currentIndex && m_currentIndex != m_dragIndex) ? m_dragHomeRects.at(m_dragIndex)
                                                                                   : m_dragHomeRects.at(i);
        // Pictures already in place need no animation, and with none to run the group is not
        // started.
        if (label->geometry() == end) continue;
        auto* animation = new QPropertyAnimation(label, "geometry");
        animation->setDuration(kDragAnimationMs);
        animation->setStartValue(label->geometry());
        animation->setEndValue(end);
        m_dragAnimations.addAnimation(animation);
    }
    if (m_dragAnimations.animationCount() > 0) m_dragAnimations.start();
}

void OperateWidget::FinishLongPressDrag() {
    if (!m_callback) return;
    m_currentIndex = GetIndexAtPoint(m_currentPoint);
    QList<int> ids = m_callback->GetSwitchIdList();
    const bool dragValid = m_dragIndex >= 0 && m_dragIndex < ids.size();
    // The delete target is tested first because it covers windows at the top, where a release
    // would otherwise count as a swap.
    if (m_removeWidget->isVisible() && m_removeWidget->geometry().contains(m_currentPoint)) {
        if (!dragValid) return;
        // The slot is emptied with 0 instead of being removed, so the number of slots and the
        // position of the other windows remain.
        ids[m_dragIndex] = 0;
        m_callback->OnNewSwitchIdList(ids);
    } else if (dragValid && m_currentIndex >= 0 && m_currentIndex < ids.size() && m_currentIndex != m_dragIndex) {
        // Changes a copy of the list and hands it over whole; the callback decides about the new
        // layout.
        ids.swapItemsAt(m_currentIndex, m_dragIndex);
        m_callback->OnNewSwitchIdList(ids);
    }
}

// Also called on each release, before a new drag and from the destructor, so it has to work when
// no drag is active.
void OperateWidget::EndLongPressDrag() {
    // The animations act on the labels, so they are stopped and dropped before the labels go.
    if (m_dragAnimations.state() == QAbstractAnimation::Running) m_dragAnimations.stop();
    m_dragAnimations.clear();
    for (const QPointer<QLabel>& label : m_dragLabels) {
        if (!label) continue;
        label->hide();
        // Hidden at once and deleted later, as this can run while events are still being handled.
        label->deleteLater();
    }
    m_dragLabels.clear();
    m_dragHomeRects.clear();
    m_dragIndex = -1;
    m_removeWidget->hide();
    m_greenLineWidget->hide();
}

// ---- gestures ----

bool OperateWidget::event(QEvent* event) {
    // Gestures are handled only while the toolbar is hidden, which a press on this widget brings
    // about; otherwise they go to the base class.
    if (event->type() == QEvent::Gesture && m_toolBar->isHidden()) return gestureEvent(static_cast<QGestureEvent*>(event));
    return KRWidget::event(event);
}

bool OperateWidget::gestureEvent(QGestureEvent* event) {
    if (QGesture* hold = event->gesture(Qt::TapAndHoldGesture))
        DealTapAndHoldGesture(static_cast<QTapAndHoldGesture*>(hold), hold->state());
    if (QGesture* pinch = event->gesture(Qt::PinchGesture)) DealPinchGesture(static_cast<QPinchGesture*>(pinch));
    event->accept();
    return true;
}

void OperateWidget::DealTapAndHoldGesture(QTapAndHoldGesture* gesture, Qt::GestureState state) {
    // A long press counts at 100 %, with at least one slot present and the hold completed.
    if (!m_callback || m_transScale != kFullScale || m_callback->GetSwitchIdList().isEmpty() ||
        state != Qt::GestureFinished)
        return;
    if (m_state == StateIdle || m_state == StateClick) {
        TapAndHoldTriggered(gesture);
    } else if (m_state == StateMotion) {
        // The press has already been sent to the source, so action 3 withdraws it before the drag
        // takes over the pointer.
        SendMotion(3, m_currentPoint);
        TapAndHoldTriggered(gesture);
    }
}

void OperateWidget::DealPinchGesture(QPinchGesture* gesture) {
    if (!gesture) return;
    DealPinchGesture(gesture->state(), gesture->changeFlags(), gesture->totalScaleFactor(), gesture->centerPoint());
}

void OperateWidget::DealPinchGesture(Qt::GestureState state, QPinchGesture::ChangeFlags changes, qreal totalScaleFactor,
                                     const QPointF& globalCentre) {
    if (!m_callback) return;
    // Keeps mouseMoveEvent from reacting while two fingers are down; cleared again in the ending
    // branches.
    m_pinching = true;
    const bool ending = state == Qt::GestureFinished || state == Qt::GestureCanceled;
    // A pinch that started as pointer events stays one (its distance is the pointer spread).
    const bool motion = m_pinchDistance == kPinchSpread || (state == Qt::GestureStarted && IsOperateMotion());
    if (motion) {
        if (state == Qt::GestureStarted) {
            // The value doubles as a mark that this pinch is sent as pointers, which keeps later
            // updates in this branch even if the window under the pointer changes.
            m_pinchDistance = kPinchSpread;
            m_currentPoint = mapFromGlobal(globalCentre.toPoint());
            m_pinchCentre = ToBox(m_currentPoint);
            const int cx = m_pinchCentre.x();
            const int cy = m_pinchCentre.y();
            // Action 5 adds the second pointer after the first press, and 2 then places both at
            // equal distances to the left and right of the centre.
            for (int action : {0, 5, 2}) m_callback->SendMotionEvent(action, cx - kPinchSpread, cy, cx + kPinchSpread, cy);
        } else if (state == Qt::GestureUpdated && (changes & QPinchGesture::ScaleFactorChanged)) {
            // Around the gesture's centre, like the start, so the pointers never jump to the corner.
            const int e = static_cast<int>(std::floor(totalScaleFactor * kPinchSpread));
            m_callback->SendMotionEvent(2, m_pinchCentre.x() - e, m_pinchCentre.y(), m_pinchCentre.x() + e,
                                        m_pinchCentre.y());
        } else if (ending) {
            // The second pointer is lifted before the first, the reverse of the start.
            m_callback->SendMotionEvent(6, 0, 0, 0, 0);
            m_callback->SendMotionEvent(1, 0, 0, 0, 0);
            m_pinchDistance = 0;
            m_pinching = false;
        }
        return;
    }
    if (state == Qt::GestureStarted) {
        // In zoom mode the field holds the scale at the start. The total factor applies to that:
        // 1000000 with a factor of 1.5 gives 1500000, however many updates came before. Using the
        // current scale would compound the zoom.
        m_pinchDistance = m_transScale;
    } else if (state == Qt::GestureUpdated && (changes & QPinchGesture::ScaleFactorChanged)) {
        m_currentPoint = mapFromGlobal(globalCentre.toPoint());
        DealScale(static_cast<int>(std::floor(totalScaleFactor * m_pinchDistance)));
    } else if (ending) {
        m_pinchDistance = 0;
        m_pinching = false;
    }
}

// ---- keys and focus ----

void OperateWidget::keyPressEvent(QKeyEvent* event) {
    // Keys go to the source under the last known pointer position. Other windows leave them to the
    // base class.
    if (m_callback && IsUIBCSource()) {
        m_callback->SendKeyEvent(event, true);
        event->accept();
        return;
    }
    KRWidget::keyPressEvent(event);
}

void OperateWidget::keyReleaseEvent(QKeyEvent* event) {
    if (m_callback && IsUIBCSource()) {
        m_callback->SendKeyEvent(event, false);
        event->accept();
        return;
    }
    KRWidget::keyReleaseEvent(event);
}

void OperateWidget::focusOutEvent(QFocusEvent* event) {
    KRWidget::focusOutEvent(event);
    // Focus also moves when a button of the toolbar is clicked; with the pointer still inside the
    // widget the bar must stay.
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) HideToolBar();
}

void OperateWidget::leaveEvent(QEvent* event) {
    KRWidget::leaveEvent(event);
    // With the focus held here, losing it later while the pointer is outside reaches focusOutEvent
    // and hides the toolbar.
    setFocus(Qt::OtherFocusReason);
}

// ---- name labels ----

void OperateWidget::InitSurfaceNames() {
    qDebug() << "OperateWidget::InitSurfaceNames";
    for (const QPointer<QLabel>& label : m_nameLabels) {
        if (!label) continue;
        // deleteLater acts only once control returns to the event loop, so the old names are
        // hidden now to avoid showing beside the new ones.
        label->hide();
        label->deleteLater();
    }
    m_nameLabels.clear();
    DataCenter* data = Data();
    if (!m_callback || !data) return;
    const QList<QRect> rects = m_callback->GetSwitchRectList();
    const QList<int> ids = m_callback->GetSwitchIdList();
    const QMap<int, SurfaceItem> map = m_callback->GetSurfaceItemMap();
    // The more windows, the smaller the text: up to 4 use 14 pixels, 5 to 9 use 12, and more use
    // 10.
    const int pixels = rects.size() <= 4 ? 14 : rects.size() <= 9 ? 12 : 10;
    const bool pens = data->GetWQLBInfo().GetShowNameFlag() != 0;
    for (int i = 0; i < rects.size(); ++i) {
        const int id = ids.value(i);
        // Empty slots and ids without a known surface get no name.
        if (id == 0 || !map.contains(id)) continue;
        const SurfaceItem item = map.value(id);
        const int t = item.GetType();
        // Three settings apply: pen surfaces follow the flag read above, files the file-name
        // setting, and these types the device-name setting.
        const bool device = (t >= 1 && t <= 6) || t == 8 || t == 13 || t == 16;
        const bool show = ((t == 9 || t == 10 || t == 14) && pens) || (t == 7 && data->IsShowFileName()) ||
                          (device && data->IsShowDeviceName());
        if (!show) continue;
        const QRect window = ToLayer(rects.at(i));
        qDebug() << "OperateWidget::InitSurfaceNames window" << i << window;
        auto* label = new QLabel(this);
        label->setStyleSheet(NameLabelStyle(pixels));
        QFont font = label->font();
        font.setPixelSize(pixels);
        label->setFont(font);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setGeometry(window.left() + 2, window.top() + 2, window.width() - 4, kNameLabelHeight);
        // The name is shortened against the window's width less a small reserve: a 300 pixel
        // window gives a 296 pixel label and 286 for the text. adjustSize then shrinks the label,
        // so its background covers only the name.
        label->setText(label->fontMetrics().elidedText(item.GetName(), Qt::ElideRight, label->width() - 10));
        label->show();
        label->adjustSize();
        m_nameLabels.append(label);
    }
}

void OperateWidget::OnReceiveNotification(const KRNotification& notification) {
    const std::string name = notification.GetName();
    // The question status decides the buttons of types 10 and 14, so an open bar would be out of
    // date and is closed.
    if (name == kWQLBConfigureUpdate || name == kShowSourceNameUpdate) InitSurfaceNames();
    else if (name == kQuestionStatusChanged) HideToolBar();
}

// ---- drops ----

void OperateWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(QLatin1String(kSurfaceMime))) {
        // A drag from elsewhere starts without a target window; dropEvent looks it up again at the
        // release point.
        m_currentIndex = -1;
        event->acceptProposedAction();
        m_dropHighlight = true;
    }
    update();
}

void OperateWidget::dragMoveEvent(QDragMoveEvent* event) {
    m_currentPoint = event->pos();
    update();
}

void OperateWidget::dragLeaveEvent(QDragLeaveEvent* event) {
    Q_UNUSED(event);
    m_dropHighlight = false;
    update();
}

void OperateWidget::dropEvent(QDropEvent* event) {
    m_dropHighlight = false;
    update();
    if (!m_callback || !event->mimeData()->hasFormat(QLatin1String(kSurfaceMime))) return;
    QByteArray bytes = event->mimeData()->data(QLatin1String(kSurfaceMime));
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    SurfaceItem item;
    stream >> item;
    // A payload that cannot be read completely is dropped before the item is used.
    if (stream.status() != QDataStream::Ok) return;
    m_currentPoint = event->pos();
    m_currentIndex = GetIndexAtPoint(m_currentPoint);
    QList<int> ids = m_callback->GetSwitchIdList();
    // Protects the indexing below when the window list is longer than the id list; -1 passes and
    // is handled next.
    if (m_currentIndex >= ids.size()) return;
    event->acceptProposedAction();
    if (m_currentIndex < 0) {
        // A drop beside the windows is taken only in mode 0 with no slots at all.
        if (m_callback->GetMode() != 0 || !ids.isEmpty()) return;
        // An id below 1 is a file that has no surface yet, so it has to be cast first; position 0
        // means no particular window.
        if (item.GetId() < 1) m_callback->OnCastNewFile(item, 0);
        else m_callback->OnNewSwitchIdList({item.GetId()});
        return;
    }
    if (item.GetId() < 1) {
        m_callback->OnCastNewFile(item, m_currentIndex + 1);
        return;
    }
    const int at = ids.indexOf(item.GetId());
    // A surface already on screen trades places, so it does not appear twice. Dropping 5 on the
    // first slot of {3, 5, 0} gives {5, 3, 0}, while dropping 8 on the third gives {3, 5, 8}.
    if (at >= 0) ids.swapItemsAt(at, m_currentIndex);
    else ids[m_currentIndex] = item.GetId();
    m_callback->OnNewSwitchIdList(ids);
}

// ---- painting and size ----

void OperateWidget::paintEvent(QPaintEvent* event) {
    KRWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn over exactly the square that mousePressEvent tests as the handle, and left out while
    // the window is being moved.
    if (m_pipIconShown && m_state != StatePiPMove) {
        painter.drawPixmap(QRect(m_pipRect.topLeft(), QSize(kPiPHandleSize, kPiPHandleSize)),
                           QPixmap(QStringLiteral(":/pip_move_rect.png")));
    }
    if (m_state == StateLongPressDrag) {
        const QRect area = m_subscreen ? rect().adjusted(kDragMargin, kDragMargin, -kDragMargin, -kDragMargin) : rect();
        painter.fillRect(area, KRTheme::Color("black"));
    }
    if (m_dropHighlight && m_callback) {
        QPen pen(KRTheme::Color("accent"), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        QRect outline;
        // Without windows the whole widget is the drop target; otherwise it is the window under
        // the pointer, and none is outlined between windows.
        if (m_callback->GetSwitchRectList().isEmpty()) outline = rect();
        else outline = WindowRect(GetIndexAtPoint(m_currentPoint));
        // A one pixel pen draws the right and bottom lines just beyond the rectangle, so it is
        // made one pixel smaller to stay inside.
        if (!outline.isNull()) painter.drawRect(outline.adjusted(0, 0, -1, -1));
    }
}

void OperateWidget::resizeEvent(QResizeEvent* event) {
    qDebug() << "OperateWidget::resizeEvent" << size();
    KRWidget::resizeEvent(event);
    if (m_scaleWidget->isVisible()) m_scaleWidget->setGeometry(0, 0, width(), kZoomButtonHeight);
    if (m_removeWidget->isVisible())
        m_removeWidget->setGeometry(kDragMargin, kDragMargin, width() - 2 * kDragMargin, kDeleteTargetHeight);
    m_greenLineWidget->setGeometry(rect());
    HideToolBar();
    m_currentIndex = GetIndexAtPoint(m_currentPoint);
    if (m_currentIndex < 0) return;
    // The window rectangles depend on the widget's size, so the handle position and names are
    // worked out anew. This may also reopen the toolbar, which is why its width and place are set
    // afterwards.
    RefreshLayout();
    const QRect window = WindowRect(m_currentIndex);
    if (m_toolBar->GetFlags() == SurfaceToolBar::TYPE_VIDEO) m_toolBar->ResizeToHint(ProgressHint(window));
    m_toolBar->SetBottomCenter(AnchorOf(window));
}
