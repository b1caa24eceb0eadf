/*
 * Paints progress as a rounded track with the done part over it. DoneWidth() turns the current
 * value into pixels for paintEvent(), and the colour setters only store a brush and ask for a
 * repaint.
 */
#include "DownloadProgressBar.h"

#include <QPainter>
#include "KRTheme.h"

DownloadProgressBar::DownloadProgressBar(QWidget* parent)
    : QProgressBar(parent), m_background(KRTheme::Color("line")), m_foreground(KRTheme::Color("accent")) {
    setTextVisible(false);
}

void DownloadProgressBar::setBackgroundColor(const QBrush& brush) {
    m_background = brush;
    update();
}

void DownloadProgressBar::setForegroundColor(const QBrush& brush) {
    m_foreground = brush;
    update();
}

int DownloadProgressBar::DoneWidth(int width) const {
    // In 64 bits, as the span of two ints can exceed an int. An empty range, such as 0 to 0, gives
    // no done part instead of a division by zero.
    const qint64 span = qint64(maximum()) - minimum();
    if (span <= 0 || width <= 0)
        return 0;
    // After reset() the value lies below the minimum, hence the bound. Range 0 to 200, value 50
    // and width 300 give 300 * 50 / 200 = 75.
    const qint64 done = qBound<qint64>(0, qint64(value()) - minimum(), span);
    return int(qint64(width) * done / span);
}

void DownloadProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRect strip = contentsRect();
    const qreal radius = strip.height() / 2.0;
    painter.setBrush(m_background);
    painter.drawRoundedRect(strip, radius, radius);
    const int done = DoneWidth(strip.width());
    if (done > 0) {
        painter.setBrush(m_foreground);
        painter.drawRoundedRect(QRect(strip.left(), strip.top(), done, strip.height()), radius, radius);
    }
    if (isTextVisible()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(strip, Qt::AlignCenter, text());
    }
}
