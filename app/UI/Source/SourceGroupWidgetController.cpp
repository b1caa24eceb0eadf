/*
 * Fills the group list from the data center and turns the widget's signals into requests or passes
 * them on. Notifications drive the display: some rebuild the whole list, others only refresh the
 * screen mode or thumbnails of the present rows. Widget, model and the two request managers are
 * made on first use. All group control goes through one shared manager, which is cleared, filled
 * and then loaded, in that order. Answers are told apart by the manager that brings them.
 */
#include "SourceGroupWidgetController.h"

#include <QDebug>
#include <QPushButton>
#include <QVBoxLayout>

#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "OVManager.h"
#include "SourceBaseModel.h"
#include "SourceGroupControl.h"
#include "SourceGroupDelegate.h"
#include "SourceGroupWidget.h"
#include "SourceRoles.h"
#include "SourceSections.h"

namespace {
// OnReceiveNotification compares against these same texts, so a name added or changed here needs
// its branch there.
const char* const kObserved[] = {"surface item data changed", "surface thumbnail changed", "surface screen mode changed",
                                 "screen edit mode status changed", "share status changed"};
constexpr int kGroupsTitle = 1640;
constexpr int kOthersTitle = 1642;
constexpr int kEmptyText = 606;
constexpr int kGroupControlToast = 599;
constexpr int kStateBroadcast = 10;
// Handled like success when a group control request is answered: the same toast is shown.
constexpr int kResultRefused = -2;

// The group list's model: a screen reader hears a row's name rather than its id, and the state of a
// room's share button as the button's tooltip says it.
class SourceGroupListModel : public SourceBaseModel {
public:
    using SourceBaseModel::SourceBaseModel;
    // The nested index.data() calls come back into this method with other roles and end in the
    // base, so they do not recurse. Rows without a share button get an empty description rather
    // than a wrong "not sharing".
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::AccessibleTextRole)
            return index.data(SourceRole::Surface).value<SurfaceItem>().GetName();
        if (role == Qt::AccessibleDescriptionRole) {
            if (!SourceGroupDelegate::ShowsButton(index)) return QVariant();
            return kr::Text(index.data(SourceRole::Broadcast).toBool() ? SourceGroupDelegate::kTipSharing
                                                                       : SourceGroupDelegate::kTipNotSharing);
        }
        return SourceBaseModel::data(index, role);
    }
};

// The row's text is the source's id, which the accessible text above replaces with the name.
// RowKind 1 sets it apart from section headers: the widget gives rows of kind 0 no menu.
QStandardItem* SourceRow(const SurfaceItem& item) {
    auto* row = new QStandardItem(QString::number(item.GetId()));
    row->setData(1, SourceRole::RowKind);
    row->setData(QVariant::fromValue(item), SourceRole::Surface);
    // State 10 gives true, any other state false.
    row->setData(item.GetState() == kStateBroadcast, SourceRole::Broadcast);
    return row;
}
}  // namespace

// Notifications can arrive from here on, before anyone has asked for the widget; RefreshList
// therefore builds it itself.
SourceGroupWidgetController::SourceGroupWidgetController(QObject* parent) : SourceBaseWidgetController(parent) {
    for (const char* name : kObserved) KRNotificationCenter::DefaultCenter()->AddObserver(this, name);
}

SourceGroupWidgetController::~SourceGroupWidgetController() {
    // Done first, so that no notification reaches a controller whose model and widget are being
    // deleted.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    // The base's pointer refers to the same object as m_groupWidget; it is cleared so that it does
    // not outlive the deletion below.
    m_widget = nullptr;
    delete m_model;
    delete m_operateManager;
    delete m_groupWidget;
    delete m_groupControl;
}

QStandardItemModel* SourceGroupWidgetController::Model() {
    if (!m_model) m_model = new SourceGroupListModel(this);
    return m_model;
}

// Builds the widget once; later calls return the same one. WidgetConnect comes last because it
// uses m_groupWidget, and must run just once per widget: a second run would double each connection
// and send every request twice.
QWidget* SourceGroupWidgetController::Widget() {
    if (!m_groupWidget) {
        m_groupWidget = new SourceGroupWidget;
        m_groupWidget->InstallItemDelegate();
        m_groupWidget->SetEmptyContent(":/surfacelist_surface_none.png", kr::Text(kEmptyText));
        m_groupWidget->MainLayout()->addWidget(m_groupWidget->GroupCtrlButton(), 0, Qt::AlignHCenter);
        m_groupWidget->SetModel(Model());
        m_widget = m_groupWidget;
        SetWidget(m_groupWidget);
        WidgetConnect();
    }
    return m_groupWidget;
}

void SourceGroupWidgetController::WidgetConnect() {
    SourceBaseWidgetController::WidgetConnect();
    connect(m_groupWidget, &SourceBaseWidget::clicked, this, &SourceBaseWidgetController::sourceClicked);
    // The widget reports one uuid, the controller's signal carries a list, so the uuid is wrapped
    // in a list of one.
    connect(m_groupWidget, &SourceGroupWidget::shareClicked, this,
            [this](bool checked, const QString& uuid) { emit shareClicked(checked, QStringList{uuid}); });
    connect(m_groupWidget, &SourceBaseWidget::operate, this, &SourceGroupWidgetController::Operate);
    connect(m_groupWidget, &SourceGroupWidget::groupCtrlClicked, this, &SourceGroupWidgetController::OnGroupCtrlClicked);
    connect(m_groupWidget, &SourceGroupWidget::groupLayoutClicked, this,
            &SourceGroupWidgetController::OnGroupLayoutClicked);
    connect(m_groupWidget, &SourceGroupWidget::groupVolumeClicked, this,
            &SourceGroupWidgetController::OnGroupVolumeClicked);
    connect(m_groupWidget, &SourceBaseWidget::editRemotePicture, this, [] { OVManager::ShareInstance()->ShowRemoteEdit(); });
}

// Rebuilds everything rather than comparing old and new rows. The model is cleared before the data
// center is looked up, so old rows do not stay when there is none.
void SourceGroupWidgetController::RefreshList() {
    QStandardItemModel* model = Model();
    model->clear();
    DataCenter* data = Data();
    if (!data) return;
    QList<SurfaceItem> groups, others;
    SplitByType(data->GetSurfaceItemData().GetGroupList(), kGroupType, &groups, &others);
    // A section gets its header only when it has sources. An empty model therefore means no source
    // at all, which the row count test below relies on.
    if (!groups.isEmpty()) {
        model->appendRow(SectionHeaderRow(kGroupsTitle));
        for (const SurfaceItem& item : groups) model->appendRow(SourceRow(item));
    }
    if (!others.isEmpty()) {
        model->appendRow(SectionHeaderRow(kOthersTitle));
        for (const SurfaceItem& item : others) model->appendRow(SourceRow(item));
    }
    // Called for its effect: it makes sure m_groupWidget exists before the lines below use it.
    Widget();
    if (model->rowCount() > 0) {
        m_groupWidget->ShowEmpty(false);
        // The new rows hold only id, kind, item and broadcast state, so the screen mode and
        // thumbnails have to be applied again after each rebuild.
        UpdateScreenMode();
        UpdateThumbnails();
    } else {
        m_groupWidget->ShowEmpty(true);
    }
    // The button shows only while the box supports group sending, sub-screen editing is off and
    // the share state is 1. A change of edit or share status therefore also runs RefreshList.
    const bool control = data->GetFeatureSupport().GetGroupSend() && !data->GetSubScreenEditStatus() &&
                         data->GetShareStatus().GetStatus() == kShareStateGroup;
    m_groupWidget->GroupCtrlButton()->setVisible(control);
}

// The manager is made once and reused. Type and list are both replaced, each followed by its
// change call, before LoadData starts the request.
void SourceGroupWidgetController::Operate(RemoteSurfaceOperateManager::TYPE type, const SurfaceItem& item) {
    if (!m_operateManager) {
        m_operateManager = new RemoteSurfaceOperateManager;
        m_operateManager->SetCallback(this);
    }
    m_operateManager->SetOperateType(type);
    m_operateManager->OnOperateTypeChanged();
    m_operateManager->SetOperateList({item});
    m_operateManager->OnOperateListChanged();
    m_operateManager->LoadData();
}

// One manager serves commands, layouts and volume, which fill different fields; clearing it keeps,
// say, the mode of an earlier layout request out of a volume request. Call it before
// SendGroupControl, which uses the manager without a null test.
GroupControlManager* SourceGroupWidgetController::ClearedGroupControl() {
    if (!m_groupControl) {
        m_groupControl = new GroupControlManager;
        m_groupControl->SetCallback(this);
    }
    m_groupControl->Clear();
    return m_groupControl;
}

void SourceGroupWidgetController::SendGroupControl(const QString& uuid) {
    // An empty uuid stands for all groups: the uuid list is then left as cleared. Otherwise the
    // list holds just the one group.
    if (!uuid.isEmpty()) m_groupControl->SetGroupUUIDList({uuid});
    m_groupControl->LoadData();
}

void SourceGroupWidgetController::OnGroupCtrlClicked(int id, const QString& uuid) {
    qDebug().noquote() << QStringLiteral("groupCtrlClicked id:%1 uuid:%2").arg(id).arg(uuid);
    GroupControlManager* manager = ClearedGroupControl();
    if (const GroupCommand* command = FindGroupCommand(id)) {
        manager->SetOperateType(command->operateType);
        manager->OnOperateTypeChanged();
    }
    SendGroupControl(uuid);
}

void SourceGroupWidgetController::OnGroupLayoutClicked(int mode, int location, const QString& uuid) {
    qDebug().noquote() << QStringLiteral("groupLayoutClicked mode:%1 location:%2 uuid:%3").arg(mode).arg(location).arg(uuid);
    GroupControlManager* manager = ClearedGroupControl();
    // Layouts have one fixed operate type; mode and location travel as the screen layout and the
    // toolbar location.
    manager->SetOperateType(kGroupOperateLayout);
    manager->OnOperateTypeChanged();
    manager->SetScreenLayout(mode);
    manager->OnScreenLayoutChanged();
    manager->SetToolbarLocation(location);
    manager->OnToolbarLocationChanged();
    SendGroupControl(uuid);
}

void SourceGroupWidgetController::OnGroupVolumeClicked(int id, const QString& uuid) {
    qDebug().noquote() << QStringLiteral("groupVolumeClicked id:%1 uuid:%2").arg(id).arg(uuid);
    GroupControlManager* manager = ClearedGroupControl();
    // One volume id stands for a pair, the operate type and the mute value, and both are set
    // together.
    if (const GroupVolume* volume = FindGroupVolume(id)) {
        manager->SetOperateType(volume->operateType);
        manager->OnOperateTypeChanged();
        manager->SetMute(volume->mute);
        manager->OnMuteChanged();
    }
    SendGroupControl(uuid);
}

void SourceGroupWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_operateManager) {
        // The flag tells the shared handler whether the call failed: false here, true in
        // OnCallApiDidFailed.
        OnSurfaceOperateAnswer(response, false);
    } else if (manager == m_groupControl) {
        const int result = response->GetResult();
        // Results 0 and -2 show the toast, other results show nothing. The widget is tested
        // because an answer does not create it.
        if ((result == 0 || result == kResultRefused) && m_groupWidget) m_groupWidget->ShowWarning(kr::Text(kGroupControlToast));
    }
}

void SourceGroupWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A failed group control request shows nothing.
    if (manager == m_operateManager) OnSurfaceOperateAnswer(response, true);
}

void SourceGroupWidgetController::OnReceiveNotification(const KRNotification& notification) {
    const std::string name = notification.GetName();
    // These three can change the rows or the visibility of the group-control button, so the list
    // is rebuilt; the two below touch only what is shown on existing rows.
    if (name == "surface item data changed" || name == "screen edit mode status changed" || name == "share status changed")
        RefreshList();
    else if (name == "surface thumbnail changed") UpdateThumbnails();
    else if (name == "surface screen mode changed") UpdateScreenMode();
}
