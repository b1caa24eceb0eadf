#pragma once

#include "SourceDiskDelegate.h"

// Draws the group guest list: section headers, shared files as the disk browser draws them, and
// the other sources as the cast list does.
class SourceGroupGuestDelegate : public SourceDiskDelegate {
    Q_OBJECT
public:
    explicit SourceGroupGuestDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QRect PictureRect(const QRect& rect, const QModelIndex& index) const override;
    void PaintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
