#pragma once

#include "common_export.h"

class SwitchRect;

// Two rectangles are the same when all four edges are.
COMMON_EXPORT bool operator==(const SwitchRect& a, const SwitchRect& b);
COMMON_EXPORT bool operator!=(const SwitchRect& a, const SwitchRect& b);
