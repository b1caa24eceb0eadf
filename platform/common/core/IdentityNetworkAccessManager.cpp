/*
 * Makes requests ask for an unencoded body and tells callers which encoding an answer names, so
 * that they can refuse it with a plain isEmpty() test.
 */
#include "IdentityNetworkAccessManager.h"

#include <QNetworkReply>
#include <QNetworkRequest>

IdentityNetworkAccessManager::IdentityNetworkAccessManager(QObject* parent) : QNetworkAccessManager(parent) {}

QByteArray IdentityNetworkAccessManager::AnswerEncoding(const QNetworkReply* reply) {
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    return encoding == "identity" ? QByteArray() : encoding;
}

QNetworkReply* IdentityNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                           QIODevice* outgoingData) {
    QNetworkRequest asked(request);
    // Set on a copy, replacing a value the caller may have given this header.
    asked.setRawHeader("Accept-Encoding", "identity");
    return QNetworkAccessManager::createRequest(op, asked, outgoingData);
}
