#pragma once

#include <QFile>
#include <QPointer>
#include <QStringList>

#include "HttpApiManager.h"
#include "api_cloudspace.h"
#include "common_export.h"

class QNetworkAccessManager;

// The box's answer to one uploaded file: data is an UploadFileData.
class COMMON_EXPORT UploadToBoxResponse : public HttpApiResponse {
    Q_OBJECT
public:
    using HttpApiResponse::HttpApiResponse;
    UploadFileData GetData() const;
};

// Sends local files to the box's file service, one after another, each under the upload id that
// the box gave it: "PUT http://<box>:9072/upload?id=<id>&module=<FileModuleId>". Each body is
// streamed from disk (never read whole). callApiSucceed (an UploadToBoxResponse) or
// callApiFailed reports each file; finished() follows the last. Cancel() stops at once.
class COMMON_EXPORT UploadCloudFileManager : public HttpApiManager {
    Q_OBJECT
    Q_PROPERTY(int FileModuleId READ GetFileModuleId WRITE SetFileModuleId)
public:
    static constexpr quint16 kBoxFilePort = 9072;
    // Ours: a stalled box is given up after this long without progress.
    static constexpr int kIdleTimeoutMs = 30000;

    explicit UploadCloudFileManager(QObject* parent = nullptr);
    ~UploadCloudFileManager() override;

    int GetFileModuleId() const { return m_fileModuleId; }
    void SetFileModuleId(int value) { m_fileModuleId = value; }
    void OnFileModuleIdChanged() {}
    void SetFileList(const QStringList& paths) { m_paths = paths; }
    void SetIDList(const QStringList& ids) { m_ids = ids; }
    // The box's address; by default the logged-in box's, on kBoxFilePort.
    void SetHost(const QString& host, quint16 port = kBoxFilePort);

    // Queues the files set so far behind those still running and starts.
    void LoadData() override;
    // Stops the running file and forgets the waiting ones; nothing is reported.
    void Cancel();
    bool IsUploading() const { return m_reply != nullptr; }

signals:
    void uploadProgress(QString id, qint64 sent, qint64 total);
    void finished();

protected:
    QString Path() const override { return QStringLiteral("/upload"); }

private:
    struct Job {
        QString path;
        QString id;
    };
    void StartNext();
    void OnFinished();
    void Report(int code, const QString& message);

    int m_fileModuleId = 0;
    QStringList m_paths;
    QStringList m_ids;
    QString m_host;
    quint16 m_port = kBoxFilePort;
    QList<Job> m_queue;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QString m_currentId;
};
