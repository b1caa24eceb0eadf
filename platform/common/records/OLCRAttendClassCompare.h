#pragma once

#include <QDataStream>

#include "common_export.h"

class OLCRAttendClass;

// Field by field (classes included); the stream form carries a member through drag data.
COMMON_EXPORT bool operator==(const OLCRAttendClass& a, const OLCRAttendClass& b);
COMMON_EXPORT bool operator!=(const OLCRAttendClass& a, const OLCRAttendClass& b);
COMMON_EXPORT QDataStream& operator<<(QDataStream& out, const OLCRAttendClass& member);
COMMON_EXPORT QDataStream& operator>>(QDataStream& in, OLCRAttendClass& member);
