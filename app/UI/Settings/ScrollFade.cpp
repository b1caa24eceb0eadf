/*
 * Paints a strip over the lower edge of a scroll area and keeps it in step with the area. Scroll
 * bar signals and the viewport's resize and move events all end in Update, which places the strip
 * and decides whether it shows.
 */
#include "ScrollFade.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

ScrollFade::ScrollFade(QAbstractScrollArea* area, const QColor& background)
    : QWidget(area), m_viewport(area->viewport()), m_bar(area->verticalScrollBar()), m_background(background) {
    setObjectName(QStringLiteral("scroll-fade"));
    // Clicks and the wheel reach the rows under it.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_viewport->installEventFilter(this);
    connect(m_bar, &QScrollBar::valueChanged, this, &ScrollFade::Update);
    connect(m_bar, &QScrollBar::rangeChanged, this, &ScrollFade::Update);
    Update();
}

bool ScrollFade::eventFilter(QObject* watched, QEvent* event) {
    // The viewport still sends events (hide, destroy) while the area is being destroyed.
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        Update();
    // The event is only observed: the viewport still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void ScrollFade::Update() {
    if (!m_viewport || !m_bar)
        return;
    const QRect viewport = m_viewport->geometry();
    // QRect::bottom() is top + height - 1, hence the + 1: a viewport at 0 with height 300 gives
    // 299 + 1 - 40 = 260, so the strip covers 260 to 299.
    setGeometry(viewport.left(), viewport.bottom() + 1 - kHeight, viewport.width(), kHeight);
    // Hidden at the very end, and also when everything fits, as value and maximum are then equal.
    setVisible(m_bar->value() < m_bar->maximum());
    raise();
}

void ScrollFade::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient fade(0, 0, 0, height());
    QColor clear = m_background;
    // The same colour at alpha 0, so that only the opacity changes down the strip.
    clear.setAlpha(0);
    fade.setColorAt(0, clear);
    fade.setColorAt(1, m_background);
    painter.fillRect(rect(), fade);
}
