#include "CentredTileView.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

CentredTileView::CentredTileView(int tileWidth, QWidget* parent) : QListView(parent), m_tileWidth(tileWidth) {}

QPair<int, int> CentredTileView::Margins(int width, int tileWidth, int spacing, int reserve) {
    // Icon mode lays tiles out as spacing, tile, spacing, tile, ..., spacing, and wraps a row that
    // would reach the viewport's last pixel (less the reserve): the viewport keeps that more than
    // its columns.
    const int step = tileWidth + spacing;
    reserve = qMax(0, reserve);
    if (width <= spacing + 1 + reserve || step <= 0) return {0, 0};
    const int columns = qMax(1, (width - spacing - 1 - reserve) / step);
    const int spare = qMax(0, width - spacing - 1 - reserve - columns * step);
    // The pixel and the reserve count to the right blank, so the left margin takes the odd one.
    const int right = spare > reserve ? (spare - 1 - reserve) / 2 : 0;
    return {spare - right, right};
}

void CentredTileView::resizeEvent(QResizeEvent* event) {
    Centre();
    QListView::resizeEvent(event);
}

void CentredTileView::Centre() {
    const int width = contentsRect().width();
    // A wrapping list lays out as if a vertical scroll bar that shows as needed were there, with
    // the frame a style draws around the contents only.
    int reserve = 0;
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
        !style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, verticalScrollBar())) {
        reserve = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents)) {
            QStyleOption option;
            option.initFrom(this);
            reserve += style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option) * 2;
        }
    }
    const QPair<int, int> margins = Margins(width, m_tileWidth, spacing(), reserve);
    if (viewportMargins() != QMargins(margins.first, 0, margins.second, 0))
        setViewportMargins(margins.first, 0, margins.second, 0);
}
