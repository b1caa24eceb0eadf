/*
 * Builds a message box around an icon-mode list and returns the disk behind the current tile. The
 * constructor asks for the view, which in turn creates the model and the delegate, so all three
 * exist once the dialog does. Reading the choice goes through the model's DiskRole.
 */
#include "DiskListWidget.h"

#include <QListView>

#include "DiskItemDelegate.h"
#include "DiskItemModel.h"
#include "ItemToolTips.h"
#include "KRLocalization.h"
#include "KRTheme.h"

namespace {
constexpr int kTextTitle = 284;
constexpr int kMinimumHeight = 222;
}  // namespace

DiskListWidget::DiskListWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    setTitle(kr::Text(kTextTitle));
    setWidget(ListView());
}

DiskListWidget::~DiskListWidget() {
    // The view goes first, so that it never reads a model that is gone.
    delete m_view;
    // The model is created without a parent, so it has to be freed here.
    delete m_model;
}

DiskItemModel* DiskListWidget::Model() {
    if (!m_model) m_model = new DiskItemModel;
    return m_model;
}

QListView* DiskListWidget::ListView() {
    if (!m_view) {
        m_view = new QListView;
        m_view->setObjectName(QStringLiteral("disk-list"));
        m_view->setViewMode(QListView::IconMode);
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->setSelectionMode(QAbstractItemView::SingleSelection);
        m_view->setSpacing(0);
        m_view->setMinimumHeight(kMinimumHeight);
        // Icon mode would otherwise let the user drag tiles around.
        m_view->setMovement(QListView::Static);
        m_view->setResizeMode(QListView::Adjust);
        // Delivers mouse moves without a pressed button.
        m_view->setMouseTracking(true);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_view->setStyleSheet(KRTheme::Sheet(QStringLiteral("QListView {background-color:@white; border:none;}")));
        m_view->setModel(Model());
        // setItemDelegate does not take ownership; the view as parent frees the delegate.
        m_delegate = new DiskItemDelegate(m_view);
        m_view->setItemDelegate(m_delegate);
        ShowFullTextAsToolTip(m_view, [](const QModelIndex& index) { return index.data(Qt::DisplayRole).toString(); });
    }
    return m_view;
}

DiskInfo DiskListWidget::CurrentDisk() {
    const QModelIndex current = ListView()->currentIndex();
    // No tile is current before a choice or after the model was reset, and a default-constructed
    // disk then stands for no choice.
    if (!current.isValid()) return DiskInfo();
    const QVariant value = current.data(DiskItemModel::DiskRole);
    if (!value.canConvert<DiskInfo>()) return DiskInfo();
    return value.value<DiskInfo>();
}
