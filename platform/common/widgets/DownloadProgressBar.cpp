#include "DownloadProgressBar.h"

#include <QPainter>

namespace {
constexpr int kBarHeight = 6;  // ours: a thin track
}

DownloadProgressBar::DownloadProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
}

void DownloadProgressBar::SetBackgroundColor(const QColor& color) {
    m_background = color;
    update();
}

void DownloadProgressBar::SetForegroundColor(const QColor& color) {
    m_foreground = color;
    update();
}

QSize DownloadProgressBar::sizeHint() const {
    const QMargins m = contentsMargins();
    return QSize(100 + m.left() + m.right(), kBarHeight + m.top() + m.bottom());
}

void DownloadProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRect area = contentsRect();
    const int h = qMin(kBarHeight, area.height());
    const QRect track(area.left(), area.top() + (area.height() - h) / 2, area.width(), h);
    painter.setBrush(m_background);
    painter.drawRoundedRect(track, h / 2.0, h / 2.0);
    const qint64 span = qint64(maximum()) - minimum();
    if (span > 0 && value() > minimum()) {
        const double done = double(qint64(value()) - minimum()) / double(span);
        QRect bar = track;
        bar.setWidth(qRound(track.width() * qBound(0.0, done, 1.0)));
        painter.setBrush(m_foreground);
        painter.drawRoundedRect(bar, h / 2.0, h / 2.0);
    }
    if (isTextVisible()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter, text());
    }
}
