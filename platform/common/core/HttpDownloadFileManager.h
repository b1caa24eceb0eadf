#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "api_common.h"
#include "common_export.h"

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// Downloads files one after another, each into the file named by its pair's id. The bytes go to a
// temporary file beside the target (QSaveFile), renamed onto it only when the whole announced body
// has arrived (the bytes on the wire against the announced length; an encoded body is refused
// at its headers); anything else (no length, a short or long body, an error) removes it and
// reports error(), so a failed download leaves no half file behind. finishedOne() or error()
// reports each file and the queue goes on with the next; finished() follows the last one when
// none failed. Each download is bounded like the picture cache's: no redirect off its own host and
// port, a size limit, an idle and a total time limit.
class COMMON_EXPORT HttpDownloadFileManager : public QObject {
    Q_OBJECT
public:
    explicit HttpDownloadFileManager(QObject* parent = nullptr);
    ~HttpDownloadFileManager() override;

    void AddDownloadPair(const HttpDownloadPair& pair);
    // Starts the downloads added since the last start.
    void LoadData();
    // Stops the running download and forgets the waiting ones; nothing is reported.
    void Cancel();
    bool IsLoading() const { return m_reply != nullptr; }

    void SetMaxSize(qint64 bytes) { m_maxSize = bytes; }
    void SetTotalTimeout(int ms) { m_totalTimeoutMs = ms; }

    // Ours: a box screenshot is a few MiB at 4K.
    static constexpr qint64 kDefaultMaxSize = 64 * 1024 * 1024;
    // Ours: a classroom network brings such a file in a few seconds.
    static constexpr int kDefaultTotalTimeoutMs = 60000;
    static constexpr int kIdleTimeoutMs = 10000;
    static constexpr int kMaxRedirects = 3;
    // Ours: a screenshot answer names one file per display.
    static constexpr int kMaxQueued = 64;
    // Ours: the bytes held in memory between the socket and the file; the peer waits beyond it.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;

signals:
    void finishedOne(HttpDownloadPair* pair);
    void finished();
    void error(QString message);

private:
    void StartNext();
    void OnReadyRead();
    void OnFinished();
    void Fail(const QString& message);
    void Abandon();
    // Writes the body's bytes as they came; false when they are encoded or cannot be written.
    bool Write(const QByteArray& bytes);

    QNetworkAccessManager* m_network = nullptr;
    QList<HttpDownloadPair> m_queue;
    QPointer<QNetworkReply> m_reply;
    QSaveFile* m_file = nullptr;
    qint64 m_received = 0;  // bytes of the body, as sent and as written
    HttpDownloadPair m_current;
    bool m_failed = false;       // a file of this run failed
    bool m_failedWrite = false;  // the running file's body could not be taken
    QString m_writeFailure;      // why
    qint64 m_maxSize = kDefaultMaxSize;
    int m_totalTimeoutMs = kDefaultTotalTimeoutMs;
};
