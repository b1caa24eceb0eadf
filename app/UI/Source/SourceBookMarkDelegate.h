#pragma once

#include "SourceCastDelegate.h"

// A bookmark row: the bookmark picture in place of a thumbnail.
class SourceBookMarkDelegate : public SourceCastDelegate {
    Q_OBJECT
public:
    explicit SourceBookMarkDelegate(QObject* parent = nullptr);
    void PaintPicture(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The globe is no screen: its frames take the whole tile.
    QRect ShownRect(const QRect& r, const QModelIndex&) const override { return r; }
};
