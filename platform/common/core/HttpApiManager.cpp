/*
 * Runs one cloud request at a time per object, from posting the fields to one success or failure
 * signal. LoadData drops a request still under way, sends the new one through the virtual Send and
 * puts the answer under GuardAnswer's limits. OnFinished then judges the answer itself or, for
 * subclasses that want every code, hands it to OnCodedAnswer. m_reply is the shared state: it is
 * set only while an answer is awaited.
 */
#include "HttpApiManager.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QUrl>
#include <memory>

#include "AppManager.h"
#include "DownloadGuard.h"
#include "HttpNetworkManager.h"
#include "KRJsonReader.h"
#include "LocalSettings.h"

namespace {
QString g_baseUrl;
}

void HttpApiResponse::SetAnswer(const QJsonObject& answer) {
    // A code that is missing or not a whole number becomes -1, so {} or {"code":"0"} does not pass
    // as success in OnFinished.
    m_code = answer.value(QStringLiteral("code")).toInt(-1);
    m_message = answer.value(QStringLiteral("message")).toString();
    m_data = answer.value(QStringLiteral("data")).toObject();
    ReadData(m_data);
}

HttpApiManager::HttpApiManager(QObject* parent) : KRJsonObjectProtocol(parent) {}

HttpApiManager::~HttpApiManager() { Cancel(); }

void HttpApiManager::SetBaseUrl(const QString& url) { g_baseUrl = url; }

// An address in the settings wins over the one given to SetBaseUrl.
QString HttpApiManager::BaseUrl() {
    if (AppManager* app = AppManager::DefaultManager()) {
        const QString url = app->GetSettings()->GetCloudServerUrl();
        if (!url.isEmpty()) return url;
    }
    return g_baseUrl;
}

void HttpApiManager::Cancel() {
    if (m_reply) {
        // Disconnected first, because abort() emits finished() at once and OnFinished would report
        // a failure; a cancelled request gives no signal.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

void HttpApiManager::LoadData() {
    Cancel();
    const QString base = BaseAddress();
    const QUrl url(base + Path());
    if (base.isEmpty() || !url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        // Queued, so the failure comes after LoadData() has returned and a caller may connect its
        // slots after the call.
        QMetaObject::invokeMethod(this, [this]() { emit callApiFailed(-1, QStringLiteral("the cloud is not reachable")); },
                                  Qt::QueuedConnection);
        return;
    }
    m_reply = Send(url);
    if (!m_reply) {
        QMetaObject::invokeMethod(this, [this]() { emit callApiFailed(-1, QStringLiteral("the request cannot be sent")); },
                                  Qt::QueuedConnection);
        return;
    }
    GuardAnswer(m_reply);
    connect(m_reply, &QNetworkReply::finished, this, &HttpApiManager::OnFinished);
}

QNetworkReply* HttpApiManager::Send(const QUrl& url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(30000);
    return HttpNetworkManager::Network()->post(request, QJsonDocument(RequestData()).toJson(QJsonDocument::Compact));
}

void HttpApiManager::OnFinished() {
    QNetworkReply* reply = m_reply;
    // Cleared before any signal: a slot may call LoadData() again, and its Cancel() must not abort
    // the reply being read here.
    m_reply = nullptr;
    if (!reply) return;
    reply->deleteLater();
    if (DeliversEveryCode()) {
        OnCodedAnswer(reply);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        emit callApiFailed(-1, FailureText(reply));
        return;
    }
    const QJsonDocument doc = KRJsonReader::Parse(reply->read(kMaxAnswerBytes));
    if (!doc.isObject()) {
        emit callApiFailed(-1, QStringLiteral("the cloud's answer is not JSON"));
        return;
    }
    // The response lives only until the signal returns, so slots must copy what they need and not
    // keep the pointer.
    std::unique_ptr<HttpApiResponse> response(CreateResponse());
    response->SetAnswer(doc.object());
    if (response->GetCode() != 0) {
        emit callApiFailed(response->GetCode(), response->GetMessage());
        return;
    }
    emit callApiSucceed(response.get());
}

void HttpApiManager::OnCodedAnswer(QNetworkReply* reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Read before the error check, since an HTTP error can carry a JSON body with a message.
    const QJsonDocument doc = KRJsonReader::Parse(reply->read(kMaxAnswerBytes));
    const QJsonObject answer = doc.isObject() ? doc.object() : QJsonObject();
    // A redirect that is not followed ends without a network error, so a 302 is caught by its
    // status.
    if (reply->error() != QNetworkReply::NoError || status >= 300) {
        // An HTTP error keeps its status; the cloud's message, when it sent one, is the text.
        const QString message = answer.value(QStringLiteral("message")).toString();
        // Without any HTTP status, as when the connection fails before the headers, the code is
        // -1.
        emit callApiFailed(status > 0 ? status : -1, message.isEmpty() ? FailureText(reply) : message);
        return;
    }
    // Checked here because SetAnswer would turn a missing code into -1, which would then go out
    // through callApiSucceed.
    if (!answer.value(QStringLiteral("code")).isDouble()) {
        emit callApiFailed(-1, QStringLiteral("the cloud's answer is not readable"));
        return;
    }
    std::unique_ptr<HttpApiResponse> response(CreateResponse());
    response->SetAnswer(answer);
    emit callApiSucceed(response.get());
}
