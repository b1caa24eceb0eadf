/*
 * Probes the cloud base address with a HEAD request, on demand or repeatedly on a timer, and
 * publishes the outcome. CheckOnce() keeps one request at a time in m_check; the finished handler
 * passes its result to SetReachable(), which stores it before telling the receivers. Results are
 * published even when equal to the previous one.
 */
#include "HttpNetworkManager.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "AppManager.h"
#include "DataCenter.h"
#include "HttpApiManager.h"
#include "IdentityNetworkAccessManager.h"
#include "KRNotificationCenter.h"
#include "LocalSettings.h"

namespace {
constexpr int kDefaultCheckTimeoutMs = 10000;
constexpr int kDefaultCheckIntervalMs = 5000;  // ours
constexpr int kShortestCheckIntervalMs = 500;  // ours: a setting cannot make the checks a flood
const char kServerStatusChanged[] = "http server status changed";

int SettingOr(int value, int fallback) { return value > 0 ? value : fallback; }
}  // namespace

HttpNetworkManager::HttpNetworkManager(QObject* parent) : QObject(parent) {
    connect(&m_repeat, &QTimer::timeout, this, &HttpNetworkManager::CheckOnce);
}

QNetworkAccessManager* HttpNetworkManager::Network() {
    static QNetworkAccessManager* network = [] {
        // Created without a parent, since moveToThread() refuses an object that has one; the move
        // ties it to the application's thread whichever thread asks first.
        auto* n = new IdentityNetworkAccessManager;
        if (QCoreApplication* app = QCoreApplication::instance()) n->moveToThread(app->thread());
        return n;
    }();
    return network;
}

void HttpNetworkManager::SetReachable(bool reachable) {
    m_reachable = reachable;
    emit webNetStatusChecked(reachable);
    if (AppManager* app = AppManager::DefaultManager()) app->GetDataCenter()->UpdateEduCloudServerStatus(reachable ? 1 : 0);
    emit serverStatusChanged(reachable);
    KRNotificationCenter::DefaultCenter()->SendNotification(kServerStatusChanged, nullptr);
}

void HttpNetworkManager::StartCheckServer() {
    int interval = kDefaultCheckIntervalMs;
    if (AppManager* app = AppManager::DefaultManager()) {
        interval = SettingOr(app->GetSettings()->GetCloudCheckInterval(), kDefaultCheckIntervalMs);
    }
    // A setting of 0 or less gives 5000 ms, one of 100 gives 500 ms.
    m_repeat.start(qMax(interval, kShortestCheckIntervalMs));
    // The timer first fires after a whole interval, so the first check is made here.
    CheckOnce();
}

void HttpNetworkManager::StopCheckServer() { m_repeat.stop(); }

void HttpNetworkManager::CheckOnce() {
    const QUrl url(HttpApiManager::BaseUrl());
    if (m_check) return;
    if (url.isEmpty() || !url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        // Queued, so that a bad address is also answered only after the caller has returned, as a
        // network answer is.
        QMetaObject::invokeMethod(this, [this]() { SetReachable(false); }, Qt::QueuedConnection);
        return;
    }
    int timeout = kDefaultCheckTimeoutMs;
    if (AppManager* app = AppManager::DefaultManager()) {
        timeout = SettingOr(app->GetSettings()->GetCloudCheckTimeout(), kDefaultCheckTimeoutMs);
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeout);
    m_check = Network()->head(request);
    connect(m_check, &QNetworkReply::finished, this, [this]() {
        QNetworkReply* reply = m_check;
        // Cleared before the result is published, so a slot may start the next check.
        m_check = nullptr;
        if (!reply) return;
        reply->deleteLater();
        // An HTTP status such as 404 counts as reachable although Qt reports an error: the server
        // did answer.
        SetReachable(reply->error() == QNetworkReply::NoError ||
                     reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() > 0);
    });
}

void HttpNetworkManager::CheckWebNetStatus() { CheckOnce(); }
