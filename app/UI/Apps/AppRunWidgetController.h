#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "AppListWidget.h"
#include "AppRunWidgetCallback.h"
#include "CommonApi.h"
#include "KRWidgetController.h"

class AppRunWidget;
class Base64Pictures;
class QStandardItemModel;

// The apps of the box: the window of the running app, or the list of installed apps to start one
// from. It sends the box's switch, list and clean requests and follows their answers.
class AppRunWidgetController : public KRWidgetController, public AppRunWidgetCallback, public ApiManagerCallback {
    Q_OBJECT
public:
    AppRunWidgetController();
    ~AppRunWidgetController() override;

    // An app (not the home screen) runs on the box.
    static bool IsAppRunning();
    // Shows the running app, or the list of apps when none runs.
    void ShowRunningApp();
    // The running-app window.
    QWidget* Widget() override;

    AppListWidget* ListWidget() const { return m_listWidget; }
    QStandardItemModel* Model() const { return m_model; }
    AppInfo CurrentApp() const { return m_currentApp; }
    // The apps' icons, decoded off the GUI thread; a row and the window show theirs once decoded.
    Base64Pictures* Icons();
    bool IsStarting() const { return m_starting; }

    void OnSwitchHomeClicked() override;
    void OnStopAppClicked() override;
    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

private:
    void OnIconReady(const QString& packageName, const QPixmap& icon);
    AppRunWidget* RunWidget();
    AppListWidget* OpenList();
    void LoadAppList();
    void StartApp(const AppInfo& info);
    void ClearBackground();
    void SwitchHome();
    void SendSwitch(const QString& package, bool start, int fromType);
    void OnAppList(RemoteThirdAppListResponse* answer);
    void OnSwitched(ApiResponse* answer);
    void OnClosed();
    // The visible one of the two windows, for a notice.
    QWidget* NoticeWidget();

    QPointer<AppListWidget> m_listWidget;
    QStandardItemModel* m_model = nullptr;
    Base64Pictures* m_icons = nullptr;
    RemoteThirdAppListManager* m_listManager = nullptr;
    AppSwitchManager* m_switchManager = nullptr;
    ThirdAppCleanManager* m_cleanManager = nullptr;
    AppInfo m_currentApp;
    bool m_starting = false;
    // A switch to the home screen went out since the last start: the closing that its answer
    // reports sends no second one.
    bool m_homeRequested = false;
};
