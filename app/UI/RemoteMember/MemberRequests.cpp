/*
 * Applies status pushes to a classroom record and runs the thumbnail downloads. QueueThumbnail
 * files an address under the member's uuid; when its bytes arrive, MakeDownloader's handlers
 * compare them with the last ones, have new ones decoded off the GUI thread and hand the picture
 * to the shown callback. DropDownloader ends all of this.
 */
#include "MemberRequests.h"

#include <QDebug>
#include <QHash>
#include <QUrl>
#include <memory>

#include "HttpDownloadCacheManager.h"
#include "PictureDecoder.h"
#include "PictureReader.h"

namespace member_requests {

namespace {
// Kinds of an attend-class status push.
constexpr int kStatusChanged = 1;
constexpr int kAliasChanged = 2;
constexpr int kCameraChanged = 1001;
constexpr int kMicChanged = 2001;
// Ours: a page of tiles and the editor's list, with room to spare; past it the memo starts again.
constexpr int kMaxDecodedPictures = 256;

// A thumbnail decoded once per new picture: the cache hands the same bytes back on every round.
struct Decoded {
    // Digest and size together stand for the bytes, so the memo does not have to keep them.
    uint digest = 0;
    int size = 0;
    QPixmap picture;
};
}  // namespace

// Copies the one field that the push's type names and leaves the others alone. An unknown type
// returns false with the record untouched.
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

HttpDownloadCacheManager* MakeDownloader(QObject* owner, const QSize& bound,
                                         const std::function<void(const QString&, const QPixmap&)>& shown) {
    // Created without a parent: the caller owns it and gives it up through DropDownloader.
    auto* downloader = new HttpDownloadCacheManager();
    // The handlers below share the memo, which lives as long as one of them is connected.
    auto decoded = std::make_shared<QHash<QString, Decoded>>();
    // The newest bytes of each member waiting to be decoded (their digest), decoded off the GUI
    // thread by a decoder that goes with the downloader.
    auto waiting = std::make_shared<QHash<QString, Decoded>>();
    auto* decoder = new PictureDecoder(bound, PictureReader::Shown::Small, downloader);
    QObject::connect(decoder, &PictureDecoder::decoded, owner,
                     [shown, decoded, waiting](const QString& id, const QImage& picture) {
                         Decoded entry = waiting->take(id);
                         entry.picture = QPixmap::fromImage(picture);
                         // The memo is emptied as a whole at the limit; the pictures dropped are
                         // just decoded again on a later round.
                         if (decoded->size() >= kMaxDecodedPictures) decoded->clear();
                         // A null picture is stored too, so the same undecodable bytes are not
                         // tried again on every round.
                         decoded->insert(id, entry);
                         if (!entry.picture.isNull()) shown(id, entry.picture);
                     });
    QObject::connect(downloader, &HttpDownloadCacheManager::finishedOne, owner,
                     [downloader, decoder, shown, decoded, waiting](HttpDownloadPair pair) {
                         const QByteArray data = downloader->GetData();
                         const QString id = pair.GetDownloadId();
                         const uint digest = qHash(data);
                         const auto it = decoded->constFind(id);
                         if (it != decoded->constEnd() && it->digest == digest && it->size == data.size()) {
                             if (!it->picture.isNull()) shown(id, it->picture);
                             return;
                         }
                         // At the limit a new member has to wait for a later round, while one
                         // already waiting may still replace its entry.
                         if (waiting->size() >= kMaxDecodedPictures && !waiting->contains(id)) return;
                         // The entry has to be there before decoding starts, because the decoder's
                         // answer takes digest and size from it.
                         waiting->insert(id, Decoded{digest, int(data.size()), QPixmap()});
                         decoder->Decode(id, data);
                     });
    QObject::connect(downloader, &HttpDownloadCacheManager::failedOne, owner, [shown, decoded](HttpDownloadPair pair) {
        // Forgetting the entry makes the next download decode afresh, and the null pixmap tells
        // the receiver that there is no picture.
        decoded->remove(pair.GetDownloadId());
        shown(pair.GetDownloadId(), QPixmap());
    });
    return downloader;
}

void DropDownloader(HttpDownloadCacheManager*& downloader, QObject* owner) {
    if (!downloader) return;
    // Disconnecting first keeps signals raised during Cancel from reaching the owner's handlers.
    // The pointer is cleared at the end, so a second call does nothing.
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
    // The uuid serves as download id, which lets the handlers match the bytes to their member.
    pair.SetDownloadId(member.GetEduUuid());
    pair.OnDownloadIdChanged();
    pair.SetDownloadUrl(url);
    pair.OnDownloadUrlChanged();
    downloader->AddDownloadPair(pair);
    return true;
}

// A head ending in "room_" with video source 1 gives a name ending in "room_1.jpg".
QString ThumbnailUrl(const OLCRAttendClass& member, const QString& boxAddress) {
    const QString url = QStringLiteral("%1%2.jpg").arg(member.GetThumbnailHead(), QString::number(member.GetVideoSource()));
    const QUrl address(url);
    // Only plain http from the box itself is accepted. The test for an empty box address matters
    // because an address without a host would otherwise equal it.
    if (boxAddress.isEmpty() || address.scheme() != QLatin1String("http") || address.host() != boxAddress)
        return QString();
    return url;
}

}  // namespace member_requests
