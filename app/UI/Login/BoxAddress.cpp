#include "BoxAddress.h"

#include <QUrlQuery>

QUrl BoxFileUrl(const QString& ipv4, const QString& path) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(ipv4);
    url.setPort(9072);
    url.setPath(QStringLiteral("/file"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("path"), QString::fromLatin1(QUrl::toPercentEncoding(path)));
    url.setQuery(query);
    return url;
}
