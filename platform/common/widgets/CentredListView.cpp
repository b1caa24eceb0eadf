#include "CentredListView.h"

#include <QMargins>
#include <QScrollBar>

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

void CentredListView::updateGeometries()
{
    QMargins margins;
    if (viewMode() == IconMode && model()) {
        const QModelIndex first = model()->index(0, modelColumn(), rootIndex());
        const QMargins current = viewportMargins();
        int width = maximumViewportSize().width() + current.left() + current.right();
        // A wrapping view keeps room for a vertical scroll bar that may come.
        if (isWrapping() && flow() == LeftToRight && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
            width -= verticalScrollBar()->sizeHint().width();
        margins = SideMargins(width, first.isValid() ? sizeHintForIndex(first).width() : 0, spacing(),
                              model()->rowCount(rootIndex()), isWrapping());
    }
    // New margins lay the items out again in the new width, which comes back here with the same
    // margins.
    if (viewportMargins() != margins) {
        setViewportMargins(margins);
        scheduleDelayedItemsLayout();
    }
    QListView::updateGeometries();
}
