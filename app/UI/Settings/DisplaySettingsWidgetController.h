#pragma once

#include <QHash>
#include <QList>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"

class GetDisplayInfoManager;
class DisplaySetManager;

// Reads and changes how the box drives its screens: the first output's resolution, the second HDMI
// output (on or off, its kind), the states of the two HDMI inputs and the power policy.
class DisplaySettingsWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    DisplaySettingsWidgetController();
    ~DisplaySettingsWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    // Text of an HDMI input status and of a second-output type; empty for unknown values.
    static QString StatusName(int status);
    static QString OutputTypeName(int type);

private:
    // The change manager of a key, made and flagged on first use.
    DisplaySetManager* SetManager(int key);
    int KeyOf(ApiManager* manager) const;
    void TakeChange(int key, DisplaySetManager* manager);

    QList<Resolution> m_resolutions1;
    QList<Resolution> m_resolutions2;
    QList<int> m_powerPolicies;
    const QList<int> m_inputStatuses{0, 1, 2};
    // Type 2 has a name but is never offered.
    const QList<int> m_outputTypes{0, 1};
    Resolution m_resolution1;
    Resolution m_resolution2;
    int m_powerPolicy = 0;
    int m_input1Status = 0;
    int m_input2Status = 0;
    int m_output2Type = 0;
    bool m_output2Enable = false;

    GetDisplayInfoManager* m_infoManager = nullptr;
    QHash<int, DisplaySetManager*> m_setManagers;
};
