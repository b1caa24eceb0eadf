/*
 * Formats a lesson detail's times as local time; GetLessonDuration() gives the end, such as "-
 * 09:45", or nothing without one.
 */
#include <QDateTime>

#include "CommonApi.h"

QString OLCRLessonDetail::GetLessonStartTimeWithFormat(const QString& format) const {
    return QDateTime::fromMSecsSinceEpoch(GetStartTime()).toString(format);
}

QString OLCRLessonDetail::GetLessonDuration() const {
    if (GetEndTime() <= 0) return QString();
    return QStringLiteral("- %1").arg(QDateTime::fromMSecsSinceEpoch(GetEndTime()).toString(QStringLiteral("HH:mm")));
}
