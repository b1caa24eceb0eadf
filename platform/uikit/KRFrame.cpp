#include "KRFrame.h"

#include <QCloseEvent>

KRFrame::KRFrame(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
}

KRFrame::~KRFrame() = default;

bool KRFrame::event(QEvent* event)
{
    const bool handled = QFrame::event(event);
    // A window owned by a styled window takes that window's style at once, and Qt does not
    // repolish the content for a sheet set on a window not yet polished itself: content polished
    // earlier (a button measured while it was built) would keep the rules it had before the
    // window's own sheet. Now that the window is polished, its sheet is put to the whole content.
    if (event->type() == QEvent::Polish && isWindow() && parentWidget() && !styleSheet().isEmpty())
        setStyleSheet(styleSheet());
    return handled;
}

void KRFrame::closeEvent(QCloseEvent* event)
{
    QFrame::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}
