/*
 * Paints one student's cell in the sign-in list and words its tool tip. Everything shown comes
 * from the model index: the student record, the signed flag and the decoration pixmap. paint takes
 * the caption from NameOf and the disc from IconOf, where an empty icon name means that the
 * decoration pixmap is drawn instead. helpEvent takes its text from TipOf, which tests for a
 * visitor separately from IconOf, so a change to the visitor rule belongs in both.
 */
#include "SignInItemDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include "CommonApi.h"
#include "KRLocalization.h"
#include "KRTheme.h"
#include "OwnResource.h"
#include "SignInItemModel.h"

namespace {
// Offsets count from the badge's top left corner. The icon spans 5 to 41 down and the name 44 to
// 60, which fits the 65-pixel cell.
constexpr int kIconLeft = 11;
constexpr int kIconTop = 5;
constexpr int kIconSize = 36;
constexpr int kNameTop = 44;
constexpr int kNameHeight = 16;
constexpr int kFontPixels = 12;
constexpr int kRollDigits = 3;
constexpr int kDevicePicture = 3;
const char kSignedIcon[] = ":/sign_icon_green.png";
const char kUnsignedIcon[] = ":/sign_icon_white.png";
const char kSignedVisitor[] = ":/bottom_menu_olcr_begin_checked.png";
const char kVisitor[] = ":/icon_visitor.png";
// Ours: the badges' tool tips.
constexpr int kTipSigned = 91765;
constexpr int kTipNotSigned = 91766;
constexpr int kTipVisitorSigned = 91767;
constexpr int kTipVisitorNotSigned = 91768;

// An index without a student record yields a default-constructed one, not an error.
HDKTSigninStudentData StudentOf(const QModelIndex& index) {
    return index.data(SignInItemModel::RoleStudent).value<HDKTSigninStudentData>();
}

QRect BadgeRect(const QStyleOptionViewItem& option) { return option.rect.adjusted(0, 0, -1, -1); }

QRect NameRect(const QRect& r) { return QRect(r.left(), r.top() + kNameTop, r.width(), kNameHeight); }

// A fixed pixel size keeps the name within its 16-pixel line whatever font size the view has.
QFont NameFont(const QStyleOptionViewItem& option) {
    QFont font = option.font;
    font.setPixelSize(kFontPixels);
    return font;
}
}  // namespace

QString SignInItemDelegate::NameOf(const QModelIndex& index) {
    const HDKTSigninStudentData student = StudentOf(index);
    return student.GetStudentName().isEmpty() ? student.GetNickname() : student.GetStudentName();
}

// Chooses in order: device type 3 goes by picture, a real roll number gives a numbered disc, and
// the rest get a visitor icon. The text is set only for the numbered disc and cleared otherwise; a
// caller that needs just the icon may pass null.
QString SignInItemDelegate::IconOf(const QModelIndex& index, QString* text) {
    const HDKTSigninStudentData student = StudentOf(index);
    const bool isSigned = index.data(SignInItemModel::RoleSigned).toBool();
    if (text) text->clear();
    if (student.GetDeviceType() == kDevicePicture) {
        if (!isSigned) return QString::fromLatin1(kVisitor);
        // An empty name is returned only when the decoration role holds a non-null pixmap; paint
        // relies on this and draws the pixmap without checking again.
        const QVariant picture = index.data(Qt::DecorationRole);
        const bool hasPicture = picture.canConvert<QPixmap>() && !picture.value<QPixmap>().isNull();
        return hasPicture ? QString() : QString::fromLatin1(kSignedVisitor);
    }
    const QString roll = student.GetClassrollNumber();
    if (!roll.isEmpty() && roll != QLatin1String(kVisitorRoll)) {
        // "2023017" becomes "017"; a shorter number is shown whole.
        if (text) *text = roll.right(kRollDigits);
        return QString::fromLatin1(isSigned ? kSignedIcon : kUnsignedIcon);
    }
    return QString::fromLatin1(isSigned ? kSignedVisitor : kVisitor);
}

QString SignInItemDelegate::TipOf(const QModelIndex& index) {
    const HDKTSigninStudentData student = StudentOf(index);
    const bool isSigned = index.data(SignInItemModel::RoleSigned).toBool();
    const QString roll = student.GetClassrollNumber();
    // A student of device type 3 is not worded as a visitor, even with no roll number or while
    // IconOf shows the visitor icon.
    const bool visitor =
        student.GetDeviceType() != kDevicePicture && (roll.isEmpty() || roll == QLatin1String(kVisitorRoll));
    const int text = visitor ? (isSigned ? kTipVisitorSigned : kTipVisitorNotSigned)
                             : (isSigned ? kTipSigned : kTipNotSigned);
    return kr::Text(text).arg(NameOf(index));
}

void SignInItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect r = BadgeRect(option);
    const QRect iconRect(r.left() + kIconLeft, r.top() + kIconTop, kIconSize, kIconSize);
    const QRect nameRect = NameRect(r);
    const bool isSigned = index.data(SignInItemModel::RoleSigned).toBool();

    // The view uses one painter for all its cells, so the font, pen and hint set here are undone
    // at the end.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (option.state & QStyle::State_MouseOver) painter->drawPixmap(r, QPixmap(QStringLiteral(":/sign_bg_hover.png")));

    const QFont font = NameFont(option);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("text"));
    // Cut with the same font that draws it, otherwise the measured width would not fit the drawn
    // text.
    const QString name = QFontMetrics(font).elidedText(NameOf(index), Qt::ElideRight, nameRect.width());
    painter->drawText(nameRect, Qt::AlignCenter, name);

    QString text;
    const QString icon = IconOf(index, &text);
    if (icon.isEmpty()) {
        const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
        painter->drawPixmap(iconRect, picture.scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        painter->drawPixmap(iconRect, QPixmap(OwnResource(icon)));
    }
    if (!text.isEmpty()) {
        // The number is white on the signed disc and in the theme's text colour on the unsigned
        // one.
        painter->setPen(KRTheme::Color(isSigned ? "white" : "text"));
        painter->drawText(iconRect, Qt::AlignCenter, text);
    }
    painter->restore();
}

// Every cell has the same size, whatever the name's length; long names are cut in paint.
QSize SignInItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return QSize(kWidth, kHeight); }

bool SignInItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    // The whole name, and what the badge's colour says.
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        QToolTip::showText(event->globalPos(), TipOf(index), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
