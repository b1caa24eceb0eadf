#include "RemoteMemberDelegate.h"

#include <QPainter>

#include "MemberBaseModel.h"
#include "OwnResource.h"

namespace {
constexpr int kIconSize = 20;
constexpr int kIconStep = 25;
constexpr int kMaster = 1;
constexpr int kActingMaster = 3;
constexpr int kStudentCamera = 2;
}  // namespace

QSize RemoteMemberDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(kWidth, kHeight);
}

QList<RemoteMemberDelegate::Icon> RemoteMemberDelegate::Icons(const OLCRAttendClass& member, const QRect& rect) {
    const QRect r = rect.adjusted(0, 0, -1, -1);
    const int y = r.bottom() - kIconStep;
    const bool student = member.GetVideoSource() == kStudentCamera;
    const QString studentIcon = QStringLiteral(":/icon_video_source_student.png");
    const QString teacherIcon = QStringLiteral(":/icon_video_source_teacher.png");
    QList<Icon> icons;
    if (member.GetLessonIdentityType() == kMaster) {
        icons << Icon{student ? studentIcon : teacherIcon, QPoint(r.right() - kIconStep, y)};
        return icons;
    }
    int offset = 0;
    if (member.GetLessonIdentityType() == kActingMaster) {
        icons << Icon{teacherIcon, QPoint(r.right() - kIconStep, y)};
        offset = kIconStep;
    }
    const int cameraX = r.right() - offset - kIconStep;
    icons << Icon{student ? studentIcon : QStringLiteral(":/icon_video_source_platform.png"), QPoint(cameraX, y)};
    icons << Icon{member.GetMicStatus() ? QStringLiteral(":/icon_mic_status_on.png")
                                        : QStringLiteral(":/icon_mic_status_off.png"),
                  QPoint(cameraX - kIconStep, y)};
    return icons;
}

void RemoteMemberDelegate::PaintExtra(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    for (const Icon& icon : Icons(MemberBaseModel::Member(index), option.rect)) {
        painter->drawPixmap(QRect(icon.topLeft, QSize(kIconSize, kIconSize)), QPixmap(OwnResource(icon.picture)));
    }
}
