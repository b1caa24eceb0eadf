#pragma once

#include <QStyledItemDelegate>

// One cell of the app list: the icon (or a dark square when there is none), the hover or pressed
// frame over it, and the app's name under it.
class AppItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
