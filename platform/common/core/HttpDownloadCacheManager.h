#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include "api_common.h"
#include "common_export.h"

class QNetworkAccessManager;
class QNetworkReply;

// Downloads small files (pictures) by id, several at once, and keeps the finished ones in memory.
// finishedOne(pair) reports each finished download; GetData() hands over its bytes during that
// signal. An id whose download failed is not fetched again for the same address until ClearFailed().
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

    static constexpr int kParallel = 4;
    static constexpr qint64 kMaxSize = 32 * 1024 * 1024;
    static constexpr int kMaxCached = 256;

signals:
    void finishedOne(HttpDownloadPair pair);
    void failedOne(HttpDownloadPair pair);

private:
    struct Cached {
        QString url;
        QByteArray data;
    };
    void StartNext();
    void OnFinished(QNetworkReply* reply);
    void Report(const HttpDownloadPair& pair, const QByteArray& data);

    QNetworkAccessManager* m_network = nullptr;
    QList<HttpDownloadPair> m_queue;
    QHash<QNetworkReply*, HttpDownloadPair> m_running;
    QHash<QString, Cached> m_cache;
    QHash<QString, QString> m_failed;  // id -> address that failed
    QByteArray m_current;
};
