/*
 * Draws one column of the answer chart as a checkable button. SetStatistics stores the records,
 * takes the scale from the first of them and sets the width; the geometry methods and the painting
 * then work from that stored state. One record gives a single wide bar, and several give thin bars
 * side by side on a grey ground. Checking the button changes just the frame and the bar's lower
 * edge. The container class adds the line that the columns stand on.
 */
#include "HistogramButton.h"

#include <QPainter>

namespace {
constexpr int kWidth = 40;
constexpr int kWideWidth = 67;
constexpr int kHeight = 180;
constexpr int kTextSpace = 37;   // room above the highest bar for the percent and count
constexpr int kMinBar = 11;      // a single record's bar with no answer
constexpr int kMinThinBar = 5;   // one of several records' bars with no answer
constexpr int kThinBarWidth = 15;
const QColor kText(QStringLiteral("#333333"));
const QColor kCountLine(QStringLiteral("#7FBBFF"));
const QColor kBackground(QStringLiteral("#F1F1F1"));
const QColor kEarlier(QStringLiteral("#DDDDDD"));
const QColor kBaseLine(QStringLiteral("#CCCCCC"));

QLinearGradient MakeGradient(const char* top, const char* bottom) {
    // The gradient is in widget coordinates, not relative to a bar: a short bar shows mostly the
    // bottom colour, and a tall one reaches the top colour at y 40.
    QLinearGradient g(0, 40, 0, 180);
    g.setColorAt(0, QColor(QString::fromLatin1(top)));
    g.setColorAt(1, QColor(QString::fromLatin1(bottom)));
    return g;
}
}  // namespace

HistogramButton::HistogramButton(QWidget* parent) : QPushButton(parent), m_gradient(GreenGradient()) {
    setCheckable(true);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
}

QLinearGradient HistogramButton::GreenGradient() { return MakeGradient("#5DD31A", "#16A80B"); }
QLinearGradient HistogramButton::OrangeGradient() { return MakeGradient("#FAD961", "#F76B1C"); }

void HistogramButton::SetStatistics(const HDKTAnswerStatistics& statistics) {
    m_statistics = statistics;
    const QList<HDKTAnswerStatisticsItem> items = statistics.GetStatisticsList();
    // The first record's total becomes the full scale for all records, replacing any value given
    // through setMaximum.
    m_maximum = items.isEmpty() ? HDKTAnswerStatisticsItem().GetTotal() : items.first().GetTotal();
    update();
    setFixedSize(items.size() > 1 ? kWideWidth : kWidth, kHeight);
}

void HistogramButton::setMinimum(int value) {
    m_minimum = value;
    update();
}

void HistogramButton::setMaximum(int value) {
    m_maximum = value;
    update();
}

void HistogramButton::SetGradient(const QLinearGradient& gradient) {
    m_gradient = gradient;
    update();
}

int HistogramButton::BarHeight(int count, int extra) const {
    const QRect r(1, 1, width() - 2, height() - 2);
    // A total of zero would divide by zero below, so the bar falls back to its minimum height.
    if (m_maximum <= m_minimum) return extra;
    // The drawing height is 180 - 2 - 37 = 141, so 10 answers of 40 give 10 * 141 / 40 = 35,
    // rounded down by integer division.
    return count * (r.height() - kTextSpace) / (m_maximum - m_minimum) + extra;
}

QRect HistogramButton::BarRect() const {
    const QList<HDKTAnswerStatisticsItem> items = m_statistics.GetStatisticsList();
    if (items.isEmpty()) return QRect();
    const QRect r(1, 1, width() - 2, height() - 2);
    if (items.size() == 1) {
        const int h = BarHeight(items.first().GetCount(), 0);
        // The minimum is added here instead of through BarHeight. With h = 35 the top moves down
        // 178 - 35 - 11 = 132, leaving a bar 46 high; with no answers it is 11 high and still
        // places the texts.
        return r.adjusted(0, r.height() - h - kMinBar, 0, 0);
    }
    const int n = items.size();
    const QRect inner = r.adjusted(2, 2, -2, -2);
    // Bars and gaps share the inner width: two bars in a 67 wide button leave (61 - 30) / 3 = 10
    // for each gap.
    const int gap = (inner.width() - kThinBarWidth * n) / (n + 1);
    // The bar width cancels out, leaving r.left() + gap. This is the first step of the loop in
    // paintEvent, and the two must stay in step.
    const int x = r.left() - kThinBarWidth + gap + kThinBarWidth;
    const int h = BarHeight(items.first().GetCount(), kMinThinBar);
    return QRect(x, r.height() - h, kThinBarWidth, h);
}

QRect HistogramButton::FilledRect() const {
    const QList<HDKTAnswerStatisticsItem> items = m_statistics.GetStatisticsList();
    if (items.isEmpty() || items.first().GetCount() <= 0) return QRect();
    const QRect bar = BarRect();
    if (items.size() > 1) return bar;
    // A checked bar is inset on all sides to leave room for the frame. An unchecked one runs one
    // pixel lower, to the button's last row, so that it meets the base line.
    return isChecked() ? bar.adjusted(3, 3, -3, -3) : bar.adjusted(3, 3, -3, 1);
}

void HistogramButton::paintEvent(QPaintEvent*) {
    const QList<HDKTAnswerStatisticsItem> items = m_statistics.GetStatisticsList();
    if (items.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QFont f = font();
    f.setPixelSize(9);
    painter.setFont(f);
    const QRect r(1, 1, width() - 2, height() - 2);
    const QPen framePen(m_frameColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    auto drawTexts = [&](const HDKTAnswerStatisticsItem& item, const QRect& percent, const QRect& count) {
        // The pen is set here because the frame or a previous count line may have left another
        // colour in the painter.
        painter.setPen(kText);
        painter.drawText(percent, Qt::AlignCenter, item.GetPercent());
        if (m_showCount) {
            painter.drawText(count, Qt::AlignCenter, QString::number(item.GetCount()));
            painter.setPen(kCountLine);
            painter.drawLine(count.left() + 3, count.bottom(), count.right() - 3, count.bottom());
        }
    };
    if (items.size() == 1) {
        const QRect bar = BarRect();
        const QRect filled = FilledRect();
        if (!filled.isEmpty()) painter.fillRect(filled, m_gradient);
        // The frame is drawn after the fill, and the painter's default empty brush keeps the
        // gradient visible inside it.
        if (isChecked()) {
            painter.setPen(framePen);
            painter.drawRect(bar);
        }
        drawTexts(items.first(), QRect(r.x(), bar.y() - 16, r.width(), 16), QRect(r.x(), bar.y() - 32, r.width(), 16));
        return;
    }
    painter.fillRect(r.adjusted(0, 0, 1, 1), kBackground);
    const int n = items.size();
    const QRect inner = r.adjusted(2, 2, -2, -2);
    const int gap = (inner.width() - kThinBarWidth * n) / (n + 1);
    // Starting one bar width too far left lets the loop add the same step each time, the first one
    // included.
    int x = r.left() - kThinBarWidth;
    for (int i = 0; i < n; ++i) {
        x += gap + kThinBarWidth;
        const int h = BarHeight(items.at(i).GetCount(), kMinThinBar);
        QRect bar(x, r.height() - h, kThinBarWidth, h);
        // The top stays put and the bottom moves: up to 175 to clear the frame when checked, or
        // down to 179, the last row, when not.
        bar.setBottom(bar.bottom() + (isChecked() ? -2 : 2));
        const bool answered = items.at(i).GetCount() > 0;
        if (i == 0) {
            if (answered) painter.fillRect(bar, m_gradient);
            // A 15 pixel bar is too narrow for the texts, so they get a 36 pixel box centred on
            // it.
            const int cx = bar.center().x();
            drawTexts(items.at(i), QRect(cx - 18, bar.y() - 16, 36, 16), QRect(cx - 18, bar.y() - 32, 36, 16));
        } else if (answered) {
            painter.fillRect(bar, kEarlier);
        }
    }
    if (isChecked()) {
        painter.setPen(framePen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    }
}

void HistogramContainer::paintEvent(QPaintEvent* event) {
    // The base class paints first, so that the line lies on top of its background.
    KRWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(kBaseLine);
    painter.drawLine(20, kBaseLineY, width() - 20, kBaseLineY);
}
