#pragma once

#include "CameraItem.h"
#include "PopupWidget.h"

class CameraMenuWidget;

// The pop-up of a camera's action menu; forwards the chosen code with its camera.
class CameraMenuPopupWidget : public PopupWidget {
    Q_OBJECT
public:
    CameraMenuPopupWidget(CameraItem camera, QWidget* parent = nullptr);
    ~CameraMenuPopupWidget() override;

    CameraMenuWidget* MenuWidget() const { return m_menu; }
    CameraItem Camera() const { return m_camera; }

signals:
    void OnMenuClicked(int menuType, CameraItem camera);

private:
    CameraItem m_camera;
    CameraMenuWidget* m_menu = nullptr;
};
