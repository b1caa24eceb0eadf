/*
 * Links the main window with the box's managers. Commands come in through the HomeWidgetCallback
 * overrides, answers through the ApiManagerCallback pair, and pushes through
 * OnReceiveNotification. What is known of the screen, the volume and the tests is held in plain
 * members, each behind a Qt property whose setter stores the value and then emits. Since a reply
 * arrives apart from its command, a few more members hold what has to outlast the wait, such as
 * the pending capture and the last live type. Child windows that can vanish on their own are held
 * by QPointer, the long-lived controllers by raw pointer.
 */
#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

#include "AnnotationController.h"
#include "ApiManagerCallback.h"
#include "AudioDeviceInfo.h"
#include "CommonApi.h"
#include "HomeDataCallback.h"
#include "HomeWidgetCallback.h"
#include "KRNotification.h"
#include "KRWidgetController.h"
#include "PhotoModel.h"

// Declarations are enough here, because these types appear only behind pointers. The callback
// bases are different: a base class must be complete, so their headers have to stay included.
class CameraPosWidgetController;
class PictureDecoder;
class DataCenter;
class DeviceInspectWidget;
class DeviceVolumeControlWidget;
class HomeWidget;
class HttpDownloadCacheManager;
class KRMessageBox;
class LayoutSnapshotWidgetController;
class LiveWillStartMessageBox;
class PlayerWidgetController;
class QLabel;
class RemoteMemberlistWidgetController;
class ScreenshotWidgetController;
class SourceBookMarkWidgetController;
class SourceMenuController;
class UploadScreenFileManager;
class WelcomeThemeWidgetController;

// The controller of the main window: turns its commands into box requests, follows the box's
// pushes and DataCenter's notifications, and holds the box's screen mode for the live display.
class HomeWidgetController : public KRWidgetController,
                             public HomeWidgetCallback,
                             public ApiManagerCallback,
                             public KRNotificationCallback,
                             public HomeDataCallback,
                             public AnnotationController::ICallback {
    Q_OBJECT
    Q_PROPERTY(int VolumeResponseNum READ GetVolumeResponseNum WRITE SetVolumeResponseNum NOTIFY OnVolumeResponseNumChanged)
    Q_PROPERTY(int Mode READ GetMode WRITE SetMode NOTIFY OnModeChanged)
    Q_PROPERTY(int SubMode READ GetSubMode WRITE SetSubMode NOTIFY OnSubModeChanged)
    Q_PROPERTY(int FullScreenPos READ GetFullScreenPos WRITE SetFullScreenPos NOTIFY OnFullScreenPosChanged)
    Q_PROPERTY(QList<int> SwitchIdList READ GetSwitchIdList WRITE SetSwitchIdList NOTIFY OnSwitchIdListChanged)
    Q_PROPERTY(QList<QRect> SwitchRectList READ GetSwitchRectList WRITE SetSwitchRectList NOTIFY OnSwitchRectListChanged)
    Q_PROPERTY(int SpeakerStatus READ GetSpeakerStatus WRITE SetSpeakerStatus NOTIFY OnSpeakerStatusChanged)
    Q_PROPERTY(int SpeakerValue READ GetSpeakerValue WRITE SetSpeakerValue NOTIFY OnSpeakerValueChanged)
    Q_PROPERTY(int MicStatus READ GetMicStatus WRITE SetMicStatus NOTIFY OnMicStatusChanged)
    Q_PROPERTY(int MicValue READ GetMicValue WRITE SetMicValue NOTIFY OnMicValueChanged)
    Q_PROPERTY(int SpeakerTestStatus READ GetSpeakerTestStatus WRITE SetSpeakerTestStatus NOTIFY OnSpeakerTestStatusChanged)
    Q_PROPERTY(int MicTestStatus READ GetMicTestStatus WRITE SetMicTestStatus NOTIFY OnMicTestStatusChanged)

public:
    // The screenshot offered to the groups stays this long before it goes.
    static constexpr int kScreenshotKeepMs = 5000;
    // The flight of a source onto its window.
    static constexpr int kFlightMs = 500;
    // The campus-live dialogs the box is told were closed.
    static constexpr int kLiveWillStartDialog = 11;
    static constexpr int kLiveInvitationDialog = 13;
    // Campus-live join refusals with a text of their own.
    static constexpr int kJoinNotInClass = 0x33030204;
    static constexpr int kJoinBusy = 130;
    // The join request comes from this program (not the box's own screen).
    static constexpr int kJoinRequestSource = 2;
    // Live streaming operate request: list the configured servers.
    static constexpr int kRTMPListServers = 4;
    // Volume set request types.
    static constexpr int kVolumeValue = 3;
    static constexpr int kVolumeUnmute = 4;
    static constexpr int kVolumeMute = 5;
    // Has the same number as kVolumeValue, so the type alone does not tell a read from a value
    // change; the manager that carries the request has to. The two names also cannot both be case
    // labels in one switch.
    static constexpr int kVolumeRead = 3;  // request type of the reading managers
    // A source whose file lies on this computer.
    static constexpr int kFileSourceType = 7;
    static constexpr int kGroupSourceType = 8;
    static constexpr int kWhiteboardSubType = 99;

    explicit HomeWidgetController(QObject* parent = nullptr);
    ~HomeWidgetController() override;

    QWidget* Widget() override;
    HomeWidget* GetHomeWidget();
    // Hands out the member itself, which is null until it has been assigned, and the const on the
    // method does not extend to the controller it returns.
    PlayerWidgetController* PlayerController() const { return m_player; }
    SourceMenuController* SourceMenu() const { return m_sourceMenu; }
    // Defined out of line, like the four accessors below it, because turning a QPointer into a
    // plain pointer casts from QObject and needs the complete class. FlyLabel can stay inline,
    // since it returns a raw pointer unchanged.
    ScreenshotWidgetController* Screenshot() const;
    CameraPosWidgetController* CameraPos() const;
    DeviceInspectWidget* InspectDialog() const;
    DeviceVolumeControlWidget* VolumeDialog() const;
    LiveWillStartMessageBox* CampusLiveBox() const;
    KRMessageBox* LiveStopBox() const;
    QLabel* FlyLabel() const { return m_flyLabel; }

    bool ShowHome();
    void HideHome();
    void ShowMemberList();

    // Properties.
    int GetVolumeResponseNum() const { return m_volumeResponseNum; }
    // The pattern of all the property setters: store first, emit second, so a directly connected
    // slot that calls the getter sees the new value. Nothing compares old with new, so setting the
    // same number again emits again, and a slot that sets the property from its own change signal
    // would recurse without end.
    void SetVolumeResponseNum(int v) { m_volumeResponseNum = v; emit OnVolumeResponseNumChanged(); }
    int GetMode() const { return m_mode; }
    // Mode, sub mode and full-screen position are stored and announced one at a time. Going from
    // mode 1, sub mode 0 to mode 2, sub mode 3 with SetMode called first, a slot on OnModeChanged
    // reads 2 together with the old 0. Code that needs a matching set should act on the last of
    // the signals, or the caller should set the others first.
    void SetMode(int v) { m_mode = v; emit OnModeChanged(); }
    int GetSubMode() const { return m_subMode; }
    void SetSubMode(int v) { m_subMode = v; emit OnSubModeChanged(); }
    int GetFullScreenPos() const { return m_fullScreenPos; }
    void SetFullScreenPos(int v) { m_fullScreenPos = v; emit OnFullScreenPosChanged(); }
    // Returns a copy, so changing the result leaves the property as it was. Changes have to go
    // through SetSwitchIdList or AppendSwitchIdList, which also emit.
    QList<int> GetSwitchIdList() const { return m_switchIdList; }
    void SetSwitchIdList(const QList<int>& v) { m_switchIdList = v; emit OnSwitchIdListChanged(); }
    // The hook runs while the list is still without v. With 4 and 7 stored and v being 9, the hook
    // sees 4, 7 and the slots see 4, 7, 9. Duplicates are not filtered, and each call emits once,
    // so a whole new list is better set in one go than appended piece by piece.
    void AppendSwitchIdList(int v) { BeforeAppendSwitchIdList(); m_switchIdList.append(v); emit OnSwitchIdListChanged(); }
    // Empty and not virtual: a subclass cannot override it, and whatever is put here runs before
    // the list grows and before the signal.
    void BeforeAppendSwitchIdList() {}
    QList<QRect> GetSwitchRectList() const { return m_switchRectList; }
    // Nothing ties the length of this list to that of m_switchIdList. Between setting one and
    // setting the other their sizes can differ, and slots already run in that gap, so code that
    // walks both with one index must check both sizes.
    void SetSwitchRectList(const QList<QRect>& v) { m_switchRectList = v; emit OnSwitchRectListChanged(); }
    void AppendSwitchRectList(const QRect& v) { BeforeAppendSwitchRectList(); m_switchRectList.append(v); emit OnSwitchRectListChanged(); }
    void BeforeAppendSwitchRectList() {}
    int GetSpeakerStatus() const { return m_speakerStatus; }
    // Changes the local copy and emits; the setter's body sends no request. The same goes for the
    // other speaker, microphone and test setters below, so they suit values that the box has
    // reported.
    void SetSpeakerStatus(int v) { m_speakerStatus = v; emit OnSpeakerStatusChanged(); }
    int GetSpeakerValue() const { return m_speakerValue; }
    // The value is taken as it comes: -1 or 150 would be stored and announced unchanged, so the
    // caller has to bring it into range first.
    void SetSpeakerValue(int v) { m_speakerValue = v; emit OnSpeakerValueChanged(); }
    int GetMicStatus() const { return m_micStatus; }
    void SetMicStatus(int v) { m_micStatus = v; emit OnMicStatusChanged(); }
    int GetMicValue() const { return m_micValue; }
    void SetMicValue(int v) { m_micValue = v; emit OnMicValueChanged(); }
    int GetSpeakerTestStatus() const { return m_speakerTestStatus; }
    void SetSpeakerTestStatus(int v) { m_speakerTestStatus = v; emit OnSpeakerTestStatusChanged(); }
    int GetMicTestStatus() const { return m_micTestStatus; }
    void SetMicTestStatus(int v) { m_micTestStatus = v; emit OnMicTestStatusChanged(); }

    // HomeWidgetCallback
    void OnCallLogout() override;
    void OnCallStandBy() override;
    void OnPowerChanged(bool awake) override;
    void OnCallAnnotation(bool checked) override;
    void OnCallWhiteboard(bool checked) override;
    void OnCallShare(bool checked) override;
    void OnCallRecord(bool checked) override;
    void OnCallCapture(bool quiet) override;
    void OnCallSingleLayout(bool checked) override;
    void OnCallAutoLayout(bool checked) override;
    void OnCallExitLayoutEdit() override;
    void SwitchScreenMode(int mode, int subMode) override;
    void SetWindowLayout(int layout, int location) override;
    void RestoreScreenMode() override;
    void CleanSecondScreen() override;
    void OnCallApps() override;
    void OnCallLivePush(bool on) override;
    void OnCallLivePull(bool on) override;
    void OnCallLocalCast(bool on) override;
    void OnCallStorage() override;
    void OnCallQRShare() override;
    void OnCallVolume() override;
    void OnCallUIBC(bool on) override;
    void OnCallSetting(QString name) override;
    void OnCallAbout() override;
    void OnCallCampusLive() override;
    void OnCallClassRecording() override;
    void OnCallScreen() override;
    void OnCallDevice() override;
    void SetSpeaker(bool flag, int value) override;
    void SetMic(bool flag, int value) override;
    void OnCallSettingPage(QString name) override;
    void SetSpeakerTest(bool start) override;
    void SetMicTest(bool start) override;
    void OnVolumeDialogEvent() override;
    void SetAudioInputDevice(AudioDeviceInfo device) override;
    void SetAudioOutputDevice(AudioDeviceInfo device) override;
    void OnCallClassroom(bool checked) override;
    void OnCallQuestion(int type) override;
    void OnCallActivity() override;
    QWidget* SubPage(int index) override;
    void ShowRightPanel(bool show) override;
    void UnfoldRightPanel() override;

    // ApiManagerCallback
    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    // Replies of different managers meet in this pair, so the manager argument is what identifies
    // the request. Compare it with the member pointer rather than by class: m_volumeSet and
    // m_volumeRead share one class, and so do m_micSet and m_micRead.
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    // KRNotificationCallback
    void OnReceiveNotification(const KRNotification& notification) override;

    // HomeDataCallback
    QVariant GetData(int role) override;
    bool SetData(int role, QVariant value) override;
    void RefreshVolumeAndMic() override;

    // AnnotationController::ICallback
    QSize GetPlayerSize() override;
    void ReportScale() override;
    void SetViewRect(QRect rect, int scale) override;
    void AttachAnnotation(QWidget* view, QWidget* bar, bool show) override;
    QImage GrabPlayerImage() override;

    // The 21 names observed, in the order they are registered.
    static const QList<const char*>& ObservedNames();

public slots:
    // Gets no list, in line with the signal OnSwitchRectListChanged, so the rectangles have to be
    // read from the property when the slot runs.
    void OnDealSwitchRectListChanged();
    // The QPixmap argument binds this slot to the GUI thread, as pixmaps must not be used outside
    // it; an image made on another thread has to travel as a QImage.
    void OnSurfaceItemChanged(SurfaceItem surface, QRect bgRect, QPixmap pix);
    void OnSendSwitchIdList(QList<int> list);
    void OnSendFullScreenPos(int pos);
    void OnCastFile(SurfaceItem surface, int pos);
    void OnAnnotationStatusChanged(bool checked);
    void OnShowCameraPos(int surfaceId, int type);
    void OnScreenshotResult(bool success, QString message);

signals:
    void showAbout();
    void showSetting(QString name);
    void showPhotos();
    void showStoreageSet();
    void showThirdPartApps();
    void showQRShare();
    void showCampusLive();
    void showKLClassUI();
    void showCloudSpace();
    void anotationClicked(bool checked);
    void whiteboardClicked(bool checked);
    void recordClicked(bool checked);
    void shareClicked(bool checked, QStringList uuidList);
    void castClicked(bool checked);
    void onlineClassroomClicked();
    void onlineClassroomChangeState(bool checked);
    void showQuestion(int type);
    void closeClassroomWidget();
    void activityCheck();
    // One signal stands for both endings. A receiver has to look at standBy, because a slot that
    // drops the argument cannot tell stand-by from a plain logout.
    void logout(bool standBy);
    void sendGroupFile(QList<PhotoModel> list, bool bAll);

    // The change signals carry no value. Over a queued connection a slot therefore reads whatever
    // is current on delivery: after SetMode(1) and SetMode(2) in a row, both queued calls read 2
    // and the 1 is never seen.
    void OnVolumeResponseNumChanged();
    void OnModeChanged();
    void OnSubModeChanged();
    void OnFullScreenPosChanged();
    void OnSwitchIdListChanged();
    void OnSwitchRectListChanged();
    void OnSpeakerStatusChanged();
    void OnSpeakerValueChanged();
    void OnMicStatusChanged();
    void OnMicValueChanged();
    void OnSpeakerTestStatusChanged();
    void OnMicTestStatusChanged();

private:
    // Commands and replies.
    RemoteSwitchScreenModeManager* ScreenModeRequest(int mode, int subMode, int fullScreenPos);
    void OnSourceClicked(SurfaceItem surface, QRect rect, QPixmap pix);
    bool HasFreeWindow() const;
    void Fly(const QRect& from, const QRect& to, const QPixmap& pix);
    QRect WindowGlobalRect(int index) const;
    void LiveRequest(int type, bool on);
    void SwitchLive(const RTMPInfo& server, int start, int type);
    void OnChooseRTMPServer(RTMPInfo server);
    void DealScreenModeAnswer(ApiResponse* response);
    void DealSnapshot(ApiResponse* response);
    void DealRTMPOperate(ApiResponse* response);
    void UpdateVolumeDialog();
    void OnUploadSucceed(HttpApiResponse* response);
    void OnUploadFailed(int code, const QString& message);
    void DropScreenshot();
    void ShowBusy();
    void HideBusy();
    void Toast(const QString& text);

    // Notifications and feature gating.
    void SubscribeHomeNotify();
    void RefreshHomeState();
    void UpdateFeatureSupport();
    void RefreshAnnotationState();
    void UpdateLiveReceiverState();
    void UpdateShareState();
    void UpdateLocalCastItem();
    void UpdateRecordState();
    void UpdateKoltaClassState();
    void RefreshClassroomState();
    void UpdateClassState();
    void UpdateLessonHeader();
    void UpdateLivePushItem();
    void UpdateLivePullItem();
    // The item and the three text ids are all plain ints, and the text for reason 1 stands before
    // the one for reason 0. Swapped arguments compile without a warning and show the wrong text,
    // so check the order at each call.
    void UpdateLiveItem(int item, const RTMPStatus& status, int textReason1, int textReason0, int textStarted);
    void UpdateUIBCItem();
    void UpdateScreenItem();
    void OnScreenEditModeChanged();
    void OnCampusLiveAction();
    void ShowLiveWillStart(int seconds, const QString& name);
    void ShowLiveInvitation(const QString& id, const QString& name);
    // The type is a number such as kLiveWillStartDialog (11) or kLiveInvitationDialog (13),
    // because m_liveBox by itself does not say which of the two dialogs it holds.
    void CloseCampusLiveDialog(int dialogType);
    void DropCampusLiveBox();
    void OnTeacherPhoto(const HttpDownloadPair& pair);
    PictureDecoder* ThumbnailDecoder();
    void SetCover(int mode);
    void SetRightPanelVisible(bool visible);
    bool RightPanelHidden() const;
    bool IsGuest() const;
    bool InClass() const;
    WelcomeThemeWidgetController* WelcomeTheme();
    DataCenter* Data() const;

    // Taking the pointer by reference lets the helper write the member field itself, and M is
    // deduced from that field, so a call names no type. Being a template, it needs its definition
    // visible wherever it is called.
    template <typename M>
    M* Manager(M*& member, int requestType = 0);

    // Assign these property members through their setters. A direct write skips the signal, and
    // listeners would go on showing the old value.
    int m_volumeResponseNum = 0;
    int m_mode = 0;
    int m_subMode = 0;
    int m_fullScreenPos = 0;
    QList<int> m_switchIdList;
    QList<QRect> m_switchRectList;
    int m_speakerStatus = 0;
    int m_speakerValue = 0;
    int m_micStatus = 0;
    int m_micValue = 0;
    int m_speakerTestStatus = 0;
    int m_micTestStatus = 0;

    HomeWidget* m_widget = nullptr;
    PlayerWidgetController* m_player = nullptr;
    SourceMenuController* m_sourceMenu = nullptr;
    LayoutSnapshotWidgetController* m_snapshots = nullptr;
    SourceBookMarkWidgetController* m_bookmarks = nullptr;
    RemoteMemberlistWidgetController* m_memberList = nullptr;
    WelcomeThemeWidgetController* m_welcomeTheme = nullptr;
    // A QPointer turns null when its object is destroyed, so testing it before use is enough even
    // if the window was deleted elsewhere. The raw pointers above do not clear themselves: whoever
    // deletes one of those objects must also reset the member.
    QPointer<CameraPosWidgetController> m_cameraPos;
    QPointer<ScreenshotWidgetController> m_screenshot;
    QPointer<DeviceInspectWidget> m_inspect;
    QPointer<DeviceVolumeControlWidget> m_volumeDialog;
    QPointer<KRMessageBox> m_liveStopBox;
    QPointer<LiveWillStartMessageBox> m_liveBox;
    QLabel* m_flyLabel = nullptr;

    QList<AudioDeviceInfo> m_inputDevices;
    QList<AudioDeviceInfo> m_outputDevices;
    // The defaults are kept as copies and not as positions in the lists. Replacing a list leaves
    // them untouched, so both have to be updated when the devices change.
    AudioDeviceInfo m_defaultInput;
    AudioDeviceInfo m_defaultOutput;

    // DealScreenModeAnswer is given just the response, so whether to show a toast has to be kept
    // here from the command to its answer.
    bool m_toastOnScreenModeReply = false;
    // DealSnapshot likewise receives no trace of the quiet argument given to OnCallCapture; these
    // two flags are where that can be kept while the capture is under way.
    bool m_capturePending = false;
    bool m_captureQuiet = false;

    // The managers start as null. Code that touches such a field directly, without going through
    // Manager, has to expect that.
    RemoteSwitchScreenModeManager* m_screenModeManager = nullptr;
    RemoteSwitchScreenModeNotifyManager* m_screenModeNotify = nullptr;
    RemoteSubScreenSetManager* m_subScreenManager = nullptr;
    RemoteSecondScreenCleanManager* m_secondScreenClean = nullptr;
    RemoteSnapshotManager* m_snapshotManager = nullptr;
    RemoteSurfaceThumbnailManager* m_thumbnailManager = nullptr;
    PictureDecoder* m_thumbnailDecoder = nullptr;  // the pushed surface thumbnails, off the GUI thread
    PictureDecoder* m_photoDecoder = nullptr;      // the teacher's downloaded photo, off the GUI thread
    RemoteSurfaceUpdateManager* m_surfaceUpdateManager = nullptr;
    RemoteVolumeControlGetManager* m_volumeGet = nullptr;
    RemoteMicControlGetManager* m_micGet = nullptr;
    RemoteVolumeControlSetManager* m_volumeSet = nullptr;
    RemoteVolumeControlSetManager* m_volumeRead = nullptr;
    RemoteMicControlSetManager* m_micSet = nullptr;
    RemoteMicControlSetManager* m_micRead = nullptr;
    RemoteAudioSetManager* m_audioSet = nullptr;
    RemoteAudioTestSetManager* m_audioTest = nullptr;
    RemoteMicTestSetManager* m_micTest = nullptr;
    RemoteAudioDefaultNotifyManager* m_audioDefaultNotify = nullptr;
    RemoteAudioListNotifyManager* m_audioListNotify = nullptr;
    RemoteAudioTestNotifyManager* m_audioTestNotify = nullptr;
    RemoteMicTestNotifyManager* m_micTestNotify = nullptr;
    RTMPOperateManager* m_rtmpOperate = nullptr;
    RTMPSwitchManager* m_rtmpSwitch = nullptr;
    UIBCSetManager* m_uibcSet = nullptr;
    RemoteCastCheckManager* m_castCheck = nullptr;
    DiskFileCastManager* m_diskFileCast = nullptr;
    CampusLiveJoinByIdManager* m_campusJoin = nullptr;
    CampusLiveDialogCloseManager* m_campusDialogClose = nullptr;
    UploadScreenFileManager* m_upload = nullptr;
    HttpDownloadCacheManager* m_photoDownload = nullptr;
    // OnChooseRTMPServer is handed only a server, while SwitchLive also wants a type. This field
    // can carry the type across the time in which the user picks.
    int m_lastLiveType = 0;
};
