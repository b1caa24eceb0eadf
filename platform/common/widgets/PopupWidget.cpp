#include "PopupWidget.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "KRContainer.h"

namespace {
constexpr int kGap = PopupWidget::kAnchorGap;
constexpr int kAreaMargin = 8;  // between the popup and the edge of its area, where there is room
// The rounded corners the style sheets give popups fit in squares of this side.
constexpr int kCornerBox = 16;

// The start of a popup of the given length across its direction (inclusive ends, as QRect's):
// centred on the anchor, or, where that crosses the area's edge, moved in just as far as it must to
// stay inside the area, a margin from its edges where there is room. So it stays as near centred
// on its button as the area allows.
int PlaceAcross(int length, int anchorLow, int anchorHigh, int areaLow, int areaHigh)
{
    int low = (anchorLow + anchorHigh) / 2 - length / 2;
    const int margin = areaHigh - areaLow + 1 >= length + 2 * kAreaMargin ? kAreaMargin : 0;
    const int minLow = areaLow + margin;
    const int maxLow = areaHigh - margin - length + 1;
    if (low > maxLow)
        low = maxLow;
    if (low < minLow)
        low = minLow;
    return low;
}
}  // namespace

PopupWidget::PopupWidget(QWidget* parent)
    : KRFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_container = new KRContainer(this);
    m_container->setObjectName(QStringLiteral("popup-container"));
    m_container->setAttribute(Qt::WA_StyledBackground, true);
    layout->addWidget(m_container);
}

PopupWidget::~PopupWidget() = default;

QRect PopupWidget::PlaceRect(const QSize& size, const QRect& anchor, const QRect& area, int direction)
{
    QRect r(QPoint(0, 0), size);
    auto above = [&]() { r.moveBottom(anchor.top() - kGap); };
    auto below = [&]() { r.moveTop(anchor.bottom() + kGap); };
    auto right = [&]() { r.moveLeft(anchor.right() + kGap); };
    auto left = [&]() { r.moveRight(anchor.left() - kGap); };
    const bool vertical = direction != Right && direction != Left;
    switch (direction) {
    case Above:
        above();
        if (area.isValid() && r.top() < area.top())
            below();
        break;
    case Right:
        right();
        if (area.isValid() && r.right() > area.right())
            left();
        break;
    case Left:
        left();
        if (area.isValid() && r.left() < area.left())
            right();
        break;
    default:
        below();
        if (area.isValid() && r.bottom() > area.bottom())
            above();
        break;
    }
    if (!area.isValid()) {
        if (vertical)
            r.moveLeft(anchor.center().x() - size.width() / 2);
        else
            r.moveTop(anchor.center().y() - size.height() / 2);
        return r;
    }
    if (vertical) {
        r.moveLeft(PlaceAcross(size.width(), anchor.left(), anchor.right(), area.left(), area.right()));
        if (r.bottom() > area.bottom())
            r.moveBottom(area.bottom());
        if (r.top() < area.top())
            r.moveTop(area.top());
    } else {
        r.moveTop(PlaceAcross(size.height(), anchor.top(), anchor.bottom(), area.top(), area.bottom()));
        if (r.right() > area.right())
            r.moveRight(area.right());
        if (r.left() < area.left())
            r.moveLeft(area.left());
    }
    return r;
}

void PopupWidget::Popup(QRect anchor, QRect area, int direction)
{
    m_anchor = anchor;
    adjustSize();
    setGeometry(PlaceRect(size().expandedTo(sizeHint()), anchor, area, direction));
    show();
    raise();
}

QRegion PopupWidget::OpaqueShape(const QImage& picture, bool withBackdrop)
{
    const int cutBelow = withBackdrop ? 1 : 255;
    const int w = picture.width();
    const int h = picture.height();
    QRegion shape(0, 0, w, h);
    const int box = qMin(kCornerBox, qMin(w, h) / 2);
    auto cutOut = [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x) {
            if (qAlpha(picture.pixel(x, y)) >= cutBelow)
                continue;
            int end = x + 1;
            while (end < x1 && qAlpha(picture.pixel(end, y)) < cutBelow)
                ++end;
            shape -= QRegion(x, y, end - x, 1);
            x = end;
        }
    };
    for (int y = 0; y < h; ++y) {
        if (y >= box && y < h - box)
            continue;
        cutOut(y, 0, box);
        cutOut(y, w - box, w);
    }
    return shape;
}

void PopupWidget::GrabBackdrop()
{
    m_backdrop = QPixmap();
    const QRect frame = geometry();
    if (frame.isEmpty())
        return;
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        m_backdrop = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

bool PopupWidget::HasBackdrop() const
{
    return !m_backdrop.isNull() && m_backdrop.size() / m_backdrop.devicePixelRatio() == size();
}

void PopupWidget::UpdateShape()
{
    if (width() <= 0 || height() <= 0)
        return;
    // Where nothing covers the rounded body's corners, a screen without a compositor would show
    // black: the window leaves those pixels out, and the body's soft edge is drawn over the
    // screen beneath (or, without that picture, left out too).
    clearMask();
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    m_paintBackdrop = false;
    render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    m_paintBackdrop = true;
    const QRegion shape = OpaqueShape(picture, HasBackdrop());
    if (shape != QRegion(rect()))
        setMask(shape);
}

void PopupWidget::paintEvent(QPaintEvent* event)
{
    if (m_paintBackdrop && HasBackdrop()) {
        QPainter painter(this);
        const int box = qMin(kCornerBox, qMin(width(), height()) / 2);
        const qreal ratio = m_backdrop.devicePixelRatio();
        for (const QRect& corner : {QRect(0, 0, box, box), QRect(width() - box, 0, box, box),
                                    QRect(0, height() - box, box, box),
                                    QRect(width() - box, height() - box, box, box)}) {
            const QRectF source(corner.x() * ratio, corner.y() * ratio, corner.width() * ratio,
                                corner.height() * ratio);
            painter.drawPixmap(QRectF(corner), m_backdrop, source);
        }
        painter.end();
    }
    KRFrame::paintEvent(event);
}

void PopupWidget::showEvent(QShowEvent* event)
{
    // Before the window is on the screen, so the picture is of what lies beneath it.
    GrabBackdrop();
    KRFrame::showEvent(event);
    UpdateShape();
}

void PopupWidget::resizeEvent(QResizeEvent* event)
{
    KRFrame::resizeEvent(event);
    if (isVisible())
        UpdateShape();
}

void PopupWidget::mousePressEvent(QMouseEvent* event)
{
    // The press that closes the popup is not replayed on its anchor, whose click would open it again.
    if (!rect().contains(event->pos()) && m_anchor.contains(event->globalPos()))
        setAttribute(Qt::WA_NoMouseReplay);
    KRFrame::mousePressEvent(event);
}

void PopupWidget::Dismiss()
{
    close();
}
