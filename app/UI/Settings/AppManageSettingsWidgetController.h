#pragma once

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"
#include "KRNotification.h"

class AppDetailWidgetController;
class AppManageSettingsWidget;

// The installed apps page. Choosing an app locks it on the box; once the box holds it, the app's
// detail page opens inside this page until its return, which unlocks the app again.
class AppManageSettingsWidgetController : public BaseSettingsWidgetController,
                                          public ApiManagerCallback,
                                          public KRNotificationCallback {
    Q_OBJECT
public:
    AppManageSettingsWidgetController();
    ~AppManageSettingsWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;
    void OnPageHidden() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    AppDetailWidgetController* DetailController() const { return m_detail; }
    AppInfo CurrentApp() const { return m_current; }

private:
    void LockApp(bool lock);
    void CloseDetail();
    void OnDetailBack();
    AppManageSettingsWidget* ListPage() const;

    QList<AppInfo> m_apps;
    AppInfo m_current;
    AppDetailWidgetController* m_detail = nullptr;
    AppInfoListManager* m_listManager = nullptr;
    ThirdAppPermissionManager* m_permissionManager = nullptr;
};
