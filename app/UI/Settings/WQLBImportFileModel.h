#pragma once

#include <QStandardItemModel>

#include "FileInfo.h"

// The entries of one folder of the box's USB disk: the name as display text, the FileInfo in
// kEntryRole and the row's press state (WQLBImportFileDelegate) in kPressRole.
class WQLBImportFileModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kEntryRole = Qt::UserRole + 1;
    static constexpr int kPressRole = Qt::UserRole + 2;

    explicit WQLBImportFileModel(QObject* parent = nullptr);

    void AppendEntry(const FileInfo& entry);
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};
