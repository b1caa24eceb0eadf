/*
 * Draws a picture over a normal push button and widens the size hint to a set minimum, leaving the
 * button's own look to QPushButton.
 */
#include "PixmapButton.h"

#include <QPainter>

namespace {
constexpr int kPixmapTop = 5;  // ours: the picture's top edge, above the caption
}

PixmapButton::PixmapButton(QWidget* parent) : QPushButton(parent) {}

PixmapButton::~PixmapButton() = default;

void PixmapButton::SetPixmap(const QPixmap& pixmap) {
    m_pixmap = pixmap;
    update();
}

void PixmapButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (m_pixmap.isNull()) return;
    QPainter painter(this);
    // Logical size: a 96x96 pixmap at ratio 2 covers 48x48, so in a 100-wide button it starts at x
    // = 26.
    const QSize size = m_pixmap.size() / m_pixmap.devicePixelRatio();
    painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, kPixmapTop), size), m_pixmap);
}

QSize PixmapButton::sizeHint() const {
    QSize size = QPushButton::sizeHint();
    size.setWidth(qMax(size.width(), m_minimumWidth));
    return size;
}
