/*
 * Draws one row of the discovery list straight from the ExtendDisplayInfo stored under kInfoRole.
 * The picture sits at a fixed offset from the row's corner, and the text is placed relative to the
 * picture, so moving the picture moves the text with it. Whether the receiver has an IPv4 address
 * decides if the name shares the picture's height or takes all of it. The size is asked for apart
 * from painting and depends on the view being the delegate's parent.
 */
#include "ExtendDisplayDiscoveredItemDelegate.h"

#include <QAbstractItemView>
#include <QPainter>

#include "ExtendDisplayInfo.h"
#include "SettingExtendListModel.h"
#include "KRTheme.h"

namespace {
constexpr int kPictureLeft = 24;
constexpr int kPictureTop = 14;
constexpr int kPictureWidth = 55;
constexpr int kPictureHeight = 50;
constexpr int kTextGap = 12;
constexpr int kAddressWidth = 150;
constexpr int kRightMargin = 24;
constexpr int kAddressPixels = 12;
constexpr int kNamePixels = 14;
}  // namespace

void ExtendDisplayDiscoveredItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
    if (!index.isValid()) return;
    const ExtendDisplayInfo info = index.data(SettingExtendListModel::kInfoRole).value<ExtendDisplayInfo>();
    const QRect row = option.rect;
    // The view hands the same painter to other rows, so the pen, font and hints changed here are
    // undone by the restore at the end.
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->fillRect(row, KRTheme::Color(option.state & QStyle::State_MouseOver ? "surface-hover" : "surface"));
    const QRect picture(row.left() + kPictureLeft, row.top() + kPictureTop, kPictureWidth, kPictureHeight);
    painter->drawPixmap(picture, QPixmap(QStringLiteral(":/extend_display_discovered_item_normal.png")));
    const bool hasAddress = !info.GetIPv4().isEmpty();
    painter->setPen(KRTheme::Color("text"));
    QFont font = painter->font();
    if (hasAddress) {
        font.setPixelSize(kAddressPixels);
        painter->setFont(font);
        // The address takes the lower half of the picture's height: 25 of its 50 pixels.
        painter->drawText(QRect(picture.right() + kTextGap, picture.top() + picture.height() / 2, kAddressWidth,
                                picture.height() / 2),
                          Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("IP %1").arg(info.GetIPv4()));
    }
    font.setPixelSize(kNamePixels);
    painter->setFont(font);
    const int width = row.width() - picture.right() - kRightMargin;
    // With an address the name keeps the upper 25 pixels; without one it is centred over all 50. A
    // name too long for the width ends in an ellipsis.
    painter->drawText(QRect(picture.right() + kTextGap, picture.top(), width,
                            hasAddress ? picture.height() / 2 : picture.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(info.GetName(), Qt::ElideRight, width));
    painter->setPen(KRTheme::Color("line"));
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    painter->restore();
}

QSize ExtendDisplayDiscoveredItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The option's rectangle is not laid out yet when the view asks: the row spans the list.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    return QSize(view ? view->viewport()->width() : option.rect.width(), kRowHeight);
}
