#pragma once

#include "common_export.h"

class QDataStream;
class SurfaceItem;

// Field by field.
COMMON_EXPORT bool operator==(const SurfaceItem& a, const SurfaceItem& b);
COMMON_EXPORT bool operator!=(const SurfaceItem& a, const SurfaceItem& b);

// The "custom/surface" drag data of the source lists: every field in table order (the local flag
// too, so that a dropped file of this computer is uploaded).
COMMON_EXPORT QDataStream& operator<<(QDataStream& stream, const SurfaceItem& item);
COMMON_EXPORT QDataStream& operator>>(QDataStream& stream, SurfaceItem& item);
