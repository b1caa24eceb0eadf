#pragma once

#include <QStandardItemModel>

#include "api_cloudspace.h"

// The rows of the cloud file page: the record in role 257, the tick in role 259.
class CloudStorageModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kRecordRole = Qt::UserRole + 1;
    static constexpr int kTickedRole = Qt::UserRole + 3;

    using QStandardItemModel::QStandardItemModel;

    // A variant without a record reads as an empty record.
    static CloudFileItem RecordAt(const QModelIndex& index);
    CloudFileItem RecordAt(int row) const { return RecordAt(index(row, 0)); }
    bool IsTicked(int row) const { return index(row, 0).data(kTickedRole).toBool(); }
    void AppendRecord(const CloudFileItem& item);
};
