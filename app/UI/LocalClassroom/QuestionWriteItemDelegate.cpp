/*
 * Draws each answer as a card with a picture or text above a footer, and follows the mouse on the
 * icon in the footer's right corner. One delegate serves all rows, so its members hold only
 * settings common to the whole view, while what differs per cell is read from the model's roles.
 * The icon's press state makes a round trip: editorEvent stores it under CastStateRole, paint
 * shows it, and the next event reads it to tell a real click from a stray release. The setters do
 * not repaint, which is left to whoever calls them.
 */
#include "QuestionWriteItemDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "CommonApi.h"
#include "ElidedLines.h"
#include "KRTheme.h"
#include "QuestionTypes.h"
#include "QuestionWriteModel.h"
#include "RoundMark.h"

namespace {
// With this terminal type the badge is chosen by user number and head image; with others it is
// chosen by roll number.
constexpr int kVisitorTerminal = 3;
// The values kept under CastStateRole. They must match the ones listed at the role in
// QuestionWriteModel.
constexpr int kStateNormal = 0;
constexpr int kStateHover = 1;
constexpr int kStatePressed = 2;
// This roll number gets the visitor icon, just as an empty one does.
const QString kVisitorRollNumber = QStringLiteral("100000");
// A short answer's text: its size and its inset from the cell's picture area.
constexpr int kTextPointSize = 10;
constexpr int kTextInset = 5;       // the answer text below the card's top edge
constexpr int kTextSideInset = 7;   // and from its sides: in line with the number badge in the footer

// The option rectangle without its last column and row.
QRect CellRect(const QRect& r) { return r.adjusted(0, 0, -1, -1); }
}  // namespace

QuestionWriteItemDelegate::QuestionWriteItemDelegate(int questionType, int orientation, QObject* parent)
    : QStyledItemDelegate(parent) {
    UpdateRotation(questionType, orientation);
}

// Orientation 1 gives 360 % 360 = 0, 2 gives 270, 3 gives 180 and 4 gives 90. In C++ the remainder
// keeps the sign, so an orientation above 5 would come out negative; adding 360 and reducing again
// brings it into 0 to 359, as with 6: -90 becomes 270.
int QuestionWriteItemDelegate::RotationAngle(int questionType, int orientation) {
    if (questionType != question_type::kWriteBoard) return 0;
    return (((5 - orientation) * 90) % 360 + 360) % 360;
}

// Must be called again when the type or orientation changes, because paint uses only the stored
// angle, matrix and text flag.
void QuestionWriteItemDelegate::UpdateRotation(int questionType, int orientation) {
    m_angle = RotationAngle(questionType, orientation);
    m_matrix = QTransform().rotate(m_angle);
    m_textCards = questionType == question_type::kShortAnswer;
}

QStringList QuestionWriteItemDelegate::TextLines(const QString& text, const QFont& font, const QSize& area) {
    // Whole lines only: a height of 100 with a line spacing of 16 gives 6. qMax keeps a font that
    // reports no spacing from causing a division by zero.
    const int fitting = area.height() / qMax(1, QFontMetrics(font).lineSpacing());
    if (fitting <= 0 || area.width() <= 0 || text.trimmed().isEmpty()) return {};
    // The last line that fits takes the rest of the text, elided when it is too long.
    return ElidedLines(text.simplified(), font, area.width(), fitting).split(QLatin1Char('\n'));
}

// Save and restore keep the small font and the text colour in here; otherwise paint would go on to
// draw the badge's ring with the text pen.
void QuestionWriteItemDelegate::PaintText(QPainter* painter, const QRect& area, const QString& text) {
    painter->save();
    QFont font = painter->font();
    font.setPointSize(kTextPointSize);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("text"));
    const QRect inner = area.adjusted(kTextSideInset, kTextInset, -kTextSideInset, -kTextInset);
    const int spacing = painter->fontMetrics().lineSpacing();
    int top = inner.top();
    for (const QString& line : TextLines(text, font, inner.size())) {
        painter->drawText(QRect(inner.left(), top, inner.width(), spacing), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += spacing;
    }
    painter->restore();
}

// Emits even when the value is unchanged. The cells on screen look the same until the view is
// updated, as SwitchCompareMode does right after this call.
void QuestionWriteItemDelegate::SetCompareMode(bool value) {
    m_compareMode = value;
    emit OnCompareModeChanged(value);
}

void QuestionWriteItemDelegate::SetBFromKTDetail(bool value) {
    m_fromDetail = value;
    emit OnBFromKTDetailChanged(value);
}

void QuestionWriteItemDelegate::SetBAllowOperate(bool value) {
    m_allowOperate = value;
    emit OnBAllowOperateChanged(value);
}

// The square is 30 pixels wide and ends 10 pixels before the cell's last column: with cell.right()
// at 199 it runs from 160 to 189. paint and editorEvent both take it from here, so the drawn icon
// and the clickable one coincide.
QRect QuestionWriteItemDelegate::IconRect(const QRect& cell) {
    return QRect(cell.right() - 39, cell.bottom() - 39, 30, 30);
}

void QuestionWriteItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    // With a one-pixel pen drawRect covers one column and row more than the rectangle's size. The
    // reduced rectangle keeps the right and bottom border inside the cell, where the neighbour
    // does not paint over it.
    const QRect r = CellRect(option.rect);
    // Leaves the border and the footer free. With r.bottom() at 198 the picture ends at 150, the
    // dividing line is at 151 and the badge starts at 158.
    const QRect pictureArea = r.adjusted(1, 1, -1, -48);
    const QRect badge(r.left() + 8, r.bottom() - 40, 32, 32);
    const QRect nameRect(badge.right() + 1 + 8, badge.top() + 8, 120, 16);
    const QRect icon = IconRect(r);
    const auto answer = index.data(QuestionWriteModel::AnswerRole).value<HDKTStudentAnswerData>();

    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(r, QColor(QStringLiteral("#FFFFFF")));
    painter->setPen(QColor(QStringLiteral("#D0D0D0")));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
    painter->drawLine(r.left(), r.bottom() - 47, r.right(), r.bottom() - 47);

    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    if (m_textCards) {
        // Drawn at its own size: a picture of the text squeezed into the cell would blur it.
        PaintText(painter, pictureArea, answer.GetAnswerItemList().value(0));
    } else if (!picture.isNull()) {
        // The picture is stretched to fill the area whatever its proportions. An upright one skips
        // the transformation, which would otherwise cost a resampling at every repaint.
        painter->drawPixmap(pictureArea, m_angle == 0 ? picture : picture.transformed(m_matrix, Qt::SmoothTransformation));
    }
    // The ring comes before the badge's content, so digits stand inside it while a head image or
    // an icon is painted over it.
    painter->drawEllipse(badge);

    // The nickname stands in when the student has no name.
    const QString name = answer.GetStudentName().isEmpty() ? answer.GetNickname() : answer.GetStudentName();
    QFont font = painter->font();
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(QColor(QStringLiteral("#666666")));
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(name, Qt::ElideRight, nameRect.width()));

    const QString roll = answer.GetClassrollNumber();
    if (answer.GetTerminalType() != kVisitorTerminal) {
        if (!roll.isEmpty() && roll != kVisitorRollNumber) {
            // Three digits keep clear of the ring: the number is set smaller when it needs to be.
            const QString number = roll.right(3);
            QFont numberFont = font;
            numberFont.setPixelSize(RoundMark::FittingPixelSize(font, number, badge.width() - 2 * RoundMark::kTextInset,
                                                                12, 8));
            painter->setFont(numberFont);
            painter->setPen(QColor(QStringLiteral("#333333")));
            painter->drawText(badge, Qt::AlignCenter, number);
        } else {
            painter->drawPixmap(badge, QPixmap(QStringLiteral(":/icon_visitor.png")));
        }
    } else if (answer.GetUserNumber() == 0) {
        painter->drawPixmap(badge, QPixmap(QStringLiteral(":/icon_visitor.png")));
    } else {
        // Without a head image in the model a stock icon takes the badge's place.
        const QPixmap head = index.data(QuestionWriteModel::AvatarRole).value<QPixmap>();
        if (head.isNull()) {
            painter->drawPixmap(badge, QPixmap(QStringLiteral(":/bottom_menu_olcr_begin_checked.png")));
        } else {
            painter->drawPixmap(badge, head.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }

    if (m_compareMode) {
        const bool selected = index.data(QuestionWriteModel::SelectedRole).toBool();
        // Cuts the 30 by 30 icon area down to 20 by 20, flush with its right side and centred in
        // height.
        RoundMark::PaintSelection(painter, icon.adjusted(10, 5, 0, -5), selected);
    } else if (!m_fromDetail && m_allowOperate) {
        // The stored state can outlast the pointer's stay, since editorEvent handles no leave
        // event. Asking for State_MouseOver as well keeps a cell that was pressed and then left
        // from showing a pressed icon.
        const bool pressed = (option.state & QStyle::State_MouseOver) &&
                             index.data(QuestionWriteModel::CastStateRole).toInt() == kStatePressed;
        painter->drawPixmap(icon, QPixmap(pressed ? QStringLiteral(":/answer_write_cast_pressed.png")
                                                  : QStringLiteral(":/answer_write_cast_normal.png")));
    }

    // Painted last so that the thick frame lies over the border and the picture. The brush is off
    // because drawRect would otherwise fill the whole card.
    if (!m_fromDetail && index.data(QuestionWriteModel::HighlightRole).toBool()) {
        QPen frame(QColor(QStringLiteral("#0078FF")), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter->setPen(frame);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
    }
    painter->restore();
}

// A click counts only if press and release both fall on the icon and the pointer stayed on it
// between them. Press inside stores 2, moves inside keep 2, release inside finds 2 and is a click.
// Leaving the icon on the way stores 0 and coming back stores 1, so that release is no click, and
// neither is one whose press began beside the icon.
bool QuestionWriteItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                            const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) {
        // IconRect reads only the right and bottom edges, and these are the same here as in the
        // rectangle paint uses, although left and top differ.
        const QRect icon = IconRect(option.rect.adjusted(1, 1, -1, -1));
        const bool inside = icon.contains(static_cast<QMouseEvent*>(event)->pos());
        // Has to be read before setData below overwrites it, as it is the only memory of the
        // press.
        const int before = index.data(QuestionWriteModel::CastStateRole).toInt();
        int state = kStateNormal;
        bool click = false;
        if (type == QEvent::MouseButtonPress) {
            state = inside ? kStatePressed : kStateNormal;
        } else if (type == QEvent::MouseButtonRelease) {
            click = inside && before == kStatePressed;
            state = inside ? kStateHover : kStateNormal;
        } else {
            state = !inside ? kStateNormal : before == kStatePressed ? kStatePressed : kStateHover;
        }
        // A changed value makes the standard item model report the change, and the view then
        // repaints the cell with the new icon.
        if (model) model->setData(index, state, QuestionWriteModel::CastStateRole);
        // Only where the icon is drawn: a finished question or a watching classroom has none.
        const bool cast = click && !m_compareMode && !m_fromDetail && m_allowOperate;
        const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
        // Emitted after the base class is done with index, so receivers may change the model. It
        // still comes before the view's own clicked signal, which the view sends once the delegate
        // has had the release; QuestionWriteWidget's suppression of that click depends on this
        // order.
        if (cast) emit btnClicked(index);
        return handled;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
