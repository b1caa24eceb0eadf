/*
 * Connects a settings page to the campus radio server API. Keyed reads and changes come in through
 * GetData and ChangeData, and replies come back through the two OnCallApi callbacks, as the class
 * is itself an ApiManagerCallback.
 */
#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"

class SettingCampusRadioWidget;
#include "ServerTestWidgetController.h"

// The campus radio page: reads the server's address at each showing, changes it, and opens the
// server test in its campus-radio mode.
class SettingCampusRadioWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    // Must stay different from the 0 that SettingCenterManagerWidgetController uses for its own
    // test mode.
    static constexpr int kTestMode = 1;

    SettingCampusRadioWidgetController() = default;
    ~SettingCampusRadioWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    ServerTestWidgetController* ServerTest() const { return m_serverTest; }

public slots:
    void OnShowServerTestPop();

private:
    SettingCampusRadioWidget* RadioPage() const;

    QString m_address;
    CampusRadioServerGetManager* m_getManager = nullptr;
    CampusRadioServerSetManager* m_setManager = nullptr;
    // A QPointer becomes null when the test controller is destroyed, so ServerTest() can return
    // null.
    QPointer<ServerTestWidgetController> m_serverTest;
};
