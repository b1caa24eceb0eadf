#include "KRFrame.h"

#include <QCloseEvent>

KRFrame::KRFrame(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
}

KRFrame::~KRFrame() = default;

void KRFrame::closeEvent(QCloseEvent* event)
{
    QFrame::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}
