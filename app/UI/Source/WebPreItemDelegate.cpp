/*
 * Paints a prefix row by hand, without the style's own item drawing: first the background, then
 * the text cut to fit.
 */
#include "WebPreItemDelegate.h"

#include <QPainter>
#include "KRTheme.h"

WebPreItemDelegate::WebPreItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void WebPreItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The painter is shared with other rows; the restore at the end keeps this font and pen from
    // reaching them.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = option.rect.adjusted(1, 1, -1, -1);
    // In a row 200 wide, r is 198 and the text 158, with 5 free on its left and 35 on its right.
    const QRect text(r.left() + 5, r.top(), r.width() - 40, r.height());
    painter->fillRect(r, (option.state & QStyle::State_MouseOver) ? KRTheme::Color("surface-alt") : KRTheme::Color("surface"));
    QFont font = painter->font();
    font.setWeight(50);
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("text"));
    const QString prefix = index.data(kPrefixRole).toString();
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(prefix, Qt::ElideRight, text.width()));
    painter->restore();
}

QSize WebPreItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kRowHeight);
}
