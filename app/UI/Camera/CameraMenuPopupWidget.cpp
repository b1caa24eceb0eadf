/*
 * Puts a camera's action menu into a pop-up and passes a clicked menu code on together with the
 * camera it was opened for.
 */
#include "CameraMenuPopupWidget.h"

#include "CameraMenuWidget.h"
#include "KRContainer.h"

CameraMenuPopupWidget::CameraMenuPopupWidget(CameraItem camera, QWidget* parent)
    : PopupWidget(parent), m_camera(camera) {
    m_menu = new CameraMenuWidget(m_camera, this);
    GetContainer()->AddWidget(m_menu);
    connect(m_menu, &CameraMenuWidget::OnMenuClicked, this, [this](int menuType) { emit OnMenuClicked(menuType, m_camera); });
}

CameraMenuPopupWidget::~CameraMenuPopupWidget() = default;
