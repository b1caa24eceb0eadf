/*
 * Runs the preview of one camera as a chain of asynchronous requests to the box. In preview mode a
 * camera is entered first, and the answer either shows a network camera at once or opens the
 * stream of a capture input; capture mode starts at the stream. The picture appears only from
 * those answers, through ShowCamera. m_entered and m_streamOpened record what has been asked for,
 * and FinishClosing undoes exactly that, once, whichever way the preview ends. Since m_finished is
 * never reset, a controller serves a single preview.
 */
#include "CameraPreviewWidgetController.h"

#include <QLabel>
#include <QPixmap>

#include "CameraDeviceSetManager.h"
#include "CameraEnterPermissionManager.h"
#include "CameraPosWidgetController.h"
#include "CameraPreviewWidget.h"
#include "HDMIUSBStreamManager.h"
#include "HDMIUSBWidgetController.h"
#include "KRLocalization.h"
#include "KRToast.h"

namespace {
constexpr int kTextRefused = 712;
constexpr int kToastSeconds = 3;
constexpr int kActionEnter = 1;
constexpr int kActionLeave = 2;
constexpr int kSetChange = 2;
}  // namespace

// The controller listens to its own widgetClosed, so the stream can be closed without the opener's
// help.
CameraPreviewWidgetController::CameraPreviewWidgetController(int mode, QWidget* toastParent)
    : KRWidgetController(nullptr), m_mode(mode), m_toastParent(toastParent) {
    // The window declines every close; each request still reaches the opener as widgetClosed.
    SetReportDeclinedClose(true);
    connect(this, &KRWidgetController::widgetClosed, this, &CameraPreviewWidgetController::OnWidgetClosed);
}

// FinishClosing must run before the deletes because it sends through the stream and permission
// managers. The window goes last: the embedded HDMI controller deletes its view through a plain
// pointer, which would dangle if a window holding that view had gone first.
CameraPreviewWidgetController::~CameraPreviewWidgetController() {
    // An opener that drops the preview without waiting for canClosed still leaves the camera.
    FinishClosing();
    delete m_setManager;
    delete m_streamManager;
    delete m_permissionManager;
    delete m_hdmiController;
    delete m_posController;
    delete m_window;
}

// Builds the window on first use and returns the same one afterwards. It is given m_camera
// straight away, so a camera stored before the window existed is not lost.
QWidget* CameraPreviewWidgetController::Widget() {
    if (!m_window) {
        if (m_mode == MODE_CAPTURE) {
            m_window = new CameraPreviewWidget(nullptr, Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
            m_window->SetCastMode(true);
        } else {
            m_window = new CameraPreviewWidget(nullptr, Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                                                            Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        }
        SetWidget(m_window);
        m_window->SetCamera(m_camera);
        connect(m_window, &CameraPreviewWidget::renameCamera, this, &CameraPreviewWidgetController::RenameDevice);
        connect(m_window, &CameraPreviewWidget::castCamera, this, &CameraPreviewWidgetController::castCamera);
    }
    return m_window;
}

// Starts the preview. Capture mode skips the entry request, so m_entered stays false and closing
// later sends no leave.
void CameraPreviewWidgetController::UpdateCameraItem(CameraItem camera) {
    SetCameraItem(camera);
    if (m_mode == MODE_PREVIEW)
        CameraPermission(true);
    else
        OpenStream(true);
}

// Stores the camera before anything else, because both Widget and IsCaptureInput read m_camera.
// The status goes only to an embedded controller that already exists; this method never creates
// one and sends no request.
void CameraPreviewWidgetController::SetCameraItem(CameraItem camera) {
    m_camera = camera;
    Widget();
    m_window->SetCamera(camera);
    if (IsCaptureInput()) {
        if (m_hdmiController) m_hdmiController->SetStatus(camera.GetStatus());
    } else if (m_posController) {
        m_posController->UpdateStatus(camera.GetStatus());
    }
}

void CameraPreviewWidgetController::SetTipText(QString text) {
    if (m_window) m_window->SetTipText(text);
}

// Enters or leaves the current camera; without a valid one nothing is sent. m_entered is set when
// the request goes out, not when it is answered, so a preview closed in between still leaves the
// camera.
void CameraPreviewWidgetController::CameraPermission(bool enter) {
    if (!m_camera.IsValid()) return;
    if (!m_permissionManager) {
        m_permissionManager = new CameraEnterPermissionManager;
        m_permissionManager->SetCallback(this);
    }
    const int action = enter ? kActionEnter : kActionLeave;
    // The uuid has to be handed over before a leave empties m_camera below.
    m_permissionManager->SetUuid(m_camera.GetUuid());
    m_permissionManager->OnUuidChanged();
    m_permissionManager->SetAction(action);
    m_permissionManager->OnActionChanged();
    // A left camera is forgotten, so that a second leave sends nothing.
    m_entered = enter;
    if (!enter) m_camera = CameraItem();
    qInfo("CameraEnterPermissionManager action %d", action);
    m_permissionManager->LoadData();
}

// Opens or closes the input's stream. As with the entry, the flag follows the request, and only a
// refused open takes it back.
void CameraPreviewWidgetController::OpenStream(bool open) {
    if (!m_streamManager) {
        m_streamManager = new HDMIUSBStreamManager;
        m_streamManager->SetCallback(this);
    }
    m_streamManager->SetUuid(m_camera.GetUuid());
    m_streamManager->OnUuidChanged();
    m_streamOpened = open;
    m_streamManager->SetOpen(open ? 1 : 0);
    m_streamManager->OnOpenChanged();
    m_streamManager->LoadData();
}

// Shows the picture, creating the matching embedded controller the first time and reusing it after
// that. Both are constructed with false; for the HDMI controller this means Widget returns the
// bare view, which can be placed in this window as a page.
void CameraPreviewWidgetController::ShowCamera() {
    Show();
    if (!IsCaptureInput()) {
        if (!m_posController) {
            m_posController = new CameraPosWidgetController(false);
            m_posController->SetCameraItem(m_camera);
            m_posController->SetPreviewMode(m_camera.GetCameraCategory() == CameraItem::CATEGORY_TRACKING);
            m_posController->LoadDeviceInfoByUuid(m_camera.GetUuid());
            connect(m_posController, &CameraPosWidgetController::canClosed, this,
                    &CameraPreviewWidgetController::OnEmbeddedCanClose);
            m_window->AddPage(m_posController->Widget());
        }
        m_posController->ShowWindow();
    } else {
        if (!m_hdmiController) {
            m_hdmiController = new HDMIUSBWidgetController(false);
            m_window->AddPage(m_hdmiController->Widget());
        }
        m_hdmiController->ShowPreview();
    }
    m_window->show();
}

// Asks for permission to close and reports it with canClosed. The signal comes at once for a
// capture input, before a camera controller exists, or when closing is already done; otherwise it
// comes later, through OnEmbeddedCanClose.
void CameraPreviewWidgetController::TryClose() {
    if (!IsCaptureInput() && m_posController && !m_finished) {
        // The camera may first ask whether to store a steered position; it answers with canClosed.
        m_posController->RequestClose();
        return;
    }
    FinishClosing();
    emit canClosed();
}

void CameraPreviewWidgetController::OnEmbeddedCanClose() {
    FinishClosing();
    // Emitted last, so nothing here touches the object after a listener has reacted.
    emit canClosed();
}

void CameraPreviewWidgetController::OnWidgetClosed() {
    // A capture input asks nothing before it goes, and the capture preview's opener deletes it
    // on this very signal: its stream closes now. A network camera waits for TryClose.
    if (m_mode == MODE_CAPTURE || IsCaptureInput()) FinishClosing();
}

// The stream must be closed before the camera is left, because CameraPermission(false) empties
// m_camera and OpenStream needs its uuid. A capture input in mode 0 thus sends open 0 and then
// action 2; in mode 1 m_entered is false and only open 0 is sent.
void CameraPreviewWidgetController::FinishClosing() {
    if (m_finished) return;
    m_finished = true;
    if (!m_camera.IsValid()) return;
    if (m_streamOpened) OpenStream(false);
    if (m_entered) CameraPermission(false);
}

// Sends the new name together with the camera's property and source type. Clear comes first
// because the manager is reused between renames. m_camera keeps its old name here, and the loading
// display stays until either answer callback dismisses it.
void CameraPreviewWidgetController::RenameDevice(QString newName) {
    if (!m_setManager) {
        m_setManager = new CameraDeviceSetManager;
        m_setManager->SetCallback(this);
    }
    m_setManager->Clear();
    m_setManager->SetUuid(m_camera.GetUuid());
    m_setManager->OnUuidChanged();
    m_setManager->SetType(kSetChange);
    m_setManager->OnTypeChanged();
    m_setManager->SetDeviceNameFlag(1);
    m_setManager->SetDeviceName(newName);
    m_setManager->OnDeviceNameChanged();
    m_setManager->SetCameraProperty(m_camera.GetCameraProperty());
    m_setManager->OnCameraPropertyChanged();
    m_setManager->SetCameraSourceType(m_camera.GetCameraSourceType());
    m_setManager->OnCameraSourceTypeChanged();
    m_setManager->LoadData();
    Widget();
    m_window->ShowLoading();
}

void CameraPreviewWidgetController::ShowWarning(const QString& text) {
    // The QPointer turns null when the toast's parent is destroyed, so a late answer does not pass
    // on a dangling pointer.
    showOVToastInWidget(m_toastParent.data(), text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}

// Tells the answers apart by the manager that sent them; the casts to the response types rely on
// that match. A call that succeeded can still carry a refusal, which is a result other than 0.
void CameraPreviewWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_permissionManager) {
        if (response->GetResult() != 0) {
            // Only a refused entry clears the flag, so that closing does not leave a camera that
            // was never entered.
            if (m_permissionManager->GetAction() == kActionEnter) m_entered = false;
            ShowWarning(kr::Text(kTextRefused));
            return;
        }
        auto* answer = static_cast<CameraEnterPermissionResponse*>(response);
        // The answer to a leave needs no action, and an entry answered after closing began must
        // not bring the picture up.
        if (answer->GetAction() != kActionEnter || m_finished) return;
        if (IsCaptureInput())
            OpenStream(true);
        else
            ShowCamera();
    } else if (manager == m_streamManager) {
        if (response->GetResult() != 0) {
            if (m_streamManager->GetOpen() == 1) m_streamOpened = false;
            ShowWarning(response->GetMessage());
            return;
        }
        // An open answered after the preview began closing shows nothing any more.
        if (static_cast<HDMIUSBStreamResponse*>(response)->GetOpen() == 1 && !m_finished) ShowCamera();
    } else if (manager == m_setManager) {
        if (m_window) m_window->DismissLoading();
        if (response->GetResult() != 0 && m_window) m_window->ShowToast(response->GetMessage());
    }
}

// Unlike a refusal, a failed call leaves m_entered and m_streamOpened as they are, so closing
// still sends the leave or the stream's close.
void CameraPreviewWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (manager == m_setManager && m_window) m_window->DismissLoading();
    ShowWarning(response->GetMessage());
}
