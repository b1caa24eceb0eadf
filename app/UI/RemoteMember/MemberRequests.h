#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

#include "ApiManagerCallback.h"
#include "CommonApi.h"

class HttpDownloadCacheManager;
class QObject;

// What the two classroom windows of an online lesson share about their box requests.
namespace member_requests {

// The manager, created on first use with its callback.
template <typename T>
T* Make(T*& manager, ApiManagerCallback* callback) {
    if (!manager) {
        manager = new T();
        manager->SetCallback(callback);
    }
    return manager;
}

// Cancels and deletes the manager.
template <typename T>
void Drop(T*& manager) {
    if (!manager) return;
    manager->Cancel();
    delete manager;
    manager = nullptr;
}

// Applies a status push of kind 1 (status), 2 (remark), 1001 (camera) or 2001 (microphone) to the
// classroom; false for any other kind.
bool ApplyStatus(OLCRAttendClass& member, const OLCRInClassStatus& status);

// A thumbnail downloader owned by owner's code: each finished picture, or a null one for a failed
// download, goes to shown with the classroom's uuid. Pictures are decoded to fit bound (the largest
// place they are shown in), once per new picture; one that is no picture or too large to take is
// left out.
HttpDownloadCacheManager* MakeDownloader(QObject* owner, const QSize& bound,
                                         const std::function<void(const QString&, const QPixmap&)>& shown);
// Cancels and deletes it; what the cancel reports no longer reaches the owner.
void DropDownloader(HttpDownloadCacheManager*& downloader, QObject* owner);
// Queues the classroom's thumbnail; false (nothing queued) when its address is not the box's own.
bool QueueThumbnail(HttpDownloadCacheManager* downloader, const OLCRAttendClass& member, const QString& boxAddress);

// The address of a classroom's thumbnail for its current camera, or an empty string when it does
// not lie on the box's own file service (the box names it, and we follow no peer elsewhere).
QString ThumbnailUrl(const OLCRAttendClass& member, const QString& boxAddress);

}  // namespace member_requests
