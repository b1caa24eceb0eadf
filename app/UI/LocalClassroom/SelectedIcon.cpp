/*
 * Paints a label in two passes: the background stretched over its whole rectangle, then QLabel's
 * own content.
 */
#include "SelectedIcon.h"

#include <QPainter>

SelectedIcon::SelectedIcon(QWidget* parent) : QLabel(parent) {}

void SelectedIcon::paintEvent(QPaintEvent* event) {
    {
        // The block ends this painter before QLabel::paintEvent opens its own on the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_background.isNull()) painter.drawPixmap(rect(), m_background);
    }
    QLabel::paintEvent(event);
}
