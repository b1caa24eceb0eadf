/*
 * Paints one classroom as a bordered card: a number badge at the top left, school and class lines
 * beneath it, and a ratio and a status badge along the bottom. The member, ratio and status come
 * from the model's roles, while the number is asked of OVManager at each paint. The upper parts
 * are placed one from another, so changing one height moves those below; the bottom row is
 * anchored to the card's lower edge.
 */
#include "ClassroomItemDelegate.h"

#include <QPainter>

#include "ClassroomItemModel.h"
#include "CommonApi.h"
#include "KRLocalization.h"
#include "KRTheme.h"
#include "OVManager.h"

namespace {
constexpr int kBadgeWidth = 60;
constexpr int kLineHeight = 20;
constexpr int kGap = 2;
constexpr int kFontPixels = 12;
constexpr int kStatusOnline = 1;
constexpr int kStatusOffline = 2;
}  // namespace

// Joins grade and class names without a separator: grades "7" and "8" with classes "A" and "B"
// give "7A8B". Without any class the user name stands in.
QString ClassroomItemDelegate::ClassLine(const OLCRAttendClass& member) {
    const QList<OLCRClass> classes = member.GetClassList();
    if (classes.isEmpty()) return member.GetUserName();
    QString line;
    for (const OLCRClass& c : classes) line += c.GetGradeName() + c.GetClassName();
    return line;
}

// Any status other than 1 or 2 gets the third text, including the 0 that a missing role yields.
int ClassroomItemDelegate::StatusTextId(int status) {
    if (status == kStatusOnline) return 1415;
    if (status == kStatusOffline) return 1416;
    return 1417;
}

void ClassroomItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // An outline drawn from a QRect reaches past its right() and bottom(), so the cell is cut by
    // one pixel to keep those edges inside it.
    const QRect r = option.rect.adjusted(0, 0, -1, -1);
    const QVariant value = index.data(ClassroomItemModel::RoleMember);
    // A row without a member is still painted, from a default-constructed one.
    const OLCRAttendClass member = value.canConvert<OLCRAttendClass>() ? value.value<OLCRAttendClass>() : OLCRAttendClass();

    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->setPen(QPen(KRTheme::Color("line"), 1));
    painter->drawRect(r);

    QFont font = option.font;
    font.setPixelSize(kFontPixels);
    painter->setFont(font);
    // Measured from the font set here, since option.fontMetrics would describe the font before its
    // pixel size was changed and the text would be cut at the wrong place.
    const QFontMetrics metrics(font);

    // Moving the left and top edges in by one pixel keeps the fill off the border; the badge
    // becomes 59 by 19.
    const QRect badge = QRect(r.left(), r.top(), kBadgeWidth, kLineHeight).adjusted(1, 1, 0, 0);
    painter->fillRect(badge, KRTheme::Color("accent"));
    painter->setPen(KRTheme::Color("white"));
    painter->drawText(badge, Qt::AlignCenter,
                      metrics.elidedText(kr::Text(1420).arg(OVManager::ShareInstance()->SlaveClassNumber(member)),
                                         Qt::ElideRight, badge.width()));

    // Names of classrooms side by side often share their start: cut in the middle, so that their
    // ends still tell the cards apart (the whole text is the card's tool tip).
    const QRect school(badge.left() + kGap, badge.bottom() + kGap, r.width() - 2 * kGap, kLineHeight);
    painter->setPen(KRTheme::Color("text"));
    painter->drawText(school, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(member.GetSchool().GetSchoolName(), Qt::ElideMiddle, school.width()));
    const QRect classLine(school.left(), school.bottom() + kGap, school.width(), kLineHeight);
    painter->drawText(classLine, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(ClassLine(member), Qt::ElideMiddle, classLine.width()));

    const int status = index.data(ClassroomItemModel::RoleStatus).toInt();
    // Only status 1 gets the highlighted colours; offline and unknown cards look alike except for
    // the status text.
    const bool online = status == kStatusOnline;
    const QRect ratio(classLine.left(), r.bottom() - kLineHeight, kBadgeWidth, kLineHeight);
    painter->setPen(KRTheme::Color(online ? "text" : "text-secondary"));
    painter->drawText(ratio, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(index.data(ClassroomItemModel::RoleRatio).toString(), Qt::ElideRight, ratio.width()));

    // Growing the rectangle by one pixel right and down makes the fill end exactly at r.right()
    // and r.bottom(), so no gap is left in the corner.
    const QRect statusBadge = QRect(r.right() - kBadgeWidth, r.bottom() - kLineHeight, kBadgeWidth, kLineHeight).adjusted(0, 0, 1, 1);
    painter->fillRect(statusBadge, KRTheme::Color(online ? "green" : "line"));
    painter->setPen(KRTheme::Color(online ? "white" : "text-secondary"));
    painter->drawText(statusBadge, Qt::AlignCenter,
                      metrics.elidedText(kr::Text(StatusTextId(status)), Qt::ElideRight, statusBadge.width()));
    painter->restore();
}

// The size does not depend on the content; long texts are shortened in paint instead.
QSize ClassroomItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(kWidth, kHeight);
}
