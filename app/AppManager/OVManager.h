#pragma once

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>

#include "AppManager.h"
#include "ClassModelSyncData.h"
#include "OLCRGetClassStatusData.h"
#include "OLCRRoom.h"
#include "KRNotificationCenter.h"
#include "PhotoModel.h"
#include "api_login.h"

class AboutDlg;
class AnnotationController;
class AppRunWidgetController;
class CampusLiveWidgetController;
class CastWidgetController;
class CloudSpaceMainWidgetController;
class ConfigWidgetController;
class HDKTClassroomManager;
class HomeWidgetController;
class KLClassroomManager;
class LoginWidgetController;
class PhotosWidgetController;
class QLocalServer;
class QRShareWidgetController;
class RecordWidgetController;
class RemoteCCMSUpdateWidgetController;
class RemoteEditWidgetController;
class SelectDiskPopupWidget;
class SendGroupFileWidgetController;
class SettingsMenuController;
class TcpTestWidgetController;

// The program's application manager: answers the hooks of Common's AppManager by opening and
// closing the top-level windows, owns the feature controllers, reacts to the box's notifications
// and runs the local pipe.
class OVManager : public AppManager, public KRNotificationCallback {
    Q_OBJECT
public:
    static OVManager* ShareInstance();

    // Forwarders to the classroom manager.
    OLCRClass FindClassById(QString classId, OLCRAttendClass attendClass);
    QList<ClassModelSyncData> GetClassModelSyncData();
    int SlaveClassNumber(OLCRAttendClass attendClass);
    OLCRAttendClass FindMemberByClassId(QString classId);
    OLCRAttendClass GetMyClassroom();
    OLCRGetClassStatusData GetClassStatusData();
    OLCRRoom GetOLCRRoom();
    void LoadCourseInClass();
    void SetClassModelSyncData(QList<ClassModelSyncData> list);

    void ShowKLLogin();
    void ResumeKLClassroom();
    void ShowRemoteEdit();
    void ClearAppCache();
    bool StartLocalServer();
    void StopLocalServer();
    QString PipeName() const { return m_pipeName; }
    // The pipe's name on this machine; set before StartLocalServer (tests use their own).
    void SetPipeName(const QString& name) { m_pipeName = name; }

    // The windows held now (null when none).
    LoginWidgetController* LoginController() const { return m_loginController; }
    CastWidgetController* CastController() const { return m_castController; }
    HomeWidgetController* HomeController() const { return m_homeController; }
    SettingsMenuController* SettingsController() const;
    PhotosWidgetController* PhotosController() const;
    RecordWidgetController* RecordIndicator() const { return m_recordController; }
    AnnotationController* AnnotationCtrl() const { return m_annotationController; }
    AppRunWidgetController* AppRunController() const { return m_appRunController; }
    AboutDlg* About() const;
    SelectDiskPopupWidget* SelectDiskPopup() const;
    RemoteCCMSUpdateWidgetController* RemoteUpdatePrompt() const { return m_remoteUpdateController; }
    ConfigWidgetController* ConfigController() const;
    QRShareWidgetController* QRShareController() const;
    SendGroupFileWidgetController* SendGroupFileController() const;
    CampusLiveWidgetController* CampusLiveController() const;
    TcpTestWidgetController* TcpTestController() const;
    RemoteEditWidgetController* RemoteEditController() const;
    CloudSpaceMainWidgetController* CloudSpaceController() const;
    QLocalServer* LocalServer() const { return m_localServer; }
    HDKTClassroomManager* ClassroomManager();
    KLClassroomManager* KLManager();

    // Hooks of AppManager.
    void OnShowLogin() override;
    void OnDisconnected() override;
    void OnLoginSucceed(LoginInfo& info) override;
    void OnReLoginSucceed() override;
    void OnResetToLogin() override;
    void OnApplyRemoteSucceed() override;
    void OnApplyRemoteFailed(QString message) override;
    void OnReturnToLogin() override;
    void OnStatusReady() override;
    void OnStatusSyncFailed() override;
    void OnRecordResult(int result) override;
    void OnCastFailed(quint32 code, QString message) override;
    void OnShareResult(bool started) override;
    void OnShareFailed(quint32 code, QString message) override;
    void OnCastStatusChanged(quint32 casting) override;
    void OnCommandFailed(quint32 code, QString message) override;

    void OnReceiveNotification(const KRNotification& notification) override;

signals:
    void ReceiveMessageFromPipe(QString msg);

public slots:
    void OnNewConnect();
    void OnReceiveData();
    void OnLoginDevice();
    void OnSendGroupFile(QList<PhotoModel> list, bool bAll);

    // Windows and paths that other windows open.
    void ShowLoginWidget();
    void ShowHomeWidget();
    void ShowCastWidget();
    void ShowSettings(QString page);
    void ShowPhotos(int mode);
    void ShowAbout();
    void ShowQRShare(int type, bool statusOnly, QWidget* over = nullptr);
    RecordWidgetController* RecordController(QWidget* parent);
    void StartControlLogin();
    void ResetToLogin();
    void ReleaseFeatureControllers();
    void SyncAnnotation(bool running);
    void ShowRecordSpaceWarning();

    // Reactions to the main window's requests (its signals connect here).
    void OnRecordClicked(bool checked);
    void OnShowStoreageSet();
    void OnShowThirdPartApps();
    void OnShowQRShare();
    void OnShowCampusLive();
    void OnOnlineClassroomChangeState(bool checked);
    // The classroom manager's request for the activity popup above the main window's activity button.
    void OnShowQuestionMenu();

protected:
    OVManager();
    ~OVManager() override;

private:
    // The feature windows that box and classroom events close, as flags.
    enum FeatureWindow {
        kSettingsWindow = 0x1,
        kPhotosWindow = 0x2,
        kRemoteEditWindow = 0x4,
        kAboutWindow = 0x8,
        kDiskPopupWindow = 0x10,
        kAppRunWindow = 0x20,
        kEveryFeatureWindow = 0x3F,
    };
    // Later-drops those of the windows that exist; true when any existed.
    bool DropFeatureWindows(int windows);
    // Board types of the annotation command; the bottom menu's activity button.
    static constexpr int kAnnotationBoard = 1;
    static constexpr int kWhiteboardBoard = 2;
    static constexpr int kActivityButton = 7;
    void ConnectHomeController(HomeWidgetController* home);
    // A feature window's close: the member lets go of the instance at once, so that opening the
    // feature again builds a new one; the closed instance is deleted on the next turn of the loop,
    // and then afterwards runs only when nothing took its place meanwhile.
    template <typename T, typename Signal, typename Then>
    void DropOnClose(QPointer<T>& member, Signal closed, Then afterwards);
    template <typename T, typename Signal>
    void DropOnClose(QPointer<T>& member, Signal closed) {
        DropOnClose(member, closed, [] {});
    }
    void ShowHomeAgain();
    void ShowWarningToast(QWidget* widget, const QString& text);
    void ShowDoneToast(QWidget* widget, const QString& text);
    QWidget* HomeWindow();

    // Reactions of the windows' signals.
    void OnBoxLoginSucceed(LoginInfo info);
    void OnConnectDevice(Device device);
    void OnCheckLessonComplete();
    void OnCastStop();
    void OnPhotosClosed();

    LoginWidgetController* m_loginController = nullptr;
    CastWidgetController* m_castController = nullptr;
    HomeWidgetController* m_homeController = nullptr;
    QPointer<SettingsMenuController> m_settingsController;
    QPointer<PhotosWidgetController> m_photosController;
    RecordWidgetController* m_recordController = nullptr;
    AnnotationController* m_annotationController = nullptr;
    AppRunWidgetController* m_appRunController = nullptr;
    QPointer<AboutDlg> m_aboutDlg;
    QPointer<SelectDiskPopupWidget> m_selectDiskPopup;
    RemoteCCMSUpdateWidgetController* m_remoteUpdateController = nullptr;
    QPointer<ConfigWidgetController> m_configController;
    QPointer<QRShareWidgetController> m_qrShareController;
    QPointer<SendGroupFileWidgetController> m_sendGroupFileController;
    QPointer<CampusLiveWidgetController> m_campusLiveController;
    QPointer<TcpTestWidgetController> m_tcpTestController;
    QPointer<RemoteEditWidgetController> m_remoteEditController;
    QPointer<CloudSpaceMainWidgetController> m_cloudSpaceController;
    QLocalServer* m_localServer = nullptr;
    QString m_pipeName;
    HDKTClassroomManager* m_classroomManager = nullptr;
    bool m_loginAfterLessonCheck = true;
    bool m_translatorInstalled = false;
    bool m_loginShownBefore = false;
    KLClassroomManager* m_klManager = nullptr;
};
