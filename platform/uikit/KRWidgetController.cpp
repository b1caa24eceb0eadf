#include "KRWidgetController.h"

#include <QEvent>
#include <QTimer>

KRWidgetController::KRWidgetController(QObject* parent)
    : QObject(parent)
{
}

KRWidgetController::~KRWidgetController()
{
    if (m_widget) {
        m_widget->removeEventFilter(this);
        if (!m_widget->parent())
            delete m_widget.data();
    }
}

QWidget* KRWidgetController::Widget()
{
    return m_widget;
}

void KRWidgetController::SetWidget(QWidget* widget)
{
    if (m_widget == widget)
        return;
    if (m_widget)
        m_widget->removeEventFilter(this);
    m_widget = widget;
    m_closing = false;
    m_reported = false;
    if (widget)
        widget->installEventFilter(this);
}

void KRWidgetController::Show()
{
    QWidget* widget = Widget();
    if (!widget)
        return;
    if (widget->isMinimized())
        widget->showNormal();
    else
        widget->show();
    widget->raise();
    widget->activateWindow();
}

void KRWidgetController::Hide()
{
    if (m_widget)
        m_widget->hide();
}

void KRWidgetController::Close()
{
    if (m_widget)
        m_widget->close();
}

bool KRWidgetController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Close:
            // Whether the window takes the close is known only afterwards: an accepted close
            // hides a shown window at once (Hide below); a hidden one is checked once the close
            // has run. Either way the mark is gone by the next turn of the event loop.
            m_closing = true;
            if (m_reportDeclined) {
                // Whether this request was declined is known once the close has run: the window is
                // still shown then.
                QTimer::singleShot(0, this, [this, widget = QPointer<QWidget>(m_widget)]() {
                    if (widget && widget == m_widget && widget->isVisible())
                        emit widgetClosed();
                });
            }
            QTimer::singleShot(0, this, [this, widget = QPointer<QWidget>(m_widget)]() {
                if (!m_closing || widget != m_widget)
                    return;
                m_closing = false;
                // A hidden window that was shown and not yet reported closed: closing it counts.
                if (widget && widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)
                    && !m_reported) {
                    m_reported = true;
                    emit widgetClosed();
                }
            });
            break;
        case QEvent::Hide:
            if (m_closing && !event->spontaneous()) {
                m_closing = false;
                m_reported = true;
                emit widgetClosed();
            }
            break;
        case QEvent::Show:
            m_reported = false;
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
