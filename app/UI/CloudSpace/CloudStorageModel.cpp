#include "CloudStorageModel.h"

#include "KRLocalization.h"

namespace {
constexpr int kFixedFolderTip = 91963;
}  // namespace

CloudFileItem CloudStorageModel::RecordAt(const QModelIndex& index) {
    const QVariant value = index.data(kRecordRole);
    return value.canConvert<CloudFileItem>() ? value.value<CloudFileItem>() : CloudFileItem();
}

void CloudStorageModel::AppendRecord(const CloudFileItem& item) {
    auto* row = new QStandardItem(item.GetID());
    row->setData(QVariant::fromValue(item), kRecordRole);
    // A fixed folder is drawn without a check box; its tip tells why.
    if (item.GetIsDir() && item.IsFixedItem()) row->setToolTip(kr::Text(kFixedFolderTip));
    appendRow(row);
}
