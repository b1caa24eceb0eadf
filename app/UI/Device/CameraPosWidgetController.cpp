/*
 * Creates the camera window on demand, requests device information for a surface and passes on the
 * window's closing. Replies to that request are only logged. The owner learns of a close through
 * canClosed, which is wired up by the first SetMode call.
 */
#include "CameraPosWidgetController.h"

#include <QDebug>

#include "ApiResponse.h"
#include "CameraDeviceInfoGetManager.h"
#include "CameraPosWidget.h"

CameraPosWidgetController::CameraPosWidgetController(int mode) : KRWidgetController(nullptr), m_mode(mode) {}

CameraPosWidgetController::~CameraPosWidgetController() { delete m_infoManager; }

QWidget* CameraPosWidgetController::Widget() {
    if (!KRWidgetController::Widget()) {
        // Kept twice: the base class holds it as a plain widget, m_widget with its own type.
        m_widget = new CameraPosWidget();
        SetWidget(m_widget);
    }
    return KRWidgetController::Widget();
}

// Sets m_type; m_mode is fixed by the constructor. The flag keeps repeated calls from connecting
// again, which would emit canClosed several times for one close.
void CameraPosWidgetController::SetMode(int type) {
    m_type = type;
    if (!m_closeConnected) {
        m_closeConnected = true;
        // Closing the window ends the controller; its owner deletes it from this signal.
        connect(this, &KRWidgetController::widgetClosed, this, &CameraPosWidgetController::canClosed,
                Qt::QueuedConnection);
    }
}

void CameraPosWidgetController::LoadDeviceInfo(int surfaceId) {
    if (!m_infoManager) {
        m_infoManager = new CameraDeviceInfoGetManager();
        m_infoManager->SetCallback(this);
    }
    m_infoManager->SetSurfaceId(surfaceId);
    m_infoManager->OnSurfaceIdChanged();
    m_infoManager->SetUuid(QString());
    m_infoManager->OnUuidChanged();
    m_infoManager->LoadData();
}

void CameraPosWidgetController::ShowWindow() { Show(); }

void CameraPosWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager != m_infoManager) return;
    qDebug() << "[CameraPosWidgetController] device info result" << response->GetResult();
}

void CameraPosWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse*) {
    if (manager != m_infoManager) return;
    qDebug() << "[CameraPosWidgetController] device info failed";
}
