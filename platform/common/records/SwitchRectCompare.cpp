/*
 * Compares rectangles edge by edge, so equal size at another position is still a difference;
 * inequality negates the result.
 */
#include "SwitchRectCompare.h"

#include "SwitchRect.h"

bool operator==(const SwitchRect& a, const SwitchRect& b) {
    return a.GetLeft() == b.GetLeft() && a.GetTop() == b.GetTop() && a.GetRight() == b.GetRight() &&
           a.GetBottom() == b.GetBottom();
}

bool operator!=(const SwitchRect& a, const SwitchRect& b) { return !(a == b); }
