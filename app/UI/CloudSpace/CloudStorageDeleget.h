#pragma once

#include <QStyledItemDelegate>

#include "api_cloudspace.h"

// Draws the cloud file page's items as list rows or grid cells (icon, name, modification time and
// check box) and reports a click on an item's check box.
class CloudStorageDeleget : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRecordRole = Qt::UserRole + 1;
    static constexpr int kTickedRole = Qt::UserRole + 3;
    static constexpr int kRowHeight = 60;
    static constexpr int kCellSize = 130;

    struct Layout {
        QRect icon;
        QRect name;
        QRect checkBox;
        QRect time;
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    void SetListMode(bool list) { m_list = list; }
    bool IsListMode() const { return m_list; }

    // Where a row (list) or a cell (grid) of the given rectangle draws its parts.
    static Layout LayoutOf(const QRect& rect, bool list);
    // A fixed folder is never ticked, so it has no check box.
    static bool HasCheckBox(const CloudFileItem& item) { return !(item.GetIsDir() && item.IsFixedItem()); }
    // The modification time (seconds since 1970, UTC) as shown: local "yyyy-MM-dd hh:mm".
    static QString TimeText(uint seconds);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void btnClicked(QModelIndex index);

private:
    bool m_list = false;
};
