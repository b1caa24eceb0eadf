/*
 * Declares the controller that stands between the classroom settings page and the API managers.
 * User actions come in through the public slots and replies through the two API callbacks, while
 * the members keep what both sides need between calls. Audio and camera data are tracked as
 * separate bits in m_arrived. The page and the popups are held by guarded pointers, so each of
 * them can be destroyed without leaving a dangling pointer here.
 */
#pragma once

#include <QList>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CameraPreviewWidgetController.h"
#include "CommonApi.h"
#include "KRMessageBox.h"
#include "KRNotification.h"
#include "OCLRCameraSelectWidget.h"
#include "ServerTestWidgetController.h"

class OLCRSettingsWidget;

// Chooses the teacher and student cameras of the online classroom, previews them, switches the
// classroom's three audio options and tests its servers. With camerasOnly (the inspection entry)
// the page offers the cameras alone.
class OLCRSettingsWidgetController : public BaseSettingsWidgetController,
                                     public ApiManagerCallback,
                                     public KRNotificationCallback {
    Q_OBJECT
public:
    // The parts are bits to be combined with OR: 1 | 2 = 3, so the result is the same whichever
    // part comes first.
    enum Arrived { ArrivedAudio = 1, ArrivedCameras = 2, ArrivedAll = 3 };
    // Camera role bits.
    static constexpr int kTeacherRole = 1;
    static constexpr int kStudentRole = 2;
    static constexpr int kServerTestMode = 2;

    explicit OLCRSettingsWidgetController(bool camerasOnly);
    ~OLCRSettingsWidgetController() override;

    bool IsInspection() const { return m_camerasOnly; }

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    // The callback interface is satisfied with an empty body: notifications are ignored here.
    void OnReceiveNotification(const KRNotification&) override {}

    // These four getters return null before their object exists and again once Qt has destroyed
    // it, so test the result at each use.
    OCLRCameraSelectWidget* Chooser() const { return m_chooser; }
    KRMessageBox* Confirmation() const { return m_confirmation; }
    CameraPreviewWidgetController* Preview() const { return m_preview; }
    ServerTestWidgetController* ServerTest() const { return m_serverTest; }

public slots:
    void OnAddTeacherCamera();
    void OnAddStudentCamera();
    void OnCameraClicked(CameraItem camera);
    void OnDelBtnClicked(CameraItem camera, int row);
    void OnShowServerTestPop();

private:
    void OpenChooser(int role);
    void SendRole(const CameraItem& camera, int property);
    void TakeCameras(ApiResponse* response);
    void BuildWhenArrived();

    // Fixed at construction; the other entry needs another controller.
    const bool m_camerasOnly;
    int m_arrived = 0;
    bool m_audioEnabled[3] = {false, false, false};
    QList<CameraItem> m_storedCameras;
    CameraItem m_teacherCamera;
    CameraItem m_studentCamera;
    QList<SettingOLCRAudioModel> m_audioConfigs;
    // The audio option type of the change on the way.
    int m_changingType = 0;
    QPointer<OLCRSettingsWidget> m_page;

    // Plain pointers, null at first. Unlike the QPointer members they do not clear themselves when
    // their object is deleted.
    CameraStoredDevicesManager* m_camerasManager = nullptr;
    CameraStoredNotifyDevicesManager* m_camerasNotifyManager = nullptr;
    OLCRConfigGetManager* m_configGetManager = nullptr;
    OLCRConfigSetManager* m_configSetManager = nullptr;
    CameraDeviceSetManager* m_roleManager = nullptr;

    QPointer<OCLRCameraSelectWidget> m_chooser;
    QPointer<KRMessageBox> m_confirmation;
    QPointer<CameraPreviewWidgetController> m_preview;
    QPointer<ServerTestWidgetController> m_serverTest;
};
