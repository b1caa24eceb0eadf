/*
 * Fills the login window frame with the sender content and gives both the same callback. Without a
 * callback, closing the window stops no cast.
 */
#include "CastWidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>

#include "CastWidgetCallback.h"
#include "SenderWidget.h"

CastWidget::CastWidget(QWidget* parent, Qt::WindowFlags flags) : LoginBaseWidget(parent, flags) {
    m_sender = new SenderWidget();
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sender);
    setLayout(layout);
}

void CastWidget::SetCallback(CastWidgetCallback* callback) {
    SetBaseCallback(callback);
    m_callback = callback;
    m_sender->SetCallback(callback);
}

// The stop request goes out before the base class handles the close.
void CastWidget::closeEvent(QCloseEvent* event) {
    if (m_callback) m_callback->OnCastStop();
    event->accept();
    LoginBaseWidget::closeEvent(event);
}
