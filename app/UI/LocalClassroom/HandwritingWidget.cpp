/*
 * Scales strokes from a board's own coordinates to this widget at paint time, so the stored points
 * stay untouched when the widget is resized. The drawing, board size and orientation setters do
 * not repaint, so a caller changing them must ask for an update.
 */
#include "HandwritingWidget.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Strokes are drawn antialiased and thick enough to read at the dialog's scale.
constexpr qreal kStrokeWidth = 2.0;
}  // namespace

HandwritingWidget::HandwritingWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("handwriting-widget"));
}

// Orientations 2 and 4 swap the axes, so board y divided by board height gives the horizontal
// position. On a 1000x500 board and a 200x100 widget, point (250, 100) maps to (50, 20) by default
// and to (40, 75) for orientation 2.
QPointF HandwritingWidget::MapPoint(int x, int y) const {
    const qint64 w = width();
    const qint64 h = height();
    const qint64 bw = m_boardSize.width();
    const qint64 bh = m_boardSize.height();
    if (bw <= 0 || bh <= 0) return QPointF();
    const qint64 X = x;
    const qint64 Y = y;
    qint64 px = 0;
    qint64 py = 0;
    switch (m_orientation) {
    case 2:
        px = Y * w / bh;
        py = h - X * h / bw;
        break;
    case 3:
        px = w - X * w / bw;
        py = h - Y * h / bh;
        break;
    case 4:
        px = w - Y * w / bh;
        py = X * h / bw;
        break;
    default:
        px = X * w / bw;
        py = Y * h / bh;
        break;
    }
    return QPointF(double(qBound(-kMaxCoordinate, px, kMaxCoordinate)), double(qBound(-kMaxCoordinate, py, kMaxCoordinate)));
}

void HandwritingWidget::DrawPathPoints(QPainter* painter, const QList<WriteBoardPathPointsData>& points) {
    // Without a board size MapPoint would put all points at the origin, so nothing is drawn.
    if (points.isEmpty() || m_boardSize.width() <= 0 || m_boardSize.height() <= 0) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(QStringLiteral("#FF0000")), kStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    QPainterPath path;
    for (const WriteBoardPathPointsData& point : points) {
        const QPointF mapped = MapPoint(point.GetX(), point.GetY());
        // Draw type 0 lifts the pen and begins a new stroke; other values join to the previous
        // point.
        if (point.GetDrawType() == 0) {
            path.moveTo(mapped);
        } else {
            path.lineTo(mapped);
        }
    }
    painter->drawPath(path);
    painter->restore();
}

void HandwritingWidget::paintEvent(QPaintEvent* event) {
    KRWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.save();
    // The picture is stretched to the whole widget, as the strokes are, and goes first so they
    // stay on top.
    if (!m_background.isNull()) painter.drawPixmap(rect(), m_background);
    DrawPathPoints(&painter, m_drawing.GetPathPoints());
    DrawPathPoints(&painter, m_drawing.GetCurrentPathPoints());
    painter.restore();
}
