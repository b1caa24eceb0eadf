/*
 * Shows receivers as a wrapping grid of icons and passes on clicks on their buttons. SetList keeps
 * the list and refills the model with an item for each receiver; the delegate reports a click by
 * model index, and OnButtonClicked turns that into menuClicked with the receiver stored in the
 * item.
 */
#include "SettingExtendListWidget.h"

#include <QListView>
#include <QScroller>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "SettingExtendListItemDelegate.h"
#include "SettingExtendListModel.h"

namespace {
constexpr int kSpacing = 10;
constexpr int kInitialHeight = 100;
constexpr int kTextOnline = 981;
constexpr int kTextOffline = 982;
}  // namespace

SettingExtendListWidget::SettingExtendListWidget(QWidget* parent) : KRWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("no-border-listview"));
    m_view->setViewMode(QListView::IconMode);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setWrapping(true);
    // Without tracking, moves arrive only while a mouse button is held, and the delegate could not
    // show its hover state.
    m_view->setMouseTracking(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSpacing(kSpacing);
    // Icon mode lets items be moved freely by default; the tiles are to keep their places in the
    // grid.
    m_view->setMovement(QListView::Static);
    m_view->setDragEnabled(false);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new SettingExtendListModel(this);
    m_delegate = new SettingExtendListItemDelegate(this);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    QScroller::grabGesture(m_view, QScroller::TouchGesture);
    layout->addWidget(m_view);
    setFixedHeight(kInitialHeight);
    connect(m_delegate, &SettingExtendListItemDelegate::btnClicked, this, &SettingExtendListWidget::OnButtonClicked);
}

void SettingExtendListWidget::SetList(const QList<ExtendDisplayInfo>& list) {
    m_list = list;
    // The model owns its items, so this also deletes those of the previous list, and indexes into
    // them become invalid.
    m_model->clear();
    for (const ExtendDisplayInfo& info : list) {
        auto* item = new QStandardItem(info.GetHWID());
        item->setData(QVariant::fromValue(info), SettingExtendListModel::kInfoRole);
        // Buttons start again at kNone after a refill; hover and press states are not carried
        // over.
        item->setData(SettingExtendListItemDelegate::kNone, SettingExtendListModel::kButtonStateRole);
        item->setData(info.GetHWID(), SettingExtendListModel::kHwidRole);
        // Says in words what the picture's colour shows.
        item->setToolTip(kr::Text(info.IsOnline() ? kTextOnline : kTextOffline));
        m_model->appendRow(item);
    }
}

void SettingExtendListWidget::OnButtonClicked(const QModelIndex& index) {
    if (!index.isValid()) return;
    // Items are appended in list order, so the row is also the receiver's position in List().
    emit menuClicked(index.data(SettingExtendListModel::kInfoRole).value<ExtendDisplayInfo>(), index.row());
}
