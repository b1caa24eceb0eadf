/*
 * Fills the cast list from the DataCenter and turns the widget's requests into calls on the
 * operate manager. Notifications arrive in OnReceiveNotification and either rebuild all rows
 * through RefreshList or refresh only the thumbnails or the screen marks. Menu entries and the
 * clear button meet in Operate, and its answers come back through the two OnCallApi methods. The
 * model, the widget and the manager are created when first needed and deleted in the destructor.
 */
#include "SourceCastWidgetController.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "AppManager.h"
#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "OVManager.h"
#include "SourceBaseModel.h"
#include "SourceCastWidget.h"
#include "SourceRoles.h"

namespace {
// A name added here also needs a branch in OnReceiveNotification, or its notification has no
// effect.
const char* const kObserved[] = {"surface item data changed", "surface thumbnail changed", "surface screen mode changed",
                                 "screen edit mode status changed"};
}  // namespace

SourceCastWidgetController::SourceCastWidgetController(QObject* parent) : SourceBaseWidgetController(parent) {
    for (const char* name : kObserved) KRNotificationCenter::DefaultCenter()->AddObserver(this, name);
}

SourceCastWidgetController::~SourceCastWidgetController() {
    // Observing ends first, so that no notification reaches an object whose model and widget are
    // already gone. m_widget points to the same object as m_castWidget and is cleared before the
    // delete would leave it dangling.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    m_widget = nullptr;
    delete m_model;
    delete m_operateManager;
    delete m_castWidget;
}

QStandardItemModel* SourceCastWidgetController::Model() {
    if (!m_model) m_model = new SourceBaseModel(this);
    return m_model;
}

QWidget* SourceCastWidgetController::Widget() {
    // Everything is set up inside this test because RefreshList calls Widget() on each run;
    // connecting again would make one click act several times. m_castWidget has to be assigned
    // before WidgetConnect, which connects its signals.
    if (!m_castWidget) {
        m_castWidget = new SourceCastWidget;
        m_castWidget->InstallItemDelegate();
        m_castWidget->SetEmptyContent(":/surfacelist_surface_none.png", kr::Text(541));
        m_castWidget->MainLayout()->addWidget(m_castWidget->ClearButton(), 0, Qt::AlignHCenter);
        // Nothing to clear until the box lists a source.
        m_castWidget->ClearButton()->setEnabled(false);
        m_castWidget->SetModel(Model());
        m_widget = m_castWidget;
        SetWidget(m_castWidget);
        WidgetConnect();
    }
    return m_castWidget;
}

void SourceCastWidgetController::WidgetConnect() {
    SourceBaseWidgetController::WidgetConnect();
    connect(m_castWidget, &SourceBaseWidget::clicked, this, &SourceBaseWidgetController::sourceClicked);
    connect(m_castWidget, &SourceBaseWidget::clear, this, &SourceCastWidgetController::OnClear);
    // A single item is wrapped in a list so that menu entries and the clear button share one path.
    connect(m_castWidget, &SourceBaseWidget::operate, this,
            [this](RemoteSurfaceOperateManager::TYPE type, SurfaceItem item) { Operate(type, {item}); });
    connect(m_castWidget, &SourceBaseWidget::editRemotePicture, this, [] { OVManager::ShareInstance()->ShowRemoteEdit(); });
}

void SourceCastWidgetController::RefreshList() {
    QStandardItemModel* model = Model();
    // The old rows go before the data is checked, so without a DataCenter the model is left empty.
    model->clear();
    DataCenter* data = Data();
    if (!data) return;
    const SurfaceItemData surfaces = data->GetSurfaceItemData();
    QList<SurfaceItem> items;
    // The loop variable is a copy, so the mark stays out of the list it came from. Subtype 1 is
    // what the delegate tests for the pin mark and the menu for its unpin entry.
    for (SurfaceItem item : surfaces.GetNormalTopList()) {
        item.SetSubType(1);
        item.OnSubTypeChanged();
        items.append(item);
    }
    // The order of these additions is the order of the rows.
    items += surfaces.GetFixedList();
    items += surfaces.GetWQLBTeacherList();
    items += surfaces.GetWQLBStudentList();
    items += surfaces.GetNormalList();
    for (const SurfaceItem& item : items) {
        auto* row = new QStandardItem(QString::number(item.GetId()));
        row->setData(QVariant::fromValue(item), SourceRole::Surface);
        model->appendRow(row);
    }
    // Called for its side effect: m_castWidget may still be null here and is used below.
    Widget();
    if (model->rowCount() > 0) {
        m_castWidget->ShowEmpty(false);
        // The rebuilt rows carry only the id and the surface item, so screen marks and thumbnails
        // are filled in again after every rebuild.
        UpdateScreenMode();
        UpdateThumbnails();
    } else {
        m_castWidget->ShowEmpty(true);
    }
    m_castWidget->ClearButton()->setHidden(data->GetSubScreenEditStatus());
    // Clear closes only the ordinary sources; with none it has nothing to do.
    m_castWidget->ClearButton()->setEnabled(!surfaces.GetNormalList().isEmpty());
}

void SourceCastWidgetController::OnClear() {
    DataCenter* data = Data();
    if (data) Operate(RemoteSurfaceOperateManager::TYPE_CLOSE, data->GetSurfaceItemData().GetNormalList());
}

void SourceCastWidgetController::Operate(RemoteSurfaceOperateManager::TYPE type, QList<SurfaceItem> items) {
    DataCenter* data = Data();
    if (type == RemoteSurfaceOperateManager::TYPE_CLOSE && data && data->IsCasting()) {
        // This computer's own cast is stopped here rather than closed by the box.
        const QString own = data->GetDevice().GetLocalIpv4();
        // An empty address skips the loop, since it would match any item with an empty name or
        // UUID. Only the first match is taken out: with three items of which the second is this
        // computer's, the local cast is stopped and the request carries the other two.
        for (int i = 0; !own.isEmpty() && i < items.size(); ++i) {
            if (items.at(i).GetUUID() != own && items.at(i).GetName() != own) continue;
            // Copied before the list changes, because at() only gives a reference into it.
            const SurfaceItem mine = items.at(i);
            items.removeOne(mine);
            AppManager::DefaultManager()->StopOrvanta();
            break;
        }
    }
    if (!m_operateManager) {
        m_operateManager = new RemoteSurfaceOperateManager;
        m_operateManager->SetCallback(this);
    }
    // The manager is reused from one request to the next, so type and list are both set anew
    // before LoadData starts the call.
    m_operateManager->SetOperateType(type);
    m_operateManager->OnOperateTypeChanged();
    m_operateManager->SetOperateList(items);
    m_operateManager->OnOperateListChanged();
    m_operateManager->LoadData();
}

void SourceCastWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Answers of other managers are ignored; the flag tells the shared handler whether the call
    // failed.
    if (manager == m_operateManager) OnSurfaceOperateAnswer(response, false);
}

void SourceCastWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (manager == m_operateManager) OnSurfaceOperateAnswer(response, true);
}

void SourceCastWidgetController::OnReceiveNotification(const KRNotification& notification) {
    const std::string name = notification.GetName();
    // The edit mode needs the full refresh too, because RefreshList is where the clear button is
    // hidden or shown by that status.
    if (name == "surface item data changed" || name == "screen edit mode status changed") RefreshList();
    else if (name == "surface thumbnail changed") UpdateThumbnails();
    else if (name == "surface screen mode changed") UpdateScreenMode();
}
