#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "CameraItem.h"
#include "KRWidgetController.h"

class CameraDeviceSetManager;
class CameraEnterPermissionManager;
class CameraPosWidgetController;
class CameraPreviewWidget;
class HDMIUSBStreamManager;
class HDMIUSBWidgetController;

// A window with the live picture of one camera of the box: a network camera through an embedded
// camera controller (steering, positions), a capture input through an embedded HDMI/USB preview.
// Mode 0 asks the box to enter the camera first; mode 1 (the box's capture input) opens the
// input's stream and has a cast button. Closing leaves the camera and closes the stream, once,
// after the embedded camera has had its say about a steered position.
class CameraPreviewWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    enum Mode { MODE_PREVIEW = 0, MODE_CAPTURE = 1 };

    CameraPreviewWidgetController(int mode, QWidget* toastParent);
    ~CameraPreviewWidgetController() override;

    QWidget* Widget() override;
    CameraPreviewWidget* Window() const { return m_window; }
    HDMIUSBWidgetController* CapturePreview() const { return m_hdmiController; }
    CameraPosWidgetController* CameraController() const { return m_posController; }
    int Mode() const { return m_mode; }
    CameraItem Camera() const { return m_camera; }

    void UpdateCameraItem(CameraItem camera);
    void SetCameraItem(CameraItem camera);
    void TryClose();
    void SetTipText(QString text);
    void CameraPermission(bool enter);

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

public slots:
    void RenameDevice(QString newName);

signals:
    void canClosed();
    void castCamera(CameraItem camera);

private:
    bool IsCaptureInput() const { return m_camera.GetCameraSourceType() != 0; }
    void OpenStream(bool open);
    void ShowCamera();
    void OnWidgetClosed();
    void OnEmbeddedCanClose();
    // Closes the input's stream and leaves the camera, once.
    void FinishClosing();
    void ShowWarning(const QString& text);

    const int m_mode;
    QPointer<QWidget> m_toastParent;
    CameraItem m_camera;
    bool m_finished = false;
    // What closing has to undo: an entry asked for and a stream opened that the box did not refuse.
    bool m_entered = false;
    bool m_streamOpened = false;
    CameraPreviewWidget* m_window = nullptr;
    HDMIUSBWidgetController* m_hdmiController = nullptr;
    CameraPosWidgetController* m_posController = nullptr;
    CameraEnterPermissionManager* m_permissionManager = nullptr;
    HDMIUSBStreamManager* m_streamManager = nullptr;
    CameraDeviceSetManager* m_setManager = nullptr;
};
