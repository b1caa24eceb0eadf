#pragma once

#include <QList>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CameraItem.h"
#include "CameraDiscoveredWidgetController.h"
#include "CameraPreviewWidgetController.h"
#include "CameraSettingsWidgetCallback.h"
#include "TrackCameraPreviewWidgetConroller.h"

class CameraDeviceSetManager;
class CameraSettingsWidget;
class CameraSpeedGetManager;
class CameraSpeedSetManager;
class CameraStoredDevicesManager;
class CameraStoredNotifyDevicesManager;

// The camera page's controller: the box's stored cameras (with their pushes) and the camera
// speed, the changes to a camera, discovery, and the previews a camera click opens.
class CameraSettingsWidgetController : public BaseSettingsWidgetController,
                                       public CameraSettingsWidgetCallback,
                                       public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr const char* kPlaceholderUuid = "10000";
    static constexpr const char* kReservedUuid = "20000";

    CameraSettingsWidgetController();
    ~CameraSettingsWidgetController() override;

    QWidget* Widget() override;
    CameraSettingsWidget* CameraPage() const { return m_page; }
    void OnPageShown() override;
    void OnPageHidden() override;

    QList<CameraItem> AllCameras() const { return m_cameras; }
    bool IsLabelled() const { return m_labelled; }
    TrackCameraPreviewWidgetConroller* TrackPreview() const { return m_trackPreview; }
    CameraPreviewWidgetController* CameraPreview() const { return m_cameraPreview; }
    CameraPreviewWidgetController* ReservedPreview() const { return m_reservedPreview; }
    CameraDiscoveredWidgetController* Discovery() const { return m_discovery; }

    // CameraSettingsWidgetCallback
    void RenameCamera(QString uuid, QString name, int cameraProperty, int sourceType) override;
    void DeleteCamera(QString uuid, int cameraProperty, int sourceType) override;
    void AuthenticateCamera(QString uuid, QString account, QString password, int cameraProperty,
                            int sourceType) override;
    void ChangeSpeed(int speed) override;
    void DiscoverCameras(int category) override;
    void PreviewCamera(CameraItem camera) override;
    void ToggleTeacherLabel(CameraItem camera) override;
    void ToggleStudentLabel(CameraItem camera) override;
    void ToggleCastProperty(CameraItem camera) override;
    void PreviewReservedCamera() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

private:
    enum LoadedBits { LOADED_SPEED = 1, LOADED_LIST = 2 };

    void TakeList(const QList<CameraItem>& cameras);
    void TakeDeviceSetAnswer(ApiResponse* response);
    // The answer (or failure) of the oldest speed change still owed one.
    void TakeSpeedSetAnswer(bool taken, const QString& message);
    void BuildWhenLoaded();
    // A camera change: the manager cleared, then Uuid and Type; the caller sets the rest and sends.
    CameraDeviceSetManager* BeginChange(const QString& uuid, int type);
    void SendChange(bool showLoading);
    void ShowLoading();
    void HideLoading();

    int m_loaded = 0;
    // The box's speed as last confirmed, and the speeds sent and not yet answered, oldest first.
    int m_storedSpeed = 0;
    QList<int> m_pendingSpeeds;
    bool m_labelled = false;
    QList<CameraItem> m_cameras;
    CameraSettingsWidget* m_page = nullptr;
    QPointer<TrackCameraPreviewWidgetConroller> m_trackPreview;
    QPointer<CameraPreviewWidgetController> m_cameraPreview;
    QPointer<CameraPreviewWidgetController> m_reservedPreview;
    QPointer<CameraDiscoveredWidgetController> m_discovery;
    CameraStoredDevicesManager* m_storedManager = nullptr;
    CameraStoredNotifyDevicesManager* m_notifyManager = nullptr;
    CameraDeviceSetManager* m_setManager = nullptr;
    CameraSpeedGetManager* m_speedGetManager = nullptr;
    CameraSpeedSetManager* m_speedSetManager = nullptr;
};
