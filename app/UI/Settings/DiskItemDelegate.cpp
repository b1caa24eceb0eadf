/*
 * Paints each item of a list as a fixed-size bordered tile with a picture and one line of text.
 * sizeHint reserves the cell and paint places everything relative to the tile inside it, so the
 * constants here and the sizes in the header have to be changed together.
 */
#include "DiskItemDelegate.h"

#include <QPainter>
#include <QPixmap>

#include "KRTheme.h"
#include "OwnResource.h"

namespace {
constexpr int kTileOffset = 20;
constexpr int kIconTop = 15;
constexpr int kNameTop = 60;
constexpr int kNameInset = 5;
constexpr int kNameHeight = 20;
constexpr qreal kRadius = 2;
constexpr int kPenWidth = 2;
}  // namespace

QSize DiskItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The cell holds the offset, the tile and the outer half of the pen: 20 + 140 + 1 fits in 162
    // across, and 20 + 90 + 1 is exactly 111 down.
    return QSize(kCellWidth, kCellHeight);
}

void DiskItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const QRect tile(option.rect.left() + kTileOffset, option.rect.top() + kTileOffset, kTileWidth, kTileHeight);
    const QColor pressed = KRTheme::Color("accent-pressed");
    const QColor accent = KRTheme::Color("accent");

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QColor border = KRTheme::Color("text-secondary");
    // Hover alone recolours just the outline; the picture and the name change only with selection.
    if (selected && hovered) border = pressed;
    else if (selected || hovered) border = accent;
    painter->setPen(QPen(border, kPenWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(tile, kRadius, kRadius);

    QString icon = QStringLiteral(":/icon_cloud_disk_add_normal.png");
    if (selected && hovered) icon = QStringLiteral(":/icon_cloud_disk_add_selected_hover.png");
    else if (selected) icon = QStringLiteral(":/icon_cloud_disk_add_selected.png");
    const QPixmap picture(OwnResource(icon));
    if (!picture.isNull()) {
        // Sizes are in logical pixels, so a 96 pixel picture with a ratio of 2 is 48 wide and
        // starts (140 - 48) / 2 = 46 from the tile's left.
        const QSize size = picture.size() / picture.devicePixelRatio();
        painter->drawPixmap(tile.left() + (tile.width() - size.width()) / 2, tile.top() + kIconTop, size.width(),
                            size.height(), picture);
    }

    QColor text = KRTheme::Color("text");
    if (selected && hovered) text = pressed;
    else if (selected) text = accent;
    painter->setPen(text);
    const QRect name(tile.left() + kNameInset, tile.top() + kNameTop, tile.width() - 2 * kNameInset, kNameHeight);
    // Cut to the 130 pixels between the insets, so a long name ends in an ellipsis instead of
    // wrapping out of its 20 pixel band.
    const QString shown = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, name.width());
    painter->drawText(name, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap, shown);
    painter->restore();
}
