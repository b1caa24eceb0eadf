#pragma once

#include <QList>

#include "CameraItem.h"
#include "KRMessageBox.h"

class SettingCameraListWidget;

// Picks cameras from a list with thumbnails (the camera list in its chooser mode).
class OCLRCameraSelectWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kListWidth = 600;
    static constexpr int kListHeight = 300;

    explicit OCLRCameraSelectWidget(QWidget* parent = nullptr);

    QList<CameraItem> SelectedCameras();
    void SetCameras(QList<CameraItem> cameras);
    SettingCameraListWidget* ListWidget();

private:
    SettingCameraListWidget* m_list = nullptr;
};
