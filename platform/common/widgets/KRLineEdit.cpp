/*
 * Announces focus changes as signals, after QLineEdit has handled the event, so slots meet an
 * up-to-date edit; focusChanged comes before focusIn or focusOut.
 */
#include "KRLineEdit.h"

KRLineEdit::KRLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

KRLineEdit::KRLineEdit(const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
{
}

KRLineEdit::~KRLineEdit() = default;

void KRLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit focusChanged(true);
    emit focusIn();
}

void KRLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit focusChanged(false);
    emit focusOut();
}
