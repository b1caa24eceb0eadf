#pragma once

#include <QString>

#include "krfoundation_export.h"

// Texts of word-wrapped labels: a short last word never stands alone on the last line.
namespace KRTextWrap {

// The text with its last two words joined by a no-break space when the last word is short, so that
// a wrap takes them to the next line together ("…to the box yet." never ends on "yet." alone).
// Texts of fewer than four words, or whose last word is long, come back as they are.
KRFOUNDATION_EXPORT QString KeepLastWords(const QString& text);

}  // namespace KRTextWrap
