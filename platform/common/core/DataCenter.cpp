/*
 * Holds the last known box and cloud state and tells listeners by name when parts of it are
 * updated. An Update method stores the value first and posts afterwards; some compare with the
 * held value and stay silent when nothing changed, others post on each call. ApplyBoxStatus splits
 * one status record into these Update calls, and ClearBoxState puts the box fields back to their
 * defaults without posting. The fields have no lock of their own.
 */
#include "DataCenter.h"

#include "KRNotificationCenter.h"

DataCenter::DataCenter(QObject* parent) : QObject(parent) {}

// The notice carries no value, so a listener has to read the new state back through a getter. That
// is why the callers here store before they post.
void DataCenter::Post(const char* name) { KRNotificationCenter::DefaultCenter()->SendNotification(name, nullptr); }

void DataCenter::UpdateHDKTAvatar(const QString& id, const QPixmap& picture) {
    // m_avatars and m_avatarOrder must hold the same ids. A known id is only moved to the newest
    // end, so nothing is evicted for it. A new id arriving at 512 pictures drops the oldest,
    // leaving 511, and brings the count back to 512. Age runs from the last update; reading a
    // picture does not renew it.
    if (m_avatars.contains(id)) {
        m_avatarOrder.removeOne(id);
    } else {
        while (m_avatars.size() >= kMaxAvatars && !m_avatarOrder.isEmpty()) m_avatars.remove(m_avatarOrder.takeFirst());
    }
    m_avatars.insert(id, picture);
    m_avatarOrder.append(id);
}

// Posts even when the count is the same as before.
void DataCenter::UpdateHDKTSignCount(int count) {
    m_hdktSignCount = count;
    Post("HDKT sign count changed");
}

void DataCenter::UpdateFeatureSupport(const FeatureSupport& feature) {
    m_featureSupport = feature;
    Post("feature support update");
}

void DataCenter::UpdateCloudLoginStatus(int status) {
    m_cloudLoginStatus = status;
    Post("cloud login status changed");
}

void DataCenter::UpdateCasting(bool casting) {
    if (m_casting == casting) return;
    m_casting = casting;
    Post("cast status changed");
}

void DataCenter::UpdateShareStatus(bool sharing, const ShareStatus& status) {
    if (m_sharing == sharing && m_shareStatus.GetValue() == status.GetValue() && m_shareStatus.GetSecond() == status.GetSecond())
        return;
    m_sharing = sharing;
    m_shareStatus = status;
    Post("share status changed");
}

void DataCenter::UpdateRecordStatus(const RecordStatus& status) {
    // Both comparisons need the old record, so they come before the assignment. Elapsed time is
    // left out: a record that differs only there is stored without a notice. One update can post
    // both notices.
    const bool stateChanged = status.GetRecording() != m_recordStatus.GetRecording() || status.GetPaused() != m_recordStatus.GetPaused();
    const bool leftChanged = status.GetLeftTime() != m_recordStatus.GetLeftTime();
    m_recordStatus = status;
    if (stateChanged) Post("record status changed");
    if (leftChanged) Post("record space left time changed");
}

void DataCenter::UpdateWelcomeThemeStatus(const WelcomeThemeStatus& status) {
    // old is a reference to the member, not a copy, so changed has to be worked out before the
    // assignment below overwrites it.
    const WelcomeThemeStatus& old = m_welcomeThemeStatus;
    const bool changed = old.GetState() != status.GetState() || old.GetMusic() != status.GetMusic() ||
                         old.GetMusicPlaying() != status.GetMusicPlaying() ||
                         old.GetGroupShowStatus() != status.GetGroupShowStatus();
    m_welcomeThemeStatus = status;
    if (changed) Post("welcome theme status changed");
}

void DataCenter::UpdateAnnotation(bool running, int boardType) {
    if (m_annotationRunning == running && m_boardType == boardType) return;
    m_annotationRunning = running;
    m_boardType = boardType;
    Post("annotation status changed");
}

void DataCenter::UpdateQRShareStatus(const QRShareStatus& status) {
    // Every report of a share counts (its progress page follows each); no share before or now is no news.
    const bool news = m_qrShareStatus.GetKind() != 0 || status.GetKind() != 0;
    m_qrShareStatus = status;
    if (news) Post("QR share status changed");
}

void DataCenter::UpdateThirdPartAppStatus(const ThirdPartAppStatus& status) {
    if (m_thirdPartAppStatus.GetAppPkgName() == status.GetAppPkgName() &&
        m_thirdPartAppStatus.GetRunning() == status.GetRunning() &&
        m_thirdPartAppStatus.GetFromType() == status.GetFromType()) {
        return;
    }
    m_thirdPartAppStatus = status;
    Post("third part app status changed");
}

void DataCenter::UpdateMutexByLiveReceiver(bool mutex) {
    if (m_mutexByLiveReceiver == mutex) return;
    m_mutexByLiveReceiver = mutex;
    Post("Campus live status changed");
}

// The notices go out one by one as the record is worked through, so an early one, such as the cast
// status, is sent before the later fields are stored. A listener that needs several fields should
// not assume they all come from the same record yet.
void DataCenter::ApplyBoxStatus(const BoxStatus& s) {
    UpdateCasting(s.GetCasting());
    ShareStatus share;
    share.SetValue(s.GetShareStatus());
    share.SetSecond(s.GetShareSecond());
    UpdateShareStatus(s.GetSharing(), share);
    RecordStatus record;
    // Operate values 1 and 2 both count as recording, and 2 also as paused. With the recording
    // flag false and operate 2, the result is recording and paused; with operate 0 the flag alone
    // decides.
    record.SetRecording(s.GetRecording() || s.GetRecordOperate() == 1 || s.GetRecordOperate() == 2);
    record.SetPaused(s.GetRecordOperate() == 2);
    record.SetLeftTime(s.GetRecordLeftTime());
    record.SetElapsedTime(s.GetRecordElapsedTime());
    UpdateRecordStatus(record);
    UpdateAnnotation(s.GetAnnotationRunning(), s.GetBoardType());
    UpdateThirdPartAppStatus(s.GetThirdPartAppStatus());
    UpdateMutexByLiveReceiver(s.GetMutexByLiveReceiver());
    WelcomeThemeStatus welcome;
    welcome.SetState(s.GetWelcomeThemeState());
    welcome.SetMusic(s.GetWelcomeThemeMusic());
    welcome.SetMusicPlaying(s.GetWelcomeThemeMusicPlaying());
    welcome.SetGroupShowStatus(s.GetGroupWelcomeShowStatus());
    UpdateWelcomeThemeStatus(welcome);
    // Stored directly, with no notice; the linkage status and the web server info below are
    // handled the same way.
    m_layoutMode = s.GetLayoutMode();
    HDMIStatus hdmi2;
    hdmi2.SetDisplayNotSame(s.GetHDMI2DisplayNotSame());
    hdmi2.SetDisplayAloneMode(s.GetHDMI2DisplayAloneMode());
    UpdateHDMI2Status(hdmi2);
    UpdateUIBCStatus(s.GetUIBCStatus());
    m_linkageStatus = s.GetLinkageStatus();
    UpdateSubScreenEditStatus(s.GetSubScreenEdit());
    UpdateHDKTQuestionStatus(s.GetHDKTQuestionStatus());
    UpdateShowSourceName(s.GetShowFileName(), s.GetShowDeviceName());
    // Starts from the held record so that only the name flag is replaced and the rest of it
    // survives.
    WQLBInfo wqlb = m_wqlbInfo;
    wqlb.SetShowNameFlag(s.GetWQLBShowName());
    UpdateWQLBInfo(wqlb);
    // Built from a fresh record, so whatever m_olcrWebServerInfo held besides this address goes
    // back to its default.
    OLCRWebServerInfo web;
    web.SetKRYAddr(s.GetOLCRWebAddress());
    m_olcrWebServerInfo = web;
}

void DataCenter::UpdateHDKTQuestionStatus(int status) {
    if (status == m_hdktQuestionStatus) return;
    m_hdktQuestionStatus = status;
    Post("HDKT question status changed");
}

void DataCenter::UpdateShowSourceName(bool fileName, bool deviceName) {
    // The two flags share one notice, so a change in either is enough to post it.
    if (fileName == m_showFileName && deviceName == m_showDeviceName) return;
    m_showFileName = fileName;
    m_showDeviceName = deviceName;
    Post("NOTIFY_SHOW_SOURCE_NAME_UPDATE");
}

void DataCenter::UpdateWQLBInfo(const WQLBInfo& info) {
    if (info.GetShowNameFlag() == m_wqlbInfo.GetShowNameFlag()) return;
    m_wqlbInfo = info;
    Post("wqlb configure update");
}

void DataCenter::UpdateSurfaceItemData(const SurfaceItemData& data) {
    m_surfaceItemData = data;
    Post("surface item data changed");
}

QMap<int, SurfaceItem> DataCenter::GetSurfaceItemMap() const {
    QMap<int, SurfaceItem> map;
    const SurfaceItemData& d = m_surfaceItemData;
    // The order of the lists matters: insert replaces an earlier entry with the same id. If id 7
    // is in both the top list and the group list, the group list's item is the one returned.
    for (const auto& list : {d.GetTopList(), d.GetFixedList(), d.GetNormalTopList(), d.GetNormalList(), d.GetGroupList(),
                             d.GetExtendScreenList(), d.GetWQLBTeacherList(), d.GetWQLBStudentList()}) {
        for (const SurfaceItem& item : list) {
            // Items with id 0 or below are left out of the map.
            if (item.GetId() > 0) map.insert(item.GetId(), item);
        }
    }
    return map;
}

// Wraps the number in a new record, so its other fields take their defaults instead of keeping
// those of the held record.
void DataCenter::UpdateHDKTStatus(int status) {
    ClassroomStatus record;
    record.SetStatus(status);
    UpdateHDKTStatus(record);
}

void DataCenter::UpdateHDKTStatus(const ClassroomStatus& status) {
    // The copy is taken before the assignment because listeners receive the old record. It lives
    // on this stack frame, so a listener must copy what it needs and not keep the pointer.
    ClassroomStatus old = m_hdktStatus;
    m_hdktStatus = status;
    KRNotificationCenter::DefaultCenter()->SendNotification("HDKT classroom status changed", &old);
}

void DataCenter::UpdateHDKTStatusFrom(const ClassroomStatus& status, int old) {
    // Puts old into the held record so that the call below copies it as the previous status. After
    // a reset to 0, a call with old 3 and new status 3 is announced as 3 to 3 rather than 0 to 3.
    // Only the status number of the held record is altered.
    m_hdktStatus.SetStatus(old);
    UpdateHDKTStatus(status);
}

void DataCenter::UpdateKLStatus(const KLClassStatuData& status) {
    m_klStatus = status;
    Post("KOLTA classroom status changed");
}

void DataCenter::UpdateKLEndDuration(int seconds) {
    // Posts for an equal value too, so a repeated announcement reaches listeners again.
    m_klEndDuration = seconds;
    Post("NOTIFY KL CLASS WILLEND");
}

void DataCenter::UpdateHDKTLessonHeaderData(const HDKTLessonHeaderData& data) {
    m_lessonHeader = data;
    Post("HDKT lesson header changed");
}

void DataCenter::UpdateUIBCStatus(bool on) {
    if (on == m_uibcStatus) return;
    m_uibcStatus = on;
    Post("uibc status changed");
}

void DataCenter::UpdateSubScreenEditStatus(bool editing) {
    if (editing == m_subScreenEdit) return;
    m_subScreenEdit = editing;
    Post("screen edit mode status changed");
}

void DataCenter::UpdateHDMI2Status(const HDMIStatus& status) {
    // Compared before the assignment, since afterwards both sides would be equal.
    const bool changed = status.isDisplayAloneMode() != m_hdmi2Status.isDisplayAloneMode() ||
                         status.isDisplayNotSame() != m_hdmi2Status.isDisplayNotSame();
    m_hdmi2Status = status;
    if (changed) Post("subscreen status changed");
}

void DataCenter::UpdateSwitchScreenModeData(const ScreenModeData& data) {
    m_switchScreenModeData = data;
    Post("surface screen mode changed");
}

void DataCenter::UpdateSurfaceThumbnail(int id, const QPixmap& picture) {
    // Replaces the picture held for this id. Entries stay until ClearBoxState, and the notice does
    // not say which id changed.
    m_thumbnails.insert(id, picture);
    Post("surface thumbnail changed");
}

void DataCenter::UpdateRTMPStatus(const RTMPStatus& status) {
    m_rtmpStatus = status;
    Post("rtmp status changed");
}

void DataCenter::UpdateRTMPPullStatus(const RTMPStatus& status) {
    m_rtmpPullStatus = status;
    Post("rtmp pull status changed");
}

void DataCenter::UpdateOLCRStatus(int status) {
    ClassroomStatus record;
    record.SetStatus(status);
    UpdateOLCRStatus(record);
}

void DataCenter::UpdateOLCRStatus(const ClassroomStatus& status) {
    // The same arrangement as UpdateHDKTStatus: the old record is passed by pointer to a local
    // copy that ends with this call.
    ClassroomStatus old = m_olcrStatus;
    m_olcrStatus = status;
    KRNotificationCenter::DefaultCenter()->SendNotification("online classroom status changed", &old);
}

void DataCenter::UpdateOLCRStatusFrom(const ClassroomStatus& status, int old) {
    // Makes old the previous status that listeners will see, as in UpdateHDKTStatusFrom.
    m_olcrStatus.SetStatus(old);
    UpdateOLCRStatus(status);
}

void DataCenter::UpdateCampusLiveActionData(const CampusLiveActionData& data) {
    m_campusLiveAction = data;
    Post("Campus live action changed");
}

void DataCenter::UpdateDiskStatus(const DiskStatus& status) {
    m_diskStatus = status;
    // The storage disk has its own field, which UpdateStorageDisk can also set, so the latest of
    // the two calls wins. It is written before the post so that listeners find both fields up to
    // date.
    m_storageDisk = status.GetStorageDisk();
    Post("disk status update");
}

// Nothing is posted, so views must be refreshed by other means. The defaults also become the base
// for later comparisons: if the box was casting before the reset, a report of casting posts again,
// while a report of not casting is silent.
void DataCenter::ClearBoxState() {
    m_loginInfo = LoginInfo();
    m_device = Device();
    m_featureSupport = FeatureSupport();
    m_casting = false;
    m_sharing = false;
    m_shareStatus = ShareStatus();
    m_recordStatus = RecordStatus();
    m_annotationRunning = false;
    m_boardType = 0;
    m_qrShareStatus = QRShareStatus();
    m_welcomeThemeStatus = WelcomeThemeStatus();
    m_thirdPartAppStatus = ThirdPartAppStatus();
    m_mutexByLiveReceiver = false;
    m_olcrWebServerInfo = OLCRWebServerInfo();
    m_surfaceItemData = SurfaceItemData();
    m_thumbnails.clear();
    m_hdmi2Status = HDMIStatus();
    m_uibcStatus = false;
    m_linkageStatus = 0;
    m_hdktQuestionStatus = 0;
    m_subScreenEdit = false;
    m_switchScreenModeData = ScreenModeData();
    // A plain RTMPStatus would not be set to the stopped state, so the idle record with state 1 is
    // used, matching the members' initial values.
    m_rtmpStatus = IdleRTMPStatus();
    m_rtmpPullStatus = IdleRTMPStatus();
    m_rtmpServers.clear();
    m_rtmpPullServers.clear();
    m_hdktStatus = ClassroomStatus();
    m_olcrStatus = ClassroomStatus();
    m_klStatus = KLClassStatuData();
    m_klEndDuration = 0;
    m_campusLiveAction = CampusLiveActionData();
    m_diskStatus = DiskStatus();
    // Reset along with m_diskStatus, because the storage disk is kept as a separate copy.
    m_storageDisk = StorageDisk();
}
