#pragma once

#include <QAbstractItemDelegate>

// Paints a cloud disk of the chooser as a tile: an outline, the cloud picture and the disk's name;
// the outline and the name turn blue when the tile is chosen or under the pointer.
class DiskItemDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    static constexpr int kTileWidth = 140;
    static constexpr int kTileHeight = 90;
    // The tile with its margins.
    static constexpr int kCellWidth = 162;
    static constexpr int kCellHeight = 111;

    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
