/*
 * Declares a controller with two roles: it serves a settings page with stored values and receives
 * the replies of the two network managers. Edits gather in the members until Apply sends them in
 * one request.
 */
#pragma once

#include <QAbstractButton>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "BaseSettingsWidgetController.h"
#include "DHCPConfig.h"
#include "IpConfig.h"
#include "KRMessageBox.h"

class GetNetworkModeInfoManager;
class SetNetworkManager;

// The working-mode dialog of the newer box: the mode, the port address of each mode and the
// box's DHCP server, sent together by the dialog's action button.
class WorkingModeWidgetController : public BaseSettingsWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kWidth = 510;
    static constexpr int kHeight = 585;

    WorkingModeWidgetController(bool hasAccessPoint, int workingMode, QWidget* parent);
    ~WorkingModeWidgetController() override;

    QWidget* Widget() override;
    // Null until Widget() has built the dialog, and null again once the dialog is destroyed.
    KRMessageBox* Dialog() const { return m_dialog; }
    QAbstractButton* ApplyButton() const { return m_apply; }
    void Open();

    QVariant GetData(int key) override;
    bool ChangeData(int key, QVariant value) override;
    void OnPageShown() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

signals:
    void logoutFlag(int flag);

private:
    void Apply();
    void UpdateApplyButton();

    bool m_hasAccessPoint = false;
    int m_workingMode = 0;
    DHCPConfig m_localDhcpConfig;
    IpConfig m_routeConfig;
    IpConfig m_switchConfig;
    IpConfig m_terminalConfig;
    // Becomes null by itself if the parent window goes before the dialog is built.
    QPointer<QWidget> m_parent;
    QPointer<KRMessageBox> m_dialog;
    QPointer<QAbstractButton> m_apply;
    // Both managers are created on first use, owned here and deleted in the destructor.
    GetNetworkModeInfoManager* m_read = nullptr;
    SetNetworkManager* m_change = nullptr;
};
