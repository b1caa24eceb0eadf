/*
 * Builds the source menu and the list controllers on demand and keeps them until the destructor.
 * Widget() makes the menu once, and the first WidgetAt() call makes the lists. A share status
 * notification leads through Widget() to ApplyShareStatus(), so the tabs are set at creation and
 * again on a change. The menu's save request toggles request saving in ConnectManager and is
 * answered with a toast.
 */
#include "SourceMenuController.h"

#include "AppManager.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "KRNotificationCenter.h"
#include "KRQssReader.h"
#include "KRToast.h"
#include "SourceCastWidgetController.h"
#include "SourceFileWidgetController.h"
#include "SourceGroupGuestWidgetController.h"
#include "SourceGroupWidgetController.h"

namespace {
constexpr int kShareStateGuest = 2;
constexpr unsigned kToastSeconds = 3;
}  // namespace

SourceMenuController::SourceMenuController(QObject* parent) : KRWidgetController(parent) {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, "share status changed");
}

SourceMenuController::~SourceMenuController() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    if (m_menu) {
        // The menu holds this controller as its callback; clearing it first keeps the menu's
        // deletion from calling into an object that is being destroyed.
        m_menu->SetCallback(nullptr);
        delete m_menu;
        m_menu = nullptr;
    }
    // CreateLists() gives the lists no parent, so they are deleted here. qDeleteAll() leaves the
    // pointers in the list, hence the clear.
    qDeleteAll(m_lists);
    m_lists.clear();
}

QWidget* SourceMenuController::Widget() {
    if (!m_menu) {
        m_menu = new SourceMenu;
        m_menu->setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName("source_menu.qss"));
        // Queued: the slot runs from the event loop, after the menu's own handler has returned.
        connect(m_menu, &SourceMenu::saveRequestJson, this, &SourceMenuController::OnSaveRequestJson, Qt::QueuedConnection);
        SetWidget(m_menu);
        m_menu->SetCallback(this);
        ApplyShareStatus();
    }
    return m_menu;
}

void SourceMenuController::CreateLists() {
    auto* group = new SourceGroupWidgetController;
    auto* file = new SourceFileWidgetController;
    connect(group, &SourceGroupWidgetController::shareClicked, this, &SourceMenuController::shareClicked);
    connect(file, &SourceFileWidgetController::showAllPhotos, this, &SourceMenuController::showPhotos);
    connect(file, &SourceFileWidgetController::showCloudSpace, this, &SourceMenuController::showCloudSpace);
    auto* cast = new SourceCastWidgetController;
    auto* guest = new SourceGroupGuestWidgetController;
    // The order is the index that WidgetAt() and ListController() take: 0 cast, 1 group, 2 guest,
    // 3 file.
    m_lists = {cast, group, guest, file};
    for (SourceBaseWidgetController* list : m_lists) {
        connect(list, &SourceBaseWidgetController::sourceClicked, this, &SourceMenuController::sourceClicked);
        connect(list, &SourceBaseWidgetController::sendGroupFile, this, &SourceMenuController::sendGroupFile);
        connect(list, &SourceBaseWidgetController::swapShowRightPannel, this, &SourceMenuController::swapShowRightPannel);
    }
}

QWidget* SourceMenuController::WidgetAt(int index) {
    if (m_lists.isEmpty()) CreateLists();
    // With four lists, -1 or 4 gives null; a valid index refreshes its list before the widget is
    // handed out.
    if (index < 0 || index >= m_lists.size()) return nullptr;
    SourceBaseWidgetController* list = m_lists.at(index);
    list->RefreshList();
    return list->Widget();
}

// Needs m_menu, which both callers make sure of. One of the two group tabs is hidden at a time;
// without an AppManager the box counts as not guest, so the group tab shows.
void SourceMenuController::ApplyShareStatus() {
    AppManager* app = AppManager::DefaultManager();
    const bool guest = app && app->GetDataCenter()->GetShareStatus().GetStatus() == kShareStateGuest;
    m_menu->SetTabHidden(SourceMenu::PageGroup, guest);
    m_menu->SetTabHidden(SourceMenu::PageGroupGuest, !guest);
}

void SourceMenuController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() != "share status changed") return;
    Widget();
    ApplyShareStatus();
}

void SourceMenuController::OnSaveRequestJson() {
    ConnectManager* connection = ConnectManager::ShareInstance();
    QString text;
    if (connection->isSaveReqJson()) {
        connection->stopSaveReqJson();
        text = QStringLiteral("Stop Save!!!");
    } else {
        connection->startSaveReqJson();
        text = QStringLiteral("Start Save!!!");
    }
    KRToast::showToastInWidget(nullptr, text, QPixmap(), kToastSeconds);
}
