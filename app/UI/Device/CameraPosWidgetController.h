#pragma once

#include "ApiManagerCallback.h"
#include "KRWidgetController.h"

class CameraDeviceInfoGetManager;
class CameraPosWidget;

// The camera position window for one display surface (least form): loads the camera's device
// information and shows what it is given.
class CameraPosWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    explicit CameraPosWidgetController(int mode);
    ~CameraPosWidgetController() override;

    QWidget* Widget() override;
    int Mode() const { return m_mode; }
    int Type() const { return m_type; }
    void SetMode(int type);
    void LoadDeviceInfo(int surfaceId);
    void ShowWindow();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

signals:
    void canClosed();
    void posListNone();

private:
    int m_mode = 0;
    int m_type = 0;
    bool m_closeConnected = false;
    CameraPosWidget* m_widget = nullptr;
    CameraDeviceInfoGetManager* m_infoManager = nullptr;
};
