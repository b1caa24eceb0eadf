#pragma once

#include "DeviceInspectBaseCellWidget.h"

// The audio cell: the levels of the two audio lines (item types 601 and 602) in dB.
class AudioInspectCellWidget : public DeviceInspectBaseCellWidget {
    Q_OBJECT
public:
    explicit AudioInspectCellWidget(int type, QWidget* parent = nullptr);

    QLabel* FirstLevelLabel();
    QLabel* SecondLevelLabel();

    void UpdateIntData(const InspectIntDataModel& model) override;
    void UpdateStrData(const InspectStrDataModel&) override {}

protected:
    QWidget* CreateContentWidget() override;

private:
    QLabel* LevelLabel();

    QLabel* m_first = nullptr;
    QLabel* m_second = nullptr;
};
