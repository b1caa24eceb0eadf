#include "KRWidgetController.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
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

void KRWidgetController::CentreWindow(QWidget* window)
{
    CentreWindowOver(window, WindowBelow(window));
}

void KRWidgetController::CentreWindowOver(QWidget* window, QWidget* below, bool keepOnScreen)
{
    if (!window)
        return;
    window->ensurePolished();
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    QRect area;
    QWidget* parent = below && below->isVisible() && below != window ? below : nullptr;
    if (parent)
        area = parent->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (!area.isValid())
        return;
    QPoint topLeft = area.center() - QPoint(window->width() / 2, window->height() / 2);
    // Centred over a window smaller than itself near the screen's edge, a window would run off the
    // screen; asked to, it stays on it where it fits.
    if (keepOnScreen && window->isWindow()) {
        QScreen* screen = QGuiApplication::screenAt(area.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect free = screen->availableGeometry();
            topLeft.setX(qMax(free.left(), qMin(topLeft.x(), free.right() + 1 - window->width())));
            topLeft.setY(qMax(free.top(), qMin(topLeft.y(), free.bottom() + 1 - window->height())));
        }
    }
    // A child window is placed in its parent's coordinates.
    window->move(window->isWindow() ? topLeft : window->parentWidget()->mapFromGlobal(topLeft));
}

QWidget* KRWidgetController::WindowBelow(QWidget* window)
{
    if (!window)
        return nullptr;
    QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (parent && parent->isVisible())
        return parent;
    QWidget* active = QApplication::activeWindow();
    if (!active || !active->isVisible() || active == window || window->isAncestorOf(active))
        return nullptr;
    return active;
}

void KRWidgetController::Show()
{
    QWidget* widget = Widget();
    if (!widget)
        return;
    // A window of its own that nobody placed opens centred, not at the screen's corner.
    if (widget->isWindow() && !widget->isVisible() && !widget->testAttribute(Qt::WA_Moved))
        CentreWindow(widget);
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
