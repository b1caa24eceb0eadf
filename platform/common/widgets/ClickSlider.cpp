/*
 * Turns a left press beside the handle into a jump to that place, and leaves presses on the handle
 * to QSlider's own dragging. A jump emits clicked at once, a drag when the button is released.
 */
#include "ClickSlider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

ClickSlider::ClickSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void ClickSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (handle.contains(event->pos())) {
        m_handlePressed = true;
        QSlider::mousePressEvent(event);
        return;
    }
    m_handlePressed = false;
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    // The handle's left edge can travel only the groove's width less its own. With a 200 px groove
    // and a 20 px handle, a press at 100 gives x = 90 of 180, the middle of the range.
    const int span = qMax(1, groove.width() - handle.width());
    const int x = event->pos().x() - groove.left() - handle.width() / 2;
    setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), qBound(0, x, span), span, option.upsideDown));
    event->accept();
    emit clicked();
}

void ClickSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_handlePressed) {
        m_handlePressed = false;
        emit clicked();
    }
}
