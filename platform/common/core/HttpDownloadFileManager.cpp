#include "HttpDownloadFileManager.h"

#include "DownloadGuard.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QUrl>

HttpDownloadFileManager::HttpDownloadFileManager(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

HttpDownloadFileManager::~HttpDownloadFileManager() { Abandon(); }

void HttpDownloadFileManager::AddDownloadPair(const HttpDownloadPair& pair) {
    if (m_queue.size() >= kMaxQueued) {
        qWarning() << "[HttpDownloadFileManager] too many downloads, one dropped";
        return;
    }
    m_queue.append(pair);
}

void HttpDownloadFileManager::LoadData() {
    m_failed = false;
    if (!m_reply) StartNext();
}

void HttpDownloadFileManager::Cancel() {
    m_queue.clear();
    Abandon();
}

void HttpDownloadFileManager::Abandon() {
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    delete m_file;  // a QSaveFile not committed leaves the target untouched
    m_file = nullptr;
}

void HttpDownloadFileManager::StartNext() {
    if (m_queue.isEmpty()) {
        emit finished();
        return;
    }
    const HttpDownloadPair pair = m_queue.takeFirst();
    const QUrl url(pair.GetDownloadUrl());
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        Fail(QStringLiteral("bad address"));
        return;
    }
    m_file = new QSaveFile(pair.GetDownloadId());
    if (!m_file->open(QIODevice::WriteOnly)) {
        Fail(QStringLiteral("cannot write ") + pair.GetDownloadId());
        return;
    }
    m_received = 0;
    m_current = pair;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kIdleTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    m_reply = reply;
    GuardDownload(reply, m_maxSize, m_totalTimeoutMs);
    connect(reply, &QNetworkReply::readyRead, this, &HttpDownloadFileManager::OnReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpDownloadFileManager::OnFinished);
}

void HttpDownloadFileManager::OnReadyRead() {
    if (!m_reply || !m_file) return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) return;  // the body of a refusal is not the file
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (m_received > m_maxSize || m_file->write(chunk) != chunk.size()) m_reply->abort();
}

void HttpDownloadFileManager::OnFinished() {
    QNetworkReply* reply = m_reply;
    if (!reply) return;
    OnReadyRead();
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only the whole announced body counts: a peer that closes early must not leave a short file.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool whole = announced.isValid() && announced.toLongLong() == m_received;
    if (reply->error() != QNetworkReply::NoError || status != 200 || m_received > m_maxSize || !whole ||
        !m_file->commit()) {
        const QString message = reply->error() != QNetworkReply::NoError
                                    ? reply->errorString()
                                    : !whole && status == 200 ? QStringLiteral("incomplete body")
                                                              : QStringLiteral("download failed (%1)").arg(status);
        Fail(message);
        return;
    }
    delete m_file;
    m_file = nullptr;
    HttpDownloadPair done = m_current;
    QPointer<HttpDownloadFileManager> self(this);
    emit finishedOne(&done);
    if (self)
        StartNext();
}

void HttpDownloadFileManager::Fail(const QString& message) {
    qDebug() << "[HttpDownloadFileManager] download failed:" << message;
    m_queue.clear();
    delete m_file;
    m_file = nullptr;
    if (m_failed) return;
    m_failed = true;
    emit error(message);
}
