/*
 * Makes a window without a system frame that can be resized by a strip along its edges. The outer
 * layout holds an optional head above the body, and setLayout and layout act on the body. Mouse
 * events are seen first by a filter on the native window: StartResize hands a press in the strip
 * to the system or, when that fails, records the start of a manual drag, TrackEdge then moves the
 * edges, and the release ends it. Outside a drag, TrackEdge only sets the cursor.
 */
#include "KRFrameLessWidget.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "KRPlaceholderTint.h"
#include "KRQssReader.h"

namespace {
// The strip along the edges where a press resizes.
const int kBorder = 5;

// Qt::Widget is the zero type, so flags without a type become a Window, while a Dialog or Tool
// keeps its own.
Qt::WindowFlags WindowFlagsFor(Qt::WindowFlags flags)
{
    Qt::WindowFlags result = flags;
    if ((result & Qt::WindowType_Mask) == Qt::Widget)
        result |= Qt::Window;
    return result | Qt::FramelessWindowHint;
}
}

KRFrameLessWidget::KRFrameLessWidget(QWidget* parent, Qt::WindowFlags flags)
    : KRFrame(parent, WindowFlagsFor(flags))
    , m_requestedFlags(flags)
{
    // The first window brings the base theme, unless the program has chosen a style sheet.
    if (qApp && qApp->styleSheet().isEmpty())
        qApp->setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    KRPlaceholderTint::Install();
    setAttribute(Qt::WA_StyledBackground, true);
    m_outer = new QVBoxLayout;
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    m_body = new QFrame(this);
    m_body->setObjectName(QStringLiteral("frameless-body"));
    m_outer->addWidget(m_body, 1);
    // Qualified, because this class's setLayout would put the layout on the body.
    QWidget::setLayout(m_outer);
    setMouseTracking(true);
}

KRFrameLessWidget::~KRFrameLessWidget() = default;

void KRFrameLessWidget::setLayout(QLayout* layout)
{
    // Setting the same layout again must stop here, or the delete below would destroy the layout
    // about to be set. The old one has to go first, since QWidget refuses a second layout; its
    // widgets stay children of the body.
    if (layout == m_body->layout())
        return;
    delete m_body->layout();
    m_body->setLayout(layout);
}

QLayout* KRFrameLessWidget::layout() const
{
    return m_body->layout();
}

void KRFrameLessWidget::setResizeEnable(bool enable)
{
    m_resizeEnable = enable;
    UpdateEdgeCursor();
}

void KRFrameLessWidget::setWindowFlags(Qt::WindowFlags flags)
{
    m_requestedFlags = flags;
    // QWidget::setWindowFlags hides the window, so its visibility is read before and restored
    // after.
    const bool visible = isVisible();
    QWidget::setWindowFlags(WindowFlagsFor(flags));
    if (visible)
        show();
    OnWindowFlagsChanged();
}

void KRFrameLessWidget::SetHeadWidget(QWidget* head)
{
    if (m_head == head)
        return;
    if (m_head) {
        m_outer->removeWidget(m_head);
        m_head->hide();
    }
    m_head = head;
    if (head) {
        head->setParent(this);
        m_outer->insertWidget(0, head);
        // In a window not shown yet it shows with the window: shown now, it would be polished
        // before the window's own style sheet is set.
        if (isVisible() || head->isHidden())
            head->show();
    }
}

void KRFrameLessWidget::UpdateEdgeCursor()
{
    // The body needs no margin: the frame line is the sheet's border, which already insets it.
    const bool resizable = m_resizeEnable && !isMaximized() && !isFullScreen();
    // m_edgeCursor marks a cursor set by TrackEdge; one set elsewhere is left alone.
    if (!resizable && m_edgeCursor) {
        unsetCursor();
        m_edgeCursor = false;
    }
}

// In a window 800 wide, x 0 to 4 is the left edge and 795 to 799 the right; a corner yields two
// edges.
Qt::Edges KRFrameLessWidget::EdgesAt(const QPoint& pos) const
{
    Qt::Edges edges;
    if (!m_resizeEnable || !isWindow() || isMaximized() || isFullScreen())
        return edges;
    if (pos.x() < kBorder)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - kBorder)
        edges |= Qt::RightEdge;
    if (pos.y() < kBorder)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - kBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

void KRFrameLessWidget::resizeEvent(QResizeEvent* event)
{
    KRFrame::resizeEvent(event);
}

bool KRFrameLessWidget::event(QEvent* event)
{
    // The resize strip lies over the content, so the presses are taken where they enter the
    // window, before any child sees them.
    if (event->type() == QEvent::Show && windowHandle() && m_watchedWindow != windowHandle()) {
        // Changing the flags can give the widget a new native window; the comparison puts the
        // filter on that one too.
        m_watchedWindow = windowHandle();
        m_watchedWindow->installEventFilter(this);
    }
    // The border is the frame's own: a press there resizes, whatever a subclass does with presses.
    if (event->type() == QEvent::MouseButtonPress && StartResize(static_cast<QMouseEvent*>(event)))
        return true;
    return KRFrame::event(event);
}

bool KRFrameLessWidget::StartResize(QMouseEvent* event)
{
    const Qt::Edges edges = EdgesAt(event->pos());
    if (event->button() != Qt::LeftButton || !edges)
        return false;
    event->accept();
    if (windowHandle() && windowHandle()->startSystemResize(edges))
        return true;
    m_dragEdges = edges;
    m_dragStartGeometry = geometry();
    // Screen coordinates, because the window's own shift while its left or top edge is dragged.
    m_dragStartPos = event->globalPos();
    return true;
}

void KRFrameLessWidget::mousePressEvent(QMouseEvent* event)
{
    KRFrame::mousePressEvent(event);
}

bool KRFrameLessWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && watched == windowHandle()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return StartResize(static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return TrackEdge(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            // Only a release that ends a drag is swallowed; others go on to the widgets.
            if (m_dragEdges) {
                m_dragEdges = Qt::Edges();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return KRFrame::eventFilter(watched, event);
}

void KRFrameLessWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!TrackEdge(event))
        KRFrame::mouseMoveEvent(event);
}

bool KRFrameLessWidget::TrackEdge(QMouseEvent* event)
{
    if (m_dragEdges && (event->buttons() & Qt::LeftButton)) {
        const QPoint delta = event->globalPos() - m_dragStartPos;
        QRect g = m_dragStartGeometry;
        const QSize minimum = minimumSize().expandedTo(minimumSizeHint());
        // The left edge is held back so that the minimum width remains and the right edge stays
        // put. From left 100, right 499 and minimum 200, a move of 350 gives min(450, 299) = 299.
        // Without the limit the window would slide along once it could shrink no further.
        if (m_dragEdges & Qt::LeftEdge)
            g.setLeft(qMin(g.left() + delta.x(), g.right() - minimum.width()));
        if (m_dragEdges & Qt::RightEdge)
            g.setRight(g.right() + delta.x());
        if (m_dragEdges & Qt::TopEdge)
            g.setTop(qMin(g.top() + delta.y(), g.bottom() - minimum.height()));
        if (m_dragEdges & Qt::BottomEdge)
            g.setBottom(g.bottom() + delta.y());
        setGeometry(g);
        event->accept();
        return true;
    }
    const Qt::Edges edges = EdgesAt(event->pos());
    Qt::CursorShape shape = Qt::ArrowCursor;
    // Corners come first, as the single-edge tests below would match them too.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        shape = Qt::SizeVerCursor;
    if (edges) {
        setCursor(shape);
        m_edgeCursor = true;
    } else if (m_edgeCursor) {
        unsetCursor();
        m_edgeCursor = false;
    }
    // Reported as unhandled, so the widgets under the pointer still get the move.
    return false;
}

void KRFrameLessWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragEdges = Qt::Edges();
    KRFrame::mouseReleaseEvent(event);
}

void KRFrameLessWidget::changeEvent(QEvent* event)
{
    // A window maximized from its edge would otherwise keep the resize cursor.
    if (event->type() == QEvent::WindowStateChange)
        UpdateEdgeCursor();
    KRFrame::changeEvent(event);
}
