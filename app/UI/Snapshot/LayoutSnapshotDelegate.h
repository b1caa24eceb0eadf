#pragma once

#include <QStyledItemDelegate>

// Paints one snapshot: its picture, the current mark (only in a layout mode) and its name.
class LayoutSnapshotDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 168;
    static constexpr int kCellHeight = 111;
    // Item roles of the snapshot list.
    static constexpr int kItemRole = Qt::UserRole + 1;     // 257: the LayoutSnapshotItem
    static constexpr int kCurrentRole = Qt::UserRole + 2;  // 258: the box's current snapshot
    static constexpr int kKeyRole = Qt::UserRole + 3;      // 259: the thumbnail key

    explicit LayoutSnapshotDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QRect PictureRect(const QRect& cell);
    static QRect TextRect(const QRect& cell);
};
