#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Paints one preset position: its picture, the mouse and selection marks, and its name below.
class PosListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PosListItemDelegate(QObject* parent = nullptr);
    ~PosListItemDelegate() override;

    void SetTextColor(const QColor& color) { m_textColor = color; }
    QColor TextColor() const { return m_textColor; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Where the picture is drawn in an item's rectangle; the name goes below it.
    static QRect PictureRect(const QRect& item);

private:
    QColor m_textColor;
};
