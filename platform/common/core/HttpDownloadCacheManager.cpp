#include "HttpDownloadCacheManager.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "PictureReader.h"

namespace {

int DefaultPort(const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

// A redirect is followed only on the box itself: same scheme, host and port.
bool SameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(DefaultPort(a)) == b.port(DefaultPort(b));
}

}  // namespace

HttpDownloadCacheManager::HttpDownloadCacheManager(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)) {
    qRegisterMetaType<HttpDownloadPair>("HttpDownloadPair");
}

HttpDownloadCacheManager::~HttpDownloadCacheManager() { Cancel(); }

void HttpDownloadCacheManager::AddDownloadPair(const HttpDownloadPair& pair) {
    const QString id = pair.GetDownloadId();
    if (m_failed.value(id) == pair.GetDownloadUrl() && m_failed.contains(id)) return;
    for (const HttpDownloadPair& p : m_queue) {
        if (p.GetDownloadId() == id && p.GetDownloadUrl() == pair.GetDownloadUrl()) return;
    }
    for (const HttpDownloadPair& p : m_running) {
        if (p.GetDownloadId() == id && p.GetDownloadUrl() == pair.GetDownloadUrl()) return;
    }
    if (m_queue.size() >= kMaxQueued) {
        // The oldest waiting download gives way; it is reported failed after this call.
        const HttpDownloadPair dropped = m_queue.takeFirst();
        QPointer<HttpDownloadCacheManager> self = this;
        QMetaObject::invokeMethod(this, [self, dropped]() { if (self) self->Fail(dropped); }, Qt::QueuedConnection);
    }
    m_queue.append(pair);
}

void HttpDownloadCacheManager::LoadData() {
    // Cached ones answer at once (queued, like a download).
    for (int i = m_queue.size() - 1; i >= 0; --i) {
        const HttpDownloadPair pair = m_queue[i];
        const auto it = m_cache.constFind(pair.GetDownloadId());
        if (it != m_cache.constEnd() && it->url == pair.GetDownloadUrl()) {
            m_queue.removeAt(i);
            const QByteArray data = it->data;
            QPointer<HttpDownloadCacheManager> self = this;
            QMetaObject::invokeMethod(this, [self, pair, data]() { if (self) self->Report(pair, data); }, Qt::QueuedConnection);
        }
    }
    StartNext();
}

void HttpDownloadCacheManager::StartNext() {
    while (m_running.size() < kParallel && !m_queue.isEmpty()) {
        const HttpDownloadPair pair = m_queue.takeFirst();
        const QUrl url(pair.GetDownloadUrl());
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
            Fail(pair);
            continue;
        }
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(kMaxRedirects);
        request.setTransferTimeout(m_idleTimeoutMs);
        QNetworkReply* reply = m_network->get(request);
        m_running.insert(reply, pair);
        Watch(reply);
    }
}

void HttpDownloadCacheManager::Watch(QNetworkReply* reply) {
    const QUrl origin = reply->url();
    const qint64 maxSize = m_maxSize;
    // Nothing beyond the limit is held, even before the download is cut.
    reply->setReadBufferSize(maxSize + 1);
    connect(reply, &QNetworkReply::redirected, reply, [reply, origin](const QUrl& target) {
        if (SameOrigin(origin, target)) {
            emit reply->redirectAllowed();
        } else {
            qWarning() << "download redirected off its host, stopped:" << origin.host();
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxSize]() {
        bool ok = false;
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && declared > maxSize) reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxSize](qint64 received, qint64 total) {
        if (received > maxSize || total > maxSize) reply->abort();
    });
    // The idle time-out does not end a download that trickles: this ends every one.
    QTimer::singleShot(m_totalTimeoutMs, reply, [reply]() {
        qWarning() << "download took too long, stopped:" << reply->url().host();
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { OnFinished(reply); });
}

void HttpDownloadCacheManager::OnFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (!m_running.contains(reply)) return;
    const HttpDownloadPair pair = m_running.take(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray data = reply->error() == QNetworkReply::NoError && status == 200 ? reply->readAll() : QByteArray();
    if (reply->error() != QNetworkReply::NoError || status != 200 || data.size() > m_maxSize) {
        qDebug() << "download failed:" << pair.GetDownloadId() << reply->errorString();
        QPointer<HttpDownloadCacheManager> self = this;
        Fail(pair);
        if (!self) return;
    } else {
        m_failed.remove(pair.GetDownloadId());
        if (PictureReader::IsPicture(data)) {
            Keep(pair.GetDownloadId(), pair.GetDownloadUrl(), data);
        } else {
            Drop(pair.GetDownloadId());
        }
        QPointer<HttpDownloadCacheManager> self = this;
        Report(pair, data);
        if (!self) return;
    }
    StartNext();
}

void HttpDownloadCacheManager::Fail(const HttpDownloadPair& pair) {
    if (m_failed.size() >= kMaxFailed) m_failed.clear();
    m_failed.insert(pair.GetDownloadId(), pair.GetDownloadUrl());
    emit failedOne(pair);
}

void HttpDownloadCacheManager::Keep(const QString& id, const QString& url, const QByteArray& data) {
    Drop(id);
    if (data.size() > kMaxCachedBytes) return;
    while (m_cachedBytes + data.size() > kMaxCachedBytes && !m_cacheOrder.isEmpty()) Drop(m_cacheOrder.first());
    m_cache.insert(id, Cached{url, data});
    m_cacheOrder.append(id);
    m_cachedBytes += data.size();
}

void HttpDownloadCacheManager::Drop(const QString& id) {
    const auto it = m_cache.find(id);
    if (it == m_cache.end()) return;
    m_cachedBytes -= it->data.size();
    m_cache.erase(it);
    m_cacheOrder.removeOne(id);
}

void HttpDownloadCacheManager::Report(const HttpDownloadPair& pair, const QByteArray& data) {
    const QByteArray previous = m_current;
    m_current = data;
    QPointer<HttpDownloadCacheManager> self = this;
    emit finishedOne(pair);
    if (self) m_current = previous;
}

void HttpDownloadCacheManager::Cancel() {
    m_queue.clear();
    const auto running = m_running.keys();
    m_running.clear();
    for (QNetworkReply* r : running) {
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}
