/*
 * Paints the rows of an account list and handles presses on their remove icon. Painting and hit
 * testing take the icon's place from the same function, so the visible icon and the clickable area
 * cannot drift apart.
 */
#include "NamePwdItemDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

QRect NamePwdItemDelegate::IconRect(const QRect& optionRect) {
    // For a row at 0,0 of 200 by 25, the inset row spans x 1 to 198 and y 1 to 23. The icon starts
    // at x 198 - 18 - 12 + 1 = 169 and y 12 - 6 + 1 = 7.
    const QRect row = optionRect.adjusted(1, 1, -1, -1);
    return QRect(row.right() - kIconRightMargin - kIconSide + 1, row.center().y() - kIconSide / 2 + 1, kIconSide,
                 kIconSide);
}

void NamePwdItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid()) return;
    painter->save();
    const QRect row = option.rect.adjusted(1, 1, -1, -1);
    const bool hovered = option.state & QStyle::State_MouseOver;
    painter->fillRect(row, QColor(hovered ? QStringLiteral("#F1F1F1") : QStringLiteral("#FFFFFF")));
    const QPixmap icon(hovered ? QStringLiteral(":/login_remove_account_pressed.png")
                               : QStringLiteral(":/login_remove_account_normal.png"));
    if (!icon.isNull()) painter->drawPixmap(IconRect(option.rect), icon);
    QFont font = option.font;
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(QColor(QStringLiteral("#333333")));
    // In that same row the text starts at x 6 and is 198 - 40 = 158 wide, ending at 163, short of
    // the icon at 169.
    const QRect text(row.left() + kTextLeft, row.top(), row.width() - kTextRightReserve, row.height());
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(name, Qt::ElideRight, text.width()));
    painter->restore();
}

QSize NamePwdItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kRowHeight);
}

bool NamePwdItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) {
        const QRect icon = IconRect(option.rect);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress) {
            // Updated on a press alone, so the value still holds when the release and the view's
            // click follow. A press elsewhere resets it.
            m_iconPressed = icon.contains(mouse->pos());
            if (m_iconPressed) emit btnClicked(index);
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
