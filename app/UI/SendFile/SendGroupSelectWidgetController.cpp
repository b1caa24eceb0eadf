/*
 * Fills the chooser's model with the box's groups and hands the choice on as selectGroup. The
 * model is rebuilt each time the chooser is shown and whenever the surface items change, which
 * also drops the selection; OK and the all-select box are therefore reset with it.
 */
#include "SendGroupSelectWidgetController.h"

#include <QCheckBox>
#include <QListView>
#include <QStandardItemModel>

#include "AppManager.h"
#include "DataCenter.h"
#include "KRNotificationCenter.h"
#include "OVManager.h"
#include "SendGroupSelectWidget.h"

namespace {
const char kSurfacesChanged[] = "surface item data changed";
}  // namespace

SendGroupSelectWidgetController::SendGroupSelectWidgetController(QWidget* parentWidget)
    : KRWidgetController(nullptr), m_parentWidget(parentWidget), m_model(new QStandardItemModel(this)) {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kSurfacesChanged);
}

SendGroupSelectWidgetController::~SendGroupSelectWidgetController() {
    // Unregistering comes first, as a notification would make ReloadGroups use the model deleted
    // next.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, kSurfacesChanged);
    delete m_model;
    delete m_widget;
}

QWidget* SendGroupSelectWidgetController::Widget() {
    if (!m_widget) {
        m_widget = new SendGroupSelectWidget(m_parentWidget);
        m_widget->setButtonEnable(QMessageBox::Ok, false);
        m_widget->AllSelect()->setCheckState(Qt::Unchecked);
        m_widget->ListView()->setModel(m_model);
        SetWidget(m_widget);
        ConnectWidgetSignals();
    }
    return m_widget;
}

void SendGroupSelectWidgetController::ConnectWidgetSignals() {
    connect(m_widget, &SendGroupSelectWidget::select, this, &SendGroupSelectWidgetController::selectGroup);
}

void SendGroupSelectWidgetController::ShowChooser() {
    Show();
    m_widget->show();
    // Comes after Show(), so the dialog exists and its buttons are reset along with the rows.
    ReloadGroups();
}

void SendGroupSelectWidgetController::ReloadGroups() {
    m_model->clear();
    // A change can be reported before the chooser was ever shown; the model is then filled without
    // a dialog.
    if (m_widget) {
        m_widget->setButtonEnable(QMessageBox::Ok, false);
        m_widget->AllSelect()->setCheckState(Qt::Unchecked);
    }
    OVManager* manager = OVManager::ShareInstance();
    AppManager* app = manager ? manager : AppManager::DefaultManager();
    if (!app) return;
    for (const SurfaceItem& item : app->GetDataCenter()->GetSurfaceItemData().GetGroupList()) {
        if (item.GetType() != kGroupType) continue;
        auto* row = new QStandardItem(item.GetName());
        row->setData(QVariant::fromValue(item), SurfaceRole);
        // A group in state 1 stays visible but can be neither clicked nor reached by select all.
        if (item.GetState() == 1) row->setFlags(row->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        m_model->appendRow(row);
    }
}

void SendGroupSelectWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() == kSurfacesChanged) ReloadGroups();
}
