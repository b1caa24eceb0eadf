/*
 * Answers the browser window from two lists, the presets and the entries of the open disk folder;
 * the window's current tab decides which one is read. Opening a folder or clicking a path button
 * changes the folder path, empties the entries and sends a request, and the sorted answer fills
 * the list again in OnCallApiDidSuccess. Choosing a picture creates the crop controller and hides
 * the browser, and that controller's close signal brings it back. A notification with a new disk
 * id discards both path and entries.
 */
#include "WallpaperWidgetController.h"

#include <QDir>
#include <QFileDialog>
#include <algorithm>

#include "AppManager.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "ImageLoaderManager.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "KRProgressHUD.h"
#include "KRSegmentControl.h"
#include "KRToast.h"
#include "WallpaperSetupWidget.h"
#include "WallpaperSetupWidgetController.h"
#include "WallpaperWidget.h"

namespace {
const char kDiskStatusUpdate[] = "disk status update";

using kr::Text;
DataCenter* Center() { return AppManager::DefaultManager()->GetDataCenter(); }

// Names compare without regard to case, so "b" comes before "C"; the stable sort leaves names that
// differ only in case in the order received.
void SortByName(QList<FileInfo>& files) {
    std::stable_sort(files.begin(), files.end(), [](const FileInfo& a, const FileInfo& b) {
        return a.Name().compare(b.Name(), Qt::CaseInsensitive) < 0;
    });
}
}  // namespace

WallpaperWidgetController::WallpaperWidgetController(const QStringList& presets, const QString& currentWallpaper)
    : KRWidgetController(nullptr),
      m_currentWallpaper(currentWallpaper),
      m_presets(presets),
      m_diskId(Center()->GetUDisk().GetId()) {
    qRegisterMetaType<FileInfo>("FileInfo");
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kDiskStatusUpdate);
}

WallpaperWidgetController::~WallpaperWidgetController() {
    // Unregistered before anything is deleted, so no notification reaches a half-destroyed
    // controller.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    delete m_fileDialog.data();
    delete m_setupController;
    // The widget may outlive neither this object nor its callback, so the link is cut before
    // deletion and nothing during the widget's teardown can call back here.
    if (m_widget) m_widget->SetCallback(nullptr);
    delete m_widget.data();
    delete m_diskPathManager;
}

QWidget* WallpaperWidgetController::Widget() {
    // m_widget is a QPointer and reads null once the window is destroyed, so a later call builds a
    // new one.
    if (!m_widget) {
        m_widget = new WallpaperWidget;
        m_widget->setMinimumSize(kMinWidth, kMinHeight);
        m_widget->SetCallback(this);
        SetWidget(m_widget);
    }
    return m_widget;
}

int WallpaperWidgetController::CurrentTab() const {
    return m_widget ? m_widget->SegmentControl()->getCurrentIndex() : WallpaperWidget::kPresetTab;
}

bool WallpaperWidgetController::DiskValid() const { return Center()->GetUDisk().IsValid(); }

void WallpaperWidgetController::Show() {
    if (m_setupController) return;
    KRWidgetController::Show();
    Refresh();
}

void WallpaperWidgetController::Refresh() {
    Widget();
    const int tab = CurrentTab();
    const bool disk = tab == WallpaperWidget::kDiskTab;
    // Only the disk tab without a valid disk shows the no-device view; presets are listed whether
    // or not a disk is present.
    const bool listing = !disk || DiskValid();
    m_widget->Collection()->CollectionWidget()->setVisible(listing);
    m_widget->NoDeviceView()->setVisible(!listing);
    m_widget->PathScrollArea()->setVisible(disk && listing);
    m_widget->Collection()->ReloadData(true);
    if (!disk) return;
    m_widget->SetPathButtons(m_folderPath);
    // The root is requested only when nothing is listed and no folder is open, so returning to the
    // tab keeps a listing already loaded. A root that came back empty is asked for again at each
    // refresh.
    if (m_files.isEmpty() && m_folderPath.isEmpty()) RequestFolder(QStringLiteral("/"));
}

void WallpaperWidgetController::RequestFolder(const QString& path) {
    if (!DiskValid() || path.isEmpty()) return;
    KRProgressHUD::showHUDInWidget(m_widget->body(), 500);
    // One request object serves all folders, and the answer handlers recognise it by its pointer.
    if (!m_diskPathManager) {
        m_diskPathManager = new DiskPathManager;
        m_diskPathManager->SetCallback(this);
    }
    m_diskPathManager->SetPath(path);
    m_diskPathManager->OnPathChanged();
    m_diskPathManager->SetDiskID(m_diskId);
    m_diskPathManager->OnDiskIDChanged();
    m_diskPathManager->LoadData();
}

void WallpaperWidgetController::OnTabChanged(int) { Refresh(); }

void WallpaperWidgetController::OnOpenLocalClicked() {
    // The dialog is kept between openings, so its signal is connected once and a choice opens the
    // crop window once.
    if (!m_fileDialog) {
        m_fileDialog = new QFileDialog(Widget(), Text(436), QDir::homePath(), QStringLiteral("Images (*.png *.jpg)"));
        m_fileDialog->setFileMode(QFileDialog::ExistingFile);
        connect(m_fileDialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
            if (!path.isEmpty()) OpenSetup(WallpaperSetupWidgetController::kLocalFile, path);
        });
    }
    // open() returns at once; the chosen path arrives later through fileSelected.
    m_fileDialog->open();
}

int WallpaperWidgetController::NumberOfItems(int) {
    switch (CurrentTab()) {
        case WallpaperWidget::kPresetTab: return m_presets.size();
        case WallpaperWidget::kDiskTab: return m_files.size();
        default: return 0;
    }
}

QVariant WallpaperWidgetController::ItemAt(const KRIndexPath& indexPath) {
    const int i = indexPath.item;
    switch (CurrentTab()) {
        case WallpaperWidget::kPresetTab:
            return i >= 0 && i < m_presets.size() ? QVariant(m_presets.at(i)) : QVariant();
        case WallpaperWidget::kDiskTab:
            return i >= 0 && i < m_files.size() ? QVariant::fromValue(m_files.at(i)) : QVariant();
        default: return QVariant();
    }
}

void WallpaperWidgetController::OnItemClicked(const KRIndexPath& indexPath) {
    const int i = indexPath.item;
    if (CurrentTab() == WallpaperWidget::kPresetTab) {
        if (i >= 0 && i < m_presets.size()) OpenSetup(WallpaperSetupWidgetController::kPreset, m_presets.at(i));
        return;
    }
    if (CurrentTab() != WallpaperWidget::kDiskTab || i < 0 || i >= m_files.size()) return;
    // A copy, not a reference: m_files is cleared below while the path is still needed.
    const FileInfo file = m_files.at(i);
    if (!file.GetIsDir()) {
        OpenSetup(WallpaperSetupWidgetController::kUsbFile, QVariant::fromValue(file));
        return;
    }
    m_widget->ImageLoader()->CancelAllTasks();
    // The entry's full path is stored, not its name, because OnPathClicked requests the last
    // element as it stands.
    m_folderPath.append(file.GetPath());
    m_files.clear();
    m_widget->SetPathButtons(m_folderPath);
    m_widget->Collection()->ReloadData(true);
    RequestFolder(file.GetPath());
}

void WallpaperWidgetController::OnPathClicked(int index) {
    // Keeps the folders up to and including the clicked one: with three open, index 1 keeps two,
    // and -1 keeps none, which leads to the request for "/" below.
    m_folderPath = m_folderPath.mid(0, qMax(0, index + 1));
    m_files.clear();
    m_widget->SetPathButtons(m_folderPath);
    m_widget->Collection()->ReloadData(true);
    RequestFolder(m_folderPath.isEmpty() ? QStringLiteral("/") : m_folderPath.last());
}

void WallpaperWidgetController::OpenSetup(int mode, const QVariant& value) {
    // While a crop controller exists it is shown again with the picture it has; the mode and value
    // passed in are used only to create a new one.
    if (!m_setupController) {
        m_setupController = new WallpaperSetupWidgetController(mode, value);
        // Queued, because OnSetupClosed deletes the sender, which must not happen while it is
        // still emitting the signal.
        connect(m_setupController, &KRWidgetController::widgetClosed, this, &WallpaperWidgetController::OnSetupClosed,
                Qt::QueuedConnection);
    }
    m_setupController->Show();
    Hide();
}

void WallpaperWidgetController::OnSetupClosed() {
    WallpaperSetupWidgetController* setup = m_setupController;
    // Cleared before Show, which returns without doing anything while this member is set.
    m_setupController = nullptr;
    delete setup;
    Show();
}

void WallpaperWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager != m_diskPathManager) return;
    if (m_widget) KRProgressHUD::hideHUDForWidget(m_widget->body());
    if (response->GetResult() != 0) {
        showOVToastInWidget(m_widget, response->GetReason(), QPixmap(QStringLiteral(":/icon_warning.png")), 3);
        return;
    }
    // Folders and pictures are sorted apart and then joined, so folders come first and other files
    // are dropped: b.jpg, notes.txt and a folder Z become Z, b.jpg.
    QList<FileInfo> folders;
    QList<FileInfo> pictures;
    for (const FileInfo& entry : static_cast<DiskPathResponse*>(response)->GetDataList()) {
        if (entry.GetIsDir()) folders.append(entry);
        else if (entry.GetFileType() == FileInfo::KindPicture) pictures.append(entry);
    }
    SortByName(folders);
    SortByName(pictures);
    m_files = folders + pictures;
    if (m_widget) m_widget->Collection()->ReloadData(true);
}

void WallpaperWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (manager != m_diskPathManager) return;
    if (m_widget) KRProgressHUD::hideHUDForWidget(m_widget->body());
    const QString reason = response->GetReason();
    // The general text stands in when the failure gives no reason.
    showOVToastInWidget(m_widget, reason.isEmpty() ? Text(474) : reason, QPixmap(QStringLiteral(":/icon_warning.png")), 3);
}

void WallpaperWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() != kDiskStatusUpdate) return;
    const int id = Center()->GetUDisk().GetId();
    // A message about the same disk leaves the open folder and its entries untouched.
    if (id == m_diskId) return;
    m_diskId = id;
    m_files.clear();
    m_folderPath.clear();
    // Nothing to redraw here: the old entries are already gone, and changing to the disk tab runs
    // Refresh, which requests the new root.
    if (!m_widget || CurrentTab() != WallpaperWidget::kDiskTab) return;
    // With a crop window open the refresh waits, since closing that window runs Show and with it
    // Refresh.
    if (!m_setupController) {
        Refresh();
    } else if (m_setupController->Mode() == WallpaperSetupWidgetController::kUsbFile) {
        // The picture's disk is gone: its crop window closes, which shows the browser again.
        if (QWidget* window = m_setupController->Window()) window->close();
    }
}
