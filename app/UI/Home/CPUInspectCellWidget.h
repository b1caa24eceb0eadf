#pragma once

#include <QList>

#include "DeviceInspectBaseCellWidget.h"

class CustomLineView;

// The processor cell: the clock in the title, the usage and a line of the last usage values.
class CPUInspectCellWidget : public DeviceInspectBaseCellWidget {
    Q_OBJECT
public:
    explicit CPUInspectCellWidget(int type, QWidget* parent = nullptr);

    QLabel* DataLabel();
    CustomLineView* LineView();
    QList<qlonglong> History() const { return m_history; }

    void UpdateIntData(const InspectIntDataModel& model) override;
    void UpdateStrData(const InspectStrDataModel&) override {}

protected:
    QWidget* CreateContentWidget() override;

private:
    QLabel* m_data = nullptr;
    CustomLineView* m_line = nullptr;
    QList<qlonglong> m_history;
};
