#include "SurfaceItemCompare.h"

#include "SurfaceItem.h"

bool operator==(const SurfaceItem& a, const SurfaceItem& b) {
    return a.GetId() == b.GetId() && a.GetUUID() == b.GetUUID() && a.GetName() == b.GetName() &&
           a.GetType() == b.GetType() && a.GetSubType() == b.GetSubType() && a.GetFilePath() == b.GetFilePath() &&
           a.GetState() == b.GetState();
}

bool operator!=(const SurfaceItem& a, const SurfaceItem& b) { return !(a == b); }
