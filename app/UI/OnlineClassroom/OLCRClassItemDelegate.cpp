/*
 * Draws class items as cards and marks the hovered one in the model. Size, cut test and painting
 * measure the name with the same font size and paddings, so they agree on when a name fits. The
 * card is the item's rectangle less a gap, and both painting and mouse handling use that area.
 * editorEvent writes the hover role, which paint reads together with the view's own mouse state.
 */
#include "OLCRClassItemDelegate.h"

#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "CommonApi.h"
#include "KRLocalization.h"
#include "KRTheme.h"
#include "OLCRClassItemModel.h"
#include "OwnResource.h"

namespace {
constexpr int kGap = 10;
constexpr int kFontPixelSize = 12;
constexpr int kTextPadding = 10;  // each side of the name inside its card

QFont ChipFont(QFont font) {
    font.setPixelSize(kFontPixelSize);
    return font;
}

// The card's width for its name, from kItemWidth up to kMaxItemWidth.
int ChipWidth(const QFont& font, const QString& text) {
    // The gap is counted in because the item is wider than its card. A name 150.2 pixels wide
    // gives 151 + 20 + 10 = 181; one of 50 gives 80, raised to 120; one of 300 gives 330, lowered
    // to 260.
    const int wanted = qCeil(QFontMetricsF(ChipFont(font)).horizontalAdvance(text)) + 2 * kTextPadding + kGap;
    return qBound(int(OLCRClassItemDelegate::kItemWidth), wanted, int(OLCRClassItemDelegate::kMaxItemWidth));
}

bool IsClassItem(const QModelIndex& index) {
    return index.isValid() && index.data(OLCRClassItemModel::kKindRole).toInt() == OLCRClassItemModel::kClassKind;
}
}  // namespace

// The gap lies at the right and bottom inside the item, which keeps neighbouring cards apart: a
// 120 by 40 item has a 110 by 30 card.
QRect OLCRClassItemDelegate::CardArea(const QRect& itemRect) { return itemRect.adjusted(0, 0, -kGap, -kGap); }

bool OLCRClassItemDelegate::TextCut(const QFont& font, const QModelIndex& index) {
    if (!IsClassItem(index)) return false;
    const QString text = ClassText(index);
    // Must match the width paint leaves for the text: 260 - 10 - 20 = 230 pixels, so a name is cut
    // when it is wider than 230.
    return QFontMetricsF(ChipFont(font)).horizontalAdvance(text) + 2 * kTextPadding + kGap > kMaxItemWidth;
}

QString OLCRClassItemDelegate::ClassText(const QModelIndex& index) {
    const OLCRClass c = index.data(OLCRClassItemModel::kClassRole).value<OLCRClass>();
    // A remark replaces the class name and is joined to the grade name without a space.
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
    // Selection wins over hover. Hover needs the view's mouse-over state as well, because
    // editorEvent does not clear the role when the mouse leaves an unselected card.
    if (index.data(OLCRClassItemModel::kSelectedRole).toBool()) {
        picture = QStringLiteral(":/olcr_choose_class_bg_selected.png");
    } else if (index.data(OLCRClassItemModel::kHoverRole).toBool() && option.state.testFlag(QStyle::State_MouseOver)) {
        picture = QStringLiteral(":/olcr_choose_class_bg_hover.png");
    }
    painter->drawPixmap(area.adjusted(1, 1, 0, 0), QPixmap(OwnResource(picture)));
    // The font is set before the text is measured below, since the eliding uses the painter's
    // current font.
    painter->setFont(ChipFont(painter->font()));
    painter->setPen(KRTheme::Color("text"));
    // Names of one grade share their start: a long one is cut in the middle, its tool tip is whole.
    const QRect text = area.adjusted(kTextPadding, 0, -kTextPadding, 0);
    painter->drawText(text, Qt::AlignCenter,
                      QFontMetricsF(painter->font()).elidedText(ClassText(index), Qt::ElideMiddle, text.width()));
    painter->restore();
}

QSize OLCRClassItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (IsClassItem(index)) return QSize(ChipWidth(option.font, ClassText(index)), kItemHeight);
    return QStyledItemDelegate::sizeHint(option, index);
}

bool OLCRClassItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
    if (!IsClassItem(index)) return false;
    const bool selected = index.data(OLCRClassItemModel::kSelectedRole).toBool();
    const bool hover = index.data(OLCRClassItemModel::kHoverRole).toBool();
    // Tested before the event type, so whichever event comes first after a selection clears the
    // hover mark.
    if (selected && hover) {
        model->setData(index, false, OLCRClassItemModel::kHoverRole);
        return false;
    }
    if (event->type() != QEvent::MouseMove) return false;
    const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
    // Moves over the gap do not count, and a card already marked is skipped, so the model is not
    // changed again on every move.
    if (!selected && !hover && CardArea(option.rect).contains(pos)) {
        model->setData(index, true, OLCRClassItemModel::kHoverRole);
        return true;
    }
    return false;
}
