/*
 * Lists one storage area of the box, one folder per request, and deletes files from it.
 * SetDiskType picks the area, RefreshList resolves it to m_disk, and OnRequestDiskFilesWithPath
 * clears the rows and starts a load whose answer returns through OnCallApiDidSuccess to ShowFiles,
 * or through OnCallApiDidFailed. Deletion runs through a second manager with the same callbacks,
 * and its success reloads the folder. Loading, row building and deletion share m_disk, so
 * RefreshList has to run after a change of area and before them.
 */
#include "SourceDiskRemoteWidgetController.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "SourceBaseModel.h"
#include "SourceDiskWidget.h"
#include "SourceRoles.h"

namespace {
// OnReceiveNotification compares these names as strings, so a name added here has no effect until
// it gets a branch there.
const char* const kObserved[] = {"disk status update", "surface screen mode changed", "surface item data changed",
                                 "source photos update"};
constexpr int kToday = 1638;
constexpr int kYesterday = 1639;
// Used both to format a file's date and to parse it back in DateHeaderRow, so the two must stay
// the same.
const char kDateFormat[] = "yyyy-MM-dd";

// Builds a row that carries the same two roles as a file row, so readers of the model need no
// special case. The current day and the day before become texts 1638 and 1639; another date, or
// one that does not parse, is shown as it came.
QStandardItem* DateHeaderRow(const QString& date) {
    const QDate day = QDate::fromString(date, QLatin1String(kDateFormat));
    const QDate today = QDate::currentDate();
    PhotoModel header;
    header.SetIsHeadTitle(true);
    header.SetFileName(day == today ? kr::Text(kToday) : day == today.addDays(-1) ? kr::Text(kYesterday) : date);
    SurfaceItem none;
    none.SetType(-1);  // a header is neither clicked nor dragged
    auto* row = new QStandardItem;
    row->setData(QVariant::fromValue(header), SourceRole::Photo);
    row->setData(QVariant::fromValue(none), SourceRole::Surface);
    return row;
}
}  // namespace

SourceDiskRemoteWidgetController::SourceDiskRemoteWidgetController(QObject* parent) : SourceDiskWidgetController(parent) {
    for (const char* name : kObserved) KRNotificationCenter::DefaultCenter()->AddObserver(this, name);
}

SourceDiskRemoteWidgetController::~SourceDiskRemoteWidgetController() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    // Both managers are created without a parent, so they are freed here; either may still be null
    // if it was never needed.
    delete m_pathManager;
    delete m_deleteManager;
}

void SourceDiskRemoteWidgetController::SetDiskType(int kind) {
    // Choosing the same area again keeps the folder the user is in. A new area drops the stack,
    // since its paths belong to the old one. Nothing is reloaded until RefreshList.
    if (kind == m_kind) return;
    m_kind = kind;
    m_folderStack.clear();
}

// The first three kinds depend on what the DataCenter reports and give a default DiskInfo without
// it. The box's two own areas are made from fixed ids, and an unknown kind, such as the initial
// -1, gives a default DiskInfo.
DiskInfo SourceDiskRemoteWidgetController::DiskOfKind(int kind) {
    DataCenter* data = Data();
    DiskInfo disk;
    switch (kind) {
    case KindUDisk: return data ? data->GetUDisk() : disk;
    case KindCloudDisk: return data ? data->GetCurrentCloudDisk() : disk;
    case KindHardDisk: return data ? data->GetHardDisk() : disk;
    case KindCastFiles: disk.SetId(DiskInfo::kCastFilesId); return disk;
    case KindCloudDownloads: disk.SetId(DiskInfo::kCloudDownloadsId); return disk;
    default: return disk;
    }
}

QStandardItemModel* SourceDiskRemoteWidgetController::ListModel() {
    if (!m_model) m_model = new SourceBaseModel(this);
    return m_model;
}

void SourceDiskRemoteWidgetController::WidgetConnect() {
    SourceDiskWidgetController::WidgetConnect();
    connect(m_diskWidget, &SourceBaseWidget::clicked, this, &SourceBaseWidgetController::sourceClicked);
    connect(m_diskWidget, &SourceDiskWidget::deleteFile, this, [this](const QString& path) { DeleteFiles({path}); });
    connect(m_diskWidget, &SourceBaseWidget::clear, this, &SourceDiskRemoteWidgetController::OnClear);
}

void SourceDiskRemoteWidgetController::RefreshList() {
    m_disk = DiskInfo();
    // Looked up again on each refresh, so a disk that has changed since the last one is picked up.
    m_disk = DiskOfKind(m_kind);
    OnRequestDiskFilesWithPath(m_folderStack.isEmpty() ? HomePath() : m_folderStack.last());
}

void SourceDiskRemoteWidgetController::OnRequestDiskFilesWithPath(QString path) {
    // Cleared before the request, so rows of the previous folder do not stay on show while the new
    // one loads or when the disk turns out invalid.
    ListModel()->removeRows(0, ListModel()->rowCount());
    Widget();
    // The title is the last part of the path: "/music/live" gives "live".
    m_diskWidget->SetHeaderTitle(path == HomePath() ? QString() : path.section(QLatin1Char('/'), -1));
    if (!m_disk.IsValid() || path.isEmpty()) return;
    m_diskWidget->ShowLoading();
    if (!m_pathManager) {
        m_pathManager = new DiskPathManager;
        m_pathManager->SetCallback(this);
    }
    // Only the folder asked for last is shown: an earlier request still under way is dropped.
    m_pathManager->Cancel();
    // The one manager is reused for each folder, so path and disk are both set again before
    // LoadData.
    m_pathManager->SetPath(path);
    m_pathManager->OnPathChanged();
    m_pathManager->SetDiskID(m_disk.GetId());
    m_pathManager->OnDiskIDChanged();
    m_pathManager->LoadData();
}

QStandardItem* SourceDiskRemoteWidgetController::FileRow(const FileInfo& file) const {
    PhotoModel photo(file);
    // The disk id is set first because the SurfaceItem below is built from this photo.
    photo.SetDiskID(m_disk.GetId());
    photo.OnDiskIDChanged();
    const SurfaceItem item(photo);
    auto* row = new QStandardItem(QString::number(item.GetId()));
    row->setData(QVariant::fromValue(photo), SourceRole::Photo);
    row->setData(QVariant::fromValue(item), SourceRole::Surface);
    return row;
}

// Replaces the rows. When grouping by day, files are sorted newest first and a header goes in
// wherever the date text changes: files of Monday, Sunday and Monday become header, file, file,
// header, file, which makes five rows.
void SourceDiskRemoteWidgetController::ShowFiles(const QList<FileInfo>& received) {
    QStandardItemModel* model = ListModel();
    model->removeRows(0, model->rowCount());
    if (!IsDateGrouping()) {
        for (const FileInfo& file : received) model->appendRow(FileRow(file));
    } else {
        QList<FileInfo> files = received;
        // Each file is compared only with the one before it, so unsorted files would repeat a
        // day's header. The stable sort keeps the received order for equal times.
        std::stable_sort(files.begin(), files.end(),
                         [](const FileInfo& a, const FileInfo& b) { return a.ModifyTime() > b.ModifyTime(); });
        QString previous;
        for (const FileInfo& file : files) {
            const QString date = file.ModifyTime(QLatin1String(kDateFormat));
            if (date.compare(previous, Qt::CaseInsensitive) != 0) {
                previous = date;
                model->appendRow(DateHeaderRow(date));
            }
            model->appendRow(FileRow(file));
        }
    }
    if (model->rowCount() > 0) {
        m_diskWidget->ShowEmpty(false);
        // Marking comes last because it needs the new rows in the model.
        UpdateShownState();
    } else {
        m_diskWidget->ShowEmpty(true);
    }
}

// Both managers answer here and are told apart by pointer; that check is also what makes the cast
// to DiskPathResponse valid.
void SourceDiskRemoteWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (m_diskWidget) m_diskWidget->HideLoading();
    if (manager == m_pathManager) {
        if (response->GetResult() != 0) {
            // The box could not list the folder: its message, and the list stays cleared.
            ListModel()->removeRows(0, ListModel()->rowCount());
            if (m_diskWidget) m_diskWidget->ShowWarning(response->GetMessage());
            return;
        }
        Widget();
        ShowFiles(static_cast<DiskPathResponse*>(response)->GetDataList());
    } else if (manager == m_deleteManager) {
        if (response->GetResult() == 0) RefreshList();
    }
}

void SourceDiskRemoteWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (response->isCanceled()) return;  // replaced by a later request, which keeps the indicator
    if (m_diskWidget) m_diskWidget->HideLoading();
    if (manager == m_pathManager && m_diskWidget)
        m_diskWidget->ShowWarning(response->GetMessage().isEmpty() ? response->GetReason() : response->GetMessage());
}

// Returns before a request is made when there is nothing to delete, for example after clearing a
// page that holds only folders.
void SourceDiskRemoteWidgetController::DeleteFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    if (!m_deleteManager) {
        m_deleteManager = new DeleteDiskFileManager;
        m_deleteManager->SetCallback(this);
    }
    // The files are deleted in the page's own area (cast files 90000, cloud downloads 90020).
    m_deleteManager->SetDiskID(m_disk.GetId());
    m_deleteManager->OnDiskIDChanged();
    m_deleteManager->SetPathList(paths);
    m_deleteManager->OnPathListChanged();
    m_deleteManager->LoadData();
}

// Collects paths from the rows in the model, so clearing covers the folder on show and not its
// subfolders.
void SourceDiskRemoteWidgetController::OnClear() {
    QStringList paths;
    QStandardItemModel* model = ListModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        // Files only: a folder row is not emptied with the page.
        if (model->item(r)->data(SourceRole::Photo).value<PhotoModel>().GetIsDir()) continue;
        const QString path = model->item(r)->data(SourceRole::Surface).value<SurfaceItem>().GetFilePath();
        // Day headers pass the folder check above but carry a SurfaceItem that was given no path,
        // so they drop out here.
        if (!path.isEmpty()) paths.append(path);
    }
    DeleteFiles(paths);
}

void SourceDiskRemoteWidgetController::UpdateShownState() { MarkShownFiles(); }

void SourceDiskRemoteWidgetController::OnReceiveNotification(const KRNotification& notification) {
    const std::string name = notification.GetName();
    // The disk on show may be the one that changed, so the page is left instead of reloaded.
    if (name == "disk status update") emit goHome();
    else if (name == "surface screen mode changed" || name == "surface item data changed") UpdateShownState();
    else if (name == "source photos update" && m_diskWidget && m_diskWidget->isVisible()) RefreshList();
}
