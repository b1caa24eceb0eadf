#include "HttpDownloadFileManager.h"

#include "DownloadGuard.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QUrl>

#include "IdentityNetworkAccessManager.h"

HttpDownloadFileManager::HttpDownloadFileManager(QObject* parent)
    : QObject(parent), m_network(new IdentityNetworkAccessManager(this)) {}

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
    const QPointer<HttpDownloadFileManager> self(this);
    // A slot of error() may delete this manager or start it again.
    while (self && !m_reply && !m_queue.isEmpty()) {
        const HttpDownloadPair pair = m_queue.takeFirst();
        const QUrl url(pair.GetDownloadUrl());
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
            Fail(QStringLiteral("bad address"));
            continue;
        }
        m_file = new QSaveFile(pair.GetDownloadId());
        if (!m_file->open(QIODevice::WriteOnly)) {
            Fail(QStringLiteral("cannot write ") + pair.GetDownloadId());
            continue;
        }
        m_received = 0;
        m_current = pair;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(kMaxRedirects);
        request.setTransferTimeout(kIdleTimeoutMs);
        // Asked for as it is (by the network itself): the body and its announced length stay as
        // sent, so the length counts the bytes that came. A peer that encodes it all the same is
        // refused, as every other answer is.
        QNetworkReply* reply = m_network->get(request);
        reply->setReadBufferSize(kReadBufferBytes);
        m_reply = reply;
        GuardDownload(reply, m_maxSize, m_totalTimeoutMs);
        connect(reply, &QNetworkReply::readyRead, this, &HttpDownloadFileManager::OnReadyRead);
        connect(reply, &QNetworkReply::finished, this, &HttpDownloadFileManager::OnFinished);
        return;
    }
    if (self && !m_reply && !m_failed) emit finished();
}

bool HttpDownloadFileManager::Write(const QByteArray& bytes) {
    // The guard ends an encoded answer at its headers; none of its bytes reach the file either.
    if (!IdentityNetworkAccessManager::AnswerEncoding(m_reply).isEmpty()) {
        m_writeFailure = QStringLiteral("answer encoded");
        return false;
    }
    m_received += bytes.size();
    if (m_received > m_maxSize) {
        m_writeFailure = QStringLiteral("download too large");
        return false;
    }
    if (m_file->write(bytes) != bytes.size()) {
        m_writeFailure = QStringLiteral("body not taken");
        return false;
    }
    return true;
}

void HttpDownloadFileManager::OnReadyRead() {
    if (!m_reply || !m_file) return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) return;  // the body of a refusal is not the file
    const QByteArray chunk = m_reply->readAll();
    if (!chunk.isEmpty() && !Write(chunk)) {
        m_failedWrite = true;
        if (m_writeFailure.isEmpty()) m_writeFailure = QStringLiteral("body not taken");
        m_reply->abort();
    }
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
    const bool failedWrite = m_failedWrite;
    const QString writeFailure = m_writeFailure;
    m_failedWrite = false;
    m_writeFailure.clear();
    if (failedWrite || reply->error() != QNetworkReply::NoError || status != 200 || !whole || !m_file->commit()) {
        const QString message = failedWrite                                 ? writeFailure
                                : reply->error() != QNetworkReply::NoError ? FailureText(reply)
                                : !whole && status == 200                   ? QStringLiteral("incomplete body")
                                                                            : QStringLiteral("download failed (%1)").arg(status);
        QPointer<HttpDownloadFileManager> self(this);
        Fail(message);
        if (self && !m_reply) StartNext();
        return;
    }
    delete m_file;
    m_file = nullptr;
    HttpDownloadPair done = m_current;
    QPointer<HttpDownloadFileManager> self(this);
    emit finishedOne(&done);
    if (self && !m_reply) StartNext();
}

// Reports one failed file; the queue goes on.
void HttpDownloadFileManager::Fail(const QString& message) {
    qDebug() << "[HttpDownloadFileManager] download failed:" << message;
    delete m_file;
    m_file = nullptr;
    m_failed = true;
    emit error(message);
}
