#pragma once

#include <QStyledItemDelegate>

// A cell of the share's result list: the thumbnail (black until it arrives) and, on a video or a
// sound, the play picture.
class QRSharePhotoDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kPlaySize = 60;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    virtual QRect ItemRect(const QRect& rect) const { return rect.adjusted(2, 2, -2, -2); }
    // The view's picture size, whether the cell's thumbnail has arrived or not.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override { return option.decorationSize; }
};
