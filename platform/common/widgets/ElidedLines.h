#pragma once

#include <QString>

#include "common_export.h"

class QFont;

// Text broken into at most maxLines lines of width pixels at font (at word boundaries where it can),
// joined by '\n'; the last line is cut at its end with "…" when the text needs more. Painted names
// that wrap under a picture or in a card use it, so that only their end is ever cut.
COMMON_EXPORT QString ElidedLines(const QString& text, const QFont& font, int width, int maxLines);
