#include "HttpDownloadCacheManager.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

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
            m_failed.insert(pair.GetDownloadId(), pair.GetDownloadUrl());
            emit failedOne(pair);
            continue;
        }
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(30000);
        QNetworkReply* reply = m_network->get(request);
        m_running.insert(reply, pair);
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > kMaxSize) reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply]() { OnFinished(reply); });
    }
}

void HttpDownloadCacheManager::OnFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (!m_running.contains(reply)) return;
    const HttpDownloadPair pair = m_running.take(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        qDebug() << "download failed:" << pair.GetDownloadId() << reply->errorString();
        m_failed.insert(pair.GetDownloadId(), pair.GetDownloadUrl());
        emit failedOne(pair);
    } else {
        const QByteArray data = reply->readAll();
        m_failed.remove(pair.GetDownloadId());
        if (m_cache.size() >= kMaxCached) m_cache.erase(m_cache.begin());
        m_cache.insert(pair.GetDownloadId(), Cached{pair.GetDownloadUrl(), data});
        QPointer<HttpDownloadCacheManager> self = this;
        Report(pair, data);
        if (!self) return;
    }
    StartNext();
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
