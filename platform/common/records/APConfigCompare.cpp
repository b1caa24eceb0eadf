/*
 * Compares two access-point configurations getter by getter, so a new password alone makes them
 * differ. The != operator negates ==, so a field added there counts for both.
 */
#include "APConfigCompare.h"

#include "APConfig.h"

bool operator==(const APConfig& a, const APConfig& b) {
    return a.GetAPBand() == b.GetAPBand() && a.GetAPBandWidth() == b.GetAPBandWidth() &&
           a.GetAPChannel() == b.GetAPChannel() && a.GetAPEncryptionMode() == b.GetAPEncryptionMode() &&
           a.GetAPPassword() == b.GetAPPassword() && a.GetAPSsid() == b.GetAPSsid() &&
           a.GetAPWorkMode() == b.GetAPWorkMode() && a.GetAPNameMode() == b.GetAPNameMode() &&
           a.GetAPBroadCastSsid() == b.GetAPBroadCastSsid();
}

bool operator!=(const APConfig& a, const APConfig& b) { return !(a == b); }
