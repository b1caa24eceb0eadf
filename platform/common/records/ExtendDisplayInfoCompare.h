#pragma once

#include "common_export.h"

class ExtendDisplayInfo;

// Two receivers are the same receiver when their hardware ids are equal (case-sensitive).
COMMON_EXPORT bool operator==(const ExtendDisplayInfo& a, const ExtendDisplayInfo& b);
COMMON_EXPORT bool operator!=(const ExtendDisplayInfo& a, const ExtendDisplayInfo& b);
