/*
 * Compares class and course, and the nested class info through its JSON form, so a difference
 * inside that JSON counts too.
 */
#include "ClassModelSyncDataCompare.h"

#include "CommonApi.h"

bool operator==(const ClassModelSyncData& a, const ClassModelSyncData& b) {
    return a.GetClassId() == b.GetClassId() && a.GetCourseId() == b.GetCourseId() &&
           a.GetCourseName() == b.GetCourseName() &&
           a.GetEduClassInfo().JsonObject() == b.GetEduClassInfo().JsonObject();
}

bool operator!=(const ClassModelSyncData& a, const ClassModelSyncData& b) { return !(a == b); }
