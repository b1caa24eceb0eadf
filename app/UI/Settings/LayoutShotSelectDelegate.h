#pragma once

#include <QStyledItemDelegate>

// A card of the layout chooser: the picture over the name; the fixed choices (ids of 0 and
// less) show their name large in the picture; a selected card is framed and marked.
class LayoutShotSelectDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 180;
    static constexpr int kCellHeight = 140;

    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
