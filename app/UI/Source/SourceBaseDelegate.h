#pragma once

#include <QStyledItemDelegate>

// The painter of a source row: a picture over a name strip, kRowHeight high. It keeps the row's
// mouse state (hovered, pressed) in the model for the painters.
class SourceBaseDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 110;

    explicit SourceBaseDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The picture part of a row: the row without its name strip.
    virtual QRect PictureRect(const QRect& rect, const QModelIndex& index) const;
    virtual void PaintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // A list's own mouse state code for the event, or 0 for the default hover and press states.
    virtual int checkSourceState(int state, QEvent* event, QAbstractItemModel* model, const QRect& rect,
                                 const QModelIndex& index);
};
