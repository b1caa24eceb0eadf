#include "GroupListItemDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "CommonApi.h"
#include "GroupListItemModel.h"
#include "KRLocalization.h"
#include "KRTheme.h"

namespace {
constexpr qreal kTileLeft = 16.5;
constexpr qreal kTileTop = 0.5;
constexpr qreal kTileWidth = 183;
constexpr qreal kTileHeight = 99;
constexpr int kDeleteSize = 20;
constexpr int kDeleteInset = 4;
constexpr int kDeleteMarkInset = 3;  // ours: the drawn circle within the 20 px click area
constexpr double kCrossArm = 3.0;
constexpr int kRenameWidth = 80;
constexpr int kRenameHeight = 24;
constexpr int kRenameBottom = 10;
constexpr qreal kTileRadius = 6;
constexpr qreal kCardNameInset = 12;
constexpr qreal kCardNameTop = 16;
constexpr qreal kCardNameHeight = 24;
constexpr int kRenameTextId = 451;
constexpr int kJoinTextId = 91883;  // ours: what a click on a joinable group does
// Captions of the tiles' buttons (Rename, Join), at the header rename button's size.
constexpr int kButtonCaptionPx = 14;

QColor StateColor(int state, const char* normal, const char* hover, const char* pressed) {
    return KRTheme::Color(state == 2 ? pressed : state == 1 ? hover : normal);
}
}  // namespace

QRectF GroupListItemDelegate::CellRect(const QRect& item) {
    return QRectF(item.left() + kTileLeft, item.top() + kTileTop, kTileWidth, kTileHeight);
}

QRect GroupListItemDelegate::DeleteButtonRect(const QRectF& tile) {
    return QRect(int(tile.right() - kDeleteSize - kDeleteInset), int(tile.top() + kDeleteInset), kDeleteSize, kDeleteSize);
}

QRect GroupListItemDelegate::RenameButtonRect(const QRectF& tile) {
    return QRect(int(tile.left() + (tile.width() - kRenameWidth) / 2), int(tile.bottom() - kRenameHeight - kRenameBottom),
                 kRenameWidth, kRenameHeight);
}

QSize GroupListItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return index.isValid() ? QSize(kItemWidth, kItemHeight) : QSize();
}

void GroupListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid()) return;
    const Group group = index.data(Qt::DisplayRole).value<Group>();
    const int status = index.data(GroupListItemModel::kStatusRole).toInt();
    const QRectF tile = CellRect(option.rect);
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int tileState = index.data(GroupListItemModel::kTileStateRole).toInt();
    QPainterPath path;
    path.addRoundedRect(tile, kTileRadius, kTileRadius);
    painter->fillPath(path, status == 0 ? StateColor(tileState, "surface", "surface-side", "accent-soft") : KRTheme::Color("surface"));
    painter->setPen(KRTheme::Color("line"));
    painter->drawPath(path);
    QFont font = painter->font();
    font.setPixelSize(14);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("text"));
    // Centred over the button below it; a member tile keeps its delete mark's room on both sides.
    const qreal inset = kCardNameInset + (status == 1 ? kDeleteSize : 0);
    const QRectF nameRect(tile.left() + inset, tile.top() + kCardNameTop, tile.width() - 2 * inset, kCardNameHeight);
    painter->drawText(nameRect, Qt::AlignCenter,
                      painter->fontMetrics().elidedText(group.GetName(), Qt::ElideRight, int(nameRect.width())));
    if (status == 1) {
        const QRect del = DeleteButtonRect(tile);
        const int delState = index.data(GroupListItemModel::kDeleteStateRole).toInt();
        painter->setBrush(StateColor(delState, "surface-hover", "line", "text-disabled"));
        painter->setPen(Qt::NoPen);
        // The mark is drawn inside its click area, so that it keeps clear of the card's corner.
        const QRectF mark = QRectF(del).adjusted(kDeleteMarkInset, kDeleteMarkInset, -kDeleteMarkInset, -kDeleteMarkInset);
        painter->drawEllipse(mark);
        painter->setPen(QPen(KRTheme::Color("text-muted"), 1.5));
        const QPointF centre = mark.center();
        painter->drawLine(centre + QPointF(-kCrossArm, -kCrossArm), centre + QPointF(kCrossArm, kCrossArm));
        painter->drawLine(centre + QPointF(-kCrossArm, kCrossArm), centre + QPointF(kCrossArm, -kCrossArm));
        const QRect ren = RenameButtonRect(tile);
        const int renState = index.data(GroupListItemModel::kRenameStateRole).toInt();
        // Drawn like the header's own rename button: blue line and caption, tinted while pressed.
        painter->setPen(KRTheme::Color("accent"));
        painter->setBrush(KRTheme::Color(renState == 2 ? "accent-soft" : "surface"));
        painter->drawRoundedRect(QRectF(ren).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        font.setPixelSize(kButtonCaptionPx);
        painter->setFont(font);
        painter->drawText(ren, Qt::AlignCenter, kr::Text(kRenameTextId));
    } else if (status == 0) {
        // The whole tile joins; its caption says so where a member tile has its button.
        const QRect join = RenameButtonRect(tile);
        painter->setPen(KRTheme::Color("accent"));
        painter->setBrush(KRTheme::Color(tileState == 2 ? "accent-soft" : "surface"));
        painter->drawRoundedRect(QRectF(join).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        font.setPixelSize(kButtonCaptionPx);
        painter->setFont(font);
        painter->drawText(join, Qt::AlignCenter, kr::Text(kJoinTextId));
    }
    painter->restore();
}

bool GroupListItemDelegate::UpdateButtonState(const QRect& rect, const QPoint& point, QAbstractItemModel* model,
                                              const QModelIndex& index, int role, QEvent::Type type) {
    const int old = index.data(role).toInt();
    if (rect.contains(point)) {
        const int state = type == QEvent::MouseButtonPress ? 2 : 1;
        if (type == QEvent::MouseButtonPress) {
            if (role == GroupListItemModel::kDeleteStateRole) emit deleted(index);
            if (role == GroupListItemModel::kRenameStateRole) emit renamed(index);
        }
        if (state == old) return false;
        return model->setData(index, state, role);
    }
    if (old != 0) return model->setData(index, 0, role);
    return false;
}

bool GroupListItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if (!index.isValid() ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)) {
        return QAbstractItemDelegate::editorEvent(event, model, option, index);
    }
    const QPoint point = static_cast<QMouseEvent*>(event)->pos();
    const QRectF tile = CellRect(option.rect);
    const int status = index.data(GroupListItemModel::kStatusRole).toInt();
    if (status == 1) {
        // The model may drop the row inside a handler of deleted(): keep the index stable.
        const QPersistentModelIndex keep(index);
        UpdateButtonState(DeleteButtonRect(tile), point, model, index, GroupListItemModel::kDeleteStateRole, type);
        if (keep.isValid())
            UpdateButtonState(RenameButtonRect(tile), point, model, keep, GroupListItemModel::kRenameStateRole, type);
    } else if (status == 0) {
        UpdateButtonState(tile.toAlignedRect(), point, model, index, GroupListItemModel::kTileStateRole, type);
    }
    return QAbstractItemDelegate::editorEvent(event, model, option, index);
}
