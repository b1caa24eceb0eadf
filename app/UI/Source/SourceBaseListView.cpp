/*
 * Detects horizontal swipes on a list, from the mouse or from touch. A press or touch start
 * records the position and sets m_following, and the matching release hands its x to EndGesture,
 * which decides on the signal.
 */
#include "SourceBaseListView.h"

#include <QDebug>
#include <QMouseEvent>
#include <QTouchEvent>

SourceBaseListView::SourceBaseListView(QWidget* parent) : QListView(parent) {
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void SourceBaseListView::mousePressEvent(QMouseEvent* event) {
    // The base class handles the press first, so selection and dragging work as usual alongside
    // the swipe.
    QListView::mousePressEvent(event);
    m_startX = event->pos().x();
    m_startY = event->pos().y();
    m_following = true;
    qDebug() << "m_startPos" << event->pos();
}

void SourceBaseListView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    qDebug() << "stopPos" << event->pos();
    if (m_following) EndGesture(event->pos().x());
    m_following = false;
}

bool SourceBaseListView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin: {
        auto* touch = static_cast<QTouchEvent*>(event);
        // Cleared first, so that a touch starting with several points is not followed.
        m_following = false;
        if (touch->touchPoints().size() == 1) {
            const QPointF p = touch->touchPoints().first().pos();
            m_startX = int(p.x());
            m_startY = int(p.y());
            m_following = true;
        }
        // Accepting the begin event is what makes Qt deliver the updates and the end of this touch
        // here.
        event->accept();
        return true;
    }
    case QEvent::TouchUpdate:
        event->accept();
        return true;
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->touchPoints().size() == 1 && m_following) EndGesture(int(touch->touchPoints().first().pos().x()));
        m_following = false;
        event->accept();
        return true;
    }
    default:
        return QListView::event(event);
    }
}

// The distance must exceed the limit: from x 100, a release at 141 emits false and one at 140
// emits nothing.
void SourceBaseListView::EndGesture(int x) {
    const int dx = x - m_startX;
    if (dx > kSwipeDistance) emit swapShowRightPannel(false);
    else if (dx < -kSwipeDistance) emit swapShowRightPannel(true);
}
