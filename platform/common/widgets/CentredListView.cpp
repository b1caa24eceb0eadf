#include "CentredListView.h"

#include <QMargins>
#include <QScrollBar>
#include <QStyle>

CentredListView::CentredListView(QWidget* parent) : QListView(parent) {}

QMargins CentredListView::SideMargins(int width, int itemWidth, int spacing, int count, bool wrap)
{
    if (count <= 0 || itemWidth <= 0)
        return QMargins();
    // The view puts its items spacing apart, with spacing before the first one; a wrapping view
    // starts a new row unless the items and their spacing leave at least a pixel over, which
    // stays on the right.
    const int pitch = itemWidth + spacing;
    const int over = wrap ? 1 : 0;
    int columns = count;
    if (wrap)
        columns = qMin(count, qMax(1, (width - spacing - over) / pitch));
    const int room = width - spacing - columns * pitch - over;
    if (room <= 0)
        return QMargins();
    const int right = (room - over) / 2;
    return QMargins(room - right, 0, right, 0);
}

int CentredListView::RowsHeight(int width, QSize item, int spacing, int count)
{
    if (count <= 0 || item.width() <= 0)
        return 0;
    const int columns = qMin(count, qMax(1, (width - spacing - 1) / (item.width() + spacing)));
    const int rows = (count + columns - 1) / columns;
    return spacing + rows * (item.height() + spacing);
}

QMargins CentredListView::OverhangMargins(int width, int itemWidth, int spacing, bool wrap)
{
    if (itemWidth <= 0)
        return QMargins();
    // The viewport must hold the item with its spacing on both sides (and, wrapping, a pixel over).
    const int over = wrap ? 1 : 0;
    const int room = width - spacing - itemWidth - spacing - over;
    if (room >= 0)
        return QMargins();
    // The item sits spacing into the viewport; what the viewport holds after it goes on the right.
    const int left = (width - itemWidth) / 2 - spacing;
    return QMargins(left, 0, room - left, 0);
}

void CentredListView::SetCentreWideItems(bool centre)
{
    if (m_centreWide == centre)
        return;
    m_centreWide = centre;
    updateGeometries();
}

void CentredListView::updateGeometries()
{
    QMargins margins;
    if (viewMode() == IconMode && model()) {
        const QModelIndex first = model()->index(0, modelColumn(), rootIndex());
        const QSize item = first.isValid() ? sizeHintForIndex(first) : QSize();
        const int count = model()->rowCount(rootIndex());
        const QMargins current = viewportMargins();
        const QSize room = maximumViewportSize();
        const int width = room.width() + current.left() + current.right();
        // A wrapping view lays its items out leaving room for a vertical scroll bar that may come.
        int bar = 0;
        if (isWrapping() && flow() == LeftToRight && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
            bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        margins = SideMargins(width - bar, item.width(), spacing(), count, isWrapping());
        if (bar > 0 && RowsHeight(width - bar, item, spacing(), count) <= room.height()) {
            // No bar comes: its room stays empty on the right inside the viewport, so the items
            // centre in the whole width. When the row leaves less room than a bar, the viewport
            // reaches past the view's right side (a negative margin): only that empty room is cut.
            const int spare = margins.left() + margins.right();
            const int right = (spare - bar - 1) / 2;
            margins = QMargins(spare - right, 0, right, 0);
        }
        if (m_centreWide && count > 0 && margins.isNull())
            margins = OverhangMargins(width - bar, item.width(), spacing(), isWrapping());
    }
    // New margins lay the items out again in the new width, which comes back here with the same
    // margins.
    if (viewportMargins() != margins) {
        setViewportMargins(margins);
        scheduleDelayedItemsLayout();
    }
    QListView::updateGeometries();
}
