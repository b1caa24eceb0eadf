/*
 * Hands out the file menu, builds the source pages behind it and unmounts the U disk on request.
 * The menu widget calls back through WidgetForMenuItem when an item is chosen; a page's goHome
 * signal leads back to the menu, and its clicks are passed on as this controller's own signals.
 * The page table and the child list are both indexed by item id.
 */
#include "SourceFileWidgetController.h"

#include <QHBoxLayout>

#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "KRQssReader.h"
#include "KRToast.h"
#include "SourceBaseWidget.h"
#include "SourceDiskLocalWidgetController.h"
#include "SourceDiskRemoteWidgetController.h"
#include "SourceDiskWidget.h"
#include "SourceFileWidget.h"
#include "SourcePhotoWidgetController.h"

namespace {
const char kDiskStatusUpdate[] = "disk status update";
constexpr int kToastSeconds = 3;
constexpr int kNone = -1;

// The pages by item id: disk kind, grouping, header mode, title and description.
struct Page {
    int kind;
    bool grouping;
    int headerMode;
    int title;
    int description;
};
// Indexed by item id, so the order must follow SourceFileWidget::Item. For example, id 3 gives
// KindCastFiles, no grouping, HeaderClear, title text 569 and description text 1515. Kind,
// grouping and header mode of the last row, the photos, are not read by CreateChildren.
const Page kPages[SourceFileWidgetController::kItemCount] = {
    {SourceDiskRemoteWidgetController::KindUDisk, false, SourceDiskWidget::HeaderHome, 566, kNone},
    {SourceDiskRemoteWidgetController::KindCloudDisk, false, SourceDiskWidget::HeaderHome, 567, kNone},
    {SourceDiskRemoteWidgetController::KindHardDisk, false, SourceDiskWidget::HeaderHome, 568, kNone},
    {SourceDiskRemoteWidgetController::KindCastFiles, false, SourceDiskWidget::HeaderClear, 569, 1515},
    {kNone, false, SourceDiskWidget::HeaderHome, 570, kNone},
    {SourceDiskRemoteWidgetController::KindCloudDownloads, true, SourceDiskWidget::HeaderClear, 591, 1516},
    {kNone, false, kNone, 565, kNone}};
}  // namespace

SourceFileWidgetController::SourceFileWidgetController(QObject* parent) : SourceBaseWidgetController(parent) {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kDiskStatusUpdate);
}

SourceFileWidgetController::~SourceFileWidgetController() {
    // Observing stops first, so no notification reaches a controller that is being taken apart.
    // The pages go before the file widget, which leaves the page on show to its controller.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    qDeleteAll(m_children);
    m_children.clear();
    delete m_unmountManager;
    // The inherited pointer is cleared before the widget it names is deleted, so nothing that runs
    // later finds it dangling.
    m_widget = nullptr;
    delete m_fileWidget;
}

QWidget* SourceFileWidgetController::Widget() {
    if (!m_fileWidget) {
        m_fileWidget = new SourceFileWidget;
        m_fileWidget->setStyleSheet(
            KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName("source_file_widget.qss"));
        SetWidget(m_fileWidget);
        m_fileWidget->SetCallback(this);
        WidgetConnect();
        // m_fileWidget is already set here, so the call RefreshList makes to Widget returns at
        // once instead of building a second widget.
        RefreshList();
    }
    return m_fileWidget;
}

void SourceFileWidgetController::WidgetConnect() {
    connect(m_fileWidget, &SourceFileWidget::uDiskRemove, this, &SourceFileWidgetController::Unmount);
}

void SourceFileWidgetController::RefreshList() {
    Widget();
    m_fileWidget->ShowMenu(true);
}

// Builds all pages in one go. m_fileWidget must exist by then, since goHome is connected to it.
void SourceFileWidgetController::CreateChildren() {
    for (int id = 0; id < kItemCount; ++id) {
        const Page& page = kPages[id];
        SourceBaseWidgetController* child = nullptr;
        if (id == SourceFileWidget::ItemPhotos) {
            auto* photos = new SourcePhotoWidgetController;
            connect(photos, &SourcePhotoWidgetController::showAllPhotos, this, &SourceFileWidgetController::showAllPhotos);
            connect(photos, &SourceDiskWidgetController::goHome, m_fileWidget, &SourceFileWidget::OnShowDiskMenu);
            child = photos;
        } else {
            SourceDiskWidgetController* disk = nullptr;
            if (id == SourceFileWidget::ItemLocal) disk = new SourceDiskLocalWidgetController;
            else disk = new SourceDiskRemoteWidgetController;
            disk->SetDiskType(page.kind);
            disk->SetDateGrouping(page.grouping);
            disk->SetHeaderMode(page.headerMode);
            connect(disk, &SourceDiskWidgetController::goHome, m_fileWidget, &SourceFileWidget::OnShowDiskMenu);
            connect(disk, &SourceDiskWidgetController::showCloudSpace, this, &SourceFileWidgetController::showCloudSpace);
            child = disk;
        }
        // The cast is unchecked: each child's Widget must return a SourceBaseWidget.
        auto* widget = static_cast<SourceBaseWidget*>(child->Widget());
        widget->SetTitle(kr::Text(page.title));
        if (page.description != kNone) widget->SetDescription(kr::Text(page.description));
        connect(child, &SourceBaseWidgetController::sourceClicked, this, &SourceBaseWidgetController::sourceClicked);
        connect(child, &SourceBaseWidgetController::sendGroupFile, this, &SourceBaseWidgetController::sendGroupFile);
        // Appending in id order makes the list position equal to the item id, which
        // WidgetForMenuItem relies on.
        m_children.append(child);
    }
}

QWidget* SourceFileWidgetController::WidgetForMenuItem(int itemId) {
    if (m_children.isEmpty()) CreateChildren();
    // With seven children, ids 0 to 6 pass; -1 or 7 gives null.
    if (itemId < 0 || itemId >= m_children.size()) return nullptr;
    SourceBaseWidgetController* child = m_children.at(itemId);
    QWidget* widget = child->Widget();
    child->RefreshList();
    return widget;
}

// The request object is made on first use. OnCallApiDidSuccess deletes it, so the next call makes
// a new one; after a failure it is kept and loaded again.
void SourceFileWidgetController::Unmount() {
    if (!m_unmountManager) {
        m_unmountManager = new UnmountDiskManager;
        m_unmountManager->SetCallback(this);
    }
    m_unmountManager->LoadData();
}

void SourceFileWidgetController::ShowUnmountWarning(const QString& text) {
    if (text.isEmpty()) return;
    showOVToastInWidget(m_fileWidget ? m_fileWidget->nativeParentWidget() : nullptr, text,
                        QPixmap(":/icon_warning.png"), kToastSeconds);
}

// Every answer of the box ends the request; a refusal says why, and the button stays until the
// box's disk push removes it.
void SourceFileWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager != m_unmountManager) return;
    const int result = response->GetResult();
    const QString message = response->GetMessage();
    delete m_unmountManager;
    m_unmountManager = nullptr;
    if (result != 0) ShowUnmountWarning(message.isEmpty() ? response->GetReason() : message);
}

void SourceFileWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A canceled request ends without a toast. Otherwise the response's message is preferred, and
    // its reason stands in when the message is empty.
    if (manager != m_unmountManager || response->isCanceled()) return;
    ShowUnmountWarning(response->GetMessage().isEmpty() ? response->GetReason() : response->GetMessage());
}

void SourceFileWidgetController::OnReceiveNotification(const KRNotification& notification) {
    // Without the m_fileWidget test, a disk change would build the widget before it was asked for,
    // since RefreshList calls Widget.
    if (notification.GetName() == kDiskStatusUpdate && m_fileWidget) RefreshList();
}
