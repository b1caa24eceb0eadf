/*
 * Draws a round pad and turns the left mouse button into a pair of signals, SPressed and
 * SReleased. AreaAt maps a point to an area for both pressing and hovering, and the paint code
 * lights the area that these handlers stored. A press holds its area until Release() ends it,
 * however the pointer moves meanwhile; releasing the button and hiding the widget both end there.
 */
#include "OrientationButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
// The centre circle (no area) as a share of the radius.
constexpr qreal kInnerShare = 0.3;
const QColor kBackground(0, 0, 0, 150);
const QColor kHover(255, 255, 255, 60);
const QColor kPressed(44, 197, 94, 170);
const QColor kArrow(255, 255, 255);
}  // namespace

OrientationButton::OrientationButton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("OrientationButton"));
    // Without tracking, move events come only while a button is held, and hovering would light
    // nothing.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

OrientationButton::~OrientationButton() = default;

// Works from the offset to the centre. In a 200 x 200 widget the radius is 100 and the inner
// circle 30, so (100, 35) has dy = -65 and distance 65 and is AREA_UP. On an exact diagonal the
// vertical area wins.
OrientationButton::MOUSE_AREA OrientationButton::AreaAt(const QPoint& pos) const {
    const QPointF c = QRectF(rect()).center();
    const qreal radius = qMin(width(), height()) / 2.0;
    const qreal dx = pos.x() - c.x();
    const qreal dy = pos.y() - c.y();
    const qreal distance = qSqrt(dx * dx + dy * dy);
    if (radius <= 0 || distance > radius || distance < radius * kInnerShare) return AREA_NONE;
    if (qAbs(dy) >= qAbs(dx)) return dy < 0 ? AREA_UP : AREA_DOWN;
    return dx < 0 ? AREA_LEFT : AREA_RIGHT;
}

QPoint OrientationButton::AreaCentre(MOUSE_AREA area) const {
    const QPoint c = rect().center();
    // 13/40 of the side is 0.65 of the radius, halfway between 0.3 and 1: for a side of 200 that
    // is 65.
    const int r = qMin(width(), height()) * 13 / 40;  // between the centre circle and the rim
    switch (area) {
    case AREA_UP: return c + QPoint(0, -r);
    case AREA_DOWN: return c + QPoint(0, r);
    case AREA_LEFT: return c + QPoint(-r, 0);
    case AREA_RIGHT: return c + QPoint(r, 0);
    default: return c;
    }
}

void OrientationButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = qMin(width(), height()) / 2.0 - 1;
    const QPointF c = QRectF(rect()).center();
    p.setPen(Qt::NoPen);
    p.setBrush(kBackground);
    p.drawEllipse(c, radius, radius);
    // A held area stays lit while the pointer hovers over another one.
    const MOUSE_AREA lit = m_pressed != AREA_NONE ? m_pressed : m_hovered;
    for (int a = AREA_UP; a <= AREA_RIGHT; ++a) {
        // Each area is a quarter of the ring, centred on its direction.
        static const qreal kAngles[] = {90, 270, 180, 0};
        // Qt counts angles counter-clockwise from three o'clock, so up (90) spans 45 to 135. The
        // table is indexed by MOUSE_AREA and must keep its order.
        const qreal start = kAngles[a] - 45;
        if (a == lit) {
            QPainterPath ring;
            const QRectF outer(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
            ring.arcMoveTo(outer, start);
            ring.arcTo(outer, start, 90);
            const qreal in = radius * kInnerShare;
            // The inner arc runs backwards, from the end angle to the start, so that the outline
            // closes as a ring segment without crossing itself.
            ring.arcTo(QRectF(c.x() - in, c.y() - in, 2 * in, 2 * in), start + 90, -90);
            ring.closeSubpath();
            p.setBrush(m_pressed == a ? kPressed : kHover);
            p.drawPath(ring);
        }
        // The sine is negated because y grows downwards on the screen. The tip lies at 0.8 of the
        // radius and the base at 0.6.
        const QPointF tip = c + QPointF(qCos(qDegreesToRadians(kAngles[a])), -qSin(qDegreesToRadians(kAngles[a]))) * radius * 0.8;
        const QPointF back = c + (tip - c) * 0.75;
        const QPointF side(-(tip - c).y() * 0.12, (tip - c).x() * 0.12);
        p.setBrush(kArrow);
        QPolygonF arrow;
        arrow << tip << back + side << back - side;
        p.drawPolygon(arrow);
    }
}

void OrientationButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pressed != AREA_NONE) return;
    const MOUSE_AREA area = AreaAt(event->pos());
    if (area == AREA_NONE) return;
    m_pressed = area;
    update();
    emit SPressed(area);
}

void OrientationButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Release();
}

void OrientationButton::mouseMoveEvent(QMouseEvent* event) {
    const MOUSE_AREA area = AreaAt(event->pos());
    if (area != m_hovered) {
        m_hovered = area;
        update();
    }
}

void OrientationButton::leaveEvent(QEvent*) {
    m_hovered = AREA_NONE;
    update();
}

void OrientationButton::hideEvent(QHideEvent*) {
    // A pad hidden while held still ends the move it started.
    Release();
}

// The area is cleared before the signal goes out, so a second call, such as a hide after the
// button came up, emits nothing.
void OrientationButton::Release() {
    if (m_pressed == AREA_NONE) return;
    m_pressed = AREA_NONE;
    update();
    emit SReleased();
}
