#include "HttpNetworkManager.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "AppManager.h"
#include "DataCenter.h"
#include "HttpApiManager.h"

HttpNetworkManager::HttpNetworkManager(QObject* parent) : QObject(parent) {}

QNetworkAccessManager* HttpNetworkManager::Network() {
    static QNetworkAccessManager* network = [] {
        auto* n = new QNetworkAccessManager;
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
}

void HttpNetworkManager::StartCheckServer() {
    const QUrl url(HttpApiManager::BaseUrl());
    if (m_check) return;
    if (url.isEmpty() || !url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        QMetaObject::invokeMethod(this, [this]() { SetReachable(false); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(10000);
    m_check = Network()->head(request);
    connect(m_check, &QNetworkReply::finished, this, [this]() {
        QNetworkReply* reply = m_check;
        m_check = nullptr;
        if (!reply) return;
        reply->deleteLater();
        SetReachable(reply->error() == QNetworkReply::NoError ||
                     reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() > 0);
    });
}

void HttpNetworkManager::CheckWebNetStatus() { StartCheckServer(); }
