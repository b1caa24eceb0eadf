/*
 * Draws a preset position as a picture with its name below, and records mouse presses and moves in
 * the model. The two halves meet in MouseStateRole: editorEvent writes it and paint reads it to
 * pick the overlay. PictureRect fixes the geometry from which the name's place is derived as well.
 */
#include "PosListItemDelegate.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "CameraPosition.h"
#include "CommonTool.h"
#include "PosListItemModel.h"

namespace {
constexpr int kItemWidth = 160;
constexpr int kItemHeight = 110;
constexpr int kPictureBottomGap = 21;
constexpr int kNameGap = 5;
constexpr int kNameHeight = 15;
constexpr int kNamePixelSize = 11;
// Outer corner radius of the selection frame picture, so that a selected picture ends where the frame does.
constexpr qreal kFrameCornerRadius = 6;

// Fills the picture rectangle with the picture, its corners rounded like the selection frame's.
void DrawRoundedPicture(QPainter* painter, const QRectF& target, const QPixmap& picture) {
    // An empty pixmap has width and height 0, which would be divisors below.
    if (picture.isNull()) return;
    QBrush brush(picture);
    QTransform scale;
    // Qt applies the scale to a point first and the translation after it, so the texture is fitted
    // to the target's size and then moved to its corner. A 316 pixel wide picture on a 158 wide
    // target gets a factor of 0.5.
    scale.translate(target.left(), target.top());
    scale.scale(target.width() / picture.width(), target.height() / picture.height());
    brush.setTransform(scale);
    QPainterPath shape;
    shape.addRoundedRect(target, kFrameCornerRadius, kFrameCornerRadius);
    painter->fillPath(shape, brush);
}
}  // namespace

PosListItemDelegate::PosListItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

PosListItemDelegate::~PosListItemDelegate() = default;

// Paints from the bottom up: picture, mouse overlay, selection frame, name. The painter is shared
// with other items, so its font, pen and hints are saved and restored.
void PosListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect picture = PictureRect(option.rect);
    const QRect name(picture.left(), picture.bottom() + kNameGap, picture.width(), kNameHeight);
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QPixmap pixmap = CommonTool::smoothlyScaled(index.data(Qt::DecorationRole).value<QPixmap>(), picture.size(), painter);
    // The frame's rounded corners would leave the picture's square corners showing outside it.
    if (option.state & QStyle::State_Selected) DrawRoundedPicture(painter, picture, pixmap);
    else painter->drawPixmap(picture, pixmap);
    // editorEvent never clears the stored mouse state, so it counts only while the view reports
    // the cursor over this item; otherwise an item left behind would keep its overlay.
    if (option.state & QStyle::State_MouseOver) {
        const int mouse = index.data(PosListItemModel::MouseStateRole).toInt();
        if (mouse & PosListItemModel::MOUSE_HOVER)
            painter->drawPixmap(picture, QPixmap(QStringLiteral(":/surface_hover.png")));
        else if (mouse & PosListItemModel::MOUSE_PRESSED)
            painter->drawPixmap(picture, QPixmap(QStringLiteral(":/surface_pressed.png")));
    }
    if (option.state & QStyle::State_Selected)
        painter->drawPixmap(picture, QPixmap(QStringLiteral(":/surface_selected.png")));
    QFont font = painter->font();
    font.setPixelSize(kNamePixelSize);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(m_textColor);
    const CameraPosition position = index.data(PosListItemModel::PositionRole).value<CameraPosition>();
    painter->drawText(name, Qt::AlignCenter, position.GetName());
    painter->restore();
}

// Leaves 1 pixel at the left, top and right and 21 at the bottom. An item of 160 by 110 at the
// origin gets a picture of 158 by 88 whose last row is 88, so the name starts at 93 and its 15
// rows end at 107, inside the item.
QRect PosListItemDelegate::PictureRect(const QRect& item) { return item.adjusted(1, 1, -1, -kPictureBottomGap); }

QSize PosListItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(kItemWidth, kItemHeight);
}

// A press stores the pressed state; a release or any move stores hover, so dragging with the
// button held also ends the pressed look. The event is not consumed here: the base class still
// handles it and supplies the result.
bool PosListItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        model->setData(index, int(PosListItemModel::MOUSE_PRESSED), PosListItemModel::MouseStateRole);
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        model->setData(index, int(PosListItemModel::MOUSE_HOVER), PosListItemModel::MouseStateRole);
        break;
    default:
        break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
