/*
 * Paints one cell of a list of layout snapshots: a picture in a frame, the name below it and a
 * selection mark at the upper right. The places are worked out from the cell's rectangle first,
 * then drawn from back to front, so that later parts lie over earlier ones. The snapshot's id
 * decides whether a picture is drawn and whether the name is repeated across it.
 */
#include "LayoutShotSelectDelegate.h"

#include <QPainter>
#include <QPixmap>

#include "ElidedLines.h"
#include "KRTheme.h"
#include "LayoutShotSelectModel.h"
#include "LayoutSnapshotItem.h"
#include "RoundMark.h"

namespace {
constexpr int kFrameHeight = 107;
constexpr int kPictureInset = 2;
constexpr int kNameGap = 6;
constexpr int kNameHeight = 24;
constexpr int kNameInset = 2;
constexpr int kMarkSize = 30;
constexpr int kMarkRight = 39;
constexpr int kMarkTop = 9;
constexpr int kNamePixelSize = 10;
constexpr int kNameLines = 2;
constexpr int kLargeNamePixelSize = 14;
constexpr int kLargeNameHeight = 20;
}  // namespace

QSize LayoutShotSelectDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(kCellWidth, kCellHeight);
}

void LayoutShotSelectDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    // An outline drawn with a 1 pixel pen is one pixel wider than its rectangle. In a cell 200
    // wide the frame is 199, and its outline fills the 200.
    const QRect cell = option.rect.adjusted(0, 0, -1, -1);
    const QRect frame(cell.left(), cell.top(), cell.width(), kFrameHeight);
    const QRect picture = frame.adjusted(kPictureInset, kPictureInset, -kPictureInset, -kPictureInset);
    // The name starts 107 + 6 = 113 pixels below the cell's top and ends at 137.
    const QRect nameArea(cell.left(), cell.top() + kFrameHeight + kNameGap, kCellWidth, kNameHeight);
    const QRect nameText(nameArea.left() + kNameInset, nameArea.top(), cell.width() - 2 * kNameInset, kNameHeight);
    const QRect mark(cell.right() - kMarkRight, cell.top() + kMarkTop, kMarkSize, kMarkSize);
    const int id = index.data(LayoutShotSelectModel::kItemRole).value<LayoutSnapshotItem>().GetSnapshotId();
    const QString name = index.data(Qt::DisplayRole).toString();

    painter->save();
    painter->setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    const QColor surface(KRTheme::Color("surface"));
    painter->fillRect(cell, surface);
    painter->fillRect(frame, surface);
    painter->fillRect(picture, QColor(KRTheme::Color("line")));
    const QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
    // The pixmap is stretched to the area whatever its proportions. A negative id or a null pixmap
    // leaves the plain fill visible.
    if (id >= 0 && !pixmap.isNull()) painter->drawPixmap(picture, pixmap);

    painter->fillRect(nameArea, surface);
    QFont font = painter->font();
    font.setPixelSize(kNamePixelSize);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(QColor(KRTheme::Color("text")));
    painter->drawText(nameText, Qt::AlignCenter, ElidedLines(name, font, nameText.width(), kNameLines));

    // Id 0 and negative ids get their name a second time, large and bold, on one line just below
    // the picture's middle.
    if (id <= 0) {
        QFont large = font;
        large.setPixelSize(kLargeNamePixelSize);
        large.setWeight(QFont::Bold);
        painter->setFont(large);
        const QRect band(picture.left() + 2, picture.center().y() + 2, picture.width() - 4, kLargeNameHeight);
        // The width is measured with the large font, so setFont() has to come before this.
        painter->drawText(band, Qt::AlignCenter, painter->fontMetrics().elidedText(name, Qt::ElideRight, band.width()));
    }

    // Cuts the 30 by 30 area down to 20 by 20 at its right side: 10 off the left, 5 off top and
    // bottom.
    const QRect markPicture = mark.adjusted(10, 5, 0, -5);
    if (option.state & QStyle::State_Selected) {
        QPen pen(QColor(KRTheme::Color("accent")), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
    }
    RoundMark::PaintSelection(painter, markPicture, option.state & QStyle::State_Selected);
    // Gives back the painter's font, pen and hints, which would otherwise carry over into the next
    // cell.
    painter->restore();
}
