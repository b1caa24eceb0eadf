#include "BoxAddress.h"

#include <QUrlQuery>

namespace {
// The box's HTTP service: one path, the given path put in its query as it stands, every byte that
// a query could read otherwise ("&", "#", "+", spaces, non-ASCII letters) percent-encoded.
QUrl BoxServiceUrl(const QString& ipv4, const QString& servicePath, const QString& path) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(ipv4);
    url.setPort(9072);
    url.setPath(servicePath);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("path"), QString::fromLatin1(QUrl::toPercentEncoding(path)));
    url.setQuery(query);
    return url;
}
}  // namespace

QUrl BoxFileUrl(const QString& ipv4, const QString& path) { return BoxServiceUrl(ipv4, QStringLiteral("/file"), path); }

QUrl BoxLessonPictureUrl(const QString& ipv4, const QString& path) {
    return BoxServiceUrl(ipv4, QStringLiteral("/onlineStatisticsLesson/teacherLesson/getImage"), path);
}
