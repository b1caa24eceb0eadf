/*
 * Declares the state behind the management page and the API managers that read and change it. A
 * look-up fills m_candidate, a confirmation copies it to m_bound, and the page sees the result
 * through GetData.
 */
#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "CommonApi.h"

class SettingCenterManagerWidget;
#include "ServerTestWidgetController.h"

// The management page: the account the box is bound to and the management server's address, by
// the box's two flags; binding looks the account up first and binds only the card confirmed.
class SettingCenterManagerWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kTestMode = 0;

    SettingCenterManagerWidgetController() = default;
    ~SettingCenterManagerWidgetController() override;

    QWidget* Widget() override;
    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    ServerTestWidgetController* ServerTest() const { return m_serverTest; }
    TallimerIdBindInfo Bound() const { return m_bound; }
    TallimerIdBindInfo Candidate() const { return m_candidate; }

public slots:
    void OnShowServerTestPop();

private:
    // Defined in the .cpp, which is enough while its uses are there too; a call from another
    // source file would not link.
    template <typename M>
    M* Made(M*& member);
    int KeyOf(ApiManager* manager) const;
    void OnLoaded(int bit);
    SettingCenterManagerWidget* CenterPage() const;
    bool BindingFlag() const;
    bool ServerFlag() const;

    // An empty id in this record means that no account is bound.
    TallimerIdBindInfo m_bound;
    // Result of the last successful look-up; it stays set after a confirmation.
    TallimerIdBindInfo m_candidate;
    QString m_serverAddress;
    int m_loadedMask = 0;

    // The managers are owned here: each stays null until its first request and is deleted in the
    // destructor.
    GetSystemTallimerIdInfoManager* m_infoManager = nullptr;
    SystemBindTallimerIdManager* m_bindManager = nullptr;
    SystemBindTallimerIdConfirmManager* m_confirmManager = nullptr;
    SystemUnbindTallimerIdManager* m_unbindManager = nullptr;
    LocalCMSGetManager* m_cmsGetManager = nullptr;
    LocalCMSSetManager* m_cmsSetManager = nullptr;
    QPointer<ServerTestWidgetController> m_serverTest;
};
