#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QListView;

// Paints the student list: title rows as a centred caption, students as a picture with the name.
class AnswerSelectItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetListView(QListView* view) { m_view = view; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPointer<QListView> m_view;
};
