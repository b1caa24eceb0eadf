/*
 * Fills the group guest list from DataCenter and sends its deletions. RefreshList rebuilds the
 * model, then UpdateShownState marks what is on screen and UpdateThumbnails follows; notifications
 * run the whole chain or just one of these steps. Row text holds the item id, by which
 * UpdateShownState finds rows again, while the Surface and Photo roles feed the delegate. Deleting
 * sends paths to the box and leaves the model alone, so rows disappear only with a later rebuild.
 */
#include "SourceGroupGuestWidgetController.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "DataCenter.h"
#include "ImageLoaderManager.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "SourceBaseListView.h"
#include "SourceBaseModel.h"
#include "SourceGroupGuestDelegate.h"
#include "SourceGroupGuestWidget.h"
#include "SourceRoles.h"
#include "SourceSections.h"

namespace {
const char* const kObserved[] = {"surface item data changed", "surface thumbnail changed", "surface screen mode changed",
                                 "screen edit mode status changed"};
constexpr int kGroupsTitle = 1641;
constexpr int kOthersTitle = 1642;
constexpr int kGroupName = 615;
constexpr int kEmptyText = 617;
constexpr int kLoadWeb = 2;

// Describes a shared file as a PhotoModel, so that the disk delegate's drawing code can handle it.
// Each setter is followed by its matching Changed call; keep the pairs together when adding a
// field.
PhotoModel SharedFile(const SurfaceItem& item) {
    PhotoModel photo;
    photo.SetLoadType(kLoadWeb);
    photo.OnLoadTypeChanged();
    photo.SetFileType(item.GetSubType());
    photo.OnFileTypeChanged();
    photo.SetFilePath(item.GetFilePath());
    photo.OnFilePathChanged();
    photo.SetDiskID(SourceGroupGuestWidgetController::kThumbnailDiskId);
    photo.OnDiskIDChanged();
    photo.SetFileName(item.GetName());
    photo.OnFileNameChanged();
    photo.SetIsDir(false);
    photo.OnIsDirChanged();
    return photo;
}
}  // namespace

SourceGroupGuestWidgetController::SourceGroupGuestWidgetController(QObject* parent) : SourceBaseWidgetController(parent) {
    // Observing starts here, before the widget exists, so the handlers must cope with
    // m_guestWidget being null.
    for (const char* name : kObserved) KRNotificationCenter::DefaultCenter()->AddObserver(this, name);
}

SourceGroupGuestWidgetController::~SourceGroupGuestWidgetController() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    // Cleared first, because m_widget and m_guestWidget name the same object, which is deleted at
    // the end here.
    m_widget = nullptr;
    delete m_deleteManager;
    delete m_model;
    delete m_imageLoader;
    delete m_guestWidget;
}

QStandardItemModel* SourceGroupGuestWidgetController::Model() {
    if (!m_model) m_model = new SourceBaseModel(this);
    return m_model;
}

QWidget* SourceGroupGuestWidgetController::Widget() {
    if (!m_guestWidget) {
        m_guestWidget = new SourceGroupGuestWidget;
        m_guestWidget->InstallItemDelegate();
        m_guestWidget->SetEmptyContent(QString(), kr::Text(kEmptyText));
        m_guestWidget->MainLayout()->addWidget(m_guestWidget->ClearButton(), 0, Qt::AlignHCenter);
        m_guestWidget->SetModel(Model());
        if (!m_imageLoader) m_imageLoader = new ImageLoaderManager;
        connect(m_imageLoader, &ImageLoaderManager::imageLoaderTaskFinished, this,
                &SourceGroupGuestWidgetController::OnImageLoaderTaskFinished);
        m_guestWidget->GuestDelegate()->SetImageLoaderManager(m_imageLoader);
        m_widget = m_guestWidget;
        SetWidget(m_guestWidget);
        WidgetConnect();
    }
    return m_guestWidget;
}

void SourceGroupGuestWidgetController::WidgetConnect() {
    SourceBaseWidgetController::WidgetConnect();
    connect(m_guestWidget, &SourceBaseWidget::clicked, this, &SourceBaseWidgetController::sourceClicked);
    connect(m_guestWidget, &SourceGroupGuestWidget::deleteFile, this,
            [this](const QString& path) { DeleteFiles({path}); });
    connect(m_guestWidget, &SourceBaseWidget::clear, this, &SourceGroupGuestWidgetController::OnClear);
}

void SourceGroupGuestWidgetController::RefreshList() {
    QStandardItemModel* model = Model();
    // Cleared before the null check: without a DataCenter the list ends up empty rather than out
    // of date.
    model->clear();
    DataCenter* data = Data();
    if (!data) return;
    QList<SurfaceItem> groups, others;
    SplitByType(data->GetSurfaceItemData().GetGroupList(), kGroupType, &groups, &others);
    const QList<SurfaceItem>* parts[] = {&groups, &others};
    const int titles[] = {kGroupsTitle, kOthersTitle};
    // An empty part gets no heading. Two groups and one file give five rows: heading, group,
    // group, heading, file.
    for (int part = 0; part < 2; ++part) {
        if (parts[part]->isEmpty()) continue;
        model->appendRow(SectionHeaderRow(titles[part]));
        // A copy, since the lists are const here and groups are renamed for display.
        for (SurfaceItem item : *parts[part]) {
            if (item.GetType() == kGroupType) {
                item.SetName(kr::Text(kGroupName));
                item.OnNameChanged();
            }
            // The id goes in as text because UpdateShownState looks rows up by that text.
            auto* row = new QStandardItem(QString::number(item.GetId()));
            row->setData(1, SourceRole::RowKind);
            row->setData(QVariant::fromValue(item), SourceRole::Surface);
            if (item.GetType() == kFileType) row->setData(QVariant::fromValue(SharedFile(item)), SourceRole::Photo);
            model->appendRow(row);
        }
    }
    // A notification can lead here before the page was asked for; this builds the widget that the
    // next lines use.
    Widget();
    if (model->rowCount() > 0) {
        m_guestWidget->ShowEmpty(false);
        UpdateShownState();
        UpdateThumbnails();
    } else {
        m_guestWidget->ShowEmpty(true);
    }
    m_guestWidget->ClearButton()->setHidden(data->GetSubScreenEditStatus());
    m_guestWidget->ClearButton()->setEnabled(model->rowCount() > 0);
}

void SourceGroupGuestWidgetController::UpdateShownState() {
    QStandardItemModel* model = Model();
    DataCenter* data = Data();
    if (!data) return;
    const QList<SurfaceItem> files = data->GetSurfaceItemData().GetFileList();
    const QList<int> ids = data->GetSwitchScreenModeData().GetSwitchIdList();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* row = model->item(r);
        SurfaceItem item = row->data(SourceRole::Surface).value<SurfaceItem>();
        if (item.GetType() != kFileType) {
            // Each such row clears its own mark, then all the shown ids are applied again. With
            // ids 12 and 15, row 12 goes to false and straight back to true, while row 13 stays
            // false.
            row->setData(false, SourceRole::OnScreen);
            for (int id : ids) {
                const QList<QStandardItem*> found =
                    model->findItems(QString::number(id), Qt::MatchFixedString | Qt::MatchRecursive, 0);
                if (!found.isEmpty()) found.first()->setData(true, SourceRole::OnScreen);
            }
            continue;
        }
        // A file on screen takes over DataCenter's current item. One that is not gets id -1, so
        // that no earlier id stays in its Surface role.
        const int at = files.indexOf(item);
        if (at >= 0) {
            row->setData(QVariant::fromValue(files.at(at)), SourceRole::Surface);
            row->setData(true, SourceRole::OnScreen);
        } else {
            item.SetId(-1);
            item.OnIdChanged();
            row->setData(QVariant::fromValue(item), SourceRole::Surface);
            row->setData(false, SourceRole::OnScreen);
        }
    }
}

void SourceGroupGuestWidgetController::DeleteFiles(const QStringList& paths) {
    // OnClear may find groups but no files; the empty list then ends here and no request is sent.
    if (paths.isEmpty()) return;
    // The manager is kept between calls, so the disk id is set once and only the paths change.
    if (!m_deleteManager) {
        m_deleteManager = new DeleteDiskFileManager;
        m_deleteManager->SetCallback(this);
        m_deleteManager->SetDiskID(kDeleteDiskId);
        m_deleteManager->OnDiskIDChanged();
    }
    m_deleteManager->SetPathList(paths);
    m_deleteManager->LoadData();
}

void SourceGroupGuestWidgetController::OnClear() {
    DataCenter* data = Data();
    if (!data) return;
    QStringList paths;
    for (const SurfaceItem& item : data->GetSurfaceItemData().GetGroupList())
        if (item.GetType() == kFileType) paths.append(item.GetFilePath());
    DeleteFiles(paths);
}

void SourceGroupGuestWidgetController::OnImageLoaderTaskFinished(ImageLoaderManager* manager, QVariant variant) {
    if (manager != m_imageLoader || !m_guestWidget) return;
    // The list may have been rebuilt since the task began. A row number past the end gives an
    // invalid index and is ignored; otherwise just that row is repainted.
    const QModelIndex index = Model()->index(ImageLoaderManager::RowOfVariant(variant), 0);
    if (index.isValid()) m_guestWidget->ListView()->update(index);
}

// Deletions are not answered on screen: the list follows the box's next surface data.
void SourceGroupGuestWidgetController::OnCallApiDidSuccess(ApiManager*, ApiResponse*) {}

void SourceGroupGuestWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse*) {}

void SourceGroupGuestWidgetController::OnReceiveNotification(const KRNotification& notification) {
    const std::string name = notification.GetName();
    // A change of edit mode needs the full refresh because the clear button's visibility is set
    // there. The other two notifications leave the rows in place.
    if (name == "surface item data changed" || name == "screen edit mode status changed") RefreshList();
    else if (name == "surface thumbnail changed") UpdateThumbnails();
    else if (name == "surface screen mode changed") UpdateShownState();
}
