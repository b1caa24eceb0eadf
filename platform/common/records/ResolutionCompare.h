#pragma once

#include "common_export.h"

class Resolution;

// Two resolutions are the same when width, height and refresh rate all are.
COMMON_EXPORT bool operator==(const Resolution& a, const Resolution& b);
COMMON_EXPORT bool operator!=(const Resolution& a, const Resolution& b);
