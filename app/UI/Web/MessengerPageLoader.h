#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "MessengerWebUrlData.h"

class HttpApiResponse;
class MessengerVisitorTokenApiManager;
class WebBaseWidget;

// The cloud pages' common road: exchange the cloud login token for a visitor token, then load the
// configured address with the five query items. Refusals go to the failure handler.
class MessengerPageLoader : public QObject {
    Q_OBJECT
public:
    using FailureHandler = std::function<void(int code, const QString& message)>;
    // Ours: the page kind and the system the pages are asked for.
    static constexpr int kPageType = 1;
    static constexpr int kSystemType = 3;

    MessengerPageLoader(WebBaseWidget* window, std::function<QString()> configuredUrl, FailureHandler onFailed,
                        QObject* parent);

    // The record from the cloud login that DataCenter holds.
    static MessengerWebUrlData FromCloudLogin();
    // The configured address with exactly the five items, its own query dropped.
    static QString PageUrl(const QString& configured, const MessengerWebUrlData& data);

    // 401 and 4042: the cloud refused the login token.
    static bool IsTokenInvalid(int code) { return code == 401 || code == 4042; }

    void LoadData();
    const MessengerWebUrlData& Data() const { return m_data; }
    MessengerVisitorTokenApiManager* Manager();

private:
    void OnSucceed(HttpApiResponse* response);

    WebBaseWidget* m_window;
    std::function<QString()> m_configuredUrl;
    FailureHandler m_onFailed;
    MessengerWebUrlData m_data;
    MessengerVisitorTokenApiManager* m_manager = nullptr;
};
