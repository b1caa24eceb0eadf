#pragma once

#include "DeviceInspectBaseCellWidget.h"

// The network cell (type 4: the connection kind and the upload and download rates) and the video
// cell (type 5: the texts of the upload and the download streams, with the info and more buttons).
class NetInspectCellWidget : public DeviceInspectBaseCellWidget {
    Q_OBJECT
public:
    NetInspectCellWidget(int type, QWidget* parent = nullptr);

    QLabel* UploadLabel();
    QLabel* UploadUnitLabel();
    QLabel* DownloadLabel();
    QLabel* DownloadUnitLabel();

    void UpdateIntData(const InspectIntDataModel& model) override;
    void UpdateStrData(const InspectStrDataModel& model) override;

protected:
    QWidget* CreateContentWidget() override;

private:
    QLabel* ValueLabel();
    QLabel* UnitLabel();

    QLabel* m_upload = nullptr;
    QLabel* m_uploadUnit = nullptr;
    QLabel* m_download = nullptr;
    QLabel* m_downloadUnit = nullptr;
};
