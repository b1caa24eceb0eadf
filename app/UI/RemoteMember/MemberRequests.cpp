#include "MemberRequests.h"

#include <QDebug>
#include <QUrl>

#include "HttpDownloadCacheManager.h"

namespace member_requests {

namespace {
// Kinds of an attend-class status push.
constexpr int kStatusChanged = 1;
constexpr int kAliasChanged = 2;
constexpr int kCameraChanged = 1001;
constexpr int kMicChanged = 2001;
}  // namespace

bool ApplyStatus(OLCRAttendClass& member, const OLCRInClassStatus& status) {
    switch (status.GetType()) {
    case kStatusChanged:
        member.SetStatus(status.GetStatus());
        member.OnStatusChanged();
        return true;
    case kAliasChanged:
        member.SetAliasName(status.GetAliasName());
        member.OnAliasNameChanged();
        return true;
    case kCameraChanged:
        member.SetVideoSource(status.GetVideoSource());
        member.OnVideoSourceChanged();
        return true;
    case kMicChanged:
        member.SetMicStatus(status.GetMicStatus());
        member.OnMicStatusChanged();
        return true;
    default:
        return false;
    }
}

HttpDownloadCacheManager* MakeDownloader(QObject* owner,
                                         const std::function<void(const QString&, const QPixmap&)>& shown) {
    auto* downloader = new HttpDownloadCacheManager();
    QObject::connect(downloader, &HttpDownloadCacheManager::finishedOne, owner, [downloader, shown](HttpDownloadPair pair) {
        QPixmap picture;
        if (!picture.loadFromData(downloader->GetData())) return;
        shown(pair.GetDownloadId(), picture);
    });
    QObject::connect(downloader, &HttpDownloadCacheManager::failedOne, owner,
                     [shown](HttpDownloadPair pair) { shown(pair.GetDownloadId(), QPixmap()); });
    return downloader;
}

void DropDownloader(HttpDownloadCacheManager*& downloader, QObject* owner) {
    if (!downloader) return;
    downloader->disconnect(owner);
    downloader->Cancel();
    delete downloader;
    downloader = nullptr;
}

bool QueueThumbnail(HttpDownloadCacheManager* downloader, const OLCRAttendClass& member, const QString& boxAddress) {
    const QString url = ThumbnailUrl(member, boxAddress);
    if (url.isEmpty()) {
        qDebug().noquote() << "member thumbnail not fetched:" << member.GetEduUuid();
        return false;
    }
    HttpDownloadPair pair;
    pair.SetDownloadId(member.GetEduUuid());
    pair.OnDownloadIdChanged();
    pair.SetDownloadUrl(url);
    pair.OnDownloadUrlChanged();
    downloader->AddDownloadPair(pair);
    return true;
}

QString ThumbnailUrl(const OLCRAttendClass& member, const QString& boxAddress) {
    const QString url = QStringLiteral("%1%2.jpg").arg(member.GetThumbnailHead()).arg(member.GetVideoSource());
    const QUrl address(url);
    if (boxAddress.isEmpty() || address.scheme() != QLatin1String("http") || address.host() != boxAddress)
        return QString();
    return url;
}

}  // namespace member_requests
