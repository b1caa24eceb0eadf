/*
 * Compares width, height and refresh rate, so one size at two rates counts as two resolutions.
 */
#include "ResolutionCompare.h"

#include "Resolution.h"

bool operator==(const Resolution& a, const Resolution& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetRefreshRate() == b.GetRefreshRate();
}

bool operator!=(const Resolution& a, const Resolution& b) { return !(a == b); }
