#pragma once

#include <QStandardItemModel>

// The sign-in list: one row per listed student, its data in the roles below.
class SignInItemModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Role {
        RoleStudent = Qt::UserRole + 1,  // 257: the HDKTSigninStudentData
        RoleStudentId,                   // 258: StudentAccountId
        RoleSigned,                      // 259: signed in (bool)
        RoleClassId,                     // 260: ClassId
    };
    using QStandardItemModel::QStandardItemModel;
};
