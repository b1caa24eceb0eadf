#include "OLCRClassItemDelegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "CommonApi.h"
#include "KRLocalization.h"
#include "KRTheme.h"
#include "OLCRClassItemModel.h"

namespace {
constexpr int kGap = 10;
constexpr int kFontPixelSize = 12;

bool IsClassItem(const QModelIndex& index) {
    return index.isValid() && index.data(OLCRClassItemModel::kKindRole).toInt() == OLCRClassItemModel::kClassKind;
}
}  // namespace

QRect OLCRClassItemDelegate::CardArea(const QRect& itemRect) { return itemRect.adjusted(0, 0, -kGap, -kGap); }

QString OLCRClassItemDelegate::ClassText(const QModelIndex& index) {
    const OLCRClass c = index.data(OLCRClassItemModel::kClassRole).value<OLCRClass>();
    if (!c.GetRemark().isEmpty()) return c.GetGradeName() + c.GetRemark();
    return kr::ClassTitle(c.GetGradeName(), c.GetClassName());
}

void OLCRClassItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!IsClassItem(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect area = CardArea(option.rect);
    QString picture = QStringLiteral(":/olcr_choose_class_bg_normal.png");
    if (index.data(OLCRClassItemModel::kSelectedRole).toBool()) {
        picture = QStringLiteral(":/olcr_choose_class_bg_selected.png");
    } else if (index.data(OLCRClassItemModel::kHoverRole).toBool() && option.state.testFlag(QStyle::State_MouseOver)) {
        picture = QStringLiteral(":/olcr_choose_class_bg_hover.png");
    }
    painter->drawPixmap(area.adjusted(1, 1, 0, 0), QPixmap(picture));
    QFont font = painter->font();
    font.setPixelSize(kFontPixelSize);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("text"));
    painter->drawText(area, Qt::AlignCenter,
                      painter->fontMetrics().elidedText(ClassText(index), Qt::ElideRight, area.width()));
    painter->restore();
}

QSize OLCRClassItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (IsClassItem(index)) return QSize(kItemWidth, kItemHeight);
    return QStyledItemDelegate::sizeHint(option, index);
}

bool OLCRClassItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
    if (!IsClassItem(index)) return false;
    const bool selected = index.data(OLCRClassItemModel::kSelectedRole).toBool();
    const bool hover = index.data(OLCRClassItemModel::kHoverRole).toBool();
    if (selected && hover) {
        model->setData(index, false, OLCRClassItemModel::kHoverRole);
        return false;
    }
    if (event->type() != QEvent::MouseMove) return false;
    const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
    if (!selected && !hover && CardArea(option.rect).contains(pos)) {
        model->setData(index, true, OLCRClassItemModel::kHoverRole);
        return true;
    }
    return false;
}
