/*
 * Paints the cloud space menu rows and works out where the count badge goes. paint and BadgeRect
 * shrink the row by the same pixel on each side and place the text through TextRect, so the badge
 * stays beside the drawn text. BadgeText decides whether there is a badge at all: its empty string
 * becomes a null rectangle, which paint skips.
 */
#include "CloudSpaceMenuDelegate.h"

#include <QPainter>
#include <QPainterPath>

#include "CloudSpaceMenuModel.h"
#include "KRTheme.h"

namespace {
constexpr int kTextPixels = 12;
constexpr int kBadgePixels = 10;
constexpr int kBadgeGap = 10;
constexpr int kBadgePadding = 10;
constexpr int kBadgeRadius = 8;

QFont FontOf(int pixels) {
    QFont font;
    font.setWeight(QFont::Normal);
    font.setPixelSize(pixels);
    return font;
}

// Measured with the font paint draws the text in; another font here would shift both text and
// badge.
QRect TextRect(const QRect& work, const QString& text) {
    const int width = QFontMetrics(FontOf(kTextPixels)).horizontalAdvance(text);
    return QRect(work.left() + (work.width() - width) / 2, work.top(), width, work.height());
}
}  // namespace

QString CloudSpaceMenuDelegate::BadgeText(int count) {
    if (count <= 0)
        return QString();
    return count > kMaxShownCount ? QStringLiteral("99+") : QString::number(count);
}

QRect CloudSpaceMenuDelegate::BadgeRect(const QRect& rect, const QString& text, int count) {
    const QString badge = BadgeText(count);
    if (badge.isEmpty())
        return QRect();
    const QRect work = rect.adjusted(1, 1, -1, -1);
    const QRect textRect = TextRect(work, text);
    // Never narrower than high, so with the radius of 8 a single digit sits in a circle.
    const int width = qMax(kBadgeHeight, QFontMetrics(FontOf(kBadgePixels)).horizontalAdvance(badge) + kBadgePadding);
    // In a row 60 high, work starts at 1 and is 58 high, so the badge starts at 1 + (58 - 16) / 2
    // = 22.
    return QRect(textRect.right() + kBadgeGap, work.top() + (work.height() - kBadgeHeight) / 2, width, kBadgeHeight);
}

QSize CloudSpaceMenuDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kRowHeight);
}

void CloudSpaceMenuDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const int count = index.data(CloudSpaceMenuModel::kBadgeRole).toInt();
    const QRect work = option.rect.adjusted(1, 1, -1, -1);
    // The view paints its other rows with the same painter, so hint, font and pen must be put
    // back.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setFont(FontOf(kTextPixels));
    const QRect textRect = TextRect(work, text);
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(work, KRTheme::Color(selected ? "line" : "surface-side"));
    painter->setPen(KRTheme::Color(selected ? "accent" : "text-secondary"));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    const QRect badge = BadgeRect(option.rect, text, count);
    if (!badge.isNull()) {
        QPainterPath path;
        path.addRoundedRect(badge, kBadgeRadius, kBadgeRadius);
        painter->fillPath(path, QColor("#E50000"));
        painter->setFont(FontOf(kBadgePixels));
        painter->setPen(KRTheme::Color("white"));
        painter->drawText(badge, Qt::AlignCenter, BadgeText(count));
    }
    painter->restore();
}
