/*
 * Runs the editor that chooses which classrooms of a lesson appear on the remote display.
 * ShowEditor opens the window and starts the requests: the course answer fills m_allMembers, and
 * only then is the current display asked for, since its entries are matched against that list.
 * Pushes change m_allMembers, from which RefreshPage rebuilds the tiles of the current page, while
 * the grid keeps its own list of placed classrooms and decides which tiles are marked. Clicks and
 * drops change only the grid and the marks; OnSave sends the result to the box. A timer keeps
 * refreshing the thumbnails, which m_thumbnails holds by uuid across page changes.
 */
#include "RemoteEditWidgetController.h"

#include <QDebug>
#include <QListView>
#include <QTimer>

#include "DataCenter.h"
#include "HttpDownloadCacheManager.h"
#include "KRLocalization.h"
#include "ListBound.h"
#include "MemberBaseModel.h"
#include "MemberOperateCell.h"
#include "MemberOperateWidget.h"
#include "MemberRequests.h"
#include "OVManager.h"
#include "RemoteEditWidget.h"

using member_requests::Drop;
using member_requests::Make;

namespace {
// Title, minimise, maximise and close buttons.
const Qt::WindowFlags kWindowFlags(0x0800D000);
constexpr int kMinimumWidth = 910;
constexpr int kMinimumHeight = 640;
constexpr int kSingleDisplay = 1;
constexpr int kTeacherCamera = 1;
constexpr int kStudentCamera = 2;
constexpr int kGridFullText = 486;
constexpr int kFirstPageText = 735;
constexpr int kLastPageText = 736;
constexpr int kEmptyGridText = 1536;
// The attend-class status push of a classroom's status.
constexpr int kStatusChanged = 1;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }
}  // namespace

RemoteEditWidgetController::RemoteEditWidgetController(QObject* parent) : KRWidgetController(parent) {
    // Read once here, so a change of the lesson's display mode does not reach an existing
    // controller.
    m_singleMode = Data()->GetHDKTLessonHeaderData().GetSingleDisplay() == kSingleDisplay;
}

RemoteEditWidgetController::~RemoteEditWidgetController() {
    // The subscriptions go first, so that no push comes in during the rest of the teardown;
    // OnAttendStatus, for one, would build a new window through GetWidget(). The model is a child
    // of this controller and so outlives the window that shows it.
    Drop(m_attendNotify);
    Drop(m_displayNotify);
    Drop(m_cameraNotify);
    delete m_widget.data();
    Drop(m_courseManager);
    Drop(m_getDisplayManager);
    Drop(m_setDisplayManager);
    Drop(m_cameraManager);
    if (m_thumbnailTimer) {
        m_thumbnailTimer->stop();
        m_thumbnailTimer->deleteLater();
    }
    member_requests::DropDownloader(m_downloader, this);
}

MemberBaseModel* RemoteEditWidgetController::Model() {
    if (!m_model) m_model = new MemberBaseModel(this);
    return m_model;
}

QWidget* RemoteEditWidgetController::Widget() {
    // The window is built on first use, and again if the old one is gone. The model belongs to the
    // controller, so a new window takes over the tiles already loaded.
    if (!m_widget) {
        m_widget = new RemoteEditWidget(nullptr, kWindowFlags);
        m_widget->SetCallback(this);
        m_widget->GetMemberOperateWidget()->SetCallback(this);
        m_widget->setMinimumSize(kMinimumWidth, kMinimumHeight);
        m_widget->SetModel(Model());
        connect(m_widget, &RemoteEditWidget::clicked, this, &RemoteEditWidgetController::OnMemberClicked);
        SetWidget(m_widget);
    }
    return m_widget;
}

// Goes through Widget(), so calling it creates the window when there is none. Code that must not
// do that tests m_widget instead.
RemoteEditWidget* RemoteEditWidgetController::GetWidget() { return qobject_cast<RemoteEditWidget*>(Widget()); }

void RemoteEditWidgetController::ShowEditor() {
    qDebug() << "[RemoteEditWidgetController::ShowEditor]";
    Show();
    StartListen();
}

void RemoteEditWidgetController::StartListen() {
    // Make() hands back an existing manager, so the three subscriptions are dropped first to begin
    // afresh each time the editor is shown. The course manager is reused and merely loads again.
    Drop(m_attendNotify);
    Drop(m_displayNotify);
    Drop(m_cameraNotify);
    Make(m_attendNotify, this)->LoadData();
    Make(m_displayNotify, this)->LoadData();
    Make(m_cameraNotify, this)->LoadData();
    Make(m_courseManager, this)->LoadData();
}

// ---- answers and pushes ----

void RemoteEditWidgetController::OnCallApiDidSuccess(ApiManager* pManager, ApiResponse* pResponse) {
    // Answers are told apart by the manager they come from, so each manager needs its own branch
    // here. The camera switch request has none: its effect arrives as a push on m_cameraNotify.
    if (pManager == m_courseManager) {
        if (pResponse->GetResult() != 0) return;
        m_allMembers = list_bound::Bounded(static_cast<OLCRGetCourseInClassResponse*>(pResponse)->GetRoom().GetMemberList(),
                                           kMaxMembers, "remote display editor members");
        RefreshPage();
        // Asked for only once the members are stored: OnRemoteDisplay looks each entry up in
        // m_allMembers, and against an empty list it would leave the grid empty.
        Make(m_getDisplayManager, this)->LoadData();
    } else if (pManager == m_getDisplayManager) {
        if (pResponse->GetResult() == 0) OnRemoteDisplay(static_cast<OLCRGetRemoteDisplayResponse*>(pResponse));
    } else if (pManager == m_displayNotify) {
        auto* push = static_cast<OLCRGetRemoteDisplayResponse*>(pResponse);
        // The subscription's own answer is no display.
        if (push->GetPushed()) OnRemoteDisplay(push);
    } else if (pManager == m_setDisplayManager) {
        // A refused save shows the box's message and leaves the editor open with its grid; only
        // result 0 closes it.
        if (pResponse->GetResult() != 0) {
            if (m_widget) m_widget->ShowToast(pResponse->GetMessage());
            return;
        }
        Close();
    } else if (pManager == m_cameraNotify) {
        auto* push = static_cast<OLCRSetCameraPositionNotify*>(pResponse);
        if (!push->GetPushed()) return;
        // The new camera must be stored before the thumbnail round below, because a thumbnail's
        // address depends on the classroom's current camera.
        UpdateMemberVideoSource(push->GetUserId(), push->GetVideoSource());
        OnThumbnailTimeout();
    } else if (pManager == m_attendNotify) {
        auto* push = static_cast<OLCRAttendClassStatusNotifyResponse*>(pResponse);
        if (push->GetPushed()) OnAttendStatus(push->GetData());
    }
}

void RemoteEditWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse*) {}

// Returns the first match, or -1 for an unknown uuid. The index holds only until m_allMembers is
// next replaced, so look it up again for each answer.
int RemoteEditWidgetController::FindMember(const QString& uuid) const {
    for (int i = 0; i < m_allMembers.size(); ++i) {
        if (m_allMembers.at(i).GetEduUuid() == uuid) return i;
    }
    return -1;
}

void RemoteEditWidgetController::OnRemoteDisplay(const OLCRGetRemoteDisplayResponse* response) {
    QList<OLCRAttendClass> onGrid;
    for (const OLCRRemoteDisplayData& entry : response->GetData()) {
        // Entries whose token belongs to no known classroom are left out; the others keep the
        // order of the answer.
        const int i = FindMember(entry.GetParticipantToken());
        if (i >= 0) onGrid << m_allMembers.at(i);
    }
    RemoteEditWidget* window = GetWidget();
    window->GetMemberOperateWidget()->SetMembers(onGrid);
    window->UpdateLeftPage();
    RefreshPage();
}

void RemoteEditWidgetController::OnAttendStatus(const OLCRInClassStatus& status) {
    const int i = FindMember(status.GetEduUuid());
    // A classroom not in the list has probably just joined, so the whole course is loaded again
    // instead of adding an entry from the little a status push carries.
    if (i < 0) {
        Make(m_courseManager, this)->LoadData();
        return;
    }
    OLCRAttendClass member = m_allMembers.at(i);
    member_requests::ApplyStatus(member, status);
    // Only a push of kind 1 is passed on to the grid. The other kinds change the stored member,
    // and the tiles get them from RefreshPage.
    if (status.GetType() == kStatusChanged)
        GetWidget()->GetMemberOperateWidget()->SetMemberStatus(status.GetStatus(), member.GetEduUuid());
    m_allMembers.replace(i, member);
    RefreshPage();
}

void RemoteEditWidgetController::UpdateMemberVideoSource(const QString& uuid, int source) {
    if (uuid.isEmpty()) return;
    const int i = FindMember(uuid);
    if (i < 0) return;
    OLCRAttendClass member = m_allMembers.at(i);
    member.SetVideoSource(source);
    member.OnVideoSourceChanged();
    m_allMembers.replace(i, member);
    // Only a classroom on the current page has a row. For the others the change to m_allMembers is
    // enough, as RefreshPage reads from there when their page is opened.
    const QModelIndex row = Model()->FindRow(uuid);
    if (row.isValid()) Model()->setData(row, QVariant::fromValue(member), MemberBaseModel::MemberRole);
    GetWidget()->GetMemberOperateWidget()->SetMemberVideoSource(source, uuid);
}

// ---- the list ----

int RemoteEditWidgetController::PageCount() const { return (m_allMembers.size() + m_pageSize - 1) / m_pageSize; }

void RemoteEditWidgetController::RefreshPage() {
    m_pageMembers.clear();
    // PageCount() rounds up: 13 members at 6 a page give (13 + 5) / 6 = 3 pages, with indexes 0 to
    // 2. An empty list gives 0 pages, so the rows are not rebuilt and the notice takes the list's
    // place below.
    if (m_pageIndex < PageCount()) {
        Model()->clear();
        for (int k = 0; k < m_pageSize; ++k) {
            // For example, page 2 with 6 tiles a page starts at member 12; the last page ends
            // early at the end of the list.
            const int i = m_pageIndex * m_pageSize + k;
            if (i >= m_allMembers.size()) break;
            const OLCRAttendClass& member = m_allMembers.at(i);
            const QString uuid = member.GetEduUuid();
            // A null picture stands in until the first download. One already held is kept, so a
            // rebuilt tile shows its last picture at once.
            if (!m_thumbnails.contains(uuid)) m_thumbnails.insert(uuid, QPixmap());
            // The uuid is the item's text, which MarkTiles reads back through Qt::DisplayRole.
            auto* item = new QStandardItem(uuid);
            item->setData(QVariant::fromValue(member), MemberBaseModel::MemberRole);
            item->setData(m_thumbnails.value(uuid), Qt::DecorationRole);
            item->setData(MemberBaseModel::kMouseNone, MemberBaseModel::MouseStateRole);
            Model()->appendRow(item);
            m_pageMembers << member;
        }
        if (!m_thumbnailTimer) {
            // Created once, with the first page that has members, and left running until the
            // destructor. It has no parent, so the destructor must delete it.
            m_thumbnailTimer = new QTimer();
            m_thumbnailTimer->setInterval(kThumbnailIntervalMs);
            connect(m_thumbnailTimer, &QTimer::timeout, this, &RemoteEditWidgetController::OnThumbnailTimeout);
            m_thumbnailTimer->start();
        }
    }
    GetWidget()->ShowEmptyList(m_allMembers.isEmpty());
    // The rebuilt items carry no selection, so the marks are set again from the grid.
    MarkTiles(GetWidget()->GetMemberOperateWidget()->GetMembers());
}

void RemoteEditWidgetController::MarkTiles(const QList<OLCRAttendClass>& onGrid) {
    for (int row = 0; row < Model()->rowCount(); ++row) {
        const QModelIndex index = Model()->index(row, 0);
        const QString uuid = index.data(Qt::DisplayRole).toString();
        bool marked = false;
        // A tile with an empty uuid is never marked; otherwise it would match any placed classroom
        // that has none either.
        for (const OLCRAttendClass& member : onGrid) marked = marked || (!uuid.isEmpty() && member.GetEduUuid() == uuid);
        Model()->setData(index, marked, MemberBaseModel::SelectedRole);
    }
}

void RemoteEditWidgetController::OnPrePage() {
    if (m_pageIndex != 0) {
        --m_pageIndex;
        RefreshPage();
        return;
    }
    GetWidget()->ShowToast(kr::Text(kFirstPageText));
}

void RemoteEditWidgetController::OnNextPage() {
    // With no members PageCount() - 1 is -1, so index 0 fails the test and the toast appears.
    if (m_pageIndex < PageCount() - 1) {
        ++m_pageIndex;
        RefreshPage();
        return;
    }
    GetWidget()->ShowToast(kr::Text(kLastPageText));
}

// ---- the grid ----

void RemoteEditWidgetController::OnMemberClicked(OLCRAttendClass member, bool selected) {
    // A click toggles: a marked tile leaves the grid, an unmarked one joins it.
    SetMemberOnGrid(member, !selected);
}

void RemoteEditWidgetController::SetSelected(const OLCRAttendClass& member, bool selected) {
    // A classroom on another page has no row and is skipped; RefreshPage marks it from the grid
    // when its page is shown.
    const QModelIndex row = Model()->FindRow(member.GetEduUuid());
    if (row.isValid()) Model()->setData(row, selected, MemberBaseModel::SelectedRole);
}

void RemoteEditWidgetController::SetMemberOnGrid(const OLCRAttendClass& member, bool add) {
    RemoteEditWidget* window = GetWidget();
    MemberOperateWidget* grid = window->GetMemberOperateWidget();
    if (!add) {
        SetSelected(member, false);
        grid->RemoveMember(member);
    } else if (m_singleMode) {
        SetSelected(member, true);
        grid->SetMembers({member});
        // Setting the one classroom displaces the previous one, whose tile has to lose its mark as
        // well.
        MarkTiles({member});
    } else {
        // Checked before anything changes, so a classroom turned away by a full grid leaves its
        // tile unmarked.
        if (grid->GetMembers().size() >= m_gridLimit) {
            window->ShowToast(kr::Text(kGridFullText));
            return;
        }
        SetSelected(member, true);
        grid->AddMember(member);
    }
    window->UpdateLeftPage();
}

void RemoteEditWidgetController::OnDeleteMember(OLCRAttendClass member) { SetMemberOnGrid(member, false); }

void RemoteEditWidgetController::OnChangeVideoSource(OLCRAttendClass member) {
    OLCRSetCameraPositionManager* manager = Make(m_cameraManager, this);
    // Camera 1 becomes 2, and any other value becomes 1. Nothing is changed locally: list and grid
    // follow when the camera push reaches UpdateMemberVideoSource.
    manager->SetVideoSource(member.GetVideoSource() == kTeacherCamera ? kStudentCamera : kTeacherCamera);
    manager->OnVideoSourceChanged();
    manager->SetUserId(member.GetEduUuid());
    manager->OnUserIdChanged();
    manager->LoadData();
}

void RemoteEditWidgetController::OnMembersChanged() {
    RemoteEditWidget* window = GetWidget();
    // The marks are worked out anew from the whole grid, so it does not matter which classrooms
    // came or went.
    MarkTiles(window->GetMemberOperateWidget()->GetMembers());
    // A drop on the waiting notice fills the empty grid.
    window->UpdateLeftPage();
}

void RemoteEditWidgetController::OnSave() {
    const QList<OLCRAttendClass> onGrid = GetWidget()->GetMemberOperateWidget()->GetMembers();
    if (onGrid.isEmpty()) {
        GetWidget()->ShowToast(kr::Text(kEmptyGridText));
        return;
    }
    QList<OLCRRemoteDisplayData> list;
    // Each classroom is sent with its camera, in the order the grid lists them.
    for (const OLCRAttendClass& member : onGrid) {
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
    manager->LoadData();
}

// ---- thumbnails ----

QPixmap RemoteEditWidgetController::ThumbnailForMember(QString uuid) { return m_thumbnails.value(uuid); }

HttpDownloadCacheManager* RemoteEditWidgetController::Downloader() {
    if (!m_downloader) {
        // The editor's cells grow to a whole row of its grid: the pictures are kept that large.
        m_downloader = member_requests::MakeDownloader(
            this, MemberOperateCell::kLargestPicture,
            [this](const QString& id, const QPixmap& picture) { OnThumbnail(id, picture); });
    }
    return m_downloader;
}

void RemoteEditWidgetController::OnThumbnail(const QString& id, const QPixmap& picture) {
    const QModelIndex row = Model()->FindRow(id);
    if (row.isValid()) Model()->setData(row, picture, Qt::DecorationRole);
    // Uses m_widget, not GetWidget(), so that a late picture does not bring back a window that is
    // gone.
    if (m_widget) m_widget->GetMemberOperateWidget()->SetMemberThumbnail(picture, id);
    // Stored even when the classroom is not on this page, so that its tile has the picture once
    // its page opens. A null picture replaces the old one.
    m_thumbnails.insert(id, picture);
}

void RemoteEditWidgetController::RequestThumbnail(const OLCRAttendClass& shown) {
    const int i = FindMember(shown.GetEduUuid());
    if (i < 0) return;
    // The copy passed in comes from the page or the grid and may still name the old camera, so the
    // address is built from the entry in m_allMembers.
    const OLCRAttendClass& member = m_allMembers.at(i);
    // When nothing could be queued no answer will come, so the picture is cleared here.
    if (!member_requests::QueueThumbnail(Downloader(), member, Data()->GetDevice().GetIpv4()))
        OnThumbnail(member.GetEduUuid(), QPixmap());
}

void RemoteEditWidgetController::OnThumbnailTimeout() {
    HttpDownloadCacheManager* downloader = Downloader();
    // Each round asks again for the pictures that failed in the last one.
    downloader->ClearFailed();
    QStringList onPage;
    for (const OLCRAttendClass& shown : m_pageMembers) {
        onPage << shown.GetEduUuid();
        RequestThumbnail(shown);
    }
    // Placed classrooms may lie on other pages and need pictures too; those already asked for with
    // the page are skipped.
    for (const OLCRAttendClass& placed : GetWidget()->GetMemberOperateWidget()->GetMembers()) {
        const QString uuid = placed.GetEduUuid();
        if (!uuid.isEmpty() && !onPage.contains(uuid)) RequestThumbnail(placed);
    }
    // The requests above are only queued; this call comes last so that it covers the whole round.
    downloader->LoadData();
}
