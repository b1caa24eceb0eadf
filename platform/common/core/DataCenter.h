#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QStringList>

#include "CommonApi.h"
#include "common_export.h"

// Shared box and cloud state. Getters copy out, queries return bool. Each change is announced on
// KRNotificationCenter::DefaultCenter() by the name given beside its Update call (null user info).
class COMMON_EXPORT DataCenter : public QObject {
    Q_OBJECT
public:
    explicit DataCenter(QObject* parent = nullptr);

    LoginInfo GetLoginInfo() const { return m_loginInfo; }
    void UpdateLoginInfo(const LoginInfo& info) { m_loginInfo = info; }
    Device GetDevice() const { return m_device; }
    void UpdateDevice(const Device& device) { m_device = device; }
    FeatureSupport GetFeatureSupport() const { return m_featureSupport; }
    void UpdateFeatureSupport(const FeatureSupport& feature);  // "feature support update"

    // Cloud account.
    NamePwdInfo GetLoginAccount() const { return m_loginAccount; }
    void UpdateLoginAccount(const NamePwdInfo& account) { m_loginAccount = account; }
    // The cloud user's details (a school account's user name among them).
    EduUserModel GetUserDetail() const { return m_userDetail; }
    void UpdateUserDetail(const EduUserModel& user) { m_userDetail = user; }
    int GetCloudLoginStatus() const { return m_cloudLoginStatus; }
    void UpdateCloudLoginStatus(int status);  // "cloud login status changed"
    int GetEduCloudServerStatus() const { return m_eduCloudServerStatus; }
    void UpdateEduCloudServerStatus(int status) { m_eduCloudServerStatus = status; }
    QString GetLoginToken() const { return m_loginToken; }
    void UpdateLoginToken(const QString& token) { m_loginToken = token; }
    int GetLoginType() const { return m_loginType; }
    void UpdateLoginType(int type) { m_loginType = type; }
    CampusTokenItem GetCampusTokenItem() const { return m_campusToken; }
    void UpdateCampusTokenItem(const CampusTokenItem& item) { m_campusToken = item; }
    // The box's campus live broadcast (state 0: none running).
    CampusLiveStatusData GetCampusLiveStatusData() const { return m_campusLiveStatus; }
    void UpdateCampusLiveStatusData(const CampusLiveStatusData& status) { m_campusLiveStatus = status; }

    // Pictures of class teachers and students, by account id: at most kMaxAvatars, the oldest
    // dropped first. Callers store pictures at the size they show them.
    QPixmap GetHDKTAvatar(const QString& id) const { return m_avatars.value(id); }
    void UpdateHDKTAvatar(const QString& id, const QPixmap& picture);
    int HDKTAvatarCount() const { return m_avatars.size(); }
    // Ours: a school's teachers and a class's students, a few hundred at most.
    static constexpr int kMaxAvatars = 512;

    // Box status.
    bool IsCasting() const { return m_casting; }
    void UpdateCasting(bool casting);  // "cast status changed"
    bool IsSharing() const { return m_sharing; }
    ShareStatus GetShareStatus() const { return m_shareStatus; }
    void UpdateShareStatus(bool sharing, const ShareStatus& status);  // "share status changed"
    bool IsRecording() const { return m_recordStatus.GetRecording(); }
    RecordStatus GetRecordStatus() const { return m_recordStatus; }
    // "record status changed"; a new left time also "record space left time changed".
    void UpdateRecordStatus(const RecordStatus& status);
    bool IsAnnotationRunning() const { return m_annotationRunning; }
    int GetBoardType() const { return m_boardType; }
    void UpdateAnnotation(bool running, int boardType);  // "annotation status changed"
    StorageDisk GetStorageDisk() const { return m_storageDisk; }
    void UpdateStorageDisk(const StorageDisk& disk) { m_storageDisk = disk; }
    // The box's disks as it last reported them (invalid records when it has none).
    DiskInfo GetUDisk() const { return m_diskStatus.GetUDisk(); }
    DiskInfo GetCurrentCloudDisk() const { return m_diskStatus.GetCloudDisk(); }
    DiskInfo GetHardDisk() const { return m_diskStatus.GetHardDisk(); }
    // The cloud disks the box can add, in the box's order.
    QList<DiskInfo> GetCloudDisks() const { return m_diskStatus.GetCloudDisks(); }
    // Takes the disks and the storage disk; "disk status update".
    void UpdateDiskStatus(const DiskStatus& status);
    QRShareStatus GetQRShareStatus() const { return m_qrShareStatus; }
    void UpdateQRShareStatus(const QRShareStatus& status);  // "QR share status changed"
    // The app the box shows (its package, running flag and from type).
    ThirdPartAppStatus GetThirdPartAppStatus() const { return m_thirdPartAppStatus; }
    void UpdateThirdPartAppStatus(const ThirdPartAppStatus& status);  // "third part app status changed"
    bool IsMutexByLiveReceiver() const { return m_mutexByLiveReceiver; }
    void UpdateMutexByLiveReceiver(bool mutex);  // "Campus live status changed"
    WelcomeThemeStatus GetWelcomeThemeStatus() const { return m_welcomeThemeStatus; }
    // "welcome theme status changed" when it changes.
    void UpdateWelcomeThemeStatus(const WelcomeThemeStatus& status);
    int GetLayoutMode() const { return m_layoutMode; }
    void UpdateLayoutMode(int mode) { m_layoutMode = mode; }
    // Applies a status record from the box, announcing only what changed.
    void ApplyBoxStatus(const BoxStatus& status);

    // Display and input states of the box (from the status record).
    HDMIStatus GetHDMI2Status() const { return m_hdmi2Status; }
    void UpdateHDMI2Status(const HDMIStatus& status);  // "subscreen status changed" when it changes
    bool GetUIBCStatus() const { return m_uibcStatus; }
    void UpdateUIBCStatus(bool on);  // "uibc status changed" when it changes
    int GetLinkageStatus() const { return m_linkageStatus; }
    void UpdateLinkageStatus(int status) { m_linkageStatus = status; }
    int GetHDKTQuestionStatus() const { return m_hdktQuestionStatus; }
    void UpdateHDKTQuestionStatus(int status);  // "HDKT question status changed" when it changes
    bool GetSubScreenEditStatus() const { return m_subScreenEdit; }
    void UpdateSubScreenEditStatus(bool editing);  // "screen edit mode status changed" when it changes
    // Surface names on the live picture; "NOTIFY_SHOW_SOURCE_NAME_UPDATE" when either changes.
    bool IsShowFileName() const { return m_showFileName; }
    bool IsShowDeviceName() const { return m_showDeviceName; }
    void UpdateShowSourceName(bool fileName, bool deviceName);
    WQLBInfo GetWQLBInfo() const { return m_wqlbInfo; }
    void UpdateWQLBInfo(const WQLBInfo& info);  // "wqlb configure update" when it changes
    // The box's screen mode as the home controller last applied it.
    ScreenModeData GetSwitchScreenModeData() const { return m_switchScreenModeData; }
    void UpdateSwitchScreenModeData(const ScreenModeData& data);  // "surface screen mode changed"

    // Sources on the box's display.
    SurfaceItemData GetSurfaceItemData() const { return m_surfaceItemData; }
    void UpdateSurfaceItemData(const SurfaceItemData& data);  // "surface item data changed"
    QMap<int, SurfaceItem> GetSurfaceItemMap() const;
    QMap<int, QPixmap> GetSurfaceThumbnailMap() const { return m_thumbnails; }
    void UpdateSurfaceThumbnail(int id, const QPixmap& picture);  // "surface thumbnail changed"
    // The latest decoded picture of each camera, by camera uuid (a null picture when none).
    void UpdateCameraThumbnail(const QString& uuid, const QPixmap& picture) { m_cameraThumbnails.insert(uuid, picture); }
    QPixmap GetCameraThumbnail(const QString& uuid) const { return m_cameraThumbnails.value(uuid); }
    void ClearCameraThumbnail() { m_cameraThumbnails.clear(); }

    // Classroom state (extended by the classroom features).
    // The school platform's class on the box; each update posts "KOLTA classroom status changed".
    KLClassStatuData GetKLStatus() const { return m_klStatus; }
    void UpdateKLStatus(const KLClassStatuData& status);
    // Seconds left of the platform's lesson when the box announced its end (0: it has ended);
    // each update posts "NOTIFY KL CLASS WILLEND".
    int GetKLEndDuration() const { return m_klEndDuration; }
    void UpdateKLEndDuration(int seconds);
    // The interactive classroom's status (0 to 5) and its record with the passive flag. Each update
    // posts "HDKT classroom status changed" with the old record (a ClassroomStatus*) as user info.
    int GetHDKTStatus() const { return m_hdktStatus.GetStatus(); }
    ClassroomStatus GetHDKTClassroomStatus() const { return m_hdktStatus; }
    void UpdateHDKTStatus(int status);
    void UpdateHDKTStatus(const ClassroomStatus& status);
    // Announces the change as one from old (a status followed before the box was lost) rather than
    // from the status held.
    void UpdateHDKTStatusFrom(const ClassroomStatus& status, int old);
    HDKTLessonHeaderData GetHDKTLessonHeaderData() const { return m_lessonHeader; }
    void UpdateHDKTLessonHeaderData(const HDKTLessonHeaderData& data);  // "HDKT lesson header changed"
    // Signed-in students of the lesson's sign-in, and the students expected.
    int GetHDKTSignCount() const { return m_hdktSignCount; }
    void UpdateHDKTSignCount(int count);  // "HDKT sign count changed"
    int GetHDKTAllStuCount() const { return m_hdktAllStuCount; }
    void UpdateHDKTAllCount(int count) { m_hdktAllStuCount = count; }

    // Live push and pull of the box: state, quiet flag, reason and the server in use.
    RTMPStatus GetRTMPStatus() const { return m_rtmpStatus; }
    void UpdateRTMPStatus(const RTMPStatus& status);  // "rtmp status changed"
    RTMPStatus GetRTMPPullStatus() const { return m_rtmpPullStatus; }
    void UpdateRTMPPullStatus(const RTMPStatus& status);  // "rtmp pull status changed"
    RTMPInfo GetRTMPServer() const { return m_rtmpStatus.GetServer(); }
    RTMPInfo GetRTMPPullServer() const { return m_rtmpPullStatus.GetServer(); }
    // The box's lists of push and pull servers as the RTMP settings page last read them.
    QList<RTMPInfo> GetRTMPServers() const { return m_rtmpServers; }
    void UpdateRTMPServers(const QList<RTMPInfo>& servers) { m_rtmpServers = servers; }
    QList<RTMPInfo> GetRTMPPullServers() const { return m_rtmpPullServers; }
    void UpdateRTMPPullServers(const QList<RTMPInfo>& servers) { m_rtmpPullServers = servers; }
    // Online classroom status (0 to 2) and its record; each update posts "online classroom status
    // changed" with the old record (a ClassroomStatus*) as user info.
    int GetOLCRStatus() const { return m_olcrStatus.GetStatus(); }
    ClassroomStatus GetOLCRClassroomStatus() const { return m_olcrStatus; }
    void UpdateOLCRStatus(int status);
    void UpdateOLCRStatus(const ClassroomStatus& status);
    void UpdateOLCRStatusFrom(const ClassroomStatus& status, int old);
    // The box says the online classroom's account is no longer authorised.
    void NotifyOnlineClassroomUnauthorized() { Post("online classroom unauthorized"); }
    // The campus live broadcast's latest action.
    CampusLiveActionData GetCampusLiveActionData() const { return m_campusLiveAction; }
    void UpdateCampusLiveActionData(const CampusLiveActionData& data);  // "Campus live action changed"

    // The box's online classroom web site (from its status).
    OLCRWebServerInfo GetOLCRWebServerInfo() const { return m_olcrWebServerInfo; }
    void UpdateOLCRWebServerInfo(const OLCRWebServerInfo& info) { m_olcrWebServerInfo = info; }

    // Forgets the box session's state (login info, device, status, sources); cloud state stays.
    void ClearBoxState();

private:
    static void Post(const char* name);
    // Live push and pull are stopped (state 1) until the box says otherwise.
    static RTMPStatus IdleRTMPStatus() {
        RTMPStatus status;
        status.SetState(1);
        return status;
    }

    LoginInfo m_loginInfo;
    Device m_device;
    FeatureSupport m_featureSupport;
    NamePwdInfo m_loginAccount;
    EduUserModel m_userDetail;
    int m_cloudLoginStatus = 0;
    int m_eduCloudServerStatus = 0;
    QString m_loginToken;
    int m_loginType = 0;
    CampusTokenItem m_campusToken;
    CampusLiveStatusData m_campusLiveStatus;
    QHash<QString, QPixmap> m_avatars;
    QStringList m_avatarOrder;  // oldest first
    bool m_casting = false;
    bool m_sharing = false;
    ShareStatus m_shareStatus;
    RecordStatus m_recordStatus;
    bool m_annotationRunning = false;
    int m_boardType = 0;
    StorageDisk m_storageDisk;
    DiskStatus m_diskStatus;
    QRShareStatus m_qrShareStatus;
    ThirdPartAppStatus m_thirdPartAppStatus;
    bool m_mutexByLiveReceiver = false;
    WelcomeThemeStatus m_welcomeThemeStatus;
    int m_layoutMode = 0;
    HDMIStatus m_hdmi2Status;
    bool m_uibcStatus = false;
    int m_linkageStatus = 0;
    int m_hdktQuestionStatus = 0;
    bool m_subScreenEdit = false;
    bool m_showFileName = false;
    bool m_showDeviceName = false;
    WQLBInfo m_wqlbInfo;
    ScreenModeData m_switchScreenModeData;
    SurfaceItemData m_surfaceItemData;
    QHash<QString, QPixmap> m_cameraThumbnails;
    QMap<int, QPixmap> m_thumbnails;
    KLClassStatuData m_klStatus;
    int m_klEndDuration = 0;
    ClassroomStatus m_hdktStatus;
    HDKTLessonHeaderData m_lessonHeader;
    OLCRWebServerInfo m_olcrWebServerInfo;
    int m_hdktSignCount = 0;
    int m_hdktAllStuCount = 0;
    RTMPStatus m_rtmpStatus = IdleRTMPStatus();
    RTMPStatus m_rtmpPullStatus = IdleRTMPStatus();
    QList<RTMPInfo> m_rtmpServers;
    QList<RTMPInfo> m_rtmpPullServers;
    ClassroomStatus m_olcrStatus;
    CampusLiveActionData m_campusLiveAction;
};
