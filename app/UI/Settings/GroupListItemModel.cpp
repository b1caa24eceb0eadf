#include "GroupListItemModel.h"

void GroupListItemModel::SetGroups(const QList<Group>& list) {
    beginResetModel();
    blockSignals(true);
    clear();
    for (const Group& g : list) {
        auto* item = new QStandardItem;
        item->setData(QVariant::fromValue(g), Qt::DisplayRole);
        item->setData(m_status, kStatusRole);
        appendRow(item);
    }
    blockSignals(false);
    endResetModel();
}

Group GroupListItemModel::GroupAt(int row) const {
    if (row < 0 || row >= rowCount()) return Group();
    return index(row, 0).data(Qt::DisplayRole).value<Group>();
}
