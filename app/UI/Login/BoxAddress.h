#pragma once

#include <QString>
#include <QUrl>

// The box's file service address of a path ("http://<box>:9072/file?path=<path>"), the path
// percent-encoded into the query.
QUrl BoxFileUrl(const QString& ipv4, const QString& path);

// The box's lesson picture of a path
// ("http://<box>:9072/onlineStatisticsLesson/teacherLesson/getImage?path=<path>"), the path
// percent-encoded into the query.
QUrl BoxLessonPictureUrl(const QString& ipv4, const QString& path);
