/*
 * Inserts the text of incoming data without its formatting; data without text goes to QTextEdit.
 */
#include "PlainTextEdit.h"

#include <QMimeData>

void PlainTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText()) {
        textCursor().insertText(source->text());
        return;
    }
    QTextEdit::insertFromMimeData(source);
}
