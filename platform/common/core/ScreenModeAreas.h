#pragma once

#include <QList>
#include <QRectF>

#include "common_export.h"

// Where the windows of one screen mode (mode, sub-mode) stand on the box's screen, as rectangles in
// the unit square (0..1 each way, the screen's own aspect). The simulated box places its windows
// from this table and the screen-mode page draws its tiles from it, so the two always agree.
namespace screen_mode {

// The areas of a mode in window order; empty for the automatic mode and for modes we do not know.
COMMON_EXPORT QList<QRectF> Areas(int mode, int subMode);

}  // namespace screen_mode
