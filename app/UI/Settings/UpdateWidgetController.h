#pragma once

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"

class UpdateWidget;

// The box's upgrade page: asks the box to look for a newer system version, has it download the
// version with its progress shown, and has it install the version. The box checks what it
// downloaded; the page only believes a download the box called whole.
class UpdateWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    // The time between the box taking the install and the logout.
    static constexpr int kInstallNoticeMs = 1000;

    UpdateWidgetController();
    ~UpdateWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    void CheckUpgrade();
    void QueryDownloadStatus();
    void StopDownloadStatus();

    UpgradeInfo* Upgrade() const { return m_upgradeInfo; }
    UpgradeDownloadInfo* Download() const { return m_downloadInfo; }
    UpdateDownloadStatusManager* StatusManager() const { return m_statusManager; }

signals:
    void back();

private:
    void OnCheckButton();
    void OnDownload();
    void OnInstall();
    void OnSystemInfo(ApiResponse* response);
    void OnStatus(UpdateDownloadStatusResponse* response);
    void Toast(const QString& text);

    QString m_systemVersion;
    UpgradeInfo* m_upgradeInfo = nullptr;
    UpgradeDownloadInfo* m_downloadInfo = nullptr;
    CheckUpdateManager* m_checkManager = nullptr;
    GetSystemInfoManager* m_systemInfoManager = nullptr;
    UpdateDownloadManager* m_downloadManager = nullptr;
    UpdateDownloadStatusManager* m_statusManager = nullptr;
    UpdateInstallManager* m_installManager = nullptr;
};
