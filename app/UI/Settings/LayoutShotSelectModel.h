#pragma once

#include <QStandardItemModel>

// The chooser's rows: the snapshot's name as text, its LayoutSnapshotItem under kItemRole and,
// once downloaded, its picture under Qt::DecorationRole.
class LayoutShotSelectModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kItemRole = Qt::UserRole + 1;

    using QStandardItemModel::QStandardItemModel;
};
