/*
 * Draws a snapshot cell from model data: a picture area, an overlay for the current snapshot and a
 * name line below. The two rect helpers derive their areas from the cell, so painting and outside
 * callers share one geometry.
 */
#include "LayoutSnapshotDelegate.h"

#include <QPainter>
#include <QPixmap>

#include "AppManager.h"
#include "DataCenter.h"
#include "KRTheme.h"

namespace {
constexpr int kTextGap = 2;
constexpr int kTextHeight = 14;
constexpr int kTextPixelSize = 10;
const QColor kEmptyColor(KRTheme::Color("dark"));
const QColor kTextColor(KRTheme::Color("white"));
}  // namespace

QSize LayoutSnapshotDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(kCellWidth, kCellHeight);
}

// For a cell of 168 x 111 at the origin this gives a picture of 136 x 85 at (16, 8).
QRect LayoutSnapshotDelegate::PictureRect(const QRect& cell) { return cell.adjusted(16, 8, -16, -18); }

QRect LayoutSnapshotDelegate::TextRect(const QRect& cell) {
    const QRect picture = PictureRect(cell);
    // QRect::bottom() is top + height - 1. In that cell it is 92, so the text starts at 94 and
    // ends at 107, inside the 111 rows.
    return QRect(picture.left(), picture.bottom() + kTextGap, picture.width(), kTextHeight);
}

void LayoutSnapshotDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    if (!index.isValid()) return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect picture = PictureRect(option.rect);
    const QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
    if (pixmap.isNull()) {
        painter->fillRect(picture, kEmptyColor);
    } else {
        painter->drawPixmap(picture, pixmap.scaled(picture.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // The layout mode is read while painting, not stored in the model, so a mode change needs a
    // repaint to show.
    if (index.data(kCurrentRole).toBool() && AppManager::DefaultManager()->GetDataCenter()->GetLayoutMode() > 0) {
        painter->drawPixmap(picture, QPixmap(QStringLiteral(":/surface_selected.png")));
    }
    QFont font = painter->font();
    font.setPixelSize(kTextPixelSize);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(kTextColor);
    const QRect text = TextRect(option.rect);
    const QString name = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                           text.width());
    painter->drawText(text, Qt::AlignCenter, name);
    painter->restore();
}
