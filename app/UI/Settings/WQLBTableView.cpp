/*
 * Draws and handles the check marks of the pen table: one per row through the delegate and one in
 * the header for the whole list. Both are painted by WQLBCheckIndicator::Draw(). A click on a
 * row's mark writes kSelectedRole to the model, while a click on the header's mark emits
 * stateChanged() with all or none; the header's own onStateChanged() slot takes a state in and
 * emits nothing, so the two directions can be connected without a loop. The table view adds hover
 * tracking, for which it and the model each hold the row.
 */
#include "WQLBTableView.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "WQLBStudentPenModel.h"

namespace {
const char kIndicatorName[] = "wqlb-check-indicator";
}  // namespace

void WQLBCheckIndicator::Draw(QPainter* painter, const QRect& rect, QStyle::State state, const QWidget* owner,
                              const QStyleOption* base) {
    // A hidden check box of the owner stands in for the widget, so that the pen list's sheet (on
    // the window above it) styles the mark.
    auto* parent = const_cast<QWidget*>(owner);
    // Looked up by name among the owner's direct children, so each owner gets one box, created at
    // the first paint and reused afterwards.
    QCheckBox* box = parent ? parent->findChild<QCheckBox*>(QLatin1String(kIndicatorName), Qt::FindDirectChildrenOnly)
                            : nullptr;
    if (parent && !box) {
        box = new QCheckBox(parent);
        box->setObjectName(QLatin1String(kIndicatorName));
        box->hide();
    }
    QStyleOptionButton option;
    // The base option is copied first, because it brings a state and a rectangle of its own that
    // the next lines must replace.
    if (base) static_cast<QStyleOption&>(option) = *base;
    option.state = state;
    option.iconSize = QSize(kSize, kSize);
    // Centres a square of kSize in the cell by putting half of the spare width and height before
    // it.
    option.rect = QRect(rect.left() + (rect.width() - kSize) / 2, rect.top() + (rect.height() - kSize) / 2, kSize, kSize);
    QStyle* style = box ? box->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, box);
}

WQLBStudentPenDelegate::WQLBStudentPenDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void WQLBStudentPenDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QStyleOptionViewItem plain(option);
    // Without the focus state no focus frame is drawn around a single cell.
    plain.state &= ~QStyle::State_HasFocus;
    // The background goes first; painted later, it would cover the mark.
    QStyledItemDelegate::paint(painter, plain, index);
    if (index.column() != 0) return;
    const bool on = index.data(WQLBStudentPenModel::kSelectedRole).toBool();
    WQLBCheckIndicator::Draw(painter, option.rect, QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off),
                             option.widget);
}

bool WQLBStudentPenDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
    // Acts on the press, so the release that follows doesn't toggle the mark back.
    if (event->type() == QEvent::MouseButtonPress && index.column() == 0 &&
        option.rect.contains(static_cast<QMouseEvent*>(event)->pos())) {
        const bool on = index.data(WQLBStudentPenModel::kSelectedRole).toBool();
        model->setData(index, !on, WQLBStudentPenModel::kSelectedRole);
    }
    // The base class toggles only user-checkable items, which the pen model doesn't offer, so the
    // mark isn't flipped a second time.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

WQLBHeaderView::WQLBHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setMouseTracking(true);
}

// Resets only the display; no signal is sent, so the model's marks stay as they are.
void WQLBHeaderView::ClearMarks() {
    m_partial = false;
    m_checked = false;
    viewport()->update();
}

void WQLBHeaderView::onStateChanged(int state) {
    if (state == WQLBStudentPenModel::kSomeChecked) {
        m_partialSeen = true;
        m_partial = true;
    } else {
        m_partial = false;
    }
    // A partly marked list counts as checked too; m_partial is what tells it from a full one.
    m_checked = state != WQLBStudentPenModel::kNoneChecked;
    viewport()->update();
}

void WQLBHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The base class may leave the painter with another pen, font or brush, which would carry over
    // into the mark.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != 0) return;
    QStyleOption base;
    base.initFrom(this);
    QStyle::State state = base.state;
    if (m_checked) state |= QStyle::State_Sunken;
    // The partial state takes the place of on and off, so the style never gets both at once.
    if (m_partialSeen && m_partial) state |= QStyle::State_NoChange;
    else state |= m_checked ? QStyle::State_On : QStyle::State_Off;
    // The option's state describes the whole header. It is narrowed here so that the mark lights
    // up only when m_hovered is set, not when the pointer is over another column.
    if (testAttribute(Qt::WA_Hover) && underMouse()) {
        if (m_hovered) state |= QStyle::State_MouseOver;
        else state &= ~QStyle::State_MouseOver;
    }
    WQLBCheckIndicator::Draw(painter, rect, state, this, &base);
}

void WQLBHeaderView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && logicalIndexAt(event->pos()) == 0) {
        m_pressed = true;
        // The press is kept from the base class, so column 0 starts no section click or resize;
        // m_pressed then claims the matching release.
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void WQLBHeaderView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed) {
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    // A click on a partial mark marks everything, and the next one clears it. Otherwise the mark
    // simply flips.
    if (m_partialSeen && m_partial) {
        m_partial = false;
        m_checked = true;
    } else {
        m_checked = !m_checked;
    }
    viewport()->update();
    // The header's own fields are set before this, so a listener that answers through
    // onStateChanged() has the last word.
    emit stateChanged(m_checked ? WQLBStudentPenModel::kAllChecked : WQLBStudentPenModel::kNoneChecked);
}

bool WQLBHeaderView::event(QEvent* event) {
    if (event->type() == QEvent::Enter) {
        if (logicalIndexAt(static_cast<QEnterEvent*>(event)->pos()) == 0) {
            m_hovered = true;
            viewport()->update();
            return true;
        }
    } else if (event->type() == QEvent::Leave) {
        m_hovered = false;
        viewport()->update();
        return true;
    }
    return QHeaderView::event(event);
}

WQLBTableView::WQLBTableView(QWidget* parent) : QTableView(parent) {}

void WQLBTableView::setModel(QAbstractItemModel* model) {
    // Null for any other kind of model. The table still shows such a model, but SelectedIds() is
    // then empty and no hovered row is passed on.
    m_model = qobject_cast<WQLBStudentPenModel*>(model);
    QTableView::setModel(model);
}

QStringList WQLBTableView::SelectedIds() const {
    QStringList ids;
    if (!m_model) return ids;
    // Goes by the check marks, not the view's selection, and gives the ids in list order.
    for (const WQLBDevice& pen : m_model->Pens())
        if (pen.GetSelected()) ids.append(pen.GetUUID());
    return ids;
}

void WQLBTableView::ToggleRow(const QModelIndex& index) {
    if (!index.isValid() || !model()) return;
    // Moves to column 0 of the same row, as the model refuses a mark written through another
    // column.
    const QModelIndex mark = model()->index(index.row(), 0);
    model()->setData(mark, !mark.data(WQLBStudentPenModel::kSelectedRole).toBool(), WQLBStudentPenModel::kSelectedRole);
}

void WQLBTableView::RepaintRow(int row) {
    // Row -1 stands for no row, so callers can pass an old or new hover row without checking it.
    if (row < 0 || !model()) return;
    for (int column = 0; column < model()->columnCount(); ++column) update(model()->index(row, column));
}

void WQLBTableView::mouseMoveEvent(QMouseEvent* event) {
    // Gives -1 below the last row, which ends the highlight there.
    const int row = rowAt(event->pos().y());
    if (row != m_hoveredRow) {
        const int old = m_hoveredRow;
        m_hoveredRow = row;
        // The model must know the new row before the repaint, since it picks the background
        // colours. Moving from row 2 to row 5 then repaints just these two, one losing the
        // highlight and one gaining it.
        if (m_model) m_model->SetHoveredRow(row);
        RepaintRow(old);
        RepaintRow(row);
    }
    QTableView::mouseMoveEvent(event);
}

void WQLBTableView::leaveEvent(QEvent* event) {
    if (m_model) m_model->SetHoveredRow(-1);
    // Uses the old row, so it must come before the reset below; with -1 nothing would be repainted
    // and the highlight would stay visible.
    RepaintRow(m_hoveredRow);
    m_hoveredRow = -1;
    QTableView::leaveEvent(event);
}
