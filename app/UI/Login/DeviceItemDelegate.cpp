/*
 * Paints the rows of a device list and works the menu button drawn on a device's card. The row's
 * Kind tells a heading (0) from a card (1), and its content comes through the LoginRole roles. The
 * button is no widget: paint and editorEvent both find it with MenuButtonRect and share its state
 * through MenuState in the model, where editorEvent writes 0, 1 or 2 and paint reads it. A press
 * followed by a release inside the button emits menuClicked.
 */
#include "DeviceItemDelegate.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "api_login.h"
#include "KRLocalization.h"
#include "LoginRoles.h"
#include "KRTheme.h"

namespace {

using kr::Text;

QFont Font(int px, bool bold) {
    QFont font;
    font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

// An elideWidth of 0 or more shortens the text with an ellipsis to that many pixels; the default
// of -1 draws it whole.
void DrawText(QPainter* painter, const QRect& rect, const QString& text, const QColor& color, const QFont& font,
              int flags, int elideWidth = -1) {
    painter->setPen(color);
    painter->setFont(font);
    const QString shown =
        elideWidth >= 0 ? QFontMetrics(font).elidedText(text, Qt::ElideRight, elideWidth) : text;
    painter->drawText(rect, flags, shown);
}

}  // namespace

// For a card of 266 by 156 at 0,0 the inset rectangle ends at x 264, so the button covers 20 by 20
// pixels from 222,13.
QRect DeviceItemDelegate::MenuButtonRect(const QRect& itemRect) {
    const QRect r = itemRect.adjusted(1, 1, -1, -1);
    return QRect(r.right() - 42, r.top() + 12, 20, 20);
}

QSize DeviceItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    if (index.data(LoginRole::Kind).toInt() == 0) {
        // Far wider than a card, so in a view that wraps its items nothing fits beside a heading.
        return QSize(10000, 30);
    }
    return QSize(266, 156);
}

void DeviceItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = option.rect.adjusted(1, 1, -1, -1);

    if (index.data(LoginRole::Kind).toInt() == 0) {
        DrawText(painter, r, index.data(LoginRole::Data).toString(), KRTheme::Color("white"), Font(12, true),
                 Qt::AlignLeft | Qt::AlignVCenter);
        painter->restore();
        return;
    }

    const Device device = index.data(LoginRole::Data).value<Device>();
    painter->drawPixmap(r, QPixmap(QStringLiteral(":/bg_device.png")));

    const int status = device.GetStatus();
    if (device.GetMenu() == 1 || status == 2) {
        // The hover test matters because MenuState can keep the value 2 when the pointer leaves
        // the card with the button held down.
        const bool pressed = (option.state & QStyle::State_MouseOver) && index.data(LoginRole::MenuState).toInt() == 2;
        painter->drawPixmap(MenuButtonRect(option.rect),
                            QPixmap(pressed ? QStringLiteral(":/icon_more_20px_pressed.png")
                                            : QStringLiteral(":/icon_more_20px_normal.png")));
    }

    const QRect nameRect(r.left() + 20, r.top() + 83, r.width() - 40, 18);
    DrawText(painter, nameRect, device.GetFriendName(), QColor(0x33, 0x33, 0x33), Font(12, true), Qt::AlignCenter,
             nameRect.width() - 40);

    const QRect statusRect(r.left() + 20, r.top() + 103, r.width() - 40, 18);
    const QRect pictureRect(r.left() + 103, r.top() + 29, 56, 56);
    // 0 is tested first, then bit 0x2 before bit 0x1, so a status of 3 is drawn like 2.
    if (status == 0) {
        painter->drawPixmap(pictureRect, QPixmap(QStringLiteral(":/device_using.png")));
        DrawText(painter, statusRect, Text(360), QColor(0x00, 0x78, 0xFF), Font(12, false), Qt::AlignCenter);
    } else if (status & 0x2) {
        const QRect avatarRect(r.left() + 77, r.top() + 36, 30, 30);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0x00, 0x78, 0xFF));
        // A disc one pixel larger on every side leaves a thin blue ring round the avatar.
        painter->drawEllipse(avatarRect.adjusted(-1, -1, 1, 1));
        const bool teacher = device.GetTeacherKind() == 1 && !device.GetClassTeacherPhoto().isEmpty();
        QPixmap avatar = teacher ? index.data(LoginRole::Picture).value<QPixmap>() : QPixmap();
        // Covers both a visitor and a teacher whose picture the model does not hold.
        if (avatar.isNull()) {
            avatar = QPixmap(QStringLiteral(":/icon_visitor.png"));
        }
        QPainterPath clip;
        clip.addEllipse(avatarRect);
        // The round clip has to end with the avatar; without this inner save and restore it would
        // cut off the texts drawn after it.
        painter->save();
        painter->setClipPath(clip);
        painter->drawPixmap(avatarRect, avatar);
        painter->restore();
        const QString teacherName = device.GetTeacherKind() == 1 ? device.GetClassTeacherName() : Text(918);
        DrawText(painter, QRect(r.left() + 115, r.top() + 34, 120, 17), teacherName, QColor(0x33, 0x33, 0x33),
                 Font(12, true), Qt::AlignLeft | Qt::AlignVCenter, 120);
        DrawText(painter, QRect(r.left() + 115, r.top() + 53, 120, 15), Text(363) + device.GetDurationString(),
                 QColor(0x33, 0x33, 0x33), Font(10, false), Qt::AlignLeft | Qt::AlignVCenter);
        DrawText(painter, statusRect, Text(362), QColor(0xD0, 0x02, 0x1B), Font(12, false), Qt::AlignCenter);
    } else if (status & 0x1) {
        painter->drawPixmap(pictureRect, QPixmap(QStringLiteral(":/device_using.png")));
        DrawText(painter, statusRect, Text(361), QColor(0xD0, 0x02, 0x1B), Font(12, false), Qt::AlignCenter);
    }
    painter->restore();
}

bool DeviceItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) &&
        index.data(LoginRole::Kind).toInt() == 1) {
        const Device device = index.data(LoginRole::Data).value<Device>();
        if (device.GetMenu() == 1 || (device.GetStatus() & 0x2)) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool inside = MenuButtonRect(option.rect).contains(mouse->pos());
            const int old = index.data(LoginRole::MenuState).toInt();
            int state = 0;
            if (type == QEvent::MouseButtonPress) {
                state = inside ? 2 : 0;
            } else if (type == QEvent::MouseButtonRelease) {
                state = inside ? 1 : 0;
            } else {
                // A pressed button stays pressed while the pointer moves inside it. Leaving it
                // sets 0 and coming back gives 1, so press, drag out, drag in and release runs 2,
                // 0, 1, 1 and is no click.
                state = inside ? (old == 2 ? 2 : 1) : 0;
            }
            model->setData(index, state, LoginRole::MenuState);
            // old was read before setData, so it still tells whether the button was held down
            // until this release.
            if (type == QEvent::MouseButtonRelease && old == 2 && inside) {
                emit menuClicked(index);
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
