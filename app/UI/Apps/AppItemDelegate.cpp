/*
 * Paints each app cell from the model's decoration and display data, in layers: icon, state frame,
 * then name. Every cell has the same size, whatever its content.
 */
#include "AppItemDelegate.h"

#include <QPainter>
#include <QPixmap>

#include "AppIcon.h"

namespace {
constexpr int kCellSide = 85;
constexpr int kIconSide = 56;
constexpr int kTextHeight = 16;
constexpr int kTextInset = 5;
constexpr int kNamePixelSize = 12;
const QColor kNameColor(0x33, 0x33, 0x33);
}  // namespace

QSize AppItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(kCellSide, kCellSide);
}

void AppItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect cell = option.rect.adjusted(1, 1, -1, -1);
    // For an 85 x 85 rect at the origin, the cell runs from 1 to 83, the icon starts at x = 42 -
    // 28 = 14, and the name gets a strip 83 - 10 = 73 wide from y = 67.
    const QRect icon(cell.center().x() - kIconSide / 2, cell.top(), kIconSide, kIconSide);
    const QRect text(cell.left() + kTextInset, cell.bottom() - kTextHeight, cell.width() - 2 * kTextInset, kTextHeight);

    // The view shares this painter between cells, so the hint, font and pen are restored at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    // An icon the box could not give (missing or not a picture): the dark square with our app mark.
    painter->drawPixmap(icon, picture.isNull() ? NoAppIcon(kIconSide) : picture);
    // Selection is tested first, so a selected cell under the mouse shows only the pressed frame.
    if (option.state & QStyle::State_Selected) {
        painter->drawPixmap(icon, QPixmap(QStringLiteral(":/third_app_pressed.png")));
    } else if (option.state & QStyle::State_MouseOver) {
        painter->drawPixmap(icon, QPixmap(QStringLiteral(":/third_app_hover.png")));
    }
    QFont font;
    font.setPixelSize(kNamePixelSize);
    painter->setFont(font);
    painter->setPen(kNameColor);
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(text, Qt::AlignCenter, QFontMetrics(font).elidedText(name, Qt::ElideRight, text.width()));
    painter->restore();
}
