#pragma once

#include "common_export.h"

class APConfig;

// Two access-point configurations are the same when every field is.
COMMON_EXPORT bool operator==(const APConfig& a, const APConfig& b);
COMMON_EXPORT bool operator!=(const APConfig& a, const APConfig& b);
