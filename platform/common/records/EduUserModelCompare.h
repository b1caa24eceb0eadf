#pragma once

#include "common_export.h"

class EduUserModel;

// Field by field: the school chooser keeps a new account list only when it differs.
COMMON_EXPORT bool operator==(const EduUserModel& a, const EduUserModel& b);
COMMON_EXPORT bool operator!=(const EduUserModel& a, const EduUserModel& b);
