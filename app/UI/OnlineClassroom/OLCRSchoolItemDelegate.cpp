/*
 * Paints an account as a rounded card and marks a card as pressed when the mouse reaches it. The
 * layout starts from CardRect(), which cuts the card out of the row; the two text rectangles are
 * offsets from that card, and the hit test uses the same card, so drawing and clicking agree.
 * Account data and the pressed and disabled marks live in the model's roles, and the delegate
 * itself keeps no state.
 */
#include "OLCRSchoolItemDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "CommonApi.h"
#include "ElidedLines.h"
#include "KRLocalization.h"
#include "OLCRSchoolItemModel.h"

namespace {
constexpr int kIconSide = 30;
constexpr int kIconOffset = 15;
constexpr int kTextLeft = 51;
// Covers the 51 pixels left of the text and 9 to its right: a card 349 wide leaves 289 for a line.
constexpr int kTextRightReserve = 60;
constexpr int kLineHeight = 16;
constexpr int kSchoolTop = 14;
constexpr int kAccountTop = 32;
constexpr int kElideReserve = 4;
constexpr int kSchoolLines = 2;
constexpr int kTwoLineSchoolTop = 6;  // two school lines and the account line centred in the card
constexpr int kTwoLineGap = 2;
constexpr qreal kRadius = 4;

QFont LineFont(const QFont& base, bool bold) {
    QFont font = base;
    // Pixels rather than points, because the line rectangles have a fixed height of 16 pixels.
    font.setPixelSize(12);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}
}  // namespace

// A row of 358 x 68 gives a card of 349 x 59. The 8 pixels taken off at the right and bottom, with
// the 1 at the top and left, separate neighbouring cards, as the list has no spacing of its own.
QRect OLCRSchoolItemDelegate::CardRect(const QRect& optionRect) { return optionRect.adjusted(1, 1, -8, -8); }

QRect OLCRSchoolItemDelegate::SchoolRect(const QRect& card) {
    return QRect(card.left() + kTextLeft, card.top() + kSchoolTop, card.width() - kTextRightReserve, kLineHeight);
}

QRect OLCRSchoolItemDelegate::AccountRect(const QRect& card) {
    return QRect(card.left() + kTextLeft, card.top() + kAccountTop, card.width() - kTextRightReserve, kLineHeight);
}

QString OLCRSchoolItemDelegate::Elided(const QString& text, const QFont& font, const QRect& rect) {
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= rect.width()) return text;
    // With a line of 289 pixels, text up to 289 stays whole and longer text is cut to 285.
    return metrics.elidedText(text, Qt::ElideRight, rect.width() - kElideReserve);
}

void OLCRSchoolItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    if (!index.isValid()) return;
    // The view uses the same painter for other rows, so the hint, font and pen set here must be
    // undone by restore(). A return added between the two would leave the painter changed.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = CardRect(option.rect);
    QPainterPath path;
    path.addRoundedRect(card, kRadius, kRadius);
    painter->fillPath(path, QColor(QStringLiteral("#FAFAFA")));
    painter->setPen(QColor(QStringLiteral("#CCCCCC")));
    painter->drawPath(path);
    const QPixmap icon(QStringLiteral(":/edu_school_icon.png"));
    if (!icon.isNull()) {
        painter->drawPixmap(QRect(card.left() + kIconOffset, card.top() + kIconOffset, kIconSide, kIconSide), icon);
    }
    const EduUserModel user = index.data(OLCRSchoolItemModel::kUserRole).value<EduUserModel>();
    QRect school = SchoolRect(card);
    QRect account = AccountRect(card);
    const QFont bold = LineFont(option.font, true);
    // A long school name takes a second line; the card's lines move up to make room for it.
    const QString schoolText = ElidedLines(user.GetOrg(), bold, school.width() - kElideReserve, kSchoolLines);
    // A line break in the result is the sign that the name wrapped. The school then takes offsets
    // 6 to 37 in the card, and the account line starts at 37 + 1 + 2 = 40 and ends at 55, inside
    // the card's height of 59.
    if (schoolText.contains(QLatin1Char('\n'))) {
        school = QRect(school.left(), card.top() + kTwoLineSchoolTop, school.width(), 2 * kLineHeight);
        account.moveTop(school.bottom() + 1 + kTwoLineGap);
    }
    painter->setFont(bold);
    painter->setPen(QColor(QStringLiteral("#333333")));
    painter->drawText(school, Qt::AlignLeft | Qt::AlignVCenter, schoolText);
    const QFont plain = LineFont(option.font, false);
    painter->setFont(plain);
    painter->setPen(QColor(QStringLiteral("#999999")));
    const QString line = QStringLiteral("%1: %2").arg(KRLocalization::ShareInstance()->krString(906), user.GetUserName());
    painter->drawText(account, Qt::AlignLeft | Qt::AlignVCenter, Elided(line, plain, account));
    painter->restore();
}

QSize OLCRSchoolItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return index.isValid() ? QSize(kCardWidth, kCardHeight) : QSize(0, 0);
}

bool OLCRSchoolItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
    if (!index.isValid()) return QStyledItemDelegate::editorEvent(event, model, option, index);
    const bool disabled = index.data(OLCRSchoolItemModel::kDisabledRole).toBool();
    const bool pressed = index.data(OLCRSchoolItemModel::kPressedRole).toBool();
    if (!disabled) {
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        // Any mouse event inside the card counts, not just a button press. The first one sets the
        // mark and is consumed; later ones find the mark set and go on to the base class. Other
        // event types give a null pointer here.
        if (mouse && CardRect(option.rect).contains(mouse->pos()) && !pressed) {
            model->setData(index, true, OLCRSchoolItemModel::kPressedRole);
            return true;
        }
    } else if (pressed) {
        model->setData(index, false, OLCRSchoolItemModel::kPressedRole);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
