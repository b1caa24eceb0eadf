/*
 * Equality is one chain of getter comparisons that stops at the first difference, and inequality
 * is its negation, so a field added to the chain counts for both operators.
 */
#include "DeviceCompare.h"

#include "Device.h"

bool operator==(const Device& a, const Device& b) {
    return a.GetHWId() == b.GetHWId() && a.GetIpv4() == b.GetIpv4() && a.GetFriendName() == b.GetFriendName() &&
           a.GetStatus() == b.GetStatus() && a.GetClassTeacherId() == b.GetClassTeacherId() &&
           a.GetClassTeacherPhoto() == b.GetClassTeacherPhoto() && a.GetControlPort() == b.GetControlPort() &&
           a.GetTeacherKind() == b.GetTeacherKind();
}

bool operator!=(const Device& a, const Device& b) { return !(a == b); }
