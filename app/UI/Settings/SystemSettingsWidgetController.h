#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"
#include "UpdateWidgetController.h"

class SystemSettingsWidget;

// The system page. A command for the box (factory reset, restart, shut down) ends the session:
// once the box has taken it, or when it has not refused it within kWillCloseMs, the page posts
// "box will restart" and the central manager logs out.
class SystemSettingsWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kWillCloseMs = 2000;

    SystemSettingsWidgetController();
    ~SystemSettingsWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void SetWillClose();
    bool WillClose() const { return m_willClose; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    UpdateWidgetController* UpdateController() const { return m_updateController; }

private:
    template <typename T>
    T* Created(T*& member);
    void OnLoaded(int bit);
    void CloseUpdatePage();
    void PostWillRestart();
    SystemSettingsWidget* SystemPage() const;

    QString m_productModel;
    QString m_systemVersion;
    QString m_hardwareVersion;
    QString m_passwordTip;
    bool m_passwordEnabled = false;
    bool m_autoDownload = false;
    bool m_upgradeAvailable = false;
    int m_loadedMask = 0;
    bool m_willClose = false;
    int m_commandSends = 0;  // counts the commands sent: a time-out acts only for the latest
    QPointer<UpdateWidgetController> m_updateController;

    GetSystemInfoManager* m_systemInfoManager = nullptr;
    GetAdminPasswordConfigManager* m_passwordConfigManager = nullptr;
    ChangeAdminPasswordManager* m_passwordManager = nullptr;
    ChangeUpdateConfigManager* m_updateConfigManager = nullptr;
    FactoryResetManager* m_resetManager = nullptr;
    SystemRestartManager* m_restartManager = nullptr;
};
