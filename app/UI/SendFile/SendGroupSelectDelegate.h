#pragma once

#include <QStyledItemDelegate>

// A group cell of the chooser: the group picture and its name, marked when selected.
class SendGroupSelectDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kWidth = 154;
    static constexpr int kHeight = 100;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(kWidth, kHeight); }
};
