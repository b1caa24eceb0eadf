#pragma once

#include "MemberBaseDelegate.h"

// A tile of the remote member list: the base tile with the camera and microphone icons.
class RemoteMemberDelegate : public MemberBaseDelegate {
    Q_OBJECT
public:
    using MemberBaseDelegate::MemberBaseDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void PaintExtra(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Names the icon under the pointer.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    struct Icon {
        QString picture;
        QPoint topLeft;
        int tip;  // text id of what the icon says
    };
    // The icons of a tile in rect, in the order they are drawn.
    static QList<Icon> Icons(const OLCRAttendClass& member, const QRect& rect);
    // The text id of the icon at pos in rect; 0 when no icon is there.
    static int TipAt(const OLCRAttendClass& member, const QRect& rect, const QPoint& pos);

    static constexpr int kWidth = 160;
    static constexpr int kHeight = 94;
};
