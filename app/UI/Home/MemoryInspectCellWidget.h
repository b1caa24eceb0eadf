#pragma once

#include "DeviceInspectBaseCellWidget.h"

class DownloadProgressBar;

// The memory or the disk cell: the total in the title, the used size and a usage bar.
class MemoryInspectCellWidget : public DeviceInspectBaseCellWidget {
    Q_OBJECT
public:
    MemoryInspectCellWidget(int type, QWidget* parent = nullptr);

    QLabel* DataLabel();
    DownloadProgressBar* UsageBar();

    void UpdateIntData(const InspectIntDataModel& model) override;
    void UpdateStrData(const InspectStrDataModel&) override {}

protected:
    QWidget* CreateContentWidget() override;

private:
    QLabel* m_data = nullptr;
    DownloadProgressBar* m_bar = nullptr;
    qint64 m_total = 0;
};
