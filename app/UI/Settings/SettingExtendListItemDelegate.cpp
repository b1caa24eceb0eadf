/*
 * Draws each list item as a tile of fixed size and follows the mouse over its action button. The
 * button's state lives in the model under kButtonStateRole: editorEvent writes it and paint reads
 * it to choose the picture. Both take the button's place from the same rectangle helpers, so the
 * drawn button and its clickable area stay together.
 */
#include "SettingExtendListItemDelegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "ExtendDisplayInfo.h"
#include "OwnResource.h"
#include "SettingExtendListModel.h"
#include "KRTheme.h"

namespace {
constexpr int kPictureHeight = 82;
constexpr int kBarGap = 6;
constexpr int kBarHeight = 24;
constexpr int kButtonWidth = 20;
constexpr int kNameLeft = 30;
constexpr int kNameRightSpace = 50;
constexpr int kAddressLeft = 10;
constexpr int kAddressWidth = 100;
constexpr int kAddressHeight = 14;
constexpr int kAddressBottomGap = 25;
constexpr int kFontPixels = 10;
}  // namespace

// Takes one pixel off each side: a 120 x 112 item at (0, 0) gives a 118 x 110 tile at (1, 1).
QRect SettingExtendListItemDelegate::TileRect(const QRect& item) { return item.adjusted(1, 1, -1, -1); }

QRect SettingExtendListItemDelegate::BarRect(const QRect& tile) {
    // For a tile whose top is 1, the bar starts at 1 + 82 + 6 = 89.
    return QRect(tile.left(), tile.top() + kPictureHeight + kBarGap, kItemWidth, kBarHeight);
}

QRect SettingExtendListItemDelegate::ActionButtonRect(const QRect& tile) {
    const QRect bar = BarRect(tile);
    // QRect::right() is left + width - 1, so a bar at x = 1 with width 120 has its right at 120
    // and the button starts at x = 100.
    return QRect(bar.right() - kButtonWidth, bar.top(), kButtonWidth, kBarHeight);
}

void SettingExtendListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    if (!index.isValid()) return;
    const ExtendDisplayInfo info = index.data(SettingExtendListModel::kInfoRole).value<ExtendDisplayInfo>();
    const int state = index.data(SettingExtendListModel::kButtonStateRole).toInt();
    const QRect r = TileRect(option.rect);
    painter->save();
    painter->setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter->fillRect(r, KRTheme::Color("surface"));
    painter->drawPixmap(QRect(r.left(), r.top(), kItemWidth, kPictureHeight),
                        QPixmap(info.IsOnline() ? QStringLiteral(":/settings_extend_display_online.png")
                                                : QStringLiteral(":/settings_extend_display_offline.png")));
    const QRect bar = BarRect(r);
    painter->fillRect(bar, KRTheme::Color("text"));
    QString button = QStringLiteral(":/camera_device_action_normal.png");
    // The stored state counts only while the mouse is over this item. A pointer that jumps
    // straight off the tile brings no further event for it, so kHover or kPressed can remain in
    // the model.
    if (option.state & QStyle::State_MouseOver) {
        if (state == kHover) button = QStringLiteral(":/camera_device_action_hover.png");
        else if (state == kPressed) button = QStringLiteral(":/camera_device_action_pressed.png");
    }
    painter->drawPixmap(ActionButtonRect(r), QPixmap(OwnResource(button)));
    QFont font = painter->font();
    font.setPixelSize(kFontPixels);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("white"));
    // With a tile of width 118 at x = 1 the name gets 118 - 50 = 68 pixels from x = 31, so it ends
    // at 98, just before the button at 100. Longer names are cut with an ellipsis.
    const QRect nameRect(bar.left() + kNameLeft, bar.top(), r.width() - kNameRightSpace, kBarHeight);
    painter->drawText(nameRect, Qt::AlignCenter,
                      painter->fontMetrics().elidedText(info.GetName(), Qt::ElideRight, nameRect.width()));
    // The address lies on the lower part of the picture, so it must be drawn after it: for a tile
    // top of 1 it starts at 1 + 82 - 25 = 58.
    painter->drawText(QRect(r.left() + kAddressLeft, r.top() + kPictureHeight - kAddressBottomGap, kAddressWidth,
                            kAddressHeight),
                      Qt::AlignRight | Qt::AlignVCenter, info.GetIPv4());
    painter->restore();
}

QSize SettingExtendListItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(kItemWidth, kItemHeight);
}

bool SettingExtendListItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if (index.isValid() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove)) {
        const bool inside =
            ActionButtonRect(TileRect(option.rect)).contains(static_cast<QMouseEvent*>(event)->pos());
        const int old = index.data(SettingExtendListModel::kButtonStateRole).toInt();
        int state = kNone;
        bool clicked = false;
        if (type == QEvent::MouseButtonPress) {
            state = inside ? kPressed : kNone;
        } else if (type == QEvent::MouseButtonRelease) {
            // A click needs both the press and the release on the button, so a press that began
            // elsewhere and ends here only gives kHover.
            clicked = inside && old == kPressed;
            state = inside ? kHover : kNone;
        } else {
            // A pressed button stays pressed while the mouse moves within it. Leaving it resets
            // the state to kNone, so coming back and releasing there is no click.
            state = inside ? (old == kPressed ? kPressed : kHover) : kNone;
        }
        // The state is written before the signal, as a slot might replace the model's rows and
        // leave the index invalid.
        model->setData(index, state, SettingExtendListModel::kButtonStateRole);
        if (clicked) emit btnClicked(index);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
