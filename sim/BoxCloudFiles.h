#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "BoxSimulator.h"

class CloudLink;
class QTcpSocket;

// The simulated box's cloud transfers: uploads registered by CloudUploadOpt (Action 1), their bytes
// taken on the file service ("PUT /upload?id=") into a temporary file, checked against the
// registered size and MD5 and kept only when whole, then sent to the cloud through a resumable
// session on a worker thread; downloads to the box (CloudDownloadOpt, Action 1) fetched into its
// cloud-downloads folder.
class BoxCloudFiles : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxUploadBytes = 524288000;  // the box's own limit: 500 MiB
    static constexpr int kMaxRegistered = 256;            // uploads waiting for their bytes
    static constexpr int kMaxFilesPerRequest = 100;
    static constexpr int kIdleTimeoutMs = 30000;          // ours: a silent upload connection is dropped
    static constexpr int kRangeBytes = 4 * 1024 * 1024;   // one PUT of a cloud upload session
    static constexpr int kMaxHeadBytes = 16384;

    explicit BoxCloudFiles(BoxSimulator* box);
    ~BoxCloudFiles() override;
    static BoxCloudFiles* Of(BoxSimulator* box);

    QString UploadFolder() const;
    QString DownloadFolder() const;
    // Ids of uploads registered and not yet taken, in the box's order.
    QStringList WaitingUploads() const;
    // Uploads that reached the cloud, and those that failed on the way there.
    int CloudUploadsDone() const { return m_cloudDone; }
    int CloudUploadsFailed() const { return m_cloudFailed; }
    // Faults: list uploads newest first; close an upload connection after this many body bytes.
    void SetListNewestFirst(bool newestFirst) { m_newestFirst = newestFirst; }
    void CloseUploadsAfter(qint64 bytes) { m_closeAfter = bytes; }
    // Benchmarks: a larger limit than the box's own, and uploads kept on the box only.
    void SetMaxUploadBytes(qint64 bytes) { m_maxUpload = bytes; }
    void SetPushToCloud(bool push) { m_push = push; }

private:
    struct Upload {
        QString id;
        QString name;
        QString markId;
        QString md5;
        QString directoryId;
        qint64 size = 0;
        int status = 0;                   // 0 waiting for bytes, 1 receiving, 2 on its way to the cloud
    };
    BoxSimulator::Reply Register(const QJsonObject& request);
    BoxSimulator::Reply Download(const QJsonObject& request);
    QJsonArray UploadList() const;
    bool TakeUpload(QTcpSocket* socket, const QByteArray& received);
    void PushToCloud(const Upload& upload, const QString& path);

    BoxSimulator* m_box = nullptr;
    std::shared_ptr<CloudLink> m_link;
    QTemporaryDir m_ownFolder;
    QString m_folder;
    QList<Upload> m_uploads;
    bool m_newestFirst = false;
    qint64 m_closeAfter = -1;
    qint64 m_maxUpload = kMaxUploadBytes;
    bool m_push = true;
    std::atomic<int> m_cloudDone{0};
    std::atomic<int> m_cloudFailed{0};
    std::atomic<bool> m_stopping{false};
    std::mutex m_workersMutex;
    std::vector<std::thread> m_workers;
};

void InstallCloudFilesBehaviour(BoxSimulator* box);
