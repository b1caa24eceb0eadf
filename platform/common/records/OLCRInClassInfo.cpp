/*
 * Fills the in-class record from a class member and formats a lesson's start and length. Times are
 * milliseconds since the epoch, and unset or reversed ones give an empty text.
 */
#include <QDateTime>

#include "CommonApi.h"
#include "KRLocalization.h"

namespace {
constexpr qint64 kMsPerMinute = 60 * 1000;
constexpr int kMinutesText = 396;
}  // namespace

void OLCRInClassInfo::UpdateWithClass(const OLCRAttendClass& attendClass) {
    // Each setter is followed by its own change hook, so keep the pairs together.
    SetEduUuid(attendClass.GetEduUuid());
    OnEduUuidChanged();
    SetSchoolName(attendClass.GetSchool().GetSchoolName());
    OnSchoolNameChanged();
    SetUserName(attendClass.GetUserName());
    OnUserNameChanged();
}

QString OLCRLesson::GetLessonStartTimeWithFormat(const QString& format) const {
    if (m_StartTime <= 0) return QString();
    return QDateTime::fromMSecsSinceEpoch(m_StartTime).toString(format);
}

QString OLCRLesson::GetLessonDuration() const {
    if (m_StartTime <= 0 || m_EndTime <= m_StartTime) return QString();
    // A lesson of 2,700,000 ms divides to 45 minutes.
    return kr::Text(kMinutesText).arg((m_EndTime - m_StartTime) / kMsPerMinute);
}
