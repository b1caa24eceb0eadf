#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include "api_common.h"
#include "common_export.h"

class QNetworkAccessManager;
class QNetworkReply;

// Downloads small files (pictures) by id, several at once, and keeps the finished pictures in memory.
// finishedOne(pair) reports each finished download; GetData() hands over its bytes during that
// signal. An id whose download failed is not fetched again for the same address until ClearFailed().
// The peer is a box on a shared network, so each download is bounded: no redirect off its own host
// and port, a size limit (declared and read), an idle and a total time limit; and the cache is
// bounded in bytes and keeps pictures only.
class COMMON_EXPORT HttpDownloadCacheManager : public QObject {
    Q_OBJECT
public:
    explicit HttpDownloadCacheManager(QObject* parent = nullptr);
    ~HttpDownloadCacheManager() override;

    void AddDownloadPair(const HttpDownloadPair& pair);
    // Starts the queued downloads (at most kParallel at a time).
    void LoadData();
    void Cancel();
    // The bytes of the download being reported by finishedOne (empty outside of it).
    QByteArray GetData() const { return m_current; }
    QByteArray GetCachedData(const QString& id) const { return m_cache.value(id).data; }
    bool HasFailed(const QString& id) const { return m_failed.contains(id); }
    void ClearFailed() { m_failed.clear(); }
    qint64 CachedBytes() const { return m_cachedBytes; }

    void SetMaxSize(qint64 bytes) { m_maxSize = bytes; }
    void SetTotalTimeout(int ms) { m_totalTimeoutMs = ms; }
    void SetIdleTimeout(int ms) { m_idleTimeoutMs = ms; }

    static constexpr int kParallel = 4;
    // Ours: a teacher's photo is a few hundred KiB; nothing we show needs more.
    static constexpr qint64 kDefaultMaxSize = 4 * 1024 * 1024;
    // Ours: a photo comes in well under a second on a classroom network.
    static constexpr int kDefaultTotalTimeoutMs = 15000;
    static constexpr int kDefaultIdleTimeoutMs = 10000;
    static constexpr qint64 kMaxCachedBytes = 32 * 1024 * 1024;
    static constexpr int kMaxRedirects = 3;
    // Ours: downloads waiting for a slot (the oldest gives way) and failed ids remembered.
    static constexpr int kMaxQueued = 256;
    static constexpr int kMaxFailed = 1024;

signals:
    void finishedOne(HttpDownloadPair pair);
    void failedOne(HttpDownloadPair pair);

private:
    struct Cached {
        QString url;
        QByteArray data;
    };
    void StartNext();
    void Watch(QNetworkReply* reply);
    void OnFinished(QNetworkReply* reply);
    void Report(const HttpDownloadPair& pair, const QByteArray& data);
    void Fail(const HttpDownloadPair& pair);
    void Keep(const QString& id, const QString& url, const QByteArray& data);
    void Drop(const QString& id);

    QNetworkAccessManager* m_network = nullptr;
    QList<HttpDownloadPair> m_queue;
    QHash<QNetworkReply*, HttpDownloadPair> m_running;
    QHash<QString, Cached> m_cache;
    QStringList m_cacheOrder;  // oldest first
    qint64 m_cachedBytes = 0;
    QHash<QString, QString> m_failed;  // id -> address that failed
    QSet<QString> m_askedAgain;        // running ids asked for again meanwhile
    QByteArray m_current;
    qint64 m_maxSize = kDefaultMaxSize;
    int m_totalTimeoutMs = kDefaultTotalTimeoutMs;
    int m_idleTimeoutMs = kDefaultIdleTimeoutMs;
};
