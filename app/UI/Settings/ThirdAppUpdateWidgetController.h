#pragma once

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"

// The upgrade page of one installed app, on the widgets of the box's upgrade page: the box looks
// for a newer version of the app, downloads it with its progress shown, installs it and reports
// the end of the installation, upon which the page goes back().
class ThirdAppUpdateWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    explicit ThirdAppUpdateWidgetController(const AppInfo& app);
    ~ThirdAppUpdateWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    void CheckUpgrade();
    void QueryDownloadStatus();
    void Install();
    void EndInstall();

    bool RefreshPending() const { return m_refreshPending; }
    UpgradeInfo* Upgrade() const { return m_upgradeInfo; }
    UpgradeDownloadInfo* Download() const { return m_downloadInfo; }
    bool Installing() const { return m_installManager || m_installNotifyManager; }

signals:
    void back();

private:
    void OnDownload();
    void OnCheck(ThirdAppCheckUpdateResponse* response);
    void OnStatus(ThirdAppDownloadUpdateStatusGetResponse* response);
    void ReplaceUpgrade(UpgradeInfo* upgrade);
    void DropDownload();
    void Toast(const QString& text);

    bool m_refreshPending = false;
    AppInfo m_app;
    UpgradeInfo* m_upgradeInfo = nullptr;
    UpgradeDownloadInfo* m_downloadInfo = nullptr;
    ThirdAppCheckUpdateManager* m_checkManager = nullptr;
    ThirdAppDownloadUpdateStatusGetManager* m_statusManager = nullptr;
    ThirdAppDownloadUpdateManager* m_downloadManager = nullptr;
    ThirdAppInstallUpdateManager* m_installManager = nullptr;
    ThirdAppInstallUpdateNotifyManager* m_installNotifyManager = nullptr;
};
