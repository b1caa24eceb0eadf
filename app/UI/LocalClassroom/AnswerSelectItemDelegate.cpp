/*
 * Draws and sizes two kinds of rows, told apart by kTitleRole: 1 is a caption, and a row without
 * that role reads as 0 and counts as a student. For students the terminal type decides the
 * picture: an account picture for type 3, a class roll number on a badge for the others, with a
 * visitor icon when there is nothing to identify the student.
 */
#include "AnswerSelectItemDelegate.h"

#include <QListView>
#include <QPainter>

#include "AnswerSelectModel.h"
#include "CommonApi.h"

namespace {
constexpr int kTitleHeight = 20;
constexpr int kCellWidth = 58;
constexpr int kCellHeight = 65;
constexpr int kPicture = 36;
constexpr int kAppTerminal = 3;
const QString kNoClassroll = QStringLiteral("100000");
const QColor kText(QStringLiteral("#333333"));
}  // namespace

QSize AnswerSelectItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int title = index.data(AnswerSelectModel::kTitleRole).toInt();
    // A title takes the view's whole width. m_view is a QPointer, so it is null before SetListView
    // and again after the view is deleted; the size is then invalid.
    if (title == 1) return m_view ? QSize(m_view->width(), kTitleHeight) : QSize();
    if (title == 0) return QSize(kCellWidth, kCellHeight);
    return QSize();
}

void AnswerSelectItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QRect cell = option.rect.adjusted(0, 0, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    QFont font = option.font;
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(kText);
    if (index.data(AnswerSelectModel::kTitleRole).toInt() == 1) {
        painter->drawText(cell, Qt::AlignCenter, index.data(AnswerSelectModel::kDataRole).toString());
        // This early exit must undo the save() above, or the title's font and pen would leak into
        // the next items painted.
        painter->restore();
        return;
    }
    const auto answer = index.data(AnswerSelectModel::kDataRole).value<HDKTStudentAnswerData>();
    // The picture is centred in the 58 pixel cell: 11 + 36 + 11. It ends 41 pixels down, and the
    // name starts at 44.
    const QRect pictureRect(cell.left() + 11, cell.top() + 5, kPicture, kPicture);
    const QRect nameRect(cell.left(), cell.top() + 44, cell.width(), 16);
    const QString name = answer.GetStudentName().isEmpty() ? answer.GetNickname() : answer.GetStudentName();
    painter->drawText(nameRect, Qt::AlignCenter, painter->fontMetrics().elidedText(name, Qt::ElideRight, nameRect.width()));
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    if (answer.GetTerminalType() == kAppTerminal) {
        // The user number is tested before the picture, so a user with number 0 gets the visitor
        // icon even if a picture is present.
        if (answer.GetUserNumber() == 0) {
            painter->drawPixmap(pictureRect, QPixmap(QStringLiteral(":/icon_visitor.png")));
        } else if (picture.isNull()) {
            painter->drawPixmap(pictureRect, QPixmap(QStringLiteral(":/bottom_menu_olcr_begin_checked.png")));
        } else {
            painter->drawPixmap(pictureRect, picture.scaled(kPicture, kPicture, Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation));
        }
    } else {
        const QString number = answer.GetClassrollNumber();
        // The value in kNoClassroll counts as having no number, just like an empty string.
        if (!number.isEmpty() && number != kNoClassroll) {
            painter->drawPixmap(pictureRect, QPixmap(QStringLiteral(":/sign_icon_white.png")));
            // Only the last three characters are drawn: "120045" shows as "045", while a shorter
            // "12" is shown whole.
            painter->drawText(pictureRect, Qt::AlignCenter, number.right(3));
        } else {
            painter->drawPixmap(pictureRect, QPixmap(QStringLiteral(":/icon_visitor.png")));
        }
    }
    painter->restore();
}
