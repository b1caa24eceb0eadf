#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "common_export.h"

class QLabel;
class QPainter;

// Round marks of the item painters and cards: selection marks and badges, drawn as circles at
// every size (the largest circle the area holds), with badge text sized to fit inside its circle.
namespace RoundMark {

// Space kept between a badge's text and its edge, and between a badge and the name beside it.
constexpr int kTextInset = 6;
constexpr int kGap = 4;  // the theme's spacing unit (@sp-1)

// The largest square centred in area.
COMMON_EXPORT QRect Square(const QRect& area);

// The largest pixel size, from maxPixels down to minPixels, at which text is at most width wide in
// font; minPixels when none is.
COMMON_EXPORT int FittingPixelSize(QFont font, const QString& text, int width, int maxPixels, int minPixels);

// A selection mark in the theme's colours: a ring when not selected, an accent disc with a tick
// when selected.
COMMON_EXPORT void PaintSelection(QPainter* painter, const QRect& area, bool selected);

// A filled round badge with its text centred, the text at most maxPixels and small enough to keep
// kTextInset from the circle's sides.
COMMON_EXPORT void PaintBadge(QPainter* painter, const QRect& area, const QColor& fill, const QString& text,
                              const QColor& textColour, QFont font, int maxPixels);

// Space kept on each side of a badge label's word: a fifth of its circle, at least kTextInset.
COMMON_EXPORT int LabelTextInset(int diameter);

// A label shown as a round badge of the given diameter: its size, and its font fitted to its text.
// Its style sheet gives the colours and a border radius of half the diameter.
COMMON_EXPORT void FitBadgeLabel(QLabel* label, int diameter, int maxPixels);

}  // namespace RoundMark
