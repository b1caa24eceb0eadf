/*
 * Bounds a running QNetworkReply by tying checks to its signals, with the reply or a child timer
 * as context, so they go when it goes. A check that trips calls Stop, which stores the reason as a
 * property on the reply and aborts it. The caller then gets the ordinary finished() signal and
 * asks FailureText for the cause. The guards only end a reply: reading and deleting it stay with
 * the caller.
 */
#include "DownloadGuard.h"

#include <QDebug>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "IdentityNetworkAccessManager.h"

namespace {

const char* const kStopReason = "orvantaStopReason";

int DefaultPort(const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

bool SameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(DefaultPort(a)) == b.port(DefaultPort(b));
}

void Stop(QNetworkReply* reply, const char* why) {
    // Several checks can trip on one reply; once it has finished, the reason already stored is
    // kept.
    if (reply->isFinished()) return;
    qWarning() << why << reply->url().host();
    // Stored before abort(), which emits finished() at once: a handler running there may already
    // ask FailureText.
    reply->setProperty(kStopReason, QString::fromLatin1(why));
    reply->abort();
}

// A missing or unreadable length gives ok = false and counts as not declared; such a body is
// caught by the size checks while it arrives.
bool DeclaresMore(QNetworkReply* reply, qint64 maxSize) {
    bool ok = false;
    const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    return ok && declared > maxSize;
}

}  // namespace

void RefuseEncoded(QNetworkReply* reply) {
    auto check = [reply]() {
        if (!IdentityNetworkAccessManager::AnswerEncoding(reply).isEmpty()) Stop(reply, "answer encoded, stopped:");
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    // Headers that came before the guard was set.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) check();
}

void GuardDownload(QNetworkReply* reply, qint64 maxSize, int totalTimeoutMs) {
    RefuseEncoded(reply);
    // Taken now, because url() changes once a redirect is followed.
    const QUrl origin = reply->url();
    // redirectAllowed() matters only under UserVerifiedRedirectPolicy, so the request must be sent
    // with it for this check to hold a redirect back.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, origin](const QUrl& target) {
        if (SameOrigin(origin, target)) {
            emit reply->redirectAllowed();
        } else {
            Stop(reply, "download redirected off its host, stopped:");
        }
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxSize]() {
        if (DeclaresMore(reply, maxSize)) Stop(reply, "download too large, stopped:");
    });
    // total is -1 while the length is unknown; then received alone decides.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxSize](qint64 received, qint64 total) {
        if (received > maxSize || total > maxSize) Stop(reply, "download too large, stopped:");
    });
    // The idle time-out does not end a download that trickles: this ends every one.
    QTimer::singleShot(totalTimeoutMs, reply, [reply]() { Stop(reply, "download took too long, stopped:"); });
}

void GuardAnswer(QNetworkReply* reply, qint64 maxSize, int totalTimeoutMs) {
    RefuseEncoded(reply);
    auto check = [reply, maxSize]() {
        // bytesAvailable() counts unread bytes only, so it equals the answer's size as long as the
        // caller reads nothing before the end.
        if (DeclaresMore(reply, maxSize) || reply->bytesAvailable() > maxSize) Stop(reply, "answer too large, stopped:");
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
    // An upload's own time is bounded by the idle time-out only (a large file on a slow network
    // takes long); the answer's time starts once the body is sent or the answer begins.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(totalTimeoutMs);
    QObject::connect(timer, &QTimer::timeout, reply, [reply]() { Stop(reply, "answer took too long, stopped:"); });
    // The first signal starts the clock and later ones do not push it back: with 30 s, a body sent
    // at 5 s and headers at 6 s, the limit falls at 35 s.
    auto start = [timer]() {
        if (!timer->isActive()) timer->start();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, start);
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, [start](qint64 sent, qint64 total) {
        if (sent == total) start();
    });
    // A request without a body reports no upload: its answer is timed from the start.
    if (reply->operation() == QNetworkAccessManager::GetOperation ||
        reply->operation() == QNetworkAccessManager::HeadOperation ||
        reply->operation() == QNetworkAccessManager::DeleteOperation)
        start();
}

QString FailureText(QNetworkReply* reply) {
    const QString reason = reply->property(kStopReason).toString();
    // Drops the log's tail: "download too large, stopped:" becomes "download too large".
    if (!reason.isEmpty()) return reason.left(reason.indexOf(QLatin1Char(',')));
    return reply->errorString();
}

QNetworkReply* SendWithBody(QNetworkAccessManager* network, const QNetworkRequest& request, const QByteArray& verb,
                            QIODevice* body) {
    QNetworkReply* reply = verb == "PUT"    ? network->put(request, body)
                           : verb == "POST" ? network->post(request, body)
                                            : network->sendCustomRequest(request, verb, body);
    // Without a reply the body keeps its present owner.
    if (reply && body) body->setParent(reply);
    return reply;
}
