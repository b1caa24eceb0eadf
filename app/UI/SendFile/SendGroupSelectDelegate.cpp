/*
 * Draws a group cell of the chooser: a picture above a name shortened to fit. The selected state
 * swaps the border for a mask image and changes the picture, while the name is drawn the same way
 * in both cases.
 */
#include "SendGroupSelectDelegate.h"

#include <QPainter>
#include <QPainterPath>
#include "KRTheme.h"

void SendGroupSelectDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The inset of one pixel keeps the border inside the cell: 154 by 100 becomes 152 by 98.
    const QRect cell = option.rect.adjusted(1, 1, -1, -1);
    const QRect picture(cell.left() + 50, cell.top() + 20, 60, 41);
    const QRect name(cell.left() + 5, cell.top() + 67, cell.width() - 10, 21);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (option.state & QStyle::State_Selected) {
        painter->drawPixmap(cell, QPixmap(QStringLiteral(":/wqlb_teacher_mask_selected.png")));
        painter->drawPixmap(picture, QPixmap(QStringLiteral(":/wqlb_calss_item_selected.png")));
    } else {
        painter->setPen(KRTheme::Color("line"));
        // With Qt::RelativeSize the 4 is a percentage of half the side, about 3 pixels across and
        // 2 down here.
        painter->drawRoundedRect(cell, 4, 4, Qt::RelativeSize);
        painter->drawPixmap(picture, QPixmap(QStringLiteral(":/wqlb_calss_item_normal.png")));
    }
    QFont font = painter->font();
    font.setPixelSize(16);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("text"));
    const QString text = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, name.width());
    painter->drawText(name, Qt::AlignCenter, text);
    painter->restore();
}
