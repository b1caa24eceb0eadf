/*
 * Declares the controller between the discovery window and the box. Answers from the request
 * objects arrive through one callback interface and the user's choice through the other, and both
 * meet in the state kept here. The window, the model and the request objects are created on first
 * use and deleted by the destructor.
 */
#pragma once

#include <QList>

#include "ApiManagerCallback.h"
#include "CameraDiscoveredWidgetCallback.h"
#include "CameraItem.h"
#include "KRWidgetController.h"

class QStandardItemModel;
class CameraDeviceSetManager;
class CameraDiscoveredDevicesManager;
class CameraDiscoveredWidget;

// Adds a camera to one of the box's camera categories: asks the box what it has found, lists it,
// and sends the add request for the camera the teacher picks.
class CameraDiscoveredWidgetController : public KRWidgetController,
                                         public ApiManagerCallback,
                                         public CameraDiscoveredWidgetCallback {
    Q_OBJECT
public:
    CameraDiscoveredWidgetController(int category, int mode);
    ~CameraDiscoveredWidgetController() override;

    QWidget* Widget() override;
    // Null until Widget() has run; unlike Widget(), it does not create the window.
    CameraDiscoveredWidget* Window() const { return m_window; }
    QStandardItemModel* Model();
    QList<CameraItem> CategorisedCameras() const { return m_categorised; }
    void StartDiscover();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    void AddCamera(CameraItem camera, QString account, QString password) override;
    void AddCameraWithoutCategory(CameraItem camera, QString account, QString password) override;
    bool IsCameraAdded(CameraItem camera, int property) override;

signals:
    // Sent when the box answers an add request with result 0; the controller does not close the
    // window itself.
    void addSuccessful();

private:
    void BuildList(const QList<CameraItem>& cameras);
    void SendAdd(const CameraItem& camera, const QString& account, const QString& password, bool withCategory);
    CameraDiscoveredDevicesManager* DiscoverManager();
    CameraDeviceSetManager* SetManager();

    const int m_category;
    const int m_mode;
    // Cameras of the last answer that belong to a category other than this one; replaced with each
    // new list.
    QList<CameraItem> m_categorised;
    CameraDiscoveredWidget* m_window = nullptr;
    CameraDiscoveredDevicesManager* m_discoverManager = nullptr;
    CameraDeviceSetManager* m_setManager = nullptr;
    QStandardItemModel* m_model = nullptr;
};
