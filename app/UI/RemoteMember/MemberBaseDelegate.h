#pragma once

#include <QStyledItemDelegate>

#include "CommonApi.h"

// Paints a classroom tile of MemberBaseModel (thumbnail or notice, number and name band, the
// selection frame and the hover cover) and keeps the tile's pointer state.
class MemberBaseDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit MemberBaseDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Extra marks of a subclass, drawn last.
    virtual void PaintExtra(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // The area that reacts to the pointer: a selected tile's is smaller.
    static QRect HitArea(const QRect& rect, bool selected);
    // The notice drawn over the tile (empty when the thumbnail shows) and its picture.
    static QString Notice(const QModelIndex& index, QString* icon = nullptr);
    // The same for a classroom's status and whether its thumbnail is there.
    static QString Notice(int status, bool hasPicture, QString* icon = nullptr);
    // Whether a classroom with this status is away (offline or left the lesson).
    static bool Absent(int status);
    // The part of a picture of this size that, scaled, covers a tile of that size: centred, of the tile's shape.
    static QRect CentredCrop(const QSize& picture, const QSize& tile);
    // The number label: two digits, or the speaker's label for 0 or less.
    static QString NumberLabel(const OLCRAttendClass& member);

    static constexpr int kWidth = 180;
    static constexpr int kHeight = 102;
    static constexpr int kBandHeight = 20;
};
