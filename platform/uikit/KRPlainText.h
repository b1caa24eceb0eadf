#pragma once

#include <QString>

#include "kruikit_export.h"

// Text from a box, the cloud or a file is shown as it stands, never read as rich text: a name or
// a message that looks like HTML could make a label load local files or endless images.
//
// Every QLabel of the program (Qt's tool tips included) whose format was left at Qt::AutoText is
// switched to Qt::PlainText when it is polished, before it is first laid out or shown; a label
// that asked for Qt::RichText itself keeps it. The rule is installed on the application by this
// library as soon as the application object exists.
//
// Qt's tool tip label is polished before it takes its first text, so every tool tip (a widget's,
// a model row's, QToolTip::showText) is plain too: give tool tips the raw text, never escaped
// HTML, which would show its "&lt;" as it stands.
namespace KRPlainText {
// True once the application-wide rule is installed.
KRUIKIT_EXPORT bool IsInstalled();
// Outside text for a push button or a menu entry, which read "&" as a shortcut mark: each "&"
// doubled, so that it is shown as it stands.
KRUIKIT_EXPORT QString ForButton(const QString& text);
}  // namespace KRPlainText
