#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"

class ThirdAppUpdateWidgetController;

// The detail page of one installed app; back() when its return button is clicked.
class AppDetailWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    explicit AppDetailWidgetController(const AppInfo& app);
    ~AppDetailWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    ThirdAppUpdateWidgetController* UpdateController() const { return m_update; }

signals:
    void back();

private:
    void CloseUpdatePage();
    // A clear's answer: the new sizes when the box sent the record, else only the row's text.
    void OnCleared(int key, ApiResponse* response, const AppInfo& app);

    AppInfo m_app;
    bool m_hasUpdate = false;
    ThirdAppUpdateWidgetController* m_update = nullptr;
    ThirdAppDeleteDataManager* m_deleteData = nullptr;
    ThirdAppDeleteCacheManager* m_deleteCache = nullptr;
    ThirdAppDeleteDataNotifyManager* m_deleteNotify = nullptr;
    ThirdAppCheckUpdateManager* m_checkUpdate = nullptr;
};
