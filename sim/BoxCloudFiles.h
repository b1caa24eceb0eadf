#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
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
class QTimer;

// The simulated box's cloud transfers: uploads registered by CloudUploadOpt (Action 1), their bytes
// taken on the file service ("PUT /upload?id=") into a temporary file, checked against the
// registered size and MD5 and kept only when whole, then sent to the cloud through a resumable
// session on a worker thread; downloads to the box (CloudDownloadOpt, Action 1) fetched into its
// cloud-downloads folder by ranged reads of the cloud's signed links, paused and resumed from
// where they stopped. Both lists push each record's progress to their subscribers, at most five
// times a second, and each change of status at once.
class BoxCloudFiles : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxUploadBytes = 524288000;  // the box's own limit: 500 MiB
    static constexpr int kMaxRegistered = 256;            // uploads waiting for their bytes
    static constexpr int kMaxFilesPerRequest = 100;
    static constexpr int kRangeBytes = 4 * 1024 * 1024;   // one PUT of a cloud upload session
    static constexpr int kMaxDownloads = 256;             // ours: records the box keeps, running or finished
    static constexpr int kMaxRunningDownloads = 3;        // ours: fetched at once; the rest wait their turn
    static constexpr int kProgressIntervalMs = 200;       // progress pushes: at most five a second
    static constexpr int kMaxFinished = 256;              // ours: finished records kept per list

    // Transfer statuses as the box reports them.
    static constexpr int kStatusWaiting = 0;     // a download waiting for its turn; an upload for its bytes
    static constexpr int kStatusRunning = 1;     // fetching; an upload receiving from the computer
    static constexpr int kStatusSending = 2;     // an upload on its way to the cloud
    static constexpr int kStatusPaused = 3;
    static constexpr int kStatusFailed = 4;
    static constexpr int kStatusFinished = 5;

    // Download and upload operations (the Action of the option requests).
    enum Action { kDelete = 0, kResume = 1, kPause = 2, kResumeAll = 3, kPauseAll = 4, kClearFinished = 5 };

    explicit BoxCloudFiles(BoxSimulator* box);
    ~BoxCloudFiles() override;
    static BoxCloudFiles* Of(BoxSimulator* box);

    QString UploadFolder() const;
    QString DownloadFolder() const;
    // Where unfinished downloads grow: outside the download folder, so that nothing half fetched
    // is ever listed there.
    QString PartFolder() const;
    // Ids of uploads registered and not yet taken, in the box's order.
    QStringList WaitingUploads() const;
    // Uploads that reached the cloud, and those that failed on the way there.
    int CloudUploadsDone() const { return m_cloudDone; }
    int CloudUploadsFailed() const { return m_cloudFailed; }
    // The lists as the box answers them: running and finished, in the box's order.
    QJsonArray DownloadList(bool finished) const;
    QJsonArray UploadRecords(bool finished) const;
    // Faults: list uploads newest first; close an upload connection after this many body bytes.
    void SetListNewestFirst(bool newestFirst) { m_newestFirst = newestFirst; }
    void CloseUploadsAfter(qint64 bytes) { m_closeAfter = bytes; }
    // Benchmarks: a larger limit than the box's own, and uploads kept on the box only.
    void SetMaxUploadBytes(qint64 bytes) { m_maxUpload = bytes; }
    void SetPushToCloud(bool push) { m_push = push; }

private:
    // What a worker thread shares with the GUI thread: its progress and the order to stop.
    struct Job {
        std::atomic<qint64> done{0};
        std::atomic<bool> stop{false};
        std::atomic<bool> ended{false};
    };
    struct Upload {
        QString id;
        QString name;
        QString markId;
        QString md5;
        QString directoryId;
        QString path;                     // where the file is on the computer that sent it
        int fileType = 5;
        qint64 size = 0;
        int status = 0;
        qint64 transferred = 0;
        double speed = 0;
        std::shared_ptr<Job> job;
    };
    struct Download {
        QString id;
        QString cloudId;
        QString name;
        QString path;                     // the file in the download folder once finished
        int type = 0;
        int priority = 0;
        qint64 size = 0;
        qint64 fileTime = 0;
        qint64 transferred = 0;
        double speed = 0;
        int status = 0;
        std::shared_ptr<Job> job;
    };
    struct Sample {
        qint64 bytes = 0;
        qint64 atMs = 0;
    };
    BoxSimulator::Reply Register(const QJsonObject& request);
    BoxSimulator::Reply DownloadOpt(const QJsonObject& request);
    BoxSimulator::Reply UploadOpt(const QJsonObject& request);
    QJsonArray UploadList() const;
    BoxFileService::Take TakeUpload(const BoxFileService::Head& head);
    BoxFileService::Answer Store(const QString& id, const BoxFileService::Body& body);
    void UploadWaits(const QString& id);
    void PushToCloud(Upload& upload, const QString& path);
    Upload* FindUpload(const QString& id);

    // Downloads.
    Download* FindDownload(const QString& id);
    void AddDownload(const QJsonObject& file);
    void StartDownload(Download& download);
    void PauseDownload(Download& download);
    void ResumeDownload(Download& download);
    void StartWaiting();
    void OnDownloadEnded(const QString& id, const std::shared_ptr<Job>& job, int outcome, qint64 size,
                         qint64 fileTime, const QString& error);
    void DeleteDownload(const QString& id);
    void DeleteUpload(const QString& id);
    QString PartPath(const QString& id) const;
    static QJsonObject RecordOf(const Download& download);
    static QJsonObject RecordOf(const Upload& upload);
    void PushDownload(const Download& download);
    void PushUpload(const Upload& upload);
    void OnUploadEnded(const QString& id, bool ok);
    void PushProgress();
    void UpdateProgressTimer();
    template <class Work> void RunWorker(Work work);

    BoxSimulator* m_box = nullptr;
    std::shared_ptr<CloudLink> m_link;
    QString m_cloudHost;
    int m_cloudPort = 0;
    QTemporaryDir m_ownFolder;
    QString m_folder;
    QList<Upload> m_uploads;              // running, in the box's order
    QList<Upload> m_uploadsDone;          // finished, in the order they finished
    QList<Download> m_downloads;          // running, paused or failed, in the box's order
    QList<Download> m_downloadsDone;      // finished, in the order they finished
    QHash<QString, Sample> m_samples;     // last progress pushed, by record id
    QTimer* m_progress = nullptr;
    bool m_newestFirst = false;
    qint64 m_closeAfter = -1;
    qint64 m_maxUpload = kMaxUploadBytes;
    bool m_push = true;
    std::atomic<int> m_cloudDone{0};
    std::atomic<int> m_cloudFailed{0};
    std::atomic<bool> m_stopping{false};
    QElapsedTimer m_clock;
    std::mutex m_workersMutex;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::vector<Worker> m_workers;        // joined when ended (on the next start) and on destruction
};

void InstallCloudFilesBehaviour(BoxSimulator* box);
