#pragma once

#include <QStandardItemModel>

#include "api_cloudspace.h"

// The folders of one level of the folder picker: text the folder's id, role 257 the record, role
// 258 the row's pointer state (0 none, 1 hovered, 2 pressed).
class CloudDirSelectModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kRecordRole = Qt::UserRole + 1;
    static constexpr int kPointerRole = Qt::UserRole + 2;

    using QStandardItemModel::QStandardItemModel;
    void AppendFolder(const CloudFileItem& folder);
    CloudFileItem FolderAt(int row) const;
};
