/*
 * Shows a countdown in a button's caption, driven by a timer of the box itself. Set the button and
 * the seconds first; StartCountdown() then opens the box, and timerEvent() counts down.
 */
#include "LiveWillStartMessageBox.h"

#include <QAbstractButton>
#include <QTimerEvent>

LiveWillStartMessageBox::LiveWillStartMessageBox(QWidget* parent)
    : KRMessageBox(TYPE_MESSAGE, QMessageBox::NoButton, parent) {}

LiveWillStartMessageBox::~LiveWillStartMessageBox() {
    if (m_timerId != -1) killTimer(m_timerId);
}

void LiveWillStartMessageBox::SetCountdownButton(QAbstractButton* button) {
    m_button = button;
    // The original text is kept, so each update rebuilds the caption and does not append to the
    // last one.
    m_caption = button ? button->text() : QString();
}

void LiveWillStartMessageBox::StartCountdown() {
    open();
    UpdateCaption();
    // Starts no second timer when called again, which would double the speed.
    if (m_timerId == -1) m_timerId = startTimer(kTickMs);
}

void LiveWillStartMessageBox::UpdateCaption() {
    if (!m_button) return;
    m_button->setText(QStringLiteral("%1 (%2 s)").arg(m_caption).arg(m_seconds));
}

void LiveWillStartMessageBox::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId) {
        KRMessageBox::timerEvent(event);
        return;
    }
    --m_seconds;
    UpdateCaption();
    // The owner deletes the box on this signal; it keeps ticking until then.
    if (m_seconds <= 0) emit timerArrived();
}
