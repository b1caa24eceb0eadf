#include "CloudStorageModel.h"

CloudFileItem CloudStorageModel::RecordAt(const QModelIndex& index) {
    const QVariant value = index.data(kRecordRole);
    return value.canConvert<CloudFileItem>() ? value.value<CloudFileItem>() : CloudFileItem();
}

void CloudStorageModel::AppendRecord(const CloudFileItem& item) {
    auto* row = new QStandardItem(item.GetID());
    row->setData(QVariant::fromValue(item), kRecordRole);
    appendRow(row);
}
