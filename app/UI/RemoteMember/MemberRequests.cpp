#include "MemberRequests.h"

#include <QUrl>

namespace member_requests {

QString ThumbnailUrl(const OLCRAttendClass& member, const QString& boxAddress) {
    const QString url = QStringLiteral("%1%2.jpg").arg(member.GetThumbnailHead()).arg(member.GetVideoSource());
    const QUrl address(url);
    if (boxAddress.isEmpty() || address.scheme() != QLatin1String("http") || address.host() != boxAddress)
        return QString();
    return url;
}

}  // namespace member_requests
