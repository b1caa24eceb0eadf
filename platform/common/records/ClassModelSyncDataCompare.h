#pragma once

#include "common_export.h"

class ClassModelSyncData;

// Field by field: a stored class-model list is replaced only by one that differs.
COMMON_EXPORT bool operator==(const ClassModelSyncData& a, const ClassModelSyncData& b);
COMMON_EXPORT bool operator!=(const ClassModelSyncData& a, const ClassModelSyncData& b);
