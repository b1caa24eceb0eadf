#pragma once

#include <QStyledItemDelegate>

// Draws an account of the school chooser as a card: the school's picture, the school's name and
// the account name; a long school name wraps to a second line and is cut at its end.
class OLCRSchoolItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 358;
    static constexpr int kCardHeight = 68;
    explicit OLCRSchoolItemDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where a card and its two lines of text lie in a row, and a line's text as drawn.
    static QRect CardRect(const QRect& optionRect);
    static QRect SchoolRect(const QRect& card);
    static QRect AccountRect(const QRect& card);
    static QString Elided(const QString& text, const QFont& font, const QRect& rect);
};
