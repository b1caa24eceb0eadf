#pragma once

#include <QPixmap>
#include <QString>

#include "CommonApi.h"

// What the display grid asks of and tells its owner.
class MemberOperateCallback {
public:
    virtual ~MemberOperateCallback() = default;
    // The cached thumbnail of a classroom (null when there is none).
    virtual QPixmap ThumbnailForMember(QString uuid) = 0;
    virtual void OnDeleteMember(OLCRAttendClass member) = 0;
    virtual void OnChangeVideoSource(OLCRAttendClass member) = 0;
    // A drop changed (or may have changed) the grid's classrooms.
    virtual void OnMembersChanged() = 0;
};
