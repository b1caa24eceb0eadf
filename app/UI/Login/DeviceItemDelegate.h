#pragma once

#include <QStyledItemDelegate>

// Paints the rows of the box list as cards (and header rows as titles) and drives each card's
// menu button through the menu-state role.
class DeviceItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DeviceItemDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The card's menu button for an item rectangle.
    static QRect MenuButtonRect(const QRect& itemRect);

signals:
    void menuClicked(QModelIndex index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
