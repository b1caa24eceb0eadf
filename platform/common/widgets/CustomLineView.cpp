/*
 * Paints a small line chart in which the newest point lies on the right edge of the plot and older
 * ones step to the left. The setters only store data and ask for a repaint; all geometry is worked
 * out again from the current size and font when it is needed. PlotRect gives the area for the
 * lines, XOf and YOf map points into it, and XTitleRect decides which time titles fit. paintEvent
 * then draws grid and Y titles, time titles, and the lines on top.
 */
#include "CustomLineView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "KRTheme.h"

namespace {
// The chart's lines and titles in the theme: a light line, titles that read on the page.
QColor GridColor() { return KRTheme::Color("line"); }
QColor TitleColor() { return KRTheme::Color("text-muted"); }
constexpr int kTitleGap = 4;  // ours: between the Y titles and the chart
constexpr int kXTitlePadding = 4;  // ours: room around a time title
}  // namespace

CustomLineView::CustomLineView(QWidget* parent) : QWidget(parent) {}

void CustomLineView::SetMaxCount(int count) {
    // At least two points are kept, as one point alone spans no line.
    m_maxCount = qMax(2, count);
    update();
}

void CustomLineView::SetYLabelWidth(int width) {
    m_yLabelWidth = qMax(0, width);
    update();
}

void CustomLineView::SetYLabelHeight(int height) {
    m_yLabelHeight = qMax(0, height);
    update();
}

void CustomLineView::SetYTitles(const QStringList& titles, const QList<qlonglong>& values) {
    // Titles and values are paired by index. The values also set the vertical scale, and a value
    // without a title still gets its grid line.
    m_yTitles = titles;
    m_yValues = values;
    update();
}

void CustomLineView::SetBackgroudLineVisiable(bool visible) {
    m_backgroundLines = visible;
    update();
}

void CustomLineView::SetXTitles(const QStringList& titles, const QList<int>& pointsAgo) {
    m_xTitles = titles;
    m_xPointsAgo = pointsAgo;
    update();
}

QRectF CustomLineView::PlotRect() const {
    const double half = m_yLabelHeight / 2.0;
    const double left = m_yLabelWidth > 0 ? m_yLabelWidth + kTitleGap : 0;
    // Half a Y title is kept free above and below the plot, so that the outermost titles are not
    // cut. The lower half also serves the time titles, hence the subtraction: with a title height
    // of 20 and a font height of 14, xRow is 14 + 4 - 10 = 8.
    const double xRow = m_xTitles.isEmpty() ? 0 : fontMetrics().height() + kTitleGap - half;
    // The lines end half a title short of the right edge, so that the newest point's title is
    // centred under it as the others are under theirs.
    double right = 1;
    for (int i = 0; i < m_xTitles.size() && i < m_xPointsAgo.size(); ++i)
        if (m_xPointsAgo.at(i) == 0)
            right = qMax(right, (fontMetrics().horizontalAdvance(m_xTitles.at(i)) + kXTitlePadding) / 2.0);
    // The lower bound of 1 keeps width and height positive in a view too small for its titles.
    return QRectF(left, half, qMax(1.0, width() - left - right), qMax(1.0, height() - 2 * half - xRow - 1));
}

QRectF CustomLineView::XTitleRect(int i) const {
    if (i < 0 || i >= m_xTitles.size() || i >= m_xPointsAgo.size()) return {};
    const QRectF plot = PlotRect();
    QList<QRectF> placed;
    // Earlier titles have priority, so every title up to i is placed again in order to learn
    // whether i is free. A title that was left out is not added to placed and so does not block
    // later ones.
    for (int k = 0; k <= i; ++k) {
        const double x = XOf(m_xPointsAgo.at(k), plot);
        // Titles stay inside the view (the plot leaves room for the newest one's half).
        const double w = fontMetrics().horizontalAdvance(m_xTitles.at(k)) + kXTitlePadding;
        const double left = qBound(0.0, x - w / 2, width() - w);
        const QRectF r(left, plot.bottom() + kTitleGap, w, fontMetrics().height());
        // A title that would run into one placed before it (a long translation) is left out.
        const bool clear = std::none_of(placed.begin(), placed.end(), [&](const QRectF& o) { return o.intersects(r); });
        if (k == i) return clear ? r : QRectF();
        if (clear) placed.append(r);
    }
    return {};
}

double CustomLineView::XOf(int pointsAgo, const QRectF& plot) const {
    const double step = plot.width() / qMax(1, XSpan());
    // Counted back from the right edge. With the edge at 300, a width of 290 and a span of 29,
    // each step is 10, and a point 3 steps ago lies at 270.
    return plot.right() - pointsAgo * step;
}

void CustomLineView::DrawLine(const QString& name, const QList<qlonglong>& values, const QColor& color) {
    // A line is identified by its name. Drawing a known name replaces its values and colour but
    // keeps its place in the list, and with it the painting order.
    for (Line& line : m_lines) {
        if (line.name == name) {
            line.values = values;
            line.color = color;
            update();
            return;
        }
    }
    m_lines.append({name, values, color});
    update();
}

void CustomLineView::ClearAllLines() {
    m_lines.clear();
    update();
}

QList<qlonglong> CustomLineView::LineValues(const QString& name) const {
    for (const Line& line : m_lines)
        if (line.name == name) return line.values;
    return {};
}

double CustomLineView::YOf(qlonglong value, const QRectF& plot) const {
    qlonglong low = 0;
    qlonglong high = 1;
    if (!m_yValues.isEmpty()) {
        // The scale starts at zero unless a Y value is negative. With Y values 0, 50 and 100 and a
        // plot 200 px high, a value of 25 lies 50 px above the bottom. Values beyond the scale are
        // not clamped and land outside the plot.
        low = qMin<qlonglong>(0, *std::min_element(m_yValues.begin(), m_yValues.end()));
        high = *std::max_element(m_yValues.begin(), m_yValues.end());
    }
    // Avoids a division by zero when the scale has no height, for instance when the only Y value
    // is 0.
    if (high <= low) high = low + 1;
    const double t = double(value - low) / double(high - low);
    return plot.bottom() - t * plot.height();
}

void CustomLineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = m_yLabelHeight / 2.0;
    const QRectF plot = PlotRect();

    painter.setFont(font());
    for (int i = 0; i < m_yValues.size(); ++i) {
        const double y = YOf(m_yValues.at(i), plot);
        if (m_backgroundLines) {
            painter.setPen(QPen(GridColor(), 1));
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        if (m_yLabelWidth > 0 && m_yLabelHeight > 0 && i < m_yTitles.size()) {
            painter.setPen(TitleColor());
            painter.drawText(QRectF(0, y - half, m_yLabelWidth, m_yLabelHeight), Qt::AlignRight | Qt::AlignVCenter,
                             m_yTitles.at(i));
        }
    }

    for (int i = 0; i < m_xTitles.size() && i < m_xPointsAgo.size(); ++i) {
        const QRectF r = XTitleRect(i);
        if (r.isEmpty()) continue;
        const double x = XOf(m_xPointsAgo.at(i), plot);
        painter.setPen(QPen(GridColor(), 1));
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + kTitleGap / 2.0));
        painter.setPen(TitleColor());
        // Centred under its point, or flush with the view's edge when that is nearer.
        Qt::Alignment align = Qt::AlignHCenter;
        if (r.right() >= width() - 0.5 && x > r.center().x()) align = Qt::AlignRight;
        else if (r.left() <= 0.5 && x < r.center().x()) align = Qt::AlignLeft;
        painter.drawText(r, align | Qt::AlignTop, m_xTitles.at(i));
    }

    for (const Line& line : m_lines) {
        const int n = qMin(line.values.size(), m_maxCount);
        if (n == 0) continue;
        // Only the newest m_maxCount values are drawn. Of 50 values with a maximum of 30, drawing
        // starts at index 20, which is 29 steps ago, and ends at index 49 on the right edge. A
        // shorter line also ends there and starts further right.
        const int first = line.values.size() - n;
        QPainterPath path;
        for (int i = 0; i < n; ++i) {
            const QPointF p(XOf(n - 1 - i, plot), YOf(line.values.at(first + i), plot));
            if (i == 0) path.moveTo(p);
            else path.lineTo(p);
        }
        painter.setPen(QPen(line.color, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
}
