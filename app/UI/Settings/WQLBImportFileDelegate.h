#pragma once

#include <QStyledItemDelegate>

// Paints a row of the import list (folder or file picture, name, a line between rows) and keeps
// the row's press state: 0 none, 1 under the mouse, 2 pressed.
class WQLBImportFileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    enum PressState { kPressNone = 0, kPressHover = 1, kPressDown = 2 };

    explicit WQLBImportFileDelegate(QObject* parent = nullptr);

    // The row rectangle (the option's, one pixel lower at the top), the picture's and the name's.
    static QRect RowRect(const QRect& option);
    static QRect IconRect(const QRect& option);
    static QRect TextRect(const QRect& option);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
