/*
 * Runs the cloud space window: creates it on first use, swaps pages in its right container as the
 * menu changes, and passes disk usage to the left column. ShowMain starts the flow by selecting
 * "all files", whose signal leads to OnSelectCloudSpaceMenu. File pages are built anew for each
 * choice, while the transfer list, the transfers object and the list mode are kept here and
 * outlast them.
 */
#include "CloudSpaceMainWidgetController.h"

#include <QDebug>

#include "CloudFileTransfers.h"
#include "CloudSpaceMainWidget.h"
#include "CloudSpaceUsageWidget.h"
#include "CloudStorageMainWidget.h"
#include "CloudStorageWidgetController.h"
#include "CloudTransmitMainWidget.h"
#include "CloudTransmitWidgetController.h"
#include "KRContainer.h"
#include "api_cloudspace.h"

CloudSpaceMainWidgetController::CloudSpaceMainWidgetController(QObject* parent) : KRWidgetController(parent) {}

CloudSpaceMainWidgetController::~CloudSpaceMainWidgetController() {
    // The pages belong to the window's container; the window goes last, with them.
    delete m_storage;
    // The transfers object is not deleted here: it is a child of this controller, and QObject's
    // destructor removes it.
    delete m_transmit;
    // Created without a parent and with this controller as its callback, so it has to be deleted
    // here.
    delete m_usage;
}

QWidget* CloudSpaceMainWidgetController::Widget() {
    if (!m_widget) {
        m_widget = new CloudSpaceMainWidget(nullptr);
        m_widget->setMinimumSize(kMinWidth, kMinHeight);
        // A direct connection runs the slot inside the emit, so the new page is in place by the
        // time SelectMenu returns.
        connect(m_widget, &CloudSpaceMainWidget::clicked, this, &CloudSpaceMainWidgetController::OnSelectCloudSpaceMenu,
                Qt::DirectConnection);
        SetWidget(m_widget);
    }
    return m_widget;
}

CloudSpaceMainWidget* CloudSpaceMainWidgetController::Window() {
    Widget();
    return m_widget;
}

void CloudSpaceMainWidgetController::ShowMain() {
    qDebug() << "[CloudSpaceMainWidgetController::ShowMain]";
    Show();
    if (!m_usage) {
        m_usage = new CloudGetDiskUsageManager();
        m_usage->SetCallback(this);
    }
    // Asked again on each call, so the figures are renewed whenever the window is brought up; the
    // answer comes to OnCallApiDidSuccess.
    m_usage->LoadData();
    Window()->SelectMenu(CloudMenu::kAllFiles);
    CloudTransmitWidgetController* transmit = TransmitController();
    // ShowMain can run more than once, and the list may have been added from the menu already, so
    // the page is added only if the container lacks it.
    if (Window()->RightContainer()->IndexOf(transmit->Widget()) < 0)
        Window()->RightContainer()->AddWidget(transmit->Widget());
}

CloudTransmitWidgetController* CloudSpaceMainWidgetController::TransmitController() {
    if (!m_transmit) {
        m_transmit = new CloudTransmitWidgetController(CloudMenu::kTransferList);
        // Loaded at once, so that the menu shows the running count before the list is opened.
        m_transmit->LoadTransmitLists();
        connect(m_transmit->Page(), &CloudTransmitMainWidget::editModeChanged, Window(),
                &CloudSpaceMainWidget::SetMenuMaskVisible);
        connect(m_transmit, &CloudTransmitWidgetController::transmitListChanged, Window(),
                [this](int count) { Window()->SetMenuBadge(CloudMenu::kTransferList, count); });
        connect(m_transmit, &CloudTransmitWidgetController::uploadFinished, this,
                &CloudSpaceMainWidgetController::OnUploadFinished);
    }
    return m_transmit;
}

// One object serves all file pages: each new page controller is handed the same one, so replacing
// a page leaves running transfers alone. Closing the window cancels them, while the object stays
// for the next use.
CloudFileTransfers* CloudSpaceMainWidgetController::Transfers() {
    if (!m_transfers) {
        m_transfers = new CloudFileTransfers(this);
        m_transfers->SetNoticeWidget(Window());
        connect(this, &KRWidgetController::widgetClosed, m_transfers, &CloudFileTransfers::CancelAll);
    }
    return m_transfers;
}

void CloudSpaceMainWidgetController::OnSelectCloudSpaceMenu(CloudMenuItemType type, QString title) {
    qDebug() << "OnSelectCloudSpaceMenu:" << type;
    KRContainer* right = Window()->RightContainer();
    // The transfer list keeps its page and controller between visits. The file page is not removed
    // on this path, so m_storage stays set and OnUploadFinished can still reload it.
    if (type == CloudMenu::kTransferList) {
        CloudTransmitWidgetController* transmit = TransmitController();
        if (right->IndexOf(transmit->Widget()) < 0)
            right->AddWidget(transmit->Widget());
        right->ShowWidget(transmit->Widget());
        transmit->SetTitle(title);
        transmit->Show();
        // The mask belongs to the window but edit mode to each page, so the mask is matched to the
        // page now shown; later changes come through editModeChanged.
        Window()->SetMenuMaskVisible(transmit->Page()->IsEditMode());
        return;
    }
    // Choosing a file category replaces the page even when the same category is chosen again.
    if (m_storage) {
        QWidget* page = m_storage->Widget();
        right->RemoveWidget(page);
        // Out of the container, the page goes with its controller.
        page->setParent(nullptr);
        delete m_storage;
        m_storage = nullptr;
    }
    m_storage = new CloudStorageWidgetController(type);
    m_storage->SetTransfers(Transfers());
    m_storage->SetTitle(title);
    right->AddWidget(m_storage->Widget());
    right->ShowWidget(m_storage->Widget());
    m_storage->Show();
    CloudStorageMainWidget* page = m_storage->Page();
    // Carries the view mode over from the page before: if the user switched it to true there,
    // m_listMode is true and the new page starts with it. The connection that records changes is
    // made afterwards, so this call does not write back.
    page->SetListMode(m_listMode);
    Window()->SetMenuMaskVisible(page->IsEditMode());
    // These connections end by themselves when the page is destroyed, so replacing it needs no
    // disconnect.
    connect(page, &CloudStorageMainWidget::editModeChanged, Window(), &CloudSpaceMainWidget::SetMenuMaskVisible);
    connect(page, &CloudStorageMainWidget::listModeChanged, this, [this](bool bList) { m_listMode = bList; });
    connect(page, &CloudStorageMainWidget::sendGroupFile, this, &CloudSpaceMainWidgetController::sendGroupFile);
}

void CloudSpaceMainWidgetController::OnUploadFinished() {
    // The file page shows the new file without a trip to another page; one the user is ticking
    // or searching in is left as it is.
    if (!m_storage)
        return;
    CloudStorageMainWidget* page = m_storage->Page();
    if (!page->IsEditMode() && !page->IsSearchMode())
        m_storage->LoadFileList();
}

void CloudSpaceMainWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Answers of another manager or of another type leave the shown figures unchanged.
    if (manager != m_usage)
        return;
    auto* usage = qobject_cast<CloudGetDiskUsageResponse*>(response);
    if (!usage)
        return;
    const CloudUsageModel data = usage->GetData();
    Window()->UsageWidget()->SetUsage(data.GetTotalSize(), data.GetUsedSize());
}
