/*
 * Runs the QR-share dialog by turning user actions into box requests and the box's replies and
 * pushed status into dialog changes. Requests go through managers that are created on first use
 * and kept, except the progress one, and their replies return to two callbacks that tell them
 * apart by comparing the manager pointer. A photo choice first fetches the network mode, then
 * opens the chooser. For source 0 the chosen files, apart from the screenshot, are then hashed,
 * checked for duplicates and uploaded, with m_files carrying their state through these steps.
 * UpdateStatus keeps m_status current, and the chooser steps read the share type and screenshot
 * path from it.
 */
#include "QRShareWidgetController.h"

#include <QDebug>
#include <QFileInfo>

#include "AppManager.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "OVManager.h"
#include "PhotosWidgetController.h"
#include "QRShareFileIds.h"
#include "QRShareSelectNetworkWidget.h"
#include "QRShareWidget.h"
#include "UploadToBoxManager.h"

namespace {
// Share types sent in a start request.
constexpr int kShareTypeRedo = 2;
// The network mode in which videos are not offered.
constexpr int kModeWithoutVideos = 2;
constexpr int kPhotoChooserMode = 2;

// The OVManager's data center wins whenever that manager exists, even if it returns null; the
// AppManager is asked only when there is no OVManager. Callers must handle a null result.
DataCenter* Data() {
    if (OVManager* manager = OVManager::ShareInstance()) return manager->GetDataCenter();
    AppManager* app = AppManager::DefaultManager();
    return app ? app->GetDataCenter() : nullptr;
}
}  // namespace

QRShareWidgetController::QRShareWidgetController(QWidget* parentWidget, QObject* parent)
    : KRWidgetController(parent), m_parentWidget(parentWidget) {
    // Progress is requested at construction, so a push can arrive before the dialog has been made.
    // That is why the success callback tests m_widget before it sets the progress.
    m_progressManager = new QRShareUploadProgressNotifyManager;
    m_progressManager->SetCallback(this);
    m_progressManager->LoadData();
}

// The controller owns its managers, the chooser and the dialog. Pointers never filled are null,
// and deleting null does nothing, so it does not matter which requests were made. m_photos is a
// QPointer and reads null if the chooser is already gone.
QRShareWidgetController::~QRShareWidgetController() {
    delete m_fileIds;
    for (ApiManager* manager : std::initializer_list<ApiManager*>{m_startManager, m_stopManager, m_networkModeManager,
                                                                   m_setNetworkModeManager, m_progressManager}) {
        delete manager;
    }
    delete m_checkManager;
    delete m_uploadManager;
    delete m_photos.data();
    delete m_widget;
}

// Makes the dialog on the first call and returns the same one afterwards. Methods that use
// m_widget directly call this first, because the pointer stays null until then.
QWidget* QRShareWidgetController::Widget() {
    if (!m_widget) {
        m_widget = new QRShareWidget(m_parentWidget, Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                                                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        m_widget->setMinimumSize(kMinWidth, kMinHeight);
        ConnectWidgetSignals();
    }
    return m_widget;
}

void QRShareWidgetController::ConnectWidgetSignals() {
    // Photos cannot be shown straight away: the chooser needs the network mode to know whether to
    // hide videos. So the mode is fetched with the flag true, and the reply opens the chooser.
    connect(m_widget, &QRShareWidget::showPhotos, this, [this] { GetNetworkMode(true); });
    connect(m_widget, &QRShareWidget::stopShare, this, &QRShareWidgetController::StopShare);
    connect(m_widget, &QRShareWidget::redo, this, &QRShareWidgetController::Redo);
    connect(m_widget, &QRShareWidget::getNetworkMode, this, [this] { GetNetworkMode(false); });
    connect(m_widget, &QRShareWidget::setNetworkMode, this, &QRShareWidgetController::SetNetworkMode);
}

// Takes the newest status from the data center, or keeps the last one if there is none, and
// decides what is visible. State 0 ends the share, hides the dialog and emits widgetClosed. A kind
// other than 1 or 2 refreshes the dialog's content without showing it.
void QRShareWidgetController::UpdateStatus() {
    if (DataCenter* data = Data()) m_status = data->GetQRShareStatus();
    Widget();
    if (m_status.GetState() == 0) {
        m_widget->ShowStatus(m_status);
        // Closing by the user only hides the dialog; this is the controller's own end.
        m_widget->hide();
        emit widgetClosed();
        return;
    }
    m_widget->ShowStatus(m_status);
    if (m_status.GetKind() == 2) {
        // For kind 2, state 5 updates the content but does not bring up a hidden dialog.
        if (m_status.GetState() != 5) ShowDialog();
    } else if (m_status.GetKind() == 1) {
        // For kind 1, share type 1 in state 5 leads to the photo chooser by way of the network
        // mode request; every other pairing shows the dialog.
        if (m_status.GetShareType() == 1 && m_status.GetState() == 5) GetNetworkMode(true);
        else ShowDialog();
    }
}

void QRShareWidgetController::ShowDialog() {
    Widget();
    if (!m_widget->isVisible()) m_widget->show();
}

QRShareStartManager* QRShareWidgetController::StartManager() {
    if (!m_startManager) {
        m_startManager = new QRShareStartManager;
        m_startManager->SetCallback(this);
    }
    return m_startManager;
}

void QRShareWidgetController::StartShare(int shareType) {
    Widget();
    m_widget->ShowLoading();
    QRShareStartManager* start = StartManager();
    // One start manager serves StartShare, Redo and OnSelectQRShare, so it is cleared before each
    // request is filled in.
    start->Clear();
    start->SetQRShareType(shareType);
    start->OnQRShareTypeChanged();
    start->LoadData();
}

void QRShareWidgetController::Redo() {
    QRShareStartManager* start = StartManager();
    start->Clear();
    start->SetQRShareType(kShareTypeRedo);
    start->OnQRShareTypeChanged();
    start->LoadData();
}

// The flag is stored on the manager and read back when the reply arrives: true opens the photo
// chooser, false the network selection. As the manager is shared, a second call before the first
// reply replaces the flag for both.
void QRShareWidgetController::GetNetworkMode(bool bShowPhoto) {
    Widget();
    m_widget->ShowLoading();
    if (!m_networkModeManager) {
        m_networkModeManager = new QRShareNetworkModeManager;
        m_networkModeManager->SetCallback(this);
    }
    m_networkModeManager->SetShowPhoto(bShowPhoto);
    m_networkModeManager->OnShowPhotoChanged();
    m_networkModeManager->LoadData();
}

void QRShareWidgetController::SetNetworkMode(int mode) {
    Widget();
    m_widget->ShowLoading();
    if (!m_setNetworkModeManager) {
        m_setNetworkModeManager = new QRShareSetNetworkModeManager;
        m_setNetworkModeManager->SetCallback(this);
    }
    m_setNetworkModeManager->SetQRShareNetworkMode(mode);
    m_setNetworkModeManager->OnQRShareNetworkModeChanged();
    m_setNetworkModeManager->LoadData();
}

void QRShareWidgetController::StopShare() {
    Widget();
    m_widget->ShowLoading();
    if (!m_stopManager) {
        m_stopManager = new QRShareStopManager;
        m_stopManager->SetCallback(this);
    }
    m_stopManager->LoadData();
}

// While a chooser is visible the call is dropped, along with its path and mode. A chooser that
// exists but is hidden is reused with the new values.
void QRShareWidgetController::ShowPhotos(QString path, int networkMode) {
    if (m_photos && m_photos->Widget() && m_photos->Widget()->isVisible()) return;
    if (!m_photos) {
        m_photos = new PhotosWidgetController(kPhotoChooserMode);
        // Both connections are queued because their slots dispose of the chooser; it can finish
        // emitting before that happens.
        connect(m_photos, &KRWidgetController::widgetClosed, this, &QRShareWidgetController::OnPhotosWidgetClosed,
                Qt::QueuedConnection);
        connect(m_photos, &PhotosWidgetController::selectQRShare, this, &QRShareWidgetController::OnSelectQRShare,
                Qt::QueuedConnection);
    }
    m_photos->SetVideoHide(networkMode == kModeWithoutVideos);
    m_photos->SetQRShareScreenShotPath(path);
    m_photos->Show();
}

// Handles a chooser closed without a choice. If the dialog is not visible either, nothing of the
// share is left on screen, so the share is stopped. A queued close that arrives after a selection
// finds m_photos null and returns, leaving the share running.
void QRShareWidgetController::OnPhotosWidgetClosed() {
    if (!m_photos) return;
    if (!m_widget || !m_widget->isVisible()) StopShare();
    m_photos->deleteLater();
    m_photos = nullptr;
}

// Sends the start request for the chosen files. With a source other than 0 the files go in the
// request itself. With source 0 only the screenshot does, while the rest are counted and passed on
// for upload: the screenshot plus two other files gives a path list of one, a total of 2 and two
// paths to check.
void QRShareWidgetController::OnSelectQRShare(int source, QList<FileInfo> files) {
    QRShareStartManager* start = StartManager();
    start->Clear();
    start->SetQRShareType(m_status.GetShareType());
    start->OnQRShareTypeChanged();
    FileInfo screenshot;
    screenshot.SetPath(m_status.GetQRShareScreenShotPath());
    screenshot.OnPathChanged();
    if (source != 0) {
        start->SetQRSharePath(files);
        start->LoadData();
    } else {
        if (files.contains(screenshot)) {
            start->SetQRSharePath({screenshot});
            // Removed before the count is taken, so the total covers only the files that are still
            // to be checked.
            files.removeOne(screenshot);
        }
        start->SetLocalFileTotal(files.size());
        start->OnLocalFileTotalChanged();
        start->LoadData();
        if (!files.isEmpty()) {
            QStringList paths;
            for (const FileInfo& file : files) paths << file.GetPath();
            CheckDuplicateFiles(paths);
        }
    }
    if (m_photos) {
        // Chosen: the chooser goes without counting as closed.
        m_photos->disconnect(this);
        m_photos->deleteLater();
        m_photos = nullptr;
    }
}

// Rebuilds m_files in the order of paths. OnFileIdsReady relies on that order, as it matches ids
// to files by index.
void QRShareWidgetController::CheckDuplicateFiles(const QStringList& paths) {
    m_files.clear();
    for (const QString& path : paths) {
        QRShareFileInfo info;
        info.SetFileName(QFileInfo(path).fileName());
        info.OnFileNameChanged();
        info.SetFilePath(path);
        info.OnFilePathChanged();
        m_files.append(info);
    }
    // The digests are read off the GUI thread; the check goes out once all of them are known.
    delete m_fileIds;
    m_fileIds = new QRShareFileIds(paths);
    // Ids of an earlier choice may still be on their way; only this choice's count.
    const int choice = ++m_choice;
    connect(m_fileIds, &QRShareFileIds::idsReady, this,
            [this, choice](const QStringList& ids) {
                if (choice == m_choice) OnFileIdsReady(ids);
            },
            Qt::QueuedConnection);
    m_fileIds->start(QThread::InheritPriority);
}

// Gives each file its id and asks which are already held. The ids also link the answer back to
// m_files, so they must be set before the request goes out.
void QRShareWidgetController::OnFileIdsReady(const QStringList& ids) {
    if (ids.size() != m_files.size()) return;  // a later choice replaced these files
    for (int i = 0; i < ids.size(); ++i) {
        m_files[i].SetFileId(ids.at(i));
        m_files[i].OnFileIdChanged();
    }
    if (!m_checkManager) {
        m_checkManager = new QRShareCheckDuplicateApiManager(this);
        connect(m_checkManager, &HttpApiManager::callApiSucceed, this, &QRShareWidgetController::OnCheckDuplicateSucceed);
        connect(m_checkManager, &HttpApiManager::callApiFailed, this,
                [this](int, const QString& message) { Toast(message); });
    }
    m_checkManager->SetFileIds(ids);
    m_checkManager->LoadData();
}

// Marks files that the answer lists with a URL, then starts the upload request. Entries without a
// URL are passed over and leave their file unmarked. An answer with a nonzero code shows its
// message and uploads nothing.
void QRShareWidgetController::OnCheckDuplicateSucceed(HttpApiResponse* response) {
    auto* answer = qobject_cast<QRShareCheckDuplicateApiResponse*>(response);
    if (!answer) return;
    if (answer->GetCode() != 0) {
        Toast(answer->GetMessage());
        return;
    }
    for (const QRShareCheckDuplicateData& data : answer->GetData()) {
        if (data.GetUrl().isEmpty()) continue;
        for (QRShareFileInfo& file : m_files) {
            if (file.GetFileId() == data.GetFileId()) {
                file.SetIsExist(1);
                file.OnIsExistChanged();
                break;
            }
        }
    }
    if (!m_uploadManager) {
        m_uploadManager = new QRShareUploadFilesApiManager(this);
        connect(m_uploadManager, &HttpApiManager::callApiFailed, this, [this](int, const QString& message) { Toast(message); });
    }
    // The whole list is handed over, marked files included; the exist flag is what tells them
    // apart.
    m_uploadManager->SetFiles(m_files);
    m_uploadManager->LoadData();
}

void QRShareWidgetController::Toast(const QString& text) {
    Widget();
    m_widget->ShowToast(text);
}

// Progress and stop replies are handled before Widget() is called, so neither creates a dialog. A
// successful stop changes nothing here; the dialog is hidden when UpdateStatus sees state 0.
void QRShareWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_progressManager) {
        if (auto* push = dynamic_cast<QRShareUploadProgressNotifyResponse*>(response))
            if (m_widget) m_widget->SetProgress(push->GetNotify().GetProgress());
        return;
    }
    if (manager == m_stopManager) return;
    Widget();
    if (manager == m_networkModeManager) {
        m_widget->DismissLoading();
        if (response->GetResult() != 0) return;
        // The cast is unchecked and rests on the manager comparison above.
        const int mode = static_cast<QRShareNetworkModeResponse*>(response)->GetQRShareNetworkMode();
        if (m_networkModeManager->GetShowPhoto()) {
            ShowPhotos(m_status.GetQRShareScreenShotPath(), mode);
            return;
        }
        if (!m_widget->NetworkWidget()) {
            auto* network = new QRShareSelectNetworkWidget(mode, m_widget);
            m_widget->SetNetworkWidget(network);
            // Signal to signal: the choice is emitted again by the dialog, whose setNetworkMode is
            // already connected to SetNetworkMode.
            connect(network, &QRShareSelectNetworkWidget::networkChanged, m_widget, &QRShareWidget::setNetworkMode);
        }
        m_widget->NetworkWidget()->show();
        return;
    }
    if (manager == m_setNetworkModeManager) {
        m_widget->DismissLoading();
        m_widget->RemoveNetworkWidget();
        if (response->GetResult() != 0) Toast(response->GetMessage());
        return;
    }
    if (manager == m_startManager) {
        m_widget->DismissLoading();
        if (response->GetResult() != 0) Toast(response->GetMessage());
    }
}

void QRShareWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // Progress failures stay silent, and without a dialog there is no loading to dismiss. A
    // failure may come with no response, in which case the toast text is empty.
    if (manager == m_progressManager || !m_widget) return;
    m_widget->DismissLoading();
    Toast(response ? response->GetMessage() : QString());
}
