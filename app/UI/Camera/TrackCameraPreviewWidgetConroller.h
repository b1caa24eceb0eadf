#pragma once

#include "CameraItem.h"
#include "KRWidgetController.h"

class CameraPosWidgetController;
class CameraPreviewCellWidget;
class TrackCameraPreviewWidget;

// A tracking camera and its companion stream, live side by side, each picture from an embedded
// camera controller of its own.
class TrackCameraPreviewWidgetConroller : public KRWidgetController {
    Q_OBJECT
public:
    explicit TrackCameraPreviewWidgetConroller(QObject* parent = nullptr);
    ~TrackCameraPreviewWidgetConroller() override;

    QWidget* Widget() override;
    TrackCameraPreviewWidget* Window() const { return m_window; }
    CameraPosWidgetController* MainController() const { return m_mainController; }
    CameraPosWidgetController* SecondController() const { return m_secondController; }

    void ShowCameras(CameraItem main, CameraItem second);
    void SetMainCamera(CameraItem camera);
    void SetSecondCamera(CameraItem camera);
    CameraItem MainCamera() const { return m_mainCamera; }
    CameraItem SecondCamera() const { return m_secondCamera; }

private:
    // The embedded picture of a camera in a cell, made on first need; the picture keeps the camera
    // it was made for.
    void ShowPicture(CameraPosWidgetController*& controller, const CameraItem& camera, CameraPreviewCellWidget* cell);

    CameraItem m_mainCamera;
    CameraItem m_secondCamera;
    TrackCameraPreviewWidget* m_window = nullptr;
    CameraPosWidgetController* m_mainController = nullptr;
    CameraPosWidgetController* m_secondController = nullptr;
};
