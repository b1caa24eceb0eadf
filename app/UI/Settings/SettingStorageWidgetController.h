#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"
#include "KRNotification.h"

class SettingStorageWidget;

// Shows the box's disks as the data centre has them and formats the hard disk, adds a cloud disk
// and removes it.
class SettingStorageWidgetController : public BaseSettingsWidgetController,
                                       public ApiManagerCallback,
                                       public KRNotificationCallback {
    Q_OBJECT
public:
    // The box's success code of the disk requests.
    static constexpr int kSuccess = 0;

    SettingStorageWidgetController();
    ~SettingStorageWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

private:
    QPointer<SettingStorageWidget> m_page;
    RemoveDiskManager* m_removeManager = nullptr;
    AddDiskManager* m_addManager = nullptr;
    HardDiskFormatManager* m_formatManager = nullptr;
};
