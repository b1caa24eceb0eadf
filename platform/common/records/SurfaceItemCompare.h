#pragma once

#include "common_export.h"

class SurfaceItem;

// Field by field.
COMMON_EXPORT bool operator==(const SurfaceItem& a, const SurfaceItem& b);
COMMON_EXPORT bool operator!=(const SurfaceItem& a, const SurfaceItem& b);
