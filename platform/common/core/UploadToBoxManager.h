#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrlQuery>

#include "HttpApiManager.h"
#include "api_share.h"
#include "common_export.h"

class QFile;

// Sends files of this computer to the logged-in box's file service (port 9072, never elsewhere),
// one after another: "PUT http://<box>:9072<Path()>?<query of the file>", each body streamed from
// disk. Each file is reported by callApiSucceed (an UploadToBoxResponse) or callApiFailed;
// finished() follows the last. Cancle() stops at once and reports nothing.
class COMMON_EXPORT UploadToBoxManager : public HttpApiManager {
    Q_OBJECT
public:
    static constexpr quint16 kBoxFilePort = 9072;
    // Ours: a stalled box is given up after this long without progress.
    static constexpr int kIdleTimeoutMs = 30000;

    explicit UploadToBoxManager(QObject* parent = nullptr);
    ~UploadToBoxManager() override;

    void SetFileList(const QStringList& paths) { m_paths = paths; }
    QStringList GetFileList() const { return m_paths; }

    void LoadData() override;
    void Cancle();
    bool IsUploading() const { return m_reply != nullptr; }
    // The box's file service ("http://<box>:9072"), empty without a box.
    static QString BoxFileService();

signals:
    void finished();

protected:
    struct Job {
        QString path;      // empty: the request carries no body
        QUrlQuery query;
    };
    // The requests of the files set; by default one per path, named by its file name.
    virtual QList<Job> Jobs() const;

private:
    void StartNext();
    void OnFinished();

    QStringList m_paths;
    QList<Job> m_queue;
    QPointer<QNetworkReply> m_reply;
};

// Files of this computer sent to groups, taken by the box under the send's id.
class COMMON_EXPORT UploadGroupFileManager : public UploadToBoxManager {
    Q_OBJECT
    Q_PROPERTY(int UploadId READ GetUploadId WRITE SetUploadId)
public:
    using UploadToBoxManager::UploadToBoxManager;
    int GetUploadId() const { return m_uploadId; }
    void SetUploadId(int id) { m_uploadId = id; }
    void OnUploadIdChanged() {}
    void Clear() override;

protected:
    QString Path() const override { return QStringLiteral("/sendfile/upload"); }
    QList<Job> Jobs() const override;

private:
    int m_uploadId = 0;
};

// The chosen files of a QR share: those the share holds already (IsExist 1) are only named, by
// their id, and never read; the others travel whole.
class COMMON_EXPORT QRShareUploadFilesApiManager : public UploadToBoxManager {
    Q_OBJECT
public:
    using UploadToBoxManager::UploadToBoxManager;
    void SetFiles(const QList<QRShareFileInfo>& files) { m_files = files; }
    QList<QRShareFileInfo> GetFiles() const { return m_files; }
    void Clear() override { m_files.clear(); }

protected:
    QString Path() const override { return QStringLiteral("/qrshare/upload"); }
    QList<Job> Jobs() const override;

private:
    QList<QRShareFileInfo> m_files;
};

// The answer to a duplicate check: the ids the share holds already, each with its link.
class COMMON_EXPORT QRShareCheckDuplicateApiResponse : public HttpApiResponse {
    Q_OBJECT
public:
    using HttpApiResponse::HttpApiResponse;
    QList<QRShareCheckDuplicateData> GetData() const;
};

// Asks the box which of the file ids its share holds already: a JSON POST to its file service.
class COMMON_EXPORT QRShareCheckDuplicateApiManager : public HttpApiManager {
    Q_OBJECT
public:
    // Ours: a share takes at most this many files in one go.
    static constexpr int kMaxIds = 1000;
    using HttpApiManager::HttpApiManager;
    void SetFileIds(const QStringList& ids) { m_ids = ids; }
    QStringList GetFileIds() const { return m_ids; }
    void Clear() override { m_ids.clear(); }

protected:
    QString Path() const override { return QStringLiteral("/qrshare/check"); }
    QString BaseAddress() const override { return UploadToBoxManager::BoxFileService(); }
    QJsonObject RequestData() override;
    HttpApiResponse* CreateResponse() const override { return new QRShareCheckDuplicateApiResponse; }

private:
    QStringList m_ids;
};
