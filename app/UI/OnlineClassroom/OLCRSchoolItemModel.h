#pragma once

#include <QStandardItemModel>

// The chooser's accounts: one row each, the EduUserModel in kUserRole and false in kDisabledRole.
class OLCRSchoolItemModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kUserRole = 257;
    static constexpr int kDisabledRole = 258;
    static constexpr int kPressedRole = 259;
    using QStandardItemModel::QStandardItemModel;
    using QStandardItemModel::beginResetModel;
    using QStandardItemModel::endResetModel;
};
