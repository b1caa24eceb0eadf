/*
 * Compares two accounts by id, names, organisation and avatar; inequality negates equality, so
 * both operators follow the same field list.
 */
#include "EduUserModelCompare.h"

#include "CommonApi.h"

bool operator==(const EduUserModel& a, const EduUserModel& b) {
    return a.GetId() == b.GetId() && a.GetName() == b.GetName() && a.GetUserName() == b.GetUserName() &&
           a.GetOrg() == b.GetOrg() && a.GetAvatar() == b.GetAvatar();
}

bool operator!=(const EduUserModel& a, const EduUserModel& b) { return !(a == b); }
