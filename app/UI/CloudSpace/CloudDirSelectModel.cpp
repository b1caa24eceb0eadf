/*
 * Keeps each folder's whole record in its row, for painting and for reading back; FolderAt gives
 * an empty record when the row has none.
 */
#include "CloudDirSelectModel.h"

void CloudDirSelectModel::AppendFolder(const CloudFileItem& folder) {
    auto* item = new QStandardItem(folder.GetID());
    item->setData(QVariant::fromValue(folder), kRecordRole);
    item->setData(0, kPointerRole);
    appendRow(item);
}

CloudFileItem CloudDirSelectModel::FolderAt(int row) const {
    const QVariant value = data(index(row, 0), kRecordRole);
    return value.canConvert<CloudFileItem>() ? value.value<CloudFileItem>() : CloudFileItem();
}
