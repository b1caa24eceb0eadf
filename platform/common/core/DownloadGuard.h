#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "common_export.h"

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The bounds of a download from a box on a shared network: a redirect is followed only on the
// same scheme, host and port; a declared or received size over maxSize and a download running
// longer than totalTimeoutMs end it (abort). An encoded body ("Content-Encoding" other than
// identity) is refused ("answer encoded") as soon as its headers are in.
COMMON_EXPORT void GuardDownload(QNetworkReply* reply, qint64 maxSize, int totalTimeoutMs);

// Ends a reply whose body comes encoded ("answer encoded"), as soon as its headers are in.
COMMON_EXPORT void RefuseEncoded(QNetworkReply* reply);

// Ours: the answer to a request is a JSON object of a few KiB; a list of a thousand files stays
// far below this.
constexpr qint64 kMaxAnswerBytes = 512 * 1024;
// Ours: an answer takes well under a second once the request's body is sent.
constexpr int kAnswerTimeoutMs = 30000;

// The bounds of the answer to a request: a declared or buffered size over maxSize ends it at once,
// while it arrives; so does an answer still running totalTimeoutMs after the request's body was
// sent (or after the answer began, if sooner). An encoded answer is refused ("answer encoded").
// The idle time-out of the request stays as it is.
COMMON_EXPORT void GuardAnswer(QNetworkReply* reply, qint64 maxSize = kMaxAnswerBytes,
                               int totalTimeoutMs = kAnswerTimeoutMs);

// Why a guarded reply was ended early, or else the reply's own error text.
COMMON_EXPORT QString FailureText(QNetworkReply* reply);

// Sends a request with a body device. The body goes with its reply (its parent): the network may
// read it until the reply is gone, so it must never be deleted before.
COMMON_EXPORT QNetworkReply* SendWithBody(QNetworkAccessManager* network, const QNetworkRequest& request,
                                          const QByteArray& verb, QIODevice* body);
