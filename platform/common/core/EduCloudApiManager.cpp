/*
 * Posts a cloud request as JSON with the login token moved from the body to the Authorization
 * header.
 */
#include "EduCloudApiManager.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>

#include "HttpNetworkManager.h"

namespace {
const char kTokenField[] = "LoginToken";
constexpr int kTransferTimeoutMs = 30000;
}  // namespace

QJsonObject EduCloudTokenApiManager::RequestData() {
    QJsonObject fields = JsonObject();
    // Send() reads the token from the property itself, so removing it here only keeps it out of
    // the body.
    fields.remove(QLatin1String(kTokenField));
    return fields;
}

QNetworkReply* EduCloudTokenApiManager::Send(const QUrl& url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(kTransferTimeoutMs);
    const QString token = property(kTokenField).toString();
    // A token never follows a redirect to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // With an empty token the request still goes out, without the header.
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return HttpNetworkManager::Network()->post(request, QJsonDocument(RequestData()).toJson(QJsonDocument::Compact));
}
