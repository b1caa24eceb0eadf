#include "ClassModelSyncDataCompare.h"

#include "ClassModelSyncData.h"

bool operator==(const ClassModelSyncData& a, const ClassModelSyncData& b) {
    return a.GetClassId() == b.GetClassId() && a.GetCourseId() == b.GetCourseId();
}

bool operator!=(const ClassModelSyncData& a, const ClassModelSyncData& b) { return !(a == b); }
