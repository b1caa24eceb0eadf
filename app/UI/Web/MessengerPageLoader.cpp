/*
 * Exchanges the cloud login for a visitor token and opens a configured page with it. The
 * constructor copies the login data once; LoadData sends the login token and user id, and
 * OnSucceed stores the returned token, builds the address and loads it into the window. A failed
 * request or an answer code other than 0 goes to the owner's failure handler instead.
 */
#include "MessengerPageLoader.h"

#include <QUrl>
#include <QUrlQuery>

#include "AppManager.h"
#include "DataCenter.h"
#include "MessengerVisitorTokenApiManager.h"
#include "MessengerVisitorTokenApiResponse.h"
#include "WebBaseWidget.h"

MessengerPageLoader::MessengerPageLoader(WebBaseWidget* window, std::function<QString()> configuredUrl,
                                         FailureHandler onFailed, QObject* parent)
    : QObject(parent),
      m_window(window),
      m_configuredUrl(std::move(configuredUrl)),
      m_onFailed(std::move(onFailed)),
      m_data(FromCloudLogin()) {}

MessengerWebUrlData MessengerPageLoader::FromCloudLogin() {
    MessengerWebUrlData data;
    // Without an AppManager the login fields keep their defaults, while the two type values below
    // are set in either case.
    if (AppManager* app = AppManager::DefaultManager()) {
        const DataCenter* center = app->GetDataCenter();
        data.SetLoginToken(center->GetLoginToken());
        data.SetUserId(center->GetLoginAccount().GetAccountId());
        data.SetUserType(center->GetLoginAccount().GetLoginType());
    }
    data.SetType(kPageType);
    data.SetSystemType(kSystemType);
    return data;
}

QString MessengerPageLoader::PageUrl(const QString& configured, const MessengerWebUrlData& data) {
    QUrl url(configured, QUrl::TolerantMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("userType"), QString::number(data.GetUserType()));
    query.addQueryItem(QStringLiteral("type"), QString::number(data.GetType()));
    query.addQueryItem(QStringLiteral("systemType"), QString::number(data.GetSystemType()));
    // The item called loginToken carries the visitor token, not the cloud login token that
    // LoadData sends.
    query.addQueryItem(QStringLiteral("loginToken"), QString::fromLatin1(QUrl::toPercentEncoding(data.GetMessengerToken().GetToken())));
    query.addQueryItem(QStringLiteral("userId"), QString::fromLatin1(QUrl::toPercentEncoding(data.GetUserId())));
    url.setQuery(query);
    return url.toString();
}

MessengerVisitorTokenApiManager* MessengerPageLoader::Manager() {
    // Making the manager once also makes the connections once, so a repeated LoadData does not
    // report its answer twice.
    if (!m_manager) {
        m_manager = new MessengerVisitorTokenApiManager(this);
        connect(m_manager, &HttpApiManager::callApiSucceed, this, &MessengerPageLoader::OnSucceed);
        connect(m_manager, &HttpApiManager::callApiFailed, this,
                [this](int code, const QString& message) { m_onFailed(code, message); });
    }
    return m_manager;
}

void MessengerPageLoader::LoadData() {
    MessengerVisitorTokenApiManager* manager = Manager();
    manager->SetLoginToken(m_data.GetLoginToken());
    manager->OnLoginTokenChanged();
    manager->SetUserId(m_data.GetUserId());
    manager->OnUserIdChanged();
    manager->LoadData();
    m_window->ShowLoading();
}

void MessengerPageLoader::OnSucceed(HttpApiResponse* response) {
    m_window->DismissLoading();
    auto* answer = static_cast<MessengerVisitorTokenApiResponse*>(response);
    // The request can succeed while the cloud still refuses in its answer; only code 0 goes on to
    // the page.
    if (answer->GetCode() != 0) {
        m_onFailed(answer->GetCode(), answer->GetMessage());
        return;
    }
    m_data.SetMessengerToken(answer->GetLoginToken());
    m_data.OnMessengerTokenChanged();
    // LoadUrl brings the loading state back until the page itself has finished loading.
    m_window->LoadUrl(PageUrl(m_configuredUrl(), m_data));
}
