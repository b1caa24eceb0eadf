#pragma once

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QRect>
#include <QRectF>

// Paints a group tile (a joinable group, or a member with its delete and rename buttons) and
// reports presses on a member's buttons.
class GroupListItemDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    static constexpr int kItemWidth = 200;
    static constexpr int kItemHeight = 116;

    explicit GroupListItemDelegate(QObject* parent = nullptr) : QAbstractItemDelegate(parent) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static QRectF CellRect(const QRect& item);
    static QRect DeleteButtonRect(const QRectF& tile);
    static QRect RenameButtonRect(const QRectF& tile);
    // Writes the button state of role for the mouse at point; true when it was written.
    bool UpdateButtonState(const QRect& rect, const QPoint& point, QAbstractItemModel* model, const QModelIndex& index,
                           int role, QEvent::Type type);

signals:
    void deleted(QModelIndex index);
    void renamed(QModelIndex index);
};
