/*
 * Runs the import window: it lists folders of the USB disk, imports the chosen file and has the
 * template saved. Each kind of request has one manager, made on first use and then reused, and an
 * answer is recognised by the manager pointer that comes with it. A listing that succeeds sets
 * both the controller's and the window's path and refills the model. Disk notifications lead back
 * to the same listing step, or to the empty page when there is no USB disk.
 */
#include "WQLBImportFileWidgetController.h"

#include <QListView>

#include "AppManager.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "KRProgressHUD.h"
#include "WQLBImportFileModel.h"
#include "WQLBImportFileWidget.h"

namespace {
const char kDiskStatusUpdate[] = "disk status update";
// Title, minimise, maximise and close buttons.
const Qt::WindowFlags kWindowFlags(0x0800D000);
constexpr int kMinWidth = 802;
constexpr int kMinHeight = 500;
constexpr int kLoadingGraceMs = 500;
constexpr int kSourceUDisk = 1;
constexpr int kTextFailedRow = 870;
constexpr int kTextSaved = 829;
constexpr int kTextSaveFailed = 830;
// Ours: the most entries of one folder and failed rows of one import that the window lists.
constexpr int kMaxEntries = 5000;
constexpr int kMaxFailedLines = 5000;

bool HasUsbDisk() {
    const DiskInfo disk = AppManager::DefaultManager()->GetDataCenter()->GetUDisk();
    return disk.IsValid() && disk.IsUsbDisk();
}
}  // namespace

WQLBImportFileWidgetController::WQLBImportFileWidgetController() {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kDiskStatusUpdate);
}

WQLBImportFileWidgetController::~WQLBImportFileWidgetController() {
    // The window goes first, while the model its list view shows still exists.
    delete m_window.data();
    delete m_model;
    delete m_saveManager;
    delete m_listManager;
    delete m_importManager;
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
}

QWidget* WQLBImportFileWidgetController::Widget() {
    // Later calls return the same window, so the model, the callback and the first listing are set
    // up once for it.
    if (m_window) return m_window;
    m_window = new WQLBImportFileWidget(nullptr, kWindowFlags);
    m_model = new WQLBImportFileModel;
    m_window->BindCallback(this);
    m_window->setMinimumSize(kMinWidth, kMinHeight);
    m_window->ListView()->setModel(m_model);
    SetWidget(m_window);
    // Comes last because the listing's loading display and its answer both need m_window and
    // m_model in place.
    FollowDisk(QStringLiteral("/"));
    return m_window;
}

void WQLBImportFileWidgetController::OpenWindow() {
    Show();
    if (m_window) m_window->show();
}

void WQLBImportFileWidgetController::FollowDisk(const QString& path) {
    if (HasUsbDisk()) OpenFolder(path);
    else if (m_window) m_window->ShowEmptyPage();
}

void WQLBImportFileWidgetController::ShowLoading() {
    if (m_window) KRProgressHUD::showHUDInWidget(m_window->body(), kLoadingGraceMs);
}

void WQLBImportFileWidgetController::SaveTemplate(QString) {
    // Where the template goes is the box's choice: the request names no folder.
    if (!m_saveManager) {
        m_saveManager = new WQLBClassTempletSaveManager;
        m_saveManager->SetCallback(this);
    }
    m_saveManager->SetFilePath(QString());
    m_saveManager->OnFilePathChanged();
    m_saveManager->LoadData();
    ShowLoading();
}

void WQLBImportFileWidgetController::CancelImport() { Close(); }

void WQLBImportFileWidgetController::OpenFolder(QString path) {
    if (!m_listManager) {
        m_listManager = new WQLBFileListGetManager;
        m_listManager->SetCallback(this);
    }
    // Parameters are set and announced one by one before LoadData(); a value set after it would
    // come too late for this request.
    m_listManager->SetSource(kSourceUDisk);
    m_listManager->OnSourceChanged();
    m_listManager->SetFilePath(path);
    m_listManager->OnFilePathChanged();
    m_listManager->LoadData();
    ShowLoading();
}

void WQLBImportFileWidgetController::ImportFile(QString path) {
    if (!m_importManager) {
        m_importManager = new WQLBClassTempletImportManager;
        m_importManager->SetCallback(this);
    }
    m_importManager->SetFormUSBDiskFlag(1);
    m_importManager->OnFormUSBDiskFlagChanged();
    m_importManager->SetFilePath(path);
    m_importManager->OnFilePathChanged();
    m_importManager->SetFormControllerFlag(0);
    m_importManager->OnFormControllerFlagChanged();
    m_importManager->LoadData();
    ShowLoading();
}

void WQLBImportFileWidgetController::FinishImport() { Close(); }

void WQLBImportFileWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (m_window) KRProgressHUD::hideHUDForWidget(m_window->body());
    // TakeListing() and TakeImport() use the window and model unchecked, so an answer that arrives
    // after the window is gone has to stop here.
    if (!m_window) return;
    if (manager == m_listManager) {
        // The cast rests on the pointer comparison alone: a new manager needs its own branch with
        // its own response type.
        TakeListing(static_cast<WQLBFileListGetResponse*>(response));
    } else if (manager == m_importManager) {
        TakeImport(static_cast<WQLBClassTempletImportResponse*>(response));
    } else if (manager == m_saveManager) {
        auto* answer = static_cast<WQLBApiResponse*>(response);
        // A call that succeeded can still carry an error from the box, so the code is checked here
        // as well as in the two Take methods.
        if (answer->GetError() != 0) {
            m_window->ShowWarning(kr::Text(kTextSaveFailed));
            return;
        }
        // Closing first clears the window's dialog pointer, so the toast appears over the window
        // and not over a dialog about to be deleted.
        m_window->CloseDialog();
        m_window->ShowWarning(kr::Text(kTextSaved));
    }
}

void WQLBImportFileWidgetController::TakeListing(WQLBFileListGetResponse* answer) {
    // Old rows go even when the answer is an error, so they can't be joined to another folder's
    // path. m_currentPath keeps the last good folder in that case.
    m_model->removeRows(0, m_model->rowCount());
    if (answer->GetError() != 0) {
        m_window->ShowEmptyPage();
        m_window->ShowWarning(answer->GetErrorMessage());
        return;
    }
    m_window->ShowFilePage();
    QString path = answer->GetFilePath();
    // The path comes from the answer, not from the request. "/a" becomes "/a/", and "/" stays as
    // it is.
    if (!path.endsWith(QLatin1Char('/'))) path.append(QLatin1Char('/'));
    m_currentPath = path;
    m_window->SetCurrentPath(path);
    const QList<FileInfo> entries = answer->GetFileList();
    // A folder of 6000 entries shows its first 5000; the rest are dropped without a notice.
    for (int i = 0; i < entries.size() && i < kMaxEntries; ++i) m_model->AppendEntry(entries.at(i));
}

void WQLBImportFileWidgetController::TakeImport(WQLBClassTempletImportResponse* answer) {
    if (answer->GetError() != 0) {
        m_window->ShowWarning(answer->GetErrorMessage());
        return;
    }
    const WQLBImportClassResult result = answer->GetImportClassResultData();
    QStringList lines;
    if (result.GetFailedCount() >= 1) {
        for (const WQLBImportFailedResult& row : answer->GetFailedTips()) {
            // Only the lines are capped: with 6000 failed rows the list holds 5000, while the
            // summary still gives the count from the result.
            if (lines.size() >= kMaxFailedLines) break;
            lines.append(kr::Text(kTextFailedRow).arg(row.GetRow()).arg(WQLBImportFailedResult::errorMessage(row.GetErrorCode())));
        }
    }
    m_window->ShowImportResult(result.GetImportedCount(), result.GetFailedCount(), lines);
}

// A failed call only removes the loading display; the rows, the path and an open dialog stay as
// they were, and no message is shown.
void WQLBImportFileWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse*) {
    if (m_window) KRProgressHUD::hideHUDForWidget(m_window->body());
}

void WQLBImportFileWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() != kDiskStatusUpdate || !m_window) return;
    // Before any listing there is no current folder: the disk's own folder is listed.
    FollowDisk(m_currentPath.isEmpty() ? QStringLiteral("/") : m_currentPath);
}
