#pragma once

#include <QStyledItemDelegate>

// Draws a cloud space menu entry: its text centred on a light ground (blue on grey when chosen)
// and, right of the text, a red badge with the count when there is one.
class CloudSpaceMenuDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;
    static constexpr int kBadgeHeight = 16;
    static constexpr int kMaxShownCount = 99;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The badge's text: empty for none (0 or less), "99+" above 99.
    static QString BadgeText(int count);
    // Where the badge of a row in rect goes (an empty rectangle when there is none).
    static QRect BadgeRect(const QRect& rect, const QString& text, int count);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
