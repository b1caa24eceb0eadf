#pragma once

#include <QModelIndex>
#include <QRect>
#include <QStyledItemDelegate>

// Paints a stored receiver as a tile (picture, name bar with its action button, address) and
// reports clicks on the action button.
class SettingExtendListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kItemWidth = 120;
    static constexpr int kItemHeight = 112;
    // Action button states kept in the model.
    enum ButtonState { kNone = 0, kHover = 1, kPressed = 2 };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The tile inside an item's rectangle, and the parts of it.
    static QRect TileRect(const QRect& item);
    static QRect BarRect(const QRect& tile);
    static QRect ActionButtonRect(const QRect& tile);

signals:
    void btnClicked(QModelIndex index);
};
