#pragma once

#include <QString>

class QFontMetrics;

#include "krfoundation_export.h"

// Texts of word-wrapped labels: a short last word never stands alone on the last line.
namespace KRTextWrap {

// The text with its last two words joined by a no-break space when the last word is short, so that
// a wrap takes them to the next line together ("…to the box yet." never ends on "yet." alone).
// Texts of fewer than four words, or whose last word is long, come back as they are.
KRFOUNDATION_EXPORT QString KeepLastWords(const QString& text);

// A caption for a tile of a fixed width (a push button draws '\n' as a line break): the text as it
// is when it fits in width pixels, else broken at the space that gives the shortest longest line,
// when both lines then fit. A text that cannot fit on two lines comes back as it is.
KRFOUNDATION_EXPORT QString TwoLines(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace KRTextWrap
