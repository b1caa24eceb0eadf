#pragma once

#include "DiskInfo.h"
#include "KRMessageBox.h"

class QListView;
class DiskItemDelegate;
class DiskItemModel;

// Chooses one of the cloud disks that the box can add, as tiles.
class DiskListWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit DiskListWidget(QWidget* parent = nullptr);
    ~DiskListWidget() override;

    // The chosen tile's disk; an invalid disk when none is chosen.
    DiskInfo CurrentDisk();

    QListView* ListView();
    DiskItemModel* Model();

private:
    QListView* m_view = nullptr;
    DiskItemModel* m_model = nullptr;
    DiskItemDelegate* m_delegate = nullptr;
};
