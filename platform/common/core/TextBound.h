#pragma once

#include <QString>
#include <QStringList>

#include "common_export.h"

// Text from a box, the cloud or a file is cut where it enters, before anything lays it out: a name
// of megabytes would otherwise be shaped again at every repaint, elision and tool tip. The bounds
// fit the widest window with room to spare; a text that was cut ends in "…".
namespace text_bound {

// ours: a name or title takes one line, and no window shows a line of more characters
constexpr int kMaxNameLength = 256;
// ours: a free text (a short answer) fills a dialog of word-wrapped lines at most
constexpr int kMaxTextLength = 2048;

// text cut to max characters (the last of them an ellipsis), never inside a surrogate pair; text
// no longer than max as it is.
COMMON_EXPORT QString Cut(const QString& text, int max);

inline QString Name(const QString& text) { return text.size() <= kMaxNameLength ? text : Cut(text, kMaxNameLength); }
inline QString Text(const QString& text) { return text.size() <= kMaxTextLength ? text : Cut(text, kMaxTextLength); }
// Each entry as Text().
COMMON_EXPORT QStringList Texts(const QStringList& texts);

}  // namespace text_bound
