#pragma once

#include "common_export.h"

class Device;

// Two announcements of a box are the same when everything the device list shows of the box, and
// the address it is reached at, are the same; the local address that heard it, its connect time,
// model and version do not count.
COMMON_EXPORT bool operator==(const Device& a, const Device& b);
COMMON_EXPORT bool operator!=(const Device& a, const Device& b);
