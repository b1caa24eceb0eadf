#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"
#include "WQLBDeviceListWidgetController.h"


// The smart-pen receiver page: the receivers' ports and the box's addresses, the AQ value and its
// update, and the teacher-pen list with its count.
class WQLBSettingsWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    WQLBSettingsWidgetController();
    ~WQLBSettingsWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;
    void OnPageHidden() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    // The address text of the port rows, from the reply's addresses and address-mode flag.
    static QString AddressText(const QString& wired, const QString& wireless, int addressMode);

    WQLBDeviceListWidgetController* TeacherList() const { return m_teacherList; }

private:
    void TakeConfig(const WQLBConfigModel& config);
    void ShowWarning(const QString& text);

    WQLBConfigModel m_configs[3];
    int m_aq = 0;
    int m_teacherCount = 0;
    QString m_address;
    WQLBConfigGetManager* m_configManager = nullptr;
    WQLBConfigSetManager* m_portManager = nullptr;
    WQLBConfigSetManager* m_aqManager = nullptr;
    WQLBTeacherListGetManager* m_teacherManager = nullptr;
    QPointer<WQLBDeviceListWidgetController> m_teacherList;
};
