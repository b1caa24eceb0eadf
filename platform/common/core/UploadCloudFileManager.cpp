/*
 * Uploads queued files to the box by HTTP PUT, one request at a time. LoadData pairs the paths
 * with their ids as jobs, StartNext opens the next file and sends it, and OnFinished reads the
 * answer, reports it and calls StartNext again. m_reply marks the running request: while it is
 * set, LoadData only adds to the queue. The host, port and module id are read when a file's turn
 * comes, not when it is queued.
 */
#include "UploadCloudFileManager.h"

#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include "AppManager.h"
#include "DataCenter.h"
#include "DownloadGuard.h"
#include "IdentityNetworkAccessManager.h"
#include "KRJsonReader.h"

UploadFileData UploadToBoxResponse::GetData() const {
    UploadFileData data;
    data.SetPropertyWithJsonObject(HttpApiResponse::GetData());
    return data;
}

UploadCloudFileManager::UploadCloudFileManager(QObject* parent)
    : HttpApiManager(parent), m_network(new IdentityNetworkAccessManager(this)) {}

UploadCloudFileManager::~UploadCloudFileManager() { Cancel(); }

void UploadCloudFileManager::SetHost(const QString& host, quint16 port) {
    m_host = host;
    m_port = port;
}

void UploadCloudFileManager::LoadData() {
    // Each id belongs to the path at its own position; a list without a partner is not sent.
    const int count = qMin(m_paths.size(), m_ids.size());
    for (int i = 0; i < count; ++i)
        m_queue.append(Job{m_paths.at(i), m_ids.at(i)});
    // Both lists are emptied once queued, so a second LoadData without new lists does not send the
    // same files again.
    m_paths.clear();
    m_ids.clear();
    // With nothing running and nothing queued, StartNext emits finished() at once, so a call
    // without files still ends with that signal.
    if (!m_reply)
        StartNext();
}

void UploadCloudFileManager::Cancel() {
    m_queue.clear();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        // abort() itself emits finished(), so m_reply is cleared and the signals are cut first;
        // otherwise OnFinished would report the file and go on with the queue.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();  // the body goes with it, once the network is done with it
    }
}

void UploadCloudFileManager::Report(int code, const QString& message) {
    qDebug() << "[UploadCloudFileManager] upload failed:" << code << message;
    emit callApiFailed(code, message);
}

// A file that cannot be opened or addressed is reported and skipped by the loop, so it does not
// hold up those behind it. The method returns as soon as one request is under way.
void UploadCloudFileManager::StartNext() {
    while (!m_queue.isEmpty()) {
        const Job job = m_queue.takeFirst();
        auto* file = new QFile(job.path);
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            Report(-1, QStringLiteral("cannot read ") + job.path);
            continue;
        }
        QString host = m_host;
        if (host.isEmpty()) {
            if (AppManager* app = AppManager::DefaultManager())
                host = app->GetDataCenter()->GetDevice().GetIpv4();
        }
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(host);
        url.setPort(m_port);
        url.setPath(Path());
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("id"), QString::fromLatin1(QUrl::toPercentEncoding(job.id)));
        query.addQueryItem(QStringLiteral("module"), QString::number(m_fileModuleId));
        url.setQuery(query);
        if (host.isEmpty() || !url.isValid()) {
            delete file;
            Report(-1, QStringLiteral("no box to upload to"));
            continue;
        }
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(kIdleTimeoutMs);
        m_currentId = job.id;
        QNetworkReply* reply = SendWithBody(m_network, request, "PUT", file);
        GuardAnswer(reply);
        m_reply = reply;
        // The lambda keeps its own copy of the id, because job is gone by the time progress
        // arrives.
        const QString id = job.id;
        connect(reply, &QNetworkReply::uploadProgress, this,
                [this, id](qint64 sent, qint64 total) { emit uploadProgress(id, sent, total); });
        connect(reply, &QNetworkReply::finished, this, &UploadCloudFileManager::OnFinished);
        return;
    }
    emit finished();
}

void UploadCloudFileManager::OnFinished() {
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->read(kMaxAnswerBytes);
    const QJsonDocument doc = KRJsonReader::Parse(body);
    // An HTTP error that still brings a JSON object passes on to the last branch, so the box's own
    // code and message are reported instead of the network's text.
    if (reply->error() != QNetworkReply::NoError && !doc.isObject()) {
        Report(-1, FailureText(reply));
    } else if (!doc.isObject()) {
        Report(-1, QStringLiteral("the box's answer is not JSON (%1)").arg(status));
    } else {
        UploadToBoxResponse response;
        response.SetAnswer(doc.object());
        // Success needs status 200 and code 0 together: status 200 with code 7 is reported as 7,
        // status 500 with code 0 as -1.
        if (status != 200 || response.GetCode() != 0)
            Report(response.GetCode() != 0 ? response.GetCode() : -1, response.GetMessage());
        else
            emit callApiSucceed(&response);
    }
    StartNext();
}
