#include "DownloadGuard.h"

#include <QDebug>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace {

int DefaultPort(const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

bool SameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(DefaultPort(a)) == b.port(DefaultPort(b));
}

}  // namespace

void GuardDownload(QNetworkReply* reply, qint64 maxSize, int totalTimeoutMs) {
    const QUrl origin = reply->url();
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, origin](const QUrl& target) {
        if (SameOrigin(origin, target)) {
            emit reply->redirectAllowed();
        } else {
            qWarning() << "download redirected off its host, stopped:" << origin.host();
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxSize]() {
        bool ok = false;
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && declared > maxSize) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxSize](qint64 received, qint64 total) {
        if (received > maxSize || total > maxSize) reply->abort();
    });
    // The idle time-out does not end a download that trickles: this ends every one.
    QTimer::singleShot(totalTimeoutMs, reply, [reply]() {
        qWarning() << "download took too long, stopped:" << reply->url().host();
        reply->abort();
    });
}
