#pragma once

#include <QStyledItemDelegate>

// Paints a class of the apply page as a card with its background by state (selected, hovered,
// normal) and marks the card under the mouse. A card is as wide as its name within bounds; a longer
// name is cut in the middle.
class OLCRClassItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kItemWidth = 120;
    static constexpr int kItemHeight = 40;
    static constexpr int kMaxItemWidth = 260;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The card's area within an item's rectangle.
    static QRect CardArea(const QRect& itemRect);
    // The text a class item shows.
    static QString ClassText(const QModelIndex& index);
    // True when the item's name is cut to fit kMaxItemWidth at the view's font.
    static bool TextCut(const QFont& font, const QModelIndex& index);
};
