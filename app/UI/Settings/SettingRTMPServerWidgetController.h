#pragma once

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"

class SettingRTMPServerWidget;

// The RTMP page: reads the push list, then the pull list, into DataCenter (where the home window's
// live entries find them too) and adds, changes and deletes servers by the ids the box gives.
class SettingRTMPServerWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    // Operations and lists of an RTMP request.
    static constexpr int kAdd = 1;
    static constexpr int kDelete = 2;
    static constexpr int kChange = 3;
    static constexpr int kQuery = 4;
    static constexpr int kPush = 0;
    static constexpr int kPull = 1;
    // The box's refusal of an entry it does not have (told apart in the toasts).
    static constexpr int kNoSuchServer = -2;

    SettingRTMPServerWidgetController() = default;
    ~SettingRTMPServerWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

private:
    RTMPOperateManager* Made(RTMPOperateManager*& member);
    void Query(int type);
    bool Operate(int key, int type, int operation, const RTMPInfo& server);
    // What a refused (or unanswered) change of key shows: the box's refusal of a change or a
    // delete by its code, anything else by its reason.
    static QString FailureText(int key, int result, bool answered, const QString& reason);
    void OnOperated(ApiResponse* response, bool answered);
    SettingRTMPServerWidget* RtmpPage() const;
    bool Feature() const;

    int m_loadedMask = 0;
    int m_pendingKey = -1;
    RTMPOperateManager* m_pushQuery = nullptr;
    RTMPOperateManager* m_pullQuery = nullptr;
    RTMPOperateManager* m_operate = nullptr;
};
