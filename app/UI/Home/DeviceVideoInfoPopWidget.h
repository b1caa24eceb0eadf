#pragma once

#include <QList>

#include "InspectArrStrDataModel.h"
#include "PopupWidget.h"

class DeviceVideoInfoCell;
class QLabel;

// The popup of the video cell's info button: for each kind of video stream that has a text, its
// upload and download texts; a placeholder when there is none.
class DeviceVideoInfoPopWidget : public PopupWidget {
    Q_OBJECT
public:
    DeviceVideoInfoPopWidget(const QList<InspectArrStrDataModel>& data, QWidget* parent = nullptr);

    QList<DeviceVideoInfoCell*> Rows() const { return m_rows; }
    QLabel* EmptyLabel() const { return m_empty; }

private:
    InspectArrStrDataModel m_upload;
    InspectArrStrDataModel m_download;
    QWidget* m_content = nullptr;
    QList<DeviceVideoInfoCell*> m_rows;
    QLabel* m_empty = nullptr;
};
