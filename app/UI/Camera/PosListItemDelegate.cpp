#include "PosListItemDelegate.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

#include "CameraPosition.h"
#include "PosListItemModel.h"

namespace {
constexpr int kItemWidth = 160;
constexpr int kItemHeight = 110;
constexpr int kPictureBottomGap = 21;
constexpr int kNameGap = 5;
constexpr int kNameHeight = 15;
constexpr int kNamePixelSize = 11;
}  // namespace

PosListItemDelegate::PosListItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

PosListItemDelegate::~PosListItemDelegate() = default;

void PosListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect picture = PictureRect(option.rect);
    const QRect name(picture.left(), picture.bottom() + kNameGap, picture.width(), kNameHeight);
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->drawPixmap(picture, index.data(Qt::DecorationRole).value<QPixmap>());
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

QRect PosListItemDelegate::PictureRect(const QRect& item) { return item.adjusted(1, 1, -1, -kPictureBottomGap); }

QSize PosListItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(kItemWidth, kItemHeight);
}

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
