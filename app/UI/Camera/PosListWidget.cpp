#include "PosListWidget.h"

#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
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
constexpr int kMaxTopInset = 3;  // ours: a balance of the rows' top and foot, never a scroll
const QColor kTextColor(KRTheme::Color("text"));

// The grid's list view. Centred, it keeps as much room left of the columns as right of them, and
// moves the rows down by what the height leaves over (up to kMaxTopInset), so that a window sized
// for its rows shows them balanced and has nothing to scroll.
class PosGridView : public QListView {
public:
    explicit PosGridView(QWidget* parent) : QListView(parent) {}
    void SetCentred(bool centred) {
        m_centred = centred;
        Centre();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        Centre();
        QListView::resizeEvent(event);
    }

private:
    void Centre() {
        if (!m_centred || !itemDelegate()) {
            setViewportMargins(0, 0, 0, 0);
            return;
        }
        const QSize cell = itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex());
        const int sp = spacing();
        const int columns = qMax(1, (width() - sp) / (cell.width() + sp));
        const int left = qMax(0, (width() - columns * (cell.width() + sp) - sp) / 2);
        const int rows = qMax(1, (height() - sp) / (cell.height() + sp));
        const int slack = height() - sp - rows * (cell.height() + sp);
        const int top = qBound(0, slack, kMaxTopInset);
        // A row as high as the view but for the grid's spacing under it: that empty spacing runs
        // on past the view's foot instead of making the view scroll by it.
        const int bottom = slack < 0 && slack >= -sp ? slack : 0;
        setViewportMargins(left, top, 0, bottom);
    }

    bool m_centred = false;
};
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
        m_list = new PosGridView(this);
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
        static_cast<PosGridView*>(m_list)->SetCentred(true);
        m_list->setContextMenuPolicy(Qt::CustomContextMenu);
        m_list->setMouseTracking(true);
        QScroller::grabGesture(m_list, QScroller::TouchGesture);
        connect(m_list, &QListView::clicked, this, &PosListWidget::OnListViewItemClicked);
    }
    return m_list;
}

void PosListWidget::SetGridCentred(bool centred) { static_cast<PosGridView*>(ListView())->SetCentred(centred); }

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
