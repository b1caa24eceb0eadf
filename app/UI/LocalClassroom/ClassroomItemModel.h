#pragma once

#include <QStandardItemModel>

// The member classrooms of an online lesson, other than the teacher's own.
class ClassroomItemModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Role {
        RoleMember = Qt::UserRole + 1,  // 257: the OLCRAttendClass
        RoleUuid,                       // 258: its EduUuid
        RoleStatus,                     // 259: its Status
        RoleRatio,                      // 260: "signed/expected"
    };
    using QStandardItemModel::QStandardItemModel;
};
