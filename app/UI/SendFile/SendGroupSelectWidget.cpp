/*
 * Builds the group chooser and keeps three things in step: the list's selection, the all-select
 * box and the OK button. A click on a cell recounts the selection, a click on the box selects or
 * clears the rows, and either way the box and OK follow. OK ends in acceptIntercept, which turns
 * the selected rows into SurfaceItems and emits them. The model is set from outside, so the
 * handlers first check that there is a selection model.
 */
#include "SendGroupSelectWidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScroller>
#include <QVBoxLayout>

#include "ItemToolTips.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRWidget.h"
#include "SendGroupSelectDelegate.h"

namespace {
constexpr int kBodyWidth = 538;
constexpr int kBodyHeight = 340;
constexpr int kBodyLeft = 15;
constexpr int kBodyRight = 5;
constexpr int kListSpacing = 10;

// How far the grid's last column ends inside the body's right edge: the cells do not fill the
// list's width, and the box's buttons line up with the cells rather than with the empty strip.
int GridRightInset() {
    // With the present sizes: 538 - 15 - 5 = 518 for the list and 154 + 10 = 164 per column, so
    // (518 - 10) / 164 = 3 columns. They end at 10 + 492 - 10 = 492, and the inset is 5 + 518 -
    // 492 = 31.
    const int listWidth = kBodyWidth - kBodyLeft - kBodyRight;
    const int pitch = SendGroupSelectDelegate::kWidth + kListSpacing;
    const int columns = qMax(1, (listWidth - kListSpacing) / pitch);
    const int gridRight = kListSpacing + columns * pitch - kListSpacing;
    return kBodyRight + qMax(0, listWidth - gridRight);
}
}  // namespace

SendGroupSelectWidget::SendGroupSelectWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    setTitle(kr::Text(592));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("send_file_widget.qss")));
    m_body = new KRWidget(this);
    m_body->setFixedSize(kBodyWidth, kBodyHeight);
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(kBodyLeft, 20, kBodyRight, 0);
    layout->setSpacing(5);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(50, 0, 30, 0);
    row->setSpacing(0);
    m_title = new QLabel(kr::Text(592), this);
    m_title->setObjectName(QStringLiteral("title-style1"));
    m_allSelect = new QCheckBox(kr::Text(408), this);
    m_allSelect->setObjectName(QStringLiteral("all-select"));
    // The clicked signal comes from the user only, so setting the box in UpdateAllSelect does not
    // call the handler again.
    connect(m_allSelect, &QCheckBox::clicked, this, &SendGroupSelectWidget::OnAllSelectClicked);
    row->addStretch();
    row->addWidget(m_title);
    row->addStretch();
    row->addWidget(m_allSelect);
    layout->addLayout(row);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("no-border-listview"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWrapping(true);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSpacing(kListSpacing);
    m_list->setDragEnabled(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_delegate = new SendGroupSelectDelegate(this);
    m_list->setItemDelegate(m_delegate);
    ShowFullTextAsToolTip(m_list, [](const QModelIndex& index) { return index.data(Qt::DisplayRole).toString(); });
    QScroller::grabGesture(m_list, QScroller::TouchGesture);
    connect(m_list, &QListView::clicked, this, &SendGroupSelectWidget::OnItemClicked);
    layout->addWidget(m_list, 1);
    setWidget(m_body);
    setButtonRowRightInset(GridRightInset());
}

// Zero is tested first, so an empty list leaves the box unchecked although 0 equals its row count.
// Rows that cannot be selected count too: with one such row among five, selecting the other four
// shows the partial state.
void SendGroupSelectWidget::UpdateAllSelect(int selected) {
    const int rows = m_list->model() ? m_list->model()->rowCount() : 0;
    m_allSelect->setCheckState(selected == 0 ? Qt::Unchecked : selected == rows ? Qt::Checked : Qt::PartiallyChecked);
    setButtonEnable(QMessageBox::Ok, selected > 0);
}

void SendGroupSelectWidget::OnItemClicked(QModelIndex index) {
    if (!index.isValid() || !m_list->selectionModel()) return;
    // The selection already includes this click, because the view updates it before it emits
    // clicked.
    UpdateAllSelect(m_list->selectionModel()->selectedIndexes().size());
}

void SendGroupSelectWidget::OnAllSelectClicked() {
    if (!m_list->selectionModel()) return;
    if (m_allSelect->isChecked()) {
        // Once the partial state has been set, the box is tristate and a click on an empty box
        // lands on partial, which isChecked() also reports as checked. Setting the state here
        // makes such a click mean all.
        m_allSelect->setCheckState(Qt::Checked);
        m_list->selectAll();  // rows that cannot be selected stay out
        // Recounts, since selectAll may have found nothing selectable; the box then goes back to
        // unchecked and OK stays disabled.
        UpdateAllSelect(m_list->selectionModel()->selectedIndexes().size());
    } else {
        m_allSelect->setCheckState(Qt::Unchecked);
        setButtonEnable(QMessageBox::Ok, false);
        m_list->clearSelection();
    }
}

bool SendGroupSelectWidget::acceptIntercept() {
    QList<SurfaceItem> list;
    if (m_list->selectionModel()) {
        for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes()) {
            // This is the role the chooser's controller stores as SurfaceRole; the two must stay
            // equal.
            const QVariant data = index.data(Qt::UserRole + 1);
            // A row without a SurfaceItem adds a default one, so the list has one entry per
            // selected row.
            list << (data.canConvert<SurfaceItem>() ? data.value<SurfaceItem>() : SurfaceItem());
        }
    }
    emit select(list);
    return false;
}
