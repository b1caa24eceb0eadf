/*
 * Receiver equality rests on GetHWID() alone; differences in other fields go unnoticed.
 */
#include "ExtendDisplayInfoCompare.h"

#include "CommonApi.h"

bool operator==(const ExtendDisplayInfo& a, const ExtendDisplayInfo& b) { return a.GetHWID() == b.GetHWID(); }

bool operator!=(const ExtendDisplayInfo& a, const ExtendDisplayInfo& b) { return !(a == b); }
