#include "ScrollFade.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

ScrollFade::ScrollFade(QAbstractScrollArea* area, const QColor& background)
    : QWidget(area), m_area(area), m_background(background) {
    setObjectName(QStringLiteral("scroll-fade"));
    // Clicks and the wheel reach the rows under it.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    area->viewport()->installEventFilter(this);
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ScrollFade::Update);
    connect(bar, &QScrollBar::rangeChanged, this, &ScrollFade::Update);
    Update();
}

bool ScrollFade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        Update();
    return QWidget::eventFilter(watched, event);
}

void ScrollFade::Update() {
    const QRect viewport = m_area->viewport()->geometry();
    setGeometry(viewport.left(), viewport.bottom() + 1 - kHeight, viewport.width(), kHeight);
    const QScrollBar* bar = m_area->verticalScrollBar();
    setVisible(bar->value() < bar->maximum());
    raise();
}

void ScrollFade::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient fade(0, 0, 0, height());
    QColor clear = m_background;
    clear.setAlpha(0);
    fade.setColorAt(0, clear);
    fade.setColorAt(1, m_background);
    painter.fillRect(rect(), fade);
}
