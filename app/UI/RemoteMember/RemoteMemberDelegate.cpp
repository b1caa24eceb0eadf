/*
 * Puts small camera and microphone icons in the bottom right corner of a classroom tile and
 * explains them in tooltips. Icons works out pictures, places and text ids from the classroom and
 * the tile's rectangle; PaintExtra draws that list and TipAt searches the same list, so a tooltip
 * matches what is drawn. No state is kept between calls, as the classroom is read from the index
 * each time.
 */
#include "RemoteMemberDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "KRLocalization.h"
#include "MemberBaseModel.h"
#include "OwnResource.h"

namespace {
// A 20 pixel icon on a 25 pixel step leaves 5 pixels between neighbours, so no two icons overlap
// and a point hits one at most.
constexpr int kIconSize = 20;
constexpr int kIconStep = 25;
constexpr int kMaster = 1;
constexpr int kActingMaster = 3;
constexpr int kStudentCamera = 2;
constexpr int kTeacherCameraText = 1300;
constexpr int kStudentCameraText = 1301;
constexpr int kClassroomCameraText = 91781;
constexpr int kMicOnText = 91782;
constexpr int kMicOffText = 91783;
// Ours: an away classroom's icons stay in place, faded, as its camera and microphone are off.
constexpr qreal kAbsentOpacity = 0.35;
}  // namespace

QSize RemoteMemberDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(kWidth, kHeight);
}

QList<RemoteMemberDelegate::Icon> RemoteMemberDelegate::Icons(const OLCRAttendClass& member, const QRect& rect) {
    // For a 160 by 94 tile at the origin, r.right() is 158 and r.bottom() is 92, so the rightmost
    // icon starts at x 133, y 67.
    const QRect r = rect.adjusted(0, 0, -1, -1);
    const int y = r.bottom() - kIconStep;
    const bool student = member.GetVideoSource() == kStudentCamera;
    const QString studentIcon = QStringLiteral(":/icon_video_source_student.png");
    const QString teacherIcon = QStringLiteral(":/icon_video_source_teacher.png");
    QList<Icon> icons;
    // The master gets a camera icon alone, with no microphone beside it.
    if (member.GetLessonIdentityType() == kMaster) {
        icons << Icon{student ? studentIcon : teacherIcon, QPoint(r.right() - kIconStep, y),
                      student ? kStudentCameraText : kTeacherCameraText};
        return icons;
    }
    // Icons run from right to left. On the tile above, camera and microphone start at x 133 and
    // 108; an acting master's extra teacher icon takes 133 and moves them to 108 and 83.
    int offset = 0;
    if (member.GetLessonIdentityType() == kActingMaster) {
        icons << Icon{teacherIcon, QPoint(r.right() - kIconStep, y), kTeacherCameraText};
        offset = kIconStep;
    }
    const int cameraX = r.right() - offset - kIconStep;
    icons << Icon{student ? studentIcon : QStringLiteral(":/icon_video_source_platform.png"),
                  QPoint(cameraX, y), student ? kStudentCameraText : kClassroomCameraText};
    const bool micOn = member.GetMicStatus();
    const QString mic =
        micOn ? QStringLiteral(":/icon_mic_status_on.png") : QStringLiteral(":/icon_mic_status_off.png");
    icons << Icon{mic, QPoint(cameraX - kIconStep, y), micOn ? kMicOnText : kMicOffText};
    return icons;
}

int RemoteMemberDelegate::TipAt(const OLCRAttendClass& member, const QRect& rect, const QPoint& pos) {
    for (const Icon& icon : Icons(member, rect)) {
        if (QRect(icon.topLeft, QSize(kIconSize, kIconSize)).contains(pos)) return icon.tip;
    }
    return 0;
}

bool RemoteMemberDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        const int tip = TipAt(MemberBaseModel::Member(index), option.rect, event->pos());
        if (tip != 0) {
            QToolTip::showText(event->globalPos(), kr::Text(tip), view);
            return true;
        }
    }
    return MemberBaseDelegate::helpEvent(event, view, option, index);
}

void RemoteMemberDelegate::PaintExtra(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const OLCRAttendClass member = MemberBaseModel::Member(index);
    // Save and restore keep the fading from reaching whatever is painted next with the same
    // painter.
    painter->save();
    if (Absent(member.GetStatus())) painter->setOpacity(kAbsentOpacity);
    for (const Icon& icon : Icons(member, option.rect)) {
        painter->drawPixmap(QRect(icon.topLeft, QSize(kIconSize, kIconSize)), QPixmap(OwnResource(icon.picture)));
    }
    painter->restore();
}
