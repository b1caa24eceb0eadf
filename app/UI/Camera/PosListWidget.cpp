#include "PosListWidget.h"

#include <QListView>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

#include "CameraPosition.h"
#include "KRContainer.h"
#include "ListEmptyWidget.h"
#include "PosListItemDelegate.h"
#include "PosListItemModel.h"
#include "PosListWidgetCallback.h"
#include "KRTheme.h"

namespace {
constexpr int kListSpacing = 6;
const QColor kTextColor(KRTheme::Color("text"));
}  // namespace

PosListWidget::PosListWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("PosListWidget"));
    MainLayout()->addWidget(Container());
    Container()->AddWidget(EmptyWidget());
    Container()->AddWidget(ListView());
    EmptyWidget()->AddButton()->hide();
}

PosListWidget::~PosListWidget() = default;

QVBoxLayout* PosListWidget::MainLayout() {
    if (!m_layout) {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
    }
    return m_layout;
}

KRContainer* PosListWidget::Container() {
    if (!m_container) m_container = new KRContainer(this);
    return m_container;
}

ListEmptyWidget* PosListWidget::EmptyWidget() {
    if (!m_empty) m_empty = new ListEmptyWidget(this);
    return m_empty;
}

PosListItemDelegate* PosListWidget::Delegate() {
    if (!m_delegate) {
        m_delegate = new PosListItemDelegate(this);
        m_delegate->SetTextColor(kTextColor);
    }
    return m_delegate;
}

QListView* PosListWidget::ListView() {
    if (!m_list) {
        m_list = new QListView(this);
        m_list->setContentsMargins(0, 0, 0, 0);
        m_list->setViewMode(QListView::IconMode);
        m_list->setResizeMode(QListView::Adjust);
        m_list->setWrapping(true);
        m_list->setFlow(QListView::LeftToRight);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setSpacing(kListSpacing);
        m_list->setDragEnabled(false);
        m_list->setMovement(QListView::Static);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setItemDelegate(Delegate());
        m_list->setContextMenuPolicy(Qt::CustomContextMenu);
        m_list->setMouseTracking(true);
        QScroller::grabGesture(m_list, QScroller::TouchGesture);
        connect(m_list, &QListView::clicked, this, &PosListWidget::OnListViewItemClicked);
    }
    return m_list;
}

void PosListWidget::SetCallback(PosListWidgetCallback* callback) { m_callback = callback; }

void PosListWidget::ShowEmpty(bool empty) {
    if (empty)
        Container()->ShowWidget(EmptyWidget());
    else
        Container()->ShowWidget(ListView());
}

void PosListWidget::OnListViewItemClicked(QModelIndex index) {
    if (!m_callback || !index.isValid()) return;
    m_callback->SelectPosition(index.data(PosListItemModel::PositionRole).value<CameraPosition>());
}
