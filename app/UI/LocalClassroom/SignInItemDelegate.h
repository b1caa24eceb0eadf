#pragma once

#include <QStyledItemDelegate>

// A student's badge: the roll-number disc (or the visitor icon, or the student's picture) that
// turns green on sign-in, and the name under it.
class SignInItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kWidth = 58;
    static constexpr int kHeight = 65;
    // A roll number shown as no roll number.
    static constexpr const char* kVisitorRoll = "100000";

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // What a badge shows: the picture's resource name (empty: the student's own picture) and the
    // text on it.
    static QString IconOf(const QModelIndex& index, QString* text);
    static QString NameOf(const QModelIndex& index);
    // The tool tip that says what the badge's look means: the name, visitor or not, signed in or not.
    static QString TipOf(const QModelIndex& index);
};
