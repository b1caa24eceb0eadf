#pragma once

#include "ModalBaseWidget.h"

class CameraPreviewCellWidget;

// The window of a tracking camera's pair: the main picture and its companion side by side.
class TrackCameraPreviewWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    explicit TrackCameraPreviewWidget(QWidget* parent = nullptr);

    CameraPreviewCellWidget* MainCell();
    CameraPreviewCellWidget* SecondCell();

private:
    CameraPreviewCellWidget* m_mainCell = nullptr;
    CameraPreviewCellWidget* m_secondCell = nullptr;
};
