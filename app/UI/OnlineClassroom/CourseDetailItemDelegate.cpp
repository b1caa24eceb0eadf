/*
 * Paints the grid straight from the model's roles, without the base class's item drawing. The kind
 * role picks between a header, which is one line of text, and a card, which is painted back to
 * front: border and picture, then the plate and number badge over the picture, then the text line
 * below. No state is kept between calls, so whatever a card shows must be in its item's data.
 */
#include "CourseDetailItemDelegate.h"

#include <QPainter>

#include "CourseDetailItemModel.h"
#include "CoursePreviewWidget.h"
#include "KRLocalization.h"
#include "KRTheme.h"
#include "QuestionTypes.h"

namespace {
constexpr int kStatusFinished = 3;
constexpr double kPictureRatio = 0.5625;
constexpr int kBadgeWidth = 60;
constexpr int kBadgeHeight = 30;
constexpr int kBadgeAlpha = 150;
constexpr int kPlateRadius = 4;  // ours: the theme's corner radius
constexpr int kTypeWidth = 150;
constexpr int kArrowWidth = 40;
constexpr int kResultRightGap = 190;  // the type's 150 pixels and the arrow's 40
const QColor kHeaderColour(0x66, 0x66, 0x66);
const QColor kTextColour(0x33, 0x33, 0x33);
const QColor kLineColour(0xDD, 0xDD, 0xDD);
const QColor kWarningColour(0xFC, 0x8F, 0x3F);

using kr::Text;

// Copies the base font, so family and weight stay and only the size changes. A pixel size keeps
// the text in proportion to the card's fixed pixel layout.
QFont PixelFont(const QFont& base, int pixels) {
    QFont font(base);
    font.setPixelSize(pixels);
    return font;
}
}  // namespace

// The header is as wide as two cards.
QSize CourseDetailItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    if (index.data(CourseDetailItemModel::KindRole).toInt() == CourseDetailItemModel::KindHeader)
        return QSize(kHeaderWidth, kHeaderHeight);
    return QSize(kCardWidth, kCardHeight);
}

QString CourseDetailItemDelegate::TypeName(int type) const {
    switch (type) {
        case question_type::kSingle: return Text(1052);
        case question_type::kMultiple: return Text(1053);
        case question_type::kTrueFalse: return Text(1054);
        case question_type::kNumber: return Text(1055);
        case question_type::kRandom: return Text(1063);
        case question_type::kRush: return Text(1065);
        case question_type::kVote: return Text(1056);
        case question_type::kWriteBoard: return Text(1075);
        case question_type::kShortAnswer: return Text(1076);
        default: return QString();
    }
}

QString CourseDetailItemDelegate::ResultText(const HDKTLessonQuestionData& question, bool* warning) {
    // Cleared first, so the caller gets a defined value on every path, also where no text is
    // returned.
    if (warning) *warning = false;
    const QString right = question.GetKTRightAnswer();
    switch (question.GetQuestionType()) {
        case question_type::kSingle:
        case question_type::kMultiple:
        case question_type::kTrueFalse:
        case question_type::kNumber: {
            // Without a right answer there is no rate to work out, so a notice drawn in the
            // warning colour takes its place.
            if (right.isEmpty()) {
                if (warning) *warning = true;
                return Text(1404);
            }
            const int submitted = question.GetSubmitCount();
            // Nobody having submitted gives 0 instead of a division by zero. Otherwise 18 correct
            // of 24 submitted gives 75.
            const float rate = submitted > 0 ? question.GetCorrectCount() * 100.0f / submitted : 0.0f;
            return QStringLiteral("%1: %2%").arg(Text(1405)).arg(CoursePreviewWidget::WholePercent(rate));
        }
        case question_type::kRandom:
        case question_type::kRush:
            // While there is no verdict the student's name stands alone. With one, "1" picks the
            // first word and any other value the second.
            if (right.isEmpty()) return question.GetStudentName();
            return question.GetStudentName() + QLatin1Char(' ') + Text(right == QLatin1String("1") ? 1443 : 1444);
        case question_type::kVote:
        // Submissions over participants, for example "12/30" after the label.
        case question_type::kShortAnswer:
            return QStringLiteral("%1: %2/%3")
                .arg(Text(1445))
                .arg(question.GetSubmitCount())
                .arg(question.GetParticipantCount());
        default:
            return QString();
    }
}

void CourseDetailItemDelegate::DrawResult(QPainter* painter, const HDKTLessonQuestionData& question,
                                          const QRect& area) const {
    bool warning = false;
    const QString text = ResultText(question, &warning);
    if (text.isEmpty()) return;
    painter->setFont(PixelFont(painter->font(), 12));
    painter->setPen(warning ? kWarningColour : kTextColour);
    // Keeps clear of the type name on the left and the arrow on the right: in an area 399 wide the
    // box starts at 150, is 209 wide and ends 40 short of the right edge.
    const QRect box(area.left() + kTypeWidth, area.top(), area.width() - kResultRightGap, area.height());
    // A student's name comes from the box: drawn as it stands, cut with "…" when too long.
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, box.width());
    painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter, shown);
}

void CourseDetailItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    // The painter is shared with the view's other items, so both ways out of this method must
    // restore it.
    painter->save();
    painter->setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    // One pixel less to the right and below, because an outline drawn with a one pixel pen is that
    // much larger than its rectangle.
    const QRect r = option.rect.adjusted(0, 0, -1, -1);
    if (index.data(CourseDetailItemModel::KindRole).toInt() == CourseDetailItemModel::KindHeader) {
        painter->setFont(PixelFont(option.font, 14));
        painter->setPen(kHeaderColour);
        const QString title = index.data(CourseDetailItemModel::DataRole).toString();
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(title, Qt::ElideRight, r.width()));
        painter->restore();
        return;
    }
    const auto question = index.data(CourseDetailItemModel::DataRole).value<HDKTLessonQuestionData>();
    const QRect picture(r.left(), r.top(), r.width(), int(r.width() * kPictureRatio));
    const QRect text(r.left(), picture.bottom() + 1, r.width(), r.bottom() - picture.bottom());
    QPixmap stem = index.data(Qt::DecorationRole).value<QPixmap>();
    // Stands in until the controller stores the question's own picture in the item.
    if (stem.isNull()) stem = QPixmap(QStringLiteral(":/question_default_bg.png"));
    painter->setPen(QPen(kLineColour, 1));
    painter->drawRect(r);
    painter->drawPixmap(picture, stem);
    if (question.GetCurrentStatus() != kStatusFinished) {
        painter->setFont(PixelFont(option.font, 12));
        // The orange word reads on a dark plate, whatever the picture under it.
        const QRect word(r.left() + 5, r.top() + 5, 100, 30);
        // A chip with room around the word, inside the card's border.
        const QRect plate =
            painter->fontMetrics().boundingRect(word, Qt::AlignLeft, Text(1403)).adjusted(-4, -3, 6, 3);
        painter->setPen(Qt::NoPen);
        painter->setBrush(KRTheme::Color("dark"));
        painter->drawRoundedRect(plate, kPlateRadius, kPlateRadius);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(kWarningColour);
        painter->drawText(word, Qt::AlignLeft, Text(1403));
    }
    // QRect::right() is the last column inside the rectangle, hence the + 1 that puts the badge
    // flush with the picture's right edge.
    const QRect badge(picture.right() + 1 - kBadgeWidth, picture.top(), kBadgeWidth, kBadgeHeight);
    painter->fillRect(badge, QColor(0, 0, 0, kBadgeAlpha));
    painter->setFont(PixelFont(option.font, 12));
    painter->setPen(Qt::white);
    const int number = index.data(CourseDetailItemModel::NumberRole).toInt();
    // Padded to two digits: 7 shows as "07", while 123 stays as it is.
    painter->drawText(badge, Qt::AlignCenter, QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
    painter->setFont(PixelFont(option.font, 14));
    painter->setPen(kTextColour);
    painter->drawText(QRect(text.right() + 1 - kArrowWidth, text.top(), kArrowWidth, text.height()), Qt::AlignCenter,
                      QStringLiteral(">"));
    DrawResult(painter, question, text);
    // DrawResult leaves its smaller font, and perhaps the warning colour, on the painter, so both
    // are set again for the type name.
    painter->setFont(PixelFont(option.font, 14));
    painter->setPen(kTextColour);
    painter->drawText(QRect(text.left() + 5, text.top(), kTypeWidth, text.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      TypeName(question.GetQuestionType()));
    painter->restore();
}
