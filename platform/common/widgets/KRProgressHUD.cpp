/*
 * Blocks a widget by laying a child over its whole area and, after a grace time, draws a turning
 * spinner there. showHUDInWidget creates the layer and schedules the reveal, which starts the
 * timer whose ticks turn and repaint it. An event filter on the parent keeps the layer fitted and
 * on top until hideHUDForWidget removes it.
 */
#include "KRProgressHUD.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include "KRTheme.h"

namespace {
const char* const kHudName = "kr-progress-hud";
}

KRProgressHUD::KRProgressHUD(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(kHudName));
    setAttribute(Qt::WA_NoSystemBackground, true);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setFocusPolicy(Qt::StrongFocus);
    m_spin = new QTimer(this);
    m_spin->setInterval(60);
    connect(m_spin, &QTimer::timeout, this, [this]() {
        // One step equals the gap between two spokes, so the pattern moves on by one spoke; twelve
        // ticks of 60 ms make a turn.
        m_angle = (m_angle + 30) % 360;
        update();
    });
    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

KRProgressHUD* KRProgressHUD::HUDForWidget(QWidget* widget)
{
    if (!widget)
        return nullptr;
    // Direct children only: an indicator on a nested widget is not this one's.
    return widget->findChild<KRProgressHUD*>(QString::fromLatin1(kHudName), Qt::FindDirectChildrenOnly);
}

KRProgressHUD* KRProgressHUD::showHUDInWidget(QWidget* widget, int graceMs)
{
    if (!widget)
        return nullptr;
    KRProgressHUD* hud = HUDForWidget(widget);
    if (hud) {
        hud->raise();
        return hud;
    }
    hud = new KRProgressHUD(widget);
    hud->show();
    hud->raise();
    hud->setFocus(Qt::OtherFocusReason);
    auto reveal = [hud]() {
        hud->m_indicatorShown = true;
        hud->m_spin->start();
        hud->update();
    };
    // The layer is the timer's context, so deleting it within the grace time cancels the reveal.
    if (graceMs <= 0)
        reveal();
    else
        QTimer::singleShot(graceMs, hud, reveal);
    return hud;
}

void KRProgressHUD::hideHUDForWidget(QWidget* widget)
{
    KRProgressHUD* hud = HUDForWidget(widget);
    if (!hud)
        return;
    widget->removeEventFilter(hud);
    hud->hide();
    // Renamed at once so that a new indicator can be shown before this one is gone.
    hud->setObjectName(QString());
    hud->deleteLater();
}

bool KRProgressHUD::eventFilter(QObject* watched, QEvent* event)
{
    // A child added later would stack above the layer and take clicks, so the layer raises itself
    // again.
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded)
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void KRProgressHUD::paintEvent(QPaintEvent*)
{
    if (!m_indicatorShown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), KRTheme::Color("shade"));
    const QRectF box(width() / 2.0 - 40, height() / 2.0 - 40, 80, 80);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    painter.fillPath(path, KRTheme::Color("dark-overlay"));
    const QPointF centre = box.center();
    for (int i = 0; i < 12; ++i) {
        painter.save();
        painter.translate(centre);
        painter.rotate(m_angle + i * 30);
        QColor colour(255, 255, 255);
        // Alpha climbs from 0.15 at spoke 0 to 1.0 at spoke 11, clockwise like the spin, so the
        // brightest spoke leads.
        colour.setAlphaF(0.15 + 0.85 * i / 11.0);
        painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -14), QPointF(0, -24));
        painter.restore();
    }
}
