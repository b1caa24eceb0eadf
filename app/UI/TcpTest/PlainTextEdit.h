#pragma once

#include <QTextEdit>

// A text editor that takes pasted text as plain text only.
class PlainTextEdit : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override;
};
