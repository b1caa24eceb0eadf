/*
 * Keeps the list of classrooms in step with the box and sends the teacher's commands to it.
 * StartListen subscribes to the pushes and loads the room; its answer fills m_master and m_slaves,
 * and then the remote display is asked for. Changes to the room, display, page or screen mode go
 * through RefreshList, which rebuilds the model and m_shown; a camera push patches the row in
 * place instead. A timer fetches thumbnails for the tiles in m_shown, and m_thumbnails keeps them
 * by uuid so that a rebuilt tile has its picture at once.
 */
#include "RemoteMemberlistWidgetController.h"

#include <QDebug>
#include <QEvent>
#include <QListView>
#include <QTimer>

#include "DataCenter.h"
#include "HttpDownloadCacheManager.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "KRToast.h"
#include "ListBound.h"
#include "MemberBaseDelegate.h"
#include "MemberBaseModel.h"
#include "MemberRequests.h"
#include "OVManager.h"
#include "RemoteMemberListWidget.h"

using member_requests::Drop;
using member_requests::Make;

namespace {
const char kScreenModeChanged[] = "surface screen mode changed";
const char kOLCRStatusChanged[] = "online classroom status changed";
constexpr int kLeading = 1;
constexpr int kMemberIdentity = 2;
constexpr int kActingMaster = 3;
constexpr int kStudentCamera = 2;
constexpr int kTeacherCamera = 1;
constexpr int kBecomeMaster = 1;
constexpr int kEndMaster = 2;
constexpr int kFromOwner = 1;
constexpr int kPushFlag = 1;
constexpr int kToastSeconds = 3;
constexpr int kFirstPageText = 735;
constexpr int kLastPageText = 736;
// Kinds of an attend-class status push.
constexpr int kMasterChanged = 3001;
constexpr int kMasterEnded = 4001;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }
}  // namespace

RemoteMemberlistWidgetController::RemoteMemberlistWidgetController(QObject* parent) : KRWidgetController(parent) {
    // Both notifications arrive in OnReceiveNotification, which tells them apart by name.
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kScreenModeChanged);
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kOLCRStatusChanged);
    // Runs only while the list is shown and the class goes on.
    m_thumbnailTimer = new QTimer(this);
    m_thumbnailTimer->setInterval(kThumbnailIntervalMs);
    connect(m_thumbnailTimer, &QTimer::timeout, this, &RemoteMemberlistWidgetController::OnThumbnailTimeout);
}

RemoteMemberlistWidgetController::~RemoteMemberlistWidgetController() {
    // Observing ends before the managers and the timer are torn down, so no notification can start
    // work on them halfway. Each manager created with Make has its Drop here, and a new one needs
    // the same.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    Drop(m_attendNotify);
    Drop(m_displayNotify);
    Drop(m_cameraNotify);
    Drop(m_courseManager);
    Drop(m_getDisplayManager);
    Drop(m_setDisplayManager);
    Drop(m_cameraManager);
    Drop(m_micManager);
    Drop(m_masterManager);
    Drop(m_memberUpdateManager);
    m_thumbnailTimer->stop();
    member_requests::DropDownloader(m_downloader, this);
}

MemberBaseModel* RemoteMemberlistWidgetController::Model() {
    // Made on first use with the controller as parent, so RefreshList can fill it before Widget
    // has been called, and the rows do not depend on the widget.
    if (!m_model) m_model = new MemberBaseModel(this);
    return m_model;
}

QWidget* RemoteMemberlistWidgetController::Widget() {
    if (!m_widget) {
        m_widget = new RemoteMemberListWidget();
        m_widget->ListView()->setModel(Model());
        connect(m_widget, &RemoteMemberListWidget::clicked, this, &RemoteMemberlistWidgetController::OnMemberClicked);
        connect(m_widget, &RemoteMemberListWidget::showPrePage, this, &RemoteMemberlistWidgetController::ShowPrePage);
        connect(m_widget, &RemoteMemberListWidget::showNextPage, this, &RemoteMemberlistWidgetController::ShowNextPage);
        connect(m_widget, &RemoteMemberListWidget::closeMemberlist, this,
                &RemoteMemberlistWidgetController::closeMemberList);
        // The buttons for the whole class pass no uuid, while the menu's microphone action names
        // one classroom.
        connect(m_widget, &RemoteMemberListWidget::allMemberSetMute, this, [this] { SetMic(QString(), false); });
        connect(m_widget, &RemoteMemberListWidget::allMemberSetUnmute, this, [this] { SetMic(QString(), true); });
        connect(m_widget, &RemoteMemberListWidget::changeMemberFun, this,
                &RemoteMemberlistWidgetController::OnMemberOperate);
        connect(m_widget, &RemoteMemberListWidget::setMemberAliasname, this,
                &RemoteMemberlistWidgetController::OnMemberSetAliasname);
        // Set before the filter is installed, so eventFilter recognises the very first Show.
        m_watched = m_widget;
        m_widget->installEventFilter(this);
        SetWidget(m_widget);
    }
    return m_widget;
}

bool RemoteMemberlistWidgetController::eventFilter(QObject* watched, QEvent* event) {
    // Showing and hiding the list starts and stops the thumbnail rounds. The event is only
    // observed and still goes on to the base class.
    if (watched == m_watched && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        UpdateThumbnailTimer();
    return KRWidgetController::eventFilter(watched, event);
}

bool RemoteMemberlistWidgetController::ThumbnailsWanted() const {
    // Used both to switch the timer and as a check in OnThumbnailTimeout, because a camera push
    // calls that method directly, whether or not the timer runs.
    return m_watched && m_watched->isVisible() && !m_classEnded && !m_shown.isEmpty();
}

void RemoteMemberlistWidgetController::UpdateThumbnailTimer() {
    if (!ThumbnailsWanted()) {
        m_thumbnailTimer->stop();
        // The field is tested instead of calling Downloader(), which would create a downloader
        // only to cancel it.
        if (m_downloader) m_downloader->Cancel();
    } else if (!m_thumbnailTimer->isActive()) {
        // Starting a running timer would begin its interval anew, so frequent refreshes could put
        // off the next round again and again; hence the check for an active timer.
        m_thumbnailTimer->start();
    }
}

RemoteMemberListWidget* RemoteMemberlistWidgetController::GetWidget() {
    return qobject_cast<RemoteMemberListWidget*>(Widget());
}

void RemoteMemberlistWidgetController::StartListen() {
    m_classEnded = false;
    // Dropping the old subscriptions first allows a second call. The new ones are requested ahead
    // of the room, so a change made while the room loads can still come in as a push.
    Drop(m_attendNotify);
    Drop(m_displayNotify);
    Drop(m_cameraNotify);
    Make(m_attendNotify, this)->LoadData();
    Make(m_displayNotify, this)->LoadData();
    Make(m_cameraNotify, this)->LoadData();
    Make(m_courseManager, this)->LoadData();
}

// ---- answers and pushes ----

void RemoteMemberlistWidgetController::OnCallApiDidSuccess(ApiManager* pManager, ApiResponse* pResponse) {
    // The manager that answered decides what type the response is cast to, so a branch must cast
    // to the type its own manager delivers.
    if (pManager == m_courseManager) {
        // On an error result the list already shown is left as it is.
        if (pResponse->GetResult() != 0) return;
        const OLCRRoom room = static_cast<OLCRGetCourseInClassResponse*>(pResponse)->GetRoom();
        // Holds the list to kMaxMembers, which also limits the number of pages.
        m_slaves = list_bound::Bounded(room.GetSlaveClasses(), kMaxMembers, "remote member list");
        m_master = room.GetMasterClass();
        // The tiles appear without waiting for the display; its answer refreshes the list once
        // more and marks the classroom on it.
        RefreshList();
        Make(m_getDisplayManager, this)->LoadData();
    } else if (pManager == m_getDisplayManager) {
        if (pResponse->GetResult() == 0) OnRemoteDisplay(static_cast<OLCRGetRemoteDisplayResponse*>(pResponse), false);
    } else if (pManager == m_displayNotify) {
        auto* push = static_cast<OLCRGetRemoteDisplayResponse*>(pResponse);
        // The subscription's own answer is no change of the display.
        if (push->GetPushed()) OnRemoteDisplay(push, true);
    } else if (pManager == m_setDisplayManager) {
        // Only a failure is reported here. After a success the display's own push brings the new
        // state.
        if (pResponse->GetResult() != 0) Toast(pResponse->GetMessage());
    } else if (pManager == m_cameraNotify) {
        auto* push = static_cast<OLCRSetCameraPositionNotify*>(pResponse);
        if (!push->GetPushed()) return;
        OnReceiveMemberCameraPosition(push->GetUserId(), push->GetVideoSource());
        // The picture depends on the chosen camera, so a round of thumbnails starts at once and
        // does not wait for the next tick.
        OnThumbnailTimeout();
    } else if (pManager == m_attendNotify) {
        auto* push = static_cast<OLCRAttendClassStatusNotifyResponse*>(pResponse);
        if (push->GetPushed()) OnAttendStatus(push->GetData());
    }
}

void RemoteMemberlistWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse*) {}

void RemoteMemberlistWidgetController::OnRemoteDisplay(OLCRGetRemoteDisplayResponse* response, bool isPush) {
    // Cleared first, so anything but exactly one entry leaves no tile marked: a list of two counts
    // as none. A push must carry the flag 1 as well, while the answer to the request is taken
    // without it.
    m_remoteDisplay.clear();
    const QList<OLCRRemoteDisplayData> list = response->GetData();
    if (list.size() == 1 && (!isPush || response->GetFlag() == kPushFlag)) m_remoteDisplay = list;
    RefreshList();
}

void RemoteMemberlistWidgetController::OnAttendStatus(const OLCRInClassStatus& status) {
    const QString uuid = status.GetEduUuid();
    // Until the room has loaded, the master's uuid is empty too; the test for an empty uuid keeps
    // a push without one from matching it.
    if (!uuid.isEmpty() && uuid == m_master.GetEduUuid()) {
        member_requests::ApplyStatus(m_master, status);
        RefreshList();
        return;
    }
    bool matched = false;
    // A change of master concerns every classroom, so this loop has no break. If A is acting
    // master (3) and a 3001 push gives B identity 3, B becomes 3 and A falls back to 2.
    if (status.GetType() == kMasterChanged || status.GetType() == kMasterEnded) {
        for (OLCRAttendClass& slave : m_slaves) {
            if (slave.GetEduUuid() == uuid) {
                matched = true;
                slave.SetLessonIdentityType(status.GetLessonIdentityType());
                slave.OnLessonIdentityTypeChanged();
                slave.SetMicStatus(status.GetMicStatus());
                slave.OnMicStatusChanged();
            } else {
                slave.SetLessonIdentityType(kMemberIdentity);
                slave.OnLessonIdentityTypeChanged();
            }
        }
    } else {
        for (OLCRAttendClass& slave : m_slaves) {
            if (slave.GetEduUuid() != uuid) continue;
            matched = true;
            member_requests::ApplyStatus(slave, status);
            break;
        }
    }
    // A push for a classroom that is not in the list means the list is out of date, so the whole
    // room is loaded again and its answer refreshes the tiles.
    if (matched && !uuid.isEmpty()) {
        RefreshList();
    } else {
        Make(m_courseManager, this)->LoadData();
    }
}

// ---- the list ----

int RemoteMemberlistWidgetController::PageCount() const { return (m_slaves.size() + m_pageSize - 1) / m_pageSize; }

bool RemoteMemberlistWidgetController::IsLeading() const {
    return Data()->GetHDKTLessonHeaderData().GetType() == kLeading;
}

// While another classroom acts as master, IsOnRemoteDisplay marks no tile and OnMemberClicked
// ignores clicks.
bool RemoteMemberlistWidgetController::HasActingMaster() const {
    for (const OLCRAttendClass& slave : m_slaves) {
        if (slave.GetLessonIdentityType() == kActingMaster) return true;
    }
    return false;
}

bool RemoteMemberlistWidgetController::IsOnRemoteDisplay(const OLCRAttendClass& member) const {
    const QString uuid = member.GetEduUuid();
    // A mark needs all of this at once: a known uuid, the remote surface on the screen, a leading
    // lesson and no acting master. Since the result is stored in the row, a change in any of them
    // shows only after RefreshList.
    if (uuid.isEmpty() || !m_remoteSurface || !IsLeading() || HasActingMaster()) return false;
    for (const OLCRRemoteDisplayData& entry : m_remoteDisplay) {
        if (entry.GetParticipantToken() == uuid) return true;
    }
    return false;
}

void RemoteMemberlistWidgetController::AppendTile(const OLCRAttendClass& member, bool insertMissing) {
    const QString uuid = member.GetEduUuid();
    // Only a missing entry is added, so a picture fetched earlier is not replaced by an empty one.
    if (insertMissing && !m_thumbnails.contains(uuid)) m_thumbnails.insert(uuid, QPixmap());
    auto* item = new QStandardItem(uuid);
    item->setData(QVariant::fromValue(member), MemberBaseModel::MemberRole);
    item->setData(IsOnRemoteDisplay(member), MemberBaseModel::SelectedRole);
    item->setData(m_thumbnails.value(uuid), Qt::DecorationRole);
    item->setData(MemberBaseModel::kMouseNone, MemberBaseModel::MouseStateRole);
    // The model owns the item from here on. Rows and m_shown are filled together and stay in the
    // same order.
    Model()->appendRow(item);
    m_shown << member;
}

void RemoteMemberlistWidgetController::RefreshList() {
    m_shown.clear();
    Model()->clear();
    // The master heads every page and does not count towards the page size.
    if (!m_master.GetEduUuid().isEmpty()) AppendTile(m_master, false);
    if (m_pageIndex < PageCount()) {
        for (int k = 0; k < m_pageSize; ++k) {
            // With a page size of 10 and 23 classrooms, page index 2 shows indexes 20 to 22 and
            // stops when i reaches 23.
            const int i = m_pageIndex * m_pageSize + k;
            if (i >= m_slaves.size()) break;
            AppendTile(m_slaves.at(i), true);
        }
    }
    // Has to come last, as ThumbnailsWanted looks at m_shown, which was emptied above.
    UpdateThumbnailTimer();
}

void RemoteMemberlistWidgetController::ShowNextPage() {
    // With no classrooms PageCount is 0, and 0 < -1 is false, so the index stays put and the toast
    // appears.
    if (m_pageIndex < PageCount() - 1) {
        ++m_pageIndex;
        RefreshList();
        return;
    }
    Toast(kr::Text(kLastPageText));
}

void RemoteMemberlistWidgetController::ShowPrePage() {
    if (m_pageIndex != 0) {
        --m_pageIndex;
        RefreshList();
        return;
    }
    Toast(kr::Text(kFirstPageText));
}

void RemoteMemberlistWidgetController::Toast(const QString& text) {
    // A failed request may bring no message, and then no empty toast is shown.
    if (text.isEmpty()) return;
    showOVToastInWidget(nullptr, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}

void RemoteMemberlistWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() == kOLCRStatusChanged) {
        // The end of the class stops only the thumbnails; the tiles stay. StartListen clears the
        // flag again.
        m_classEnded = Data()->GetOLCRStatus() == 0;
        UpdateThumbnailTimer();
        return;
    }
    if (notification.GetName() != kScreenModeChanged) return;
    m_remoteSurface = Data()->GetSwitchScreenModeData().GetSwitchIdList().contains(kRemoteSurfaceId);
    // The marks depend on whether the remote surface is on screen, so the rows are built anew.
    RefreshList();
}

// ---- what the teacher does ----

void RemoteMemberlistWidgetController::OnMemberClicked(OLCRAttendClass member, bool selected) {
    if (!IsLeading() || HasActingMaster()) return;
    // The flag is the state before the click, so it is inverted. The tile changes at once, ahead
    // of the box's answer.
    SetMemberSelected(member, !selected);
    QList<OLCRRemoteDisplayData> list;
    // The request carries the whole display: one entry puts this classroom on it, and an empty
    // list takes the last one off.
    if (!selected) {
        OLCRRemoteDisplayData entry;
        entry.SetParticipantToken(member.GetEduUuid());
        entry.OnParticipantTokenChanged();
        entry.SetVideoSource(member.GetVideoSource());
        entry.OnVideoSourceChanged();
        list << entry;
    }
    OLCRSetRemoteDisplayManager* manager = Make(m_setDisplayManager, this);
    manager->SetData(list);
    manager->OnDataChanged();
    manager->SetFromOwner(kFromOwner);
    manager->OnFromOwnerChanged();
    manager->LoadData();
}

void RemoteMemberlistWidgetController::SetMemberSelected(OLCRAttendClass member, bool selected) {
    // Only the row is changed, not m_remoteDisplay, so the next RefreshList works the mark out
    // again from what the box has reported. A classroom on another page has no row and is passed
    // over.
    const QModelIndex index = Model()->FindRow(member.GetEduUuid());
    if (index.isValid()) Model()->setData(index, selected, MemberBaseModel::SelectedRole);
}

void RemoteMemberlistWidgetController::SetMic(const QString& eduUuid, bool open) {
    OLCRMicControlManager* manager = Make(m_micManager, this);
    manager->SetOpen(open);
    manager->OnOpenChanged();
    manager->SetEduUuid(eduUuid);
    manager->OnEduUuidChanged();
    manager->LoadData();
}

void RemoteMemberlistWidgetController::OnMemberOperate(OLCRAttendClass member, int funType) {
    // Each command is the opposite of the state in the member passed in, which the widget copied
    // when its menu opened. The local lists are not touched here; they follow when the box pushes
    // the change.
    switch (funType) {
    case RemoteMemberListWidget::kCamera: {
        OLCRSetCameraPositionManager* manager = Make(m_cameraManager, this);
        manager->SetUserId(member.GetEduUuid());
        manager->OnUserIdChanged();
        // Source 2 becomes 1, and any other source becomes 2.
        manager->SetVideoSource(member.GetVideoSource() == kStudentCamera ? kTeacherCamera : kStudentCamera);
        manager->OnVideoSourceChanged();
        manager->LoadData();
        break;
    }
    case RemoteMemberListWidget::kMicrophone: {
        OLCRMicControlManager* manager = Make(m_micManager, this);
        manager->SetEduUuid(member.GetEduUuid());
        manager->OnEduUuidChanged();
        manager->SetOpen(member.GetMicStatus() == 0);
        manager->OnOpenChanged();
        manager->LoadData();
        break;
    }
    case RemoteMemberListWidget::kMaster: {
        OLCRSetMasterManager* master = Make(m_masterManager, this);
        master->SetUserId(member.GetEduUuid());
        master->OnUserIdChanged();
        master->SetType(member.GetLessonIdentityType() == kActingMaster ? kEndMaster : kBecomeMaster);
        master->OnTypeChanged();
        master->LoadData();
        break;
    }
    default:
        break;
    }
}

void RemoteMemberlistWidgetController::OnMemberSetAliasname(OLCRAttendClass member, QString name) {
    OLCRMemberUpdateManager* manager = Make(m_memberUpdateManager, this);
    manager->SetUserId(member.GetEduUuid());
    manager->OnUserIdChanged();
    // An empty name is sent on as well, since that is how a remark is removed.
    manager->SetRemarkName(name);
    manager->OnRemarkNameChanged();
    manager->LoadData();
}

void RemoteMemberlistWidgetController::OnReceiveMemberCameraPosition(QString uuid, int position) {
    // The classroom is held in up to three places: m_master or m_slaves, the model's row and
    // m_shown. The changed copy is carried to all of them so that they agree.
    OLCRAttendClass updated;
    if (!uuid.isEmpty() && uuid == m_master.GetEduUuid()) {
        m_master.SetVideoSource(position);
        m_master.OnVideoSourceChanged();
        updated = m_master;
    } else {
        bool found = false;
        for (OLCRAttendClass& slave : m_slaves) {
            if (slave.GetEduUuid().isEmpty() || slave.GetEduUuid() != uuid) continue;
            slave.SetVideoSource(position);
            slave.OnVideoSourceChanged();
            updated = slave;
            found = true;
            break;
        }
        // Unlike an attend push, a camera push for an unknown classroom is dropped without loading
        // the room again.
        if (!found) return;
    }
    const QModelIndex index = Model()->FindRow(uuid);
    // Replacing this one role keeps the row's mark and picture, which a rebuild would have to set
    // again. The row is missing when the classroom is on another page, yet its record above is
    // already up to date.
    if (index.isValid()) Model()->setData(index, QVariant::fromValue(updated), MemberBaseModel::MemberRole);
    for (OLCRAttendClass& shown : m_shown) {
        if (shown.GetEduUuid() == uuid) shown = updated;
    }
}

// ---- thumbnails ----

bool RemoteMemberlistWidgetController::Find(const QString& uuid, OLCRAttendClass* found) const {
    // An empty uuid is refused first, as it would match a master that has not been loaded. When
    // nothing is found, the output is left untouched.
    if (uuid.isEmpty()) return false;
    if (m_master.GetEduUuid() == uuid) {
        *found = m_master;
        return true;
    }
    for (const OLCRAttendClass& slave : m_slaves) {
        if (slave.GetEduUuid() == uuid) {
            *found = slave;
            return true;
        }
    }
    return false;
}

HttpDownloadCacheManager* RemoteMemberlistWidgetController::Downloader() {
    if (!m_downloader) {
        m_downloader = member_requests::MakeDownloader(
            this, QSize(MemberBaseDelegate::kWidth, MemberBaseDelegate::kHeight),
            [this](const QString& id, const QPixmap& picture) { OnThumbnail(id, picture); });
    }
    return m_downloader;
}

void RemoteMemberlistWidgetController::OnThumbnail(const QString& id, const QPixmap& picture) {
    const QModelIndex index = Model()->FindRow(id);
    // The page may have been turned since the request, and then there is no row to update; the
    // picture is still stored, so AppendTile shows it when that page comes back.
    if (index.isValid()) Model()->setData(index, picture, Qt::DecorationRole);
    m_thumbnails.insert(id, picture);
}

void RemoteMemberlistWidgetController::OnThumbnailTimeout() {
    if (!ThumbnailsWanted()) return;
    HttpDownloadCacheManager* downloader = Downloader();
    // Each round asks again for the pictures that failed in the last one.
    downloader->ClearFailed();
    const QString box = Data()->GetDevice().GetIpv4();
    // The shown tiles decide whose pictures are fetched, but the record comes from the current
    // master and slaves through Find; a classroom that has left the room is skipped.
    for (const OLCRAttendClass& shown : m_shown) {
        OLCRAttendClass member;
        if (!Find(shown.GetEduUuid(), &member)) continue;
        // When no thumbnail can be queued, an empty picture replaces the old one both on the tile
        // and in m_thumbnails.
        if (!member_requests::QueueThumbnail(downloader, member, box)) OnThumbnail(member.GetEduUuid(), QPixmap());
    }
    // Called once, after the whole page has been queued.
    downloader->LoadData();
}
