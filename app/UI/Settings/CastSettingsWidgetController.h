/*
 * Declares the link between the cast policy page and the box: the page calls in through GetData
 * and ChangeData, and answers arrive through the two ApiManagerCallback methods.
 */
#pragma once

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"

class GetCastPolicyManager;
class ChangeCastPolicyManager;

// Reads and changes how other devices may cast to the box (policy 0, 1 with the PIN, or 2).
class CastSettingsWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    CastSettingsWidgetController();
    ~CastSettingsWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

private:
    // Policy 0 and an empty PIN stand until the first valid answer.
    int m_policy = 0;
    QString m_pin;
    // Both managers are created on first use and deleted by the destructor.
    GetCastPolicyManager* m_getManager = nullptr;
    ChangeCastPolicyManager* m_changeManager = nullptr;
};
