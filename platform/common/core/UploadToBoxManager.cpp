/*
 * Sends files to the box one PUT at a time and handles the duplicate check of QR shares. LoadData
 * queues what the virtual Jobs() returns, StartNext sends the first job that can be sent, and
 * OnFinished reports the answer and moves on to the next. Subclasses change only the path and the
 * jobs, so they share the queue, the reporting and the cancelling. A set m_reply means that a
 * request is running, and LoadData then starts no second one.
 */
#include "UploadToBoxManager.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "AppManager.h"
#include "DataCenter.h"
#include "DownloadGuard.h"
#include "HttpNetworkManager.h"
#include "KRJsonReader.h"
#include "UploadCloudFileManager.h"

UploadToBoxManager::UploadToBoxManager(QObject* parent) : HttpApiManager(parent) {}

// The request runs on a network manager that this object does not create, so it has to be stopped
// here.
UploadToBoxManager::~UploadToBoxManager() { Cancle(); }

QString UploadToBoxManager::BoxFileService() {
    AppManager* app = AppManager::DefaultManager();
    const QString ip = app ? app->GetDataCenter()->GetDevice().GetIpv4() : QString();
    if (ip.isEmpty()) return QString();
    return QStringLiteral("http://%1:%2").arg(ip, QString::number(kBoxFilePort));
}

QList<UploadToBoxManager::Job> UploadToBoxManager::Jobs() const {
    QList<Job> jobs;
    for (const QString& path : m_paths) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("name"), QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).fileName())));
        jobs.append(Job{path, query});
    }
    return jobs;
}

void UploadToBoxManager::LoadData() {
    // The file list is kept after queuing: calling LoadData again without a new list queues the
    // same files once more.
    m_queue += Jobs();
    if (!m_reply) StartNext();
}

void UploadToBoxManager::Cancle() {
    m_queue.clear();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        // The reply is let go and disconnected before abort(), whose finished() signal would
        // otherwise reach OnFinished and start the next file.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void UploadToBoxManager::StartNext() {
    while (!m_queue.isEmpty()) {
        const Job job = m_queue.takeFirst();
        const QString base = BoxFileService();
        QUrl url(base + Path());
        url.setQuery(job.query);
        // Without a box the URL is just the path, which can still count as valid, so the empty
        // base is tested on its own.
        if (base.isEmpty() || !url.isValid()) {
            emit callApiFailed(-1, QStringLiteral("no box to upload to"));
            continue;
        }
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(kIdleTimeoutMs);
        QNetworkReply* reply = nullptr;
        // A job without a path is still a PUT, with length 0; all it has to say is in the query.
        if (job.path.isEmpty()) {
            request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
            reply = HttpNetworkManager::Network()->put(request, QByteArray());
        } else {
            auto* file = new QFile(job.path, this);
            if (!file->open(QIODevice::ReadOnly)) {
                delete file;
                emit callApiFailed(-1, QStringLiteral("cannot read ") + QFileInfo(job.path).fileName());
                continue;
            }
            request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
            reply = SendWithBody(HttpNetworkManager::Network(), request, "PUT", file);
        }
        GuardAnswer(reply);
        m_reply = reply;
        connect(reply, &QNetworkReply::finished, this, &UploadToBoxManager::OnFinished);
        return;
    }
    emit finished();
}

void UploadToBoxManager::OnFinished() {
    QNetworkReply* reply = m_reply;
    if (!reply) return;
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonDocument doc = KRJsonReader::Parse(reply->read(kMaxAnswerBytes));
    // The network's error text is used only when no JSON object came back; otherwise the box's own
    // answer decides, even beside an HTTP error.
    if (!doc.isObject()) {
        emit callApiFailed(-1, reply->error() != QNetworkReply::NoError ? FailureText(reply)
                                                                        : QStringLiteral("the box's answer is not JSON"));
    } else {
        UploadToBoxResponse response;
        response.SetAnswer(doc.object());
        // Status 200 with code 0 is the one success. A failing status with code 0 is reported as
        // -1, so listeners do not get 0 for a failure.
        if (status != 200 || response.GetCode() != 0)
            emit callApiFailed(response.GetCode() != 0 ? response.GetCode() : -1, response.GetMessage());
        else
            emit callApiSucceed(&response);
    }
    // Runs after success and failure alike, so one refused file does not stop the rest; on an
    // empty queue it emits finished().
    StartNext();
}

// Resets the file list and the id only. Jobs already queued carry their own path and query and go
// on; Cancle() is what stops them.
void UploadGroupFileManager::Clear() {
    SetFileList({});
    m_uploadId = 0;
}

QList<UploadToBoxManager::Job> UploadGroupFileManager::Jobs() const {
    QList<Job> jobs = UploadToBoxManager::Jobs();
    // The id joins the name set by the base class: a.txt under upload id 5 gives name=a.txt&id=5.
    for (Job& job : jobs) job.query.addQueryItem(QStringLiteral("id"), QString::number(m_uploadId));
    return jobs;
}

QList<UploadToBoxManager::Job> QRShareUploadFilesApiManager::Jobs() const {
    QList<Job> jobs;
    for (const QRShareFileInfo& file : m_files) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("id"), QString::fromLatin1(QUrl::toPercentEncoding(file.GetFileId())));
        query.addQueryItem(QStringLiteral("name"), QString::fromLatin1(QUrl::toPercentEncoding(file.GetFileName())));
        query.addQueryItem(QStringLiteral("exist"), QString::number(file.GetIsExist()));
        // With IsExist 1 the path is left empty, which makes StartNext send the query without a
        // body; with another value the file's content is sent.
        jobs.append(Job{file.GetIsExist() == 1 ? QString() : file.GetFilePath(), query});
    }
    return jobs;
}

QList<QRShareCheckDuplicateData> QRShareCheckDuplicateApiResponse::GetData() const {
    QList<QRShareCheckDuplicateData> list;
    const QJsonArray files = HttpApiResponse::GetData().value(QStringLiteral("Files")).toArray();
    // At most kMaxIds entries are read, however long the list in the answer is. An entry that is
    // not an object counts as an empty one and still takes its place.
    for (int i = 0; i < files.size() && i < QRShareCheckDuplicateApiManager::kMaxIds; ++i) {
        QRShareCheckDuplicateData data;
        data.SetPropertyWithJsonObject(files.at(i).toObject());
        list.append(data);
    }
    return list;
}

QJsonObject QRShareCheckDuplicateApiManager::RequestData() {
    // Of 1200 ids the first 1000 are asked about; m_ids itself keeps them all.
    return QJsonObject{{QStringLiteral("FileIds"), QJsonArray::fromStringList(m_ids.mid(0, kMaxIds))}};
}
