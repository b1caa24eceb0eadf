/*
 * Downloads files by id and URL, a few at once, and keeps the pictures among them in a cache
 * bounded in bytes. AddDownloadPair only queues; LoadData answers what the cache holds and starts
 * the rest, and each finished download makes StartNext fill the free place. A pair moves from
 * m_queue to m_running and ends in finishedOne or failedOne. The bytes are in m_current only while
 * finishedOne is being emitted, so slots must take them there.
 */
#include "HttpDownloadCacheManager.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "DownloadGuard.h"
#include "IdentityNetworkAccessManager.h"
#include "PictureReader.h"

HttpDownloadCacheManager::HttpDownloadCacheManager(QObject* parent)
    : QObject(parent), m_network(new IdentityNetworkAccessManager(this)) {
    qRegisterMetaType<HttpDownloadPair>("HttpDownloadPair");
}

HttpDownloadCacheManager::~HttpDownloadCacheManager() { Cancel(); }

void HttpDownloadCacheManager::AddDownloadPair(const HttpDownloadPair& pair) {
    const QString id = pair.GetDownloadId();
    // A failed pair is ignored without a signal, but the same id with a new URL is tried.
    // contains() is needed because value() gives an empty string for an unknown id, which would
    // match an empty URL.
    if (m_failed.value(id) == pair.GetDownloadUrl() && m_failed.contains(id)) return;
    for (const HttpDownloadPair& p : m_queue) {
        if (p.GetDownloadId() == id && p.GetDownloadUrl() == pair.GetDownloadUrl()) return;
    }
    for (const HttpDownloadPair& p : m_running) {
        if (p.GetDownloadId() == id && p.GetDownloadUrl() == pair.GetDownloadUrl()) {
            // Asked for again while on its way: should this one fail, it is fetched once more.
            m_askedAgain.insert(id);
            return;
        }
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
        // The URL must match too: an id whose URL has changed is downloaded anew.
        if (it != m_cache.constEnd() && it->url == pair.GetDownloadUrl()) {
            m_queue.removeAt(i);
            // A copy for the queued call, as the cache entry may be dropped before it runs.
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
            // A bad address takes no place in m_running; the next pair is tried at once.
            continue;
        }
        QNetworkRequest request(url);
        // Each redirect waits until GuardDownload, set in Watch, allows it.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(kMaxRedirects);
        request.setTransferTimeout(m_idleTimeoutMs);
        QNetworkReply* reply = m_network->get(request);
        m_running.insert(reply, pair);
        Watch(reply);
    }
}

// The extra byte lets the received size pass the limit, so that GuardDownload's check can trip: a
// limit of 1000 gives a buffer of 1001.
void HttpDownloadCacheManager::Watch(QNetworkReply* reply) {
    // Nothing beyond the limit is held, even before the download is cut.
    reply->setReadBufferSize(m_maxSize + 1);
    GuardDownload(reply, m_maxSize, m_totalTimeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { OnFinished(reply); });
}

void HttpDownloadCacheManager::OnFinished(QNetworkReply* reply) {
    reply->deleteLater();
    // A reply no longer listed was cancelled and is not reported.
    if (!m_running.contains(reply)) return;
    const HttpDownloadPair pair = m_running.take(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a plain 200 counts; a 204 or 206 is treated as a failure even though the network
    // reports no error.
    const QByteArray data = reply->error() == QNetworkReply::NoError && status == 200 ? reply->readAll() : QByteArray();
    // Removed whatever the outcome, so one repeated request buys one retry. That retry joins the
    // end of the queue, and the first failure is neither recorded nor signalled.
    const bool askedAgain = m_askedAgain.remove(pair.GetDownloadId());
    if (reply->error() != QNetworkReply::NoError || status != 200 || data.size() > m_maxSize) {
        qDebug() << "download failed:" << pair.GetDownloadId() << reply->errorString();
        if (askedAgain) {
            m_queue.append(pair);
            StartNext();
            return;
        }
        QPointer<HttpDownloadCacheManager> self = this;
        Fail(pair);
        // A slot may have deleted this object during the signal; StartNext must not run then.
        if (!self) return;
    } else {
        m_failed.remove(pair.GetDownloadId());
        if (PictureReader::IsPicture(data, PictureReader::Shown::Whole)) {
            Keep(pair.GetDownloadId(), pair.GetDownloadUrl(), data);
        } else {
            // Data that is not a picture is still reported, but not cached, and an older entry for
            // the id goes.
            Drop(pair.GetDownloadId());
        }
        QPointer<HttpDownloadCacheManager> self = this;
        Report(pair, data);
        if (!self) return;
    }
    StartNext();
}

void HttpDownloadCacheManager::Fail(const HttpDownloadPair& pair) {
    // Emptying the whole list keeps it bounded; pairs that failed earlier may then be tried again.
    if (m_failed.size() >= kMaxFailed) m_failed.clear();
    m_failed.insert(pair.GetDownloadId(), pair.GetDownloadUrl());
    emit failedOne(pair);
}

void HttpDownloadCacheManager::Keep(const QString& id, const QString& url, const QByteArray& data) {
    // Removes the old entry first, so its bytes and its place in the order are not counted twice.
    Drop(id);
    // Too big even for an empty cache, so nothing else is evicted for it. Otherwise the entries
    // stored earliest go first: with a limit of 100, entries of 40 and 50 and a new one of 30,
    // dropping the 40 leaves 80.
    if (data.size() > kMaxCachedBytes) return;
    while (m_cachedBytes + data.size() > kMaxCachedBytes && !m_cacheOrder.isEmpty()) Drop(m_cacheOrder.first());
    m_cache.insert(id, Cached{url, data});
    m_cacheOrder.append(id);
    m_cachedBytes += data.size();
}

void HttpDownloadCacheManager::Drop(const QString& id) {
    const auto it = m_cache.find(id);
    if (it == m_cache.end()) return;
    // Done before erase(), which makes the iterator invalid; the total, the map and the order must
    // change together.
    m_cachedBytes -= it->data.size();
    m_cache.erase(it);
    m_cacheOrder.removeOne(id);
}

void HttpDownloadCacheManager::Report(const HttpDownloadPair& pair, const QByteArray& data) {
    // A slot that runs its own event loop can bring about another Report; putting the previous
    // bytes back gives the outer slot its own data again.
    const QByteArray previous = m_current;
    m_current = data;
    QPointer<HttpDownloadCacheManager> self = this;
    emit finishedOne(pair);
    if (self) m_current = previous;
}

void HttpDownloadCacheManager::Cancel() {
    m_queue.clear();
    m_askedAgain.clear();
    const auto running = m_running.keys();
    // Emptied and disconnected before abort(), whose immediate finished() would otherwise report
    // failures and start new downloads. Waiting and running pairs end without a signal; the cache
    // and the list of failures stay.
    m_running.clear();
    for (QNetworkReply* r : running) {
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}
