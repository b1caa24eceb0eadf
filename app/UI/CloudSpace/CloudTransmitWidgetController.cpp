/*
 * Keeps four lists (running and finished, for downloads and uploads) and renders those of the
 * current tab into the page's model. List answers replace whole lists, pushes change one record,
 * and both end in UpdateTransmitModel(), which rebuilds the rows. Since a rebuild drops every row,
 * fold state lives in the four header members and the selection in two maps keyed by id.
 * Operations go out through the option managers, and a successful answer triggers a fresh list
 * request instead of a local edit.
 */
#include "CloudTransmitWidgetController.h"

#include <QDebug>
#include <QPushButton>
#include <algorithm>

#include "CloudTopBarWidget.h"
#include "CloudTransmitDelegate.h"
#include "CloudTransmitMainWidget.h"
#include "CloudTransmitModel.h"
#include "KRLocalization.h"
#include "KRToast.h"

namespace {
constexpr int kDownloads = 0;
constexpr int kUploads = 1;
// These are group states, kept in a header's Status. A record's own status uses other numbers: a
// finished record has kStatusFinished (5) but sits in the group with kFinished (1), the value
// AppendHeader() tests for.
constexpr int kRunning = 0;
constexpr int kFinished = 1;
constexpr int kTextTitle = 1598;
constexpr int kTextSelected = 1611;
constexpr unsigned kToastSeconds = 3;
// Must stay equal to the text AppendHeader() gives a running group, or UpdateHasTransmitting() no
// longer finds the row.
const QString kGoingRow = QStringLiteral("GOING_IDENTIFY");

using kr::Text;

void SetUpHeader(CloudTransmitDataModel& header, int downOrUpload, int status) {
    header.SetDownOrUpload(downOrUpload);
    header.OnDownOrUploadChanged();
    header.SetStatus(status);
    header.OnStatusChanged();
    header.SetFolded(false);
    header.OnFoldedChanged();
}

// A pushed record replaces the listed one of its id, or joins the list; true when it joined.
template <class Record> bool ReplaceOrAppend(QList<Record>& list, const Record& record) {
    // A replaced record keeps its position, so progress pushes do not reorder the list.
    for (Record& listed : list)
        if (listed.GetID() == record.GetID()) {
            listed = record;
            return false;
        }
    list.append(record);
    return true;
}

// A finished record leaves the running list and joins the finished one once; false when it was
// not running here.
template <class Record> bool MoveToFinished(QList<Record>& running, QList<Record>& finished, const Record& record) {
    int index = -1;
    for (int i = 0; i < running.size() && index < 0; ++i)
        if (running.at(i).GetID() == record.GetID())
            index = i;
    if (index < 0)
        return false;
    running.removeAt(index);
    // The finished list may already hold this id from an earlier list answer. In that case its
    // entry is left as it is, but the result is still true because the running list got shorter.
    const bool listed = std::any_of(finished.cbegin(), finished.cend(),
                                    [&record](const Record& done) { return done.GetID() == record.GetID(); });
    if (!listed)
        finished.append(record);
    return true;
}
}  // namespace

// All four groups start unfolded. The running downloads count as transmitting until the first list
// answer or push computes the real flag.
CloudTransmitWidgetController::CloudTransmitWidgetController(CloudMenuItemType type)
    : KRWidgetController(nullptr), m_type(type) {
    SetUpHeader(m_downloadingHeader, kDownloads, kRunning);
    m_downloadingHeader.SetHasTransmitting(true);
    m_downloadingHeader.OnHasTransmittingChanged();
    SetUpHeader(m_downloadedHeader, kDownloads, kFinished);
    SetUpHeader(m_uploadingHeader, kUploads, kRunning);
    SetUpHeader(m_uploadedHeader, kUploads, kFinished);
}

// The two subscriptions are cancelled before anything is deleted. Managers that were never used
// are still null, which delete accepts.
CloudTransmitWidgetController::~CloudTransmitWidgetController() {
    for (ApiManager* notify : {static_cast<ApiManager*>(m_downloadNotify), static_cast<ApiManager*>(m_uploadNotify)})
        if (notify)
            notify->Cancel();
    delete m_downloadsGet;
    delete m_uploadsGet;
    delete m_downloadOpt;
    delete m_uploadOpt;
    delete m_downloadNotify;
    delete m_uploadNotify;
}

// Creates a manager on first use and reuses it afterwards. The member is taken by reference so
// that the new pointer is stored in the class, where OnCallApiDidSuccess() compares against it to
// tell which request was answered.
template <class T> T* CloudTransmitWidgetController::Manager(T*& member) {
    if (!member) {
        member = new T();
        member->SetCallback(this);
    }
    return member;
}

QWidget* CloudTransmitWidgetController::Widget() {
    if (!m_widget) {
        m_widget = new CloudTransmitMainWidget(nullptr);
        m_widget->SetCallback(this);
        SetWidget(m_widget);
    }
    return m_widget;
}

CloudTransmitMainWidget* CloudTransmitWidgetController::Page() {
    Widget();
    return m_widget;
}

// UpdateTransmitModel() does nothing while the page is hidden, so the rows may be out of date by
// now; fetching the lists on each show brings them up to date.
void CloudTransmitWidgetController::Show() {
    KRWidgetController::Show();
    LoadTransmitLists();
}

void CloudTransmitWidgetController::LoadTransmitLists() {
    // Each run replaces both subscriptions, so that exactly one of each stays open on the box.
    if (m_downloadNotify) {
        m_downloadNotify->Cancel();
        delete m_downloadNotify;
        m_downloadNotify = nullptr;
    }
    if (m_uploadNotify) {
        m_uploadNotify->Cancel();
        delete m_uploadNotify;
        m_uploadNotify = nullptr;
    }
    // The members were just reset to null, so Manager() builds new subscriptions here, while the
    // two list requests below reuse their existing managers. The subscriptions are started ahead
    // of the list requests.
    Manager(m_downloadNotify)->LoadData();
    Manager(m_uploadNotify)->LoadData();
    Manager(m_downloadsGet)->LoadData();
    Manager(m_uploadsGet)->LoadData();
}

// Any value other than kDownloads means uploads, and any status other than kRunning means
// finished. The reference points at a member and shows later changes to it.
const CloudTransmitDataModel& CloudTransmitWidgetController::Header(int downOrUpload, int status) const {
    if (downOrUpload == kDownloads)
        return status == kRunning ? m_downloadingHeader : m_downloadedHeader;
    return status == kRunning ? m_uploadingHeader : m_uploadedHeader;
}

CloudTransmitDataModel& CloudTransmitWidgetController::HeaderOf(int downOrUpload, int status) {
    // Casting const away is valid because the headers are non-const members and this method is
    // itself non-const.
    return const_cast<CloudTransmitDataModel&>(Header(downOrUpload, status));
}

QStringList CloudTransmitWidgetController::SelectedIds() const {
    // Download ids come first, then upload ids, each part in ascending order because QMap sorts
    // its keys.
    return m_selectedDownloads.keys() + m_selectedUploads.keys();
}

// Page() builds the widget if there is none yet. The update methods therefore test m_widget first,
// so that an answer or push does not create the page as a side effect.
bool CloudTransmitWidgetController::IsDownloadTab() { return Page()->DownloadButton()->isChecked(); }

void CloudTransmitWidgetController::Warn(const QString& text) {
    showOVToastInWidget(nullptr, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}

// ---- answers and pushes ----

void CloudTransmitWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_downloadsGet) {
        auto* lists = qobject_cast<CloudDownloadsGetResponse*>(response);
        if (!lists)
            return;
        m_downloading = lists->GetDownloadingList();
        m_downloaded = lists->GetDownloadedList();
        UpdateTransmitModel();
        emit transmitListChanged(TransmitCount());
        // Runs after the rebuild: the header row was filled with the old flag, and this call
        // recomputes it from the new list and writes the header into that row again.
        UpdateHasTransmitting();
    } else if (manager == m_uploadsGet) {
        auto* lists = qobject_cast<CloudUploadsGetResponse*>(response);
        if (!lists)
            return;
        m_uploading = lists->GetUploadingList();
        m_uploaded = lists->GetUploadedList();
        UpdateTransmitModel();
        emit transmitListChanged(TransmitCount());
    } else if (manager == m_downloadOpt) {
        auto* answer = qobject_cast<CloudDownloadOptResponse*>(response);
        if (!answer)
            return;
        // A non-zero result is a refusal and its message is shown. On 0 the list is requested
        // again, so a delete or pause appears with that answer and not at once.
        if (answer->GetResult() != 0)
            Warn(answer->GetMessage());
        else
            Manager(m_downloadsGet)->LoadData();
    } else if (manager == m_uploadOpt) {
        auto* answer = qobject_cast<CloudUploadOptResponse*>(response);
        if (!answer)
            return;
        if (answer->GetResult() != 0)
            Warn(answer->GetMessage());
        else
            Manager(m_uploadsGet)->LoadData();
    } else if (manager == m_downloadNotify) {
        if (auto* push = qobject_cast<CloudDownloadNotifyResponse*>(response))
            UpdateDownloadItem(push->GetData());
    } else if (manager == m_uploadNotify) {
        if (auto* push = qobject_cast<CloudUploadNotifyResponse*>(response))
            UpdateUploadItem(push->GetData());
    }
}

void CloudTransmitWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    Q_UNUSED(manager);
    // Nothing to show: the lists stay as they are until the next answer.
    if (response && !response->isCanceled())
        qWarning() << "[CloudTransmitWidgetController] request failed" << response->GetMessage();
}

// Applies one pushed record. For example, with downloads A and B running, a push of A with status
// 5 moves it to the finished list and the running count goes from 2 to 1; a push of A with another
// status replaces it in place and the count stays. A finished push for an id that is not running
// here changes neither list.
void CloudTransmitWidgetController::UpdateDownloadItem(const CloudDownloadModel& download) {
    bool listChanged = false;
    if (download.GetStatus() == kStatusFinished)
        listChanged = MoveToFinished(m_downloading, m_downloaded, download);
    else
        listChanged = ReplaceOrAppend(m_downloading, download);
    if (!listChanged) {
        // A record that changed in place may still change whether any download runs.
        UpdateHasTransmitting();
        UpdateTransmitModel();
        return;
    }
    // The count covers running downloads plus running uploads, so it is announced only when a
    // record has joined or left a running list.
    emit transmitListChanged(TransmitCount());
    UpdateHasTransmitting();
    UpdateTransmitModel();
}

// Works like UpdateDownloadItem(), without the pause flag, which exists for downloads only.
void CloudTransmitWidgetController::UpdateUploadItem(const CloudUploadModel& upload) {
    const bool finished = upload.GetStatus() == kStatusFinished;
    const bool listChanged = finished ? MoveToFinished(m_uploading, m_uploaded, upload) : ReplaceOrAppend(m_uploading, upload);
    if (listChanged)
        emit transmitListChanged(TransmitCount());
    UpdateTransmitModel();
    // Needs both conditions: a new running upload also changes the list, and a repeated finished
    // push no longer finds the record among the running ones. Thus the signal comes once per move
    // to the finished list, after the rows are updated.
    if (finished && listChanged)
        emit uploadFinished();
}

// Any running download that is not paused sets the flag: statuses 3 and 3 give false, 3 and 1 give
// true, and an empty list gives false.
void CloudTransmitWidgetController::UpdateHasTransmitting() {
    // Kept true to the download lists whichever tab is shown: the header offers pause all or
    // resume all from this flag when the download tab comes back.
    const bool transmitting = std::any_of(m_downloading.cbegin(), m_downloading.cend(),
                                          [](const CloudDownloadModel& d) { return d.GetStatus() != kStatusPaused; });
    m_downloadingHeader.SetHasTransmitting(transmitting);
    m_downloadingHeader.OnHasTransmittingChanged();
    if (!m_widget || !IsDownloadTab())
        return;
    CloudTransmitModel* model = m_widget->Model();
    // The row holds a copy of the header, so changing the member alone would not reach the view.
    // Only one running header can be in the model, hence the break.
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* item = model->item(row);
        if (item->text() == kGoingRow) {
            item->setData(QVariant::fromValue(m_downloadingHeader), CloudTransmitModel::kRecordRole);
            break;
        }
    }
}

// ---- the page's operations ----

void CloudTransmitWidgetController::SwitchTransmitType() {
    ClearSelection();
    UpdateTransmitModel();
}

void CloudTransmitWidgetController::FoldGroup(const CloudTransmitDataModel& group) {
    // The group passed in is only a copy from a row. Toggling the controller's own header makes
    // the fold survive the rebuild that follows.
    CloudTransmitDataModel& header = HeaderOf(group.GetDownOrUpload(), group.GetStatus());
    header.SetFolded(!header.GetFolded());
    header.OnFoldedChanged();
    UpdateTransmitModel();
}

// A finished group is cleared; a running download group is paused or resumed as a whole. A running
// upload group has no operation, so nothing is sent for it.
void CloudTransmitWidgetController::OperateGroup(const CloudTransmitDataModel& group) {
    if (group.GetDownOrUpload() == kUploads) {
        if (group.GetStatus() == kFinished)
            SendUploadOpt({}, kActionClearFinished, false);
        return;
    }
    if (group.GetStatus() == kFinished) {
        SendDownloadOpt({}, kActionClearFinished, false);
        return;
    }
    // The controller's own header, not the row's copy: the flag follows the lists (see above).
    SendDownloadOpt({}, m_downloadingHeader.GetHasTransmitting() ? kActionPauseAll : kActionResumeAll, false);
}

void CloudTransmitWidgetController::SendDownloadOpt(const QList<CloudDownloadModel>& files, int action, bool withFiles) {
    CloudDownloadOptManager* request = Manager(m_downloadOpt);
    if (withFiles)
        request->SetFiles(files);
    request->SetAction(action);
    request->OnActionChanged();
    request->LoadData();
}

void CloudTransmitWidgetController::SendUploadOpt(const QList<CloudUploadModel>& files, int action, bool withFiles) {
    CloudUploadOptManager* request = Manager(m_uploadOpt);
    if (withFiles)
        request->SetFiles(files);
    request->SetAction(action);
    request->OnActionChanged();
    request->LoadData();
}

void CloudTransmitWidgetController::PauseOrResumeDownload(const CloudDownloadModel& download) {
    // Only status 3 leads to resume; a record in any other status is asked to pause.
    SendDownloadOpt({download}, download.GetStatus() == kStatusPaused ? kActionResume : kActionPause);
}

// Changes the flag on the existing row, so a single click does not rebuild the model. If the
// record's group is folded there is no row to find, and the next rebuild takes the flag from the
// selection map.
void CloudTransmitWidgetController::MarkSelected(const QString& id, bool selected) {
    if (!m_widget)
        return;
    CloudTransmitModel* model = m_widget->Model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* item = model->item(row);
        if (item->text() == id) {
            item->setData(selected, CloudTransmitModel::kSelectedRole);
            break;
        }
    }
}

// Toggles the record by id. The map stores the record as it was when selected, and
// DeleteSelected() later sends that copy.
void CloudTransmitWidgetController::SelectDownload(const CloudDownloadModel& download) {
    const QString id = download.GetID();
    if (m_selectedDownloads.contains(id))
        m_selectedDownloads.remove(id);
    else
        m_selectedDownloads.insert(id, download);
    MarkSelected(id, m_selectedDownloads.contains(id));
    UpdateSelectionState();
}

void CloudTransmitWidgetController::SelectUpload(const CloudUploadModel& upload) {
    const QString id = upload.GetID();
    if (m_selectedUploads.contains(id))
        m_selectedUploads.remove(id);
    else
        m_selectedUploads.insert(id, upload);
    MarkSelected(id, m_selectedUploads.contains(id));
    UpdateSelectionState();
}

// Reads the lists and not the rows, so records in folded groups are selected too. Inserting an id
// that is already in the map overwrites its entry, which leaves no duplicates.
void CloudTransmitWidgetController::SelectAll() {
    if (IsDownloadTab()) {
        for (const CloudDownloadModel& d : m_downloaded)
            m_selectedDownloads.insert(d.GetID(), d);
        for (const CloudDownloadModel& d : m_downloading)
            m_selectedDownloads.insert(d.GetID(), d);
    } else {
        for (const CloudUploadModel& u : m_uploaded)
            m_selectedUploads.insert(u.GetID(), u);
        for (const CloudUploadModel& u : m_uploading)
            m_selectedUploads.insert(u.GetID(), u);
    }
    UpdateSelectionState();
    UpdateTransmitModel();
}

// Empties both maps whatever the tab, which takes the page out of edit mode, and rebuilds the rows
// without selection marks.
void CloudTransmitWidgetController::ClearSelection() {
    m_selectedDownloads.clear();
    m_selectedUploads.clear();
    UpdateSelectionState();
    UpdateTransmitModel();
}

void CloudTransmitWidgetController::DeleteSelected() {
    // QMap keeps its keys in order: the records go in id order.
    if (IsDownloadTab())
        SendDownloadOpt(m_selectedDownloads.values(), kActionDelete);
    else
        SendUploadOpt(m_selectedUploads.values(), kActionDelete);
    // Must follow the send, because the records to delete are taken from the maps that this
    // empties.
    ClearSelection();
}

void CloudTransmitWidgetController::DeleteDownload(const CloudDownloadModel& download) {
    SendDownloadOpt({download}, kActionDelete);
    // Deleting a single record also drops the whole selection, whether or not the record was part
    // of it.
    ClearSelection();
}

void CloudTransmitWidgetController::DeleteUpload(const CloudUploadModel& upload) {
    SendUploadOpt({upload}, kActionDelete);
    ClearSelection();
}

// ---- the page ----

void CloudTransmitWidgetController::UpdateSelectionState() {
    if (!m_widget)
        return;
    const bool downloads = IsDownloadTab();
    const int selected = downloads ? m_selectedDownloads.size() : m_selectedUploads.size();
    const int all = downloads ? m_downloading.size() + m_downloaded.size() : m_uploading.size() + m_uploaded.size();
    // Edit mode is set before the title because the title's wording depends on IsEditMode(). With
    // 2 running and 3 finished downloads, selecting 4 turns edit mode on with 4 in the title; the
    // fifth also sets the all-selected mark.
    m_widget->SetEditMode(selected > 0);
    m_widget->TopBar()->SetAllSelected(selected == all);
    m_widget->TopBar()->SetTitle(m_widget->IsEditMode() ? Text(kTextSelected).arg(selected) : Text(kTextTitle));
}

// Rebuilds the rows from the lists, headers and selection maps. It returns early when the page is
// missing or not visible, so callers need no check of their own, but the rows stay old until a
// later call on a visible page.
void CloudTransmitWidgetController::UpdateTransmitModel() {
    if (!m_widget || !m_widget->isVisible())
        return;
    const bool downloads = IsDownloadTab();
    m_widget->Delegate()->SetUploadMode(!downloads);
    bool empty = false;
    if (downloads) {
        // Puts the newest file time first and keeps records with equal times in their present
        // order. The list itself is sorted, not a copy; the other lists are shown in the order
        // they hold.
        std::stable_sort(m_downloaded.begin(), m_downloaded.end(), [](const CloudDownloadModel& a, const CloudDownloadModel& b) {
            return a.GetFileTime() > b.GetFileTime();
        });
        empty = m_downloading.isEmpty() && m_downloaded.isEmpty();
    } else {
        empty = m_uploading.isEmpty() && m_uploaded.isEmpty();
    }
    m_widget->ShowEmpty(empty);
    CloudTransmitModel* model = m_widget->Model();
    model->clear();
    // Counts are refreshed for all four groups before any header row is added, because
    // AppendHeader() copies the header and would otherwise store the old count.
    const QList<QPair<CloudTransmitDataModel*, int>> counts{{&m_downloadingHeader, m_downloading.size()},
                                                            {&m_downloadedHeader, m_downloaded.size()},
                                                            {&m_uploadingHeader, m_uploading.size()},
                                                            {&m_uploadedHeader, m_uploaded.size()}};
    for (const auto& count : counts) {
        count.first->SetDataCount(count.second);
        count.first->OnDataCountChanged();
    }
    if (downloads) {
        for (const auto& group : {qMakePair(&m_downloadingHeader, &m_downloading), qMakePair(&m_downloadedHeader, &m_downloaded)}) {
            // An empty group gets no header, while a folded one keeps its header and loses its
            // records. With 2 running downloads folded and 3 finished ones unfolded, the model has
            // 1 + 1 + 3 = 5 rows.
            if (group.second->isEmpty())
                continue;
            model->AppendHeader(*group.first);
            if (group.first->GetFolded())
                continue;
            for (const CloudDownloadModel& d : *group.second)
                model->AppendDownload(d, m_selectedDownloads.contains(d.GetID()));
        }
    } else {
        // The same layout as for downloads, running group first; the record types differ, so the
        // loop is written out again.
        for (const auto& group : {qMakePair(&m_uploadingHeader, &m_uploading), qMakePair(&m_uploadedHeader, &m_uploaded)}) {
            if (group.second->isEmpty())
                continue;
            model->AppendHeader(*group.first);
            if (group.first->GetFolded())
                continue;
            for (const CloudUploadModel& u : *group.second)
                model->AppendUpload(u, m_selectedUploads.contains(u.GetID()));
        }
    }
}
