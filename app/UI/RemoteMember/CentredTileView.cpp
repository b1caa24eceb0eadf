#include "CentredTileView.h"

#include <QResizeEvent>

CentredTileView::CentredTileView(int tileWidth, QWidget* parent) : QListView(parent), m_tileWidth(tileWidth) {}

QPair<int, int> CentredTileView::Margins(int width, int tileWidth, int spacing) {
    // Icon mode lays tiles out as spacing, tile, spacing, tile, ..., spacing, and wraps a row that
    // would reach the viewport's last pixel: the viewport keeps one pixel more than its columns.
    const int step = tileWidth + spacing;
    if (width <= spacing + 1 || step <= 0) return {0, 0};
    const int columns = qMax(1, (width - spacing - 1) / step);
    const int spare = qMax(0, width - spacing - 1 - columns * step);
    // That pixel counts to the right blank, so the left margin takes the odd one.
    const int right = spare > 0 ? (spare - 1) / 2 : 0;
    return {spare - right, right};
}

void CentredTileView::resizeEvent(QResizeEvent* event) {
    Centre();
    QListView::resizeEvent(event);
}

void CentredTileView::Centre() {
    const int width = contentsRect().width();
    const QPair<int, int> margins = Margins(width, m_tileWidth, spacing());
    if (viewportMargins() != QMargins(margins.first, 0, margins.second, 0))
        setViewportMargins(margins.first, 0, margins.second, 0);
}
