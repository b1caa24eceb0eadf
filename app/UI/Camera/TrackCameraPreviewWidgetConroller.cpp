/*
 * Runs the two-picture window: ShowCameras stores both cameras, puts them in the cells, shows the
 * window and then starts a picture in each. The window and the picture controllers are made on
 * first need and reused until the destructor deletes them.
 */
#include "TrackCameraPreviewWidgetConroller.h"

#include "CameraPosWidgetController.h"
#include "CameraPreviewCellWidget.h"
#include "KRContainer.h"
#include "TrackCameraPreviewWidget.h"

TrackCameraPreviewWidgetConroller::TrackCameraPreviewWidgetConroller(QObject* parent) : KRWidgetController(parent) {}

TrackCameraPreviewWidgetConroller::~TrackCameraPreviewWidgetConroller() {
    // The pictures stop their decoding before the window with their views goes.
    delete m_mainController;
    delete m_secondController;
    delete m_window;
}

QWidget* TrackCameraPreviewWidgetConroller::Widget() {
    if (!m_window) {
        m_window = new TrackCameraPreviewWidget;
        SetWidget(m_window);
        // Cameras set before the window existed are handed over here.
        m_window->MainCell()->SetCamera(m_mainCamera);
        m_window->SecondCell()->SetCamera(m_secondCamera);
    }
    return m_window;
}

void TrackCameraPreviewWidgetConroller::SetMainCamera(CameraItem camera) {
    m_mainCamera = camera;
    // Called for its side effect: it makes m_window, which the next lines use.
    Widget();
    m_window->MainCell()->SetCamera(camera);
    m_window->setWindowTitle(camera.GetDeviceName());
}

void TrackCameraPreviewWidgetConroller::SetSecondCamera(CameraItem camera) {
    m_secondCamera = camera;
    Widget();
    m_window->SecondCell()->SetCamera(camera);
}

// The controller is passed by reference to the pointer, so the one made here lands in the caller's
// member and the destructor can delete it.
void TrackCameraPreviewWidgetConroller::ShowPicture(CameraPosWidgetController*& controller, const CameraItem& camera,
                                                   CameraPreviewCellWidget* cell) {
    if (!controller) {
        controller = new CameraPosWidgetController(false);
        controller->SetSmallPreview(true);
        controller->SetPreviewMode(true);
        controller->LoadDeviceInfoByUuid(camera.GetUuid());
        cell->Container()->AddWidget(controller->Widget());
    }
    // Runs on each call, also for a controller made earlier.
    controller->ShowWindow();
}

void TrackCameraPreviewWidgetConroller::ShowCameras(CameraItem main, CameraItem second) {
    SetMainCamera(main);
    SetSecondCamera(second);
    Show();
    ShowPicture(m_mainController, main, m_window->MainCell());
    ShowPicture(m_secondController, second, m_window->SecondCell());
}
