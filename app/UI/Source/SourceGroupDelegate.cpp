/*
 * Lays out and paints the rows of the group list and handles the mouse on the broadcast button.
 * The row kind decides the height and the picture area; the item type decides whether a button is
 * possible at all. Painting, tooltip and mouse handling take the button's place from ButtonRect,
 * so the three stay aligned. Hover, press and sharing state are read from the model's roles, not
 * kept here.
 */
#include "SourceGroupDelegate.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

#include "AppManager.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "OwnResource.h"
#include "SourceRoles.h"
#include "KRTheme.h"

namespace {
constexpr int kButtonWidth = 28;
constexpr int kButtonHeight = 20;
constexpr int kButtonRightInset = 33;
constexpr int kButtonTopInset = 5;
constexpr int kHeaderPixelSize = 14;
constexpr int kHeaderWeight = 75;
// The list starts 5 px inside the panel; a heading steps in as far again, onto the 10 px line on
// which the other source pages start their titles.
constexpr int kHeaderInset = 5;
constexpr int kStateNoSender = 1;

// A row without a RowKind value reads as 0 and so counts as a heading; source rows must set
// another value.
bool IsHeader(const QModelIndex& index) { return index.data(SourceRole::RowKind).toInt() == 0; }

bool ScreenEditOn() {
    AppManager* app = AppManager::DefaultManager();
    return app && app->GetDataCenter()->GetSubScreenEditStatus();
}
}  // namespace

SourceGroupDelegate::SourceGroupDelegate(QObject* parent) : SourceCastDelegate(parent) {}

QSize SourceGroupDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QSize(option.rect.width(), IsHeader(index) ? kHeaderHeight : kRowHeight);
}

QRect SourceGroupDelegate::PictureRect(const QRect& rect, const QModelIndex& index) const {
    return IsHeader(index) ? rect : SourceCastDelegate::PictureRect(rect, index);
}

QRect SourceGroupDelegate::ButtonRect(const QRect& rect, const QModelIndex& index) const {
    const QRect p = PictureRect(rect, index);
    // QRect::right() is left + width - 1. For a picture 160 px wide at 0,0 it is 159, so the
    // button spans x 126 to 153 and y 5 to 24.
    return QRect(p.right() - kButtonRightInset, p.top() + kButtonTopInset, kButtonWidth, kButtonHeight);
}

void SourceGroupDelegate::PaintHeader(QPainter* painter, const QRect& rect, const QString& title) {
    // Save and restore keep the heading's font and pen from carrying over to the rows painted
    // next.
    painter->save();
    QFont font = painter->font();
    font.setPixelSize(kHeaderPixelSize);
    font.setWeight(kHeaderWeight);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("white"));
    painter->drawText(rect.adjusted(kHeaderInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter->restore();
}

bool SourceGroupDelegate::ShowsButton(const QModelIndex& index) {
    const SurfaceItem item = index.data(SourceRole::Surface).value<SurfaceItem>();
    return !IsHeader(index) && item.GetType() == kGroupType && !ScreenEditOn() && item.GetState() != kStateNoSender &&
           !index.data(SourceRole::OnScreen).toBool();
}

QString SourceGroupDelegate::ButtonPicture(const QModelIndex& index) {
    const int state = index.data(SourceRole::MouseState).toInt();
    const bool checked = index.data(SourceRole::Broadcast).toBool();
    // The state is a set of bits, and pressed wins over hovered. State 3 on a sharing group gives
    // :/boardcast_checked_pressed.png; state 0 on one not sharing gives :/boardcast_normal.png.
    const char* look = (state & kButtonPressed) ? "pressed" : (state & kButtonHovered) ? "hover" : "normal";
    return QStringLiteral(":/boardcast_%1%2.png").arg(checked ? "checked_" : "").arg(look);
}

int SourceGroupDelegate::ButtonTipAt(const QRect& rect, const QModelIndex& index, const QPoint& pos) const {
    if (!ShowsButton(index) || !ButtonRect(rect, index).contains(pos)) return 0;
    return index.data(SourceRole::Broadcast).toBool() ? kTipSharing : kTipNotSharing;
}

void SourceGroupDelegate::PaintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (IsHeader(index)) {
        PaintHeader(painter, option.rect, index.data(SourceRole::Surface).value<SurfaceItem>().GetName());
        return;
    }
    PaintPicture(painter, option, index);
    PaintName(painter, option, index);
    // Drawn last, so that the button lies on top of the picture.
    if (ShowsButton(index)) painter->drawPixmap(ButtonRect(option.rect, index), QPixmap(OwnResource(ButtonPicture(index))));
}

int SourceGroupDelegate::checkSourceState(int state, QEvent* event, QAbstractItemModel* model, const QRect& rect,
                                          const QModelIndex& index) {
    const SurfaceItem item = index.data(SourceRole::Surface).value<SurfaceItem>();
    const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
    // The result is the new mouse state; 0 means the button is neither hovered nor pressed.
    if (!ButtonRect(rect, index).contains(pos) || item.GetType() != kGroupType) return 0;
    if (event->type() == QEvent::MouseButtonPress) return kButtonPressed;
    if (state & kButtonPressed) {
        qDebug() << "BoardCastBtn clicked";
        // A release after a press on the button completes the click. The model is flipped first,
        // but the signal carries the value from before: a group not yet sharing has its role set
        // to true and emits shareClicked(false, uuid).
        const bool old = index.data(SourceRole::Broadcast).toBool();
        model->setData(index, !old, SourceRole::Broadcast);
        emit shareClicked(old, item.GetUUID());
    }
    return kButtonHovered;
}
