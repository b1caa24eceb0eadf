#pragma once

#include "SourceCastDelegate.h"

// Draws the group list: section headers, and source rows where a group carries the broadcast
// button on its picture.
class SourceGroupDelegate : public SourceCastDelegate {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 30;
    // Mouse state codes of the broadcast button (role 262).
    static constexpr int kButtonHovered = 1;
    static constexpr int kButtonPressed = 2;
    static constexpr int kGroupType = 8;
    // Ours: what the broadcast button says (tooltip and accessible description), sharing or not.
    static constexpr int kTipSharing = 91784;
    static constexpr int kTipNotSharing = 91785;

    explicit SourceGroupDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QRect PictureRect(const QRect& rect, const QModelIndex& index) const override;
    void PaintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int checkSourceState(int state, QEvent* event, QAbstractItemModel* model, const QRect& rect,
                         const QModelIndex& index) override;

    // The broadcast button in a row's picture.
    QRect ButtonRect(const QRect& rect, const QModelIndex& index) const;
    // Whether the row shows the button now, and which picture.
    static bool ShowsButton(const QModelIndex& index);
    static QString ButtonPicture(const QModelIndex& index);
    // The text id of the button's tooltip at pos in the row's rect; 0 when pos is not on a shown button.
    int ButtonTipAt(const QRect& rect, const QModelIndex& index, const QPoint& pos) const;
    // A section header's title, as the group lists draw it.
    static void PaintHeader(QPainter* painter, const QRect& rect, const QString& title);

signals:
    void shareClicked(bool checked, QString uuid);
};
