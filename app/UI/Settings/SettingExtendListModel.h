#pragma once

#include <QStandardItemModel>

// The stored receivers of the extension displays page; each item keeps its receiver in
// kInfoRole, its action button's state in kButtonStateRole and its hardware id in kHwidRole.
class SettingExtendListModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kInfoRole = Qt::UserRole + 1;
    static constexpr int kButtonStateRole = Qt::UserRole + 2;
    static constexpr int kHwidRole = Qt::UserRole + 3;

    using QStandardItemModel::QStandardItemModel;
};
