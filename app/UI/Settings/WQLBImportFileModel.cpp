/*
 * Builds one row per entry; its flags leave out editing and dragging, so a valid row can only be
 * selected and clicked.
 */
#include "WQLBImportFileModel.h"

WQLBImportFileModel::WQLBImportFileModel(QObject* parent) : QStandardItemModel(parent) { setColumnCount(1); }

void WQLBImportFileModel::AppendEntry(const FileInfo& entry) {
    auto* item = new QStandardItem(entry.Name());
    item->setData(QVariant::fromValue(entry), kEntryRole);
    item->setData(0, kPressRole);
    appendRow(item);
}

Qt::ItemFlags WQLBImportFileModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
