/*
 * Keeps the values shown by the system page and turns the page's edits and commands into requests
 * to the box. OnPageShown starts two loads, and the page is told to redraw once both have been
 * answered; it then reads the cached members through GetData. ChangeData sends a change through a
 * manager made on first use, and the answer returns through the two OnCallApi callbacks, which
 * tell the requests apart by manager pointer. Cached settings change only after the box accepts
 * them. Commands that end the session also arm a time-out, tracked by m_willClose and
 * m_commandSends.
 */
#include "SystemSettingsWidgetController.h"

#include <QDebug>
#include <QTimer>

#include "KRNotificationCenter.h"
#include "SettingsText.h"
#include "SystemCommandWidget.h"
#include "SystemSettingsWidget.h"
#include "UpdateWidgetController.h"

using W = SystemSettingsWidget;

namespace {
const char kWillRestart[] = "box will restart";
// One bit for each load, so the answers may come in either order: 1 | 2 and 2 | 1 both give the 3
// of kAllLoaded.
constexpr int kSystemInfoLoaded = 1;
constexpr int kPasswordLoaded = 2;
constexpr int kAllLoaded = kSystemInfoLoaded | kPasswordLoaded;
// The box's result of an automatic-download change it took.
constexpr int kAutoDownloadTaken = 1;
}  // namespace

SystemSettingsWidgetController::SystemSettingsWidgetController() = default;

SystemSettingsWidgetController::~SystemSettingsWidgetController() {
    // Managers are made on demand, so some may still be null here, and deleting a null pointer
    // does nothing.
    delete m_systemInfoManager;
    delete m_passwordConfigManager;
    delete m_passwordManager;
    delete m_updateConfigManager;
    delete m_resetManager;
    delete m_restartManager;
    CloseUpdatePage();
}

// Takes the member by reference, so the first call fills the member itself and later calls reuse
// the same manager. The callbacks rely on that: they recognise a request by comparing the manager
// with these members.
template <typename T>
T* SystemSettingsWidgetController::Created(T*& member) {
    if (!member) {
        member = new T;
        member->SetCallback(this);
    }
    return member;
}

QWidget* SystemSettingsWidgetController::Widget() {
    if (!Page()) SetPage(new SystemSettingsWidget(this));
    return Page();
}

SystemSettingsWidget* SystemSettingsWidgetController::SystemPage() const {
    // The unchecked cast holds because Widget() installs only a SystemSettingsWidget. Before the
    // page exists the result is null, so callers test it.
    return static_cast<SystemSettingsWidget*>(Page());
}

QVariant SystemSettingsWidgetController::GetData(int key) {
    switch (key) {
        case W::kProductModelKey: return m_productModel;
        case W::kSystemVersionKey: return m_systemVersion;
        case W::kHardwareVersionKey: return m_hardwareVersion;
        // The order, enabled flag then tip, is the same as in the success notification for this
        // key.
        case W::kPasswordKey: return QVariantList{m_passwordEnabled, m_passwordTip};
        case W::kUpgradeAvailableKey: return m_upgradeAvailable;
        case W::kAutoDownloadKey: return m_autoDownload;
        default: return QVariant();
    }
}

// Returns true where a request was sent, whose outcome arrives later through the callbacks, and
// false where there is nothing to wait for, as when the upgrade page opens.
bool SystemSettingsWidgetController::ChangeData(int key, QVariant value) {
    switch (key) {
        case W::kAutoDownloadKey: {
            ChangeUpdateConfigManager* m = Created(m_updateConfigManager);
            m->SetAutoDownload(value.toBool());
            m->OnAutoDownloadChanged();
            m->LoadData();
            return true;
        }
        case W::kPasswordKey: {
            // The list holds the enable flag, the old password, the new password and the tip. Only
            // the first two are read when the password is switched off. A missing entry becomes an
            // empty string, because value() returns an invalid QVariant beyond the end.
            const QVariantList list = value.toList();
            const bool enable = list.value(0).toBool();
            ChangeAdminPasswordManager* m = Created(m_passwordManager);
            m->SetEnable(enable);
            m->OnEnableChanged();
            // The manager is reused, so its fields are emptied before being filled. Otherwise
            // switching the password off would still send the tip from an earlier change.
            m->SetNewPassword(QString());
            m->OnNewPasswordChanged();
            m->SetOldPassword(QString());
            m->OnOldPasswordChanged();
            m->SetTip(QString());
            m->OnTipChanged();
            m->SetOldPassword(list.value(1).toString());
            m->OnOldPasswordChanged();
            if (enable) {
                m->SetNewPassword(list.value(2).toString());
                m->OnNewPasswordChanged();
                m->SetTip(list.value(3).toString());
                m->OnTipChanged();
            }
            m->LoadData();
            return true;
        }
        case W::kUpgradeKey: {
            // Only one upgrade page may be open, and it needs this page to hold it.
            if (m_updateController || !Page()) return false;
            m_updateController = new UpdateWidgetController;
            QWidget* page = m_updateController->Widget();
            Page()->AddWidget(page);
            Page()->ShowWidget(page);
            // Queued because CloseUpdatePage deletes the controller that emits back; a direct call
            // would destroy it while it was still emitting.
            connect(m_updateController, &UpdateWidgetController::back, this,
                    &SystemSettingsWidgetController::CloseUpdatePage, Qt::QueuedConnection);
            return false;
        }
        case SystemCommandWidget::kFactoryReset:
            Created(m_resetManager)->LoadData();
            SetWillClose();
            return true;
        case SystemCommandWidget::kRestart:
        case SystemCommandWidget::kShutDown: {
            SystemRestartManager* m = Created(m_restartManager);
            // Restart and shut down share one manager, and this flag is read again on the answer
            // to tell which of the two was sent.
            m->SetReboot(key == SystemCommandWidget::kRestart);
            m->OnRebootChanged();
            m->LoadData();
            SetWillClose();
            return true;
        }
        default: return false;
    }
}

void SystemSettingsWidgetController::OnPageShown() {
    // Clearing the bits makes the redraw wait for both new answers instead of counting those of an
    // earlier visit.
    m_loadedMask = 0;
    Created(m_systemInfoManager)->LoadData();
    Created(m_passwordConfigManager)->LoadData();
    CloseUpdatePage();
}

void SystemSettingsWidgetController::CloseUpdatePage() {
    // The member is cleared before the page is removed, so a nested call finds nothing left to
    // close. The widget has to be fetched while its controller still exists.
    UpdateWidgetController* update = m_updateController;
    if (!update) return;
    m_updateController = nullptr;
    if (Page()) Page()->RemoveWidget(update->Widget());
    delete update;
}

void SystemSettingsWidgetController::SetWillClose() {
    m_willClose = true;
    const int send = ++m_commandSends;
    // Each command's time-out checks its own send: an earlier, answered command's timer must not
    // speak for a later one still waiting. Precise, so that it never runs early.
    QTimer::singleShot(kWillCloseMs, Qt::PreciseTimer, this, [this, send] {
        // Example: a restart sent at 0 ms is number 1 and is refused; another at 1500 ms is number
        // 2. The first timer fires at 2000 ms, sees 1 against 2 and returns, and the second
        // decides at 3500 ms.
        if (!m_willClose || send != m_commandSends) return;
        qDebug("close timeout");
        m_willClose = false;
        PostWillRestart();
    });
}

void SystemSettingsWidgetController::PostWillRestart() {
    KRNotificationCenter::DefaultCenter()->SendNotification(kWillRestart);
}

void SystemSettingsWidgetController::OnLoaded(int bit) {
    // After the first answer the mask is 1 or 2 and nothing is sent; the second makes it 3. A
    // failed load leaves its bit unset, so the full redraw is not sent.
    m_loadedMask |= bit;
    if (m_loadedMask == kAllLoaded) NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

void SystemSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_systemInfoManager || manager == m_passwordConfigManager) {
        if (response->GetResult() != 0) {
            // The page stays as it was, usable, and says why.
            if (SystemPage()) SystemPage()->ShowFailure(response->GetMessage());
            return;
        }
        if (manager == m_systemInfoManager) {
            auto* a = static_cast<GetSystemInfoResponse*>(response);
            m_productModel = a->GetProductModel();
            m_systemVersion = a->GetSystemVersion();
            m_hardwareVersion = a->GetHardwareVersion();
            const UpgradeInfo upgrade = a->GetUpgradeInfo();
            m_autoDownload = upgrade.GetAutoDownload();
            m_upgradeAvailable = upgrade.HasUpgrade();
            OnLoaded(kSystemInfoLoaded);
        } else {
            auto* a = static_cast<GetAdminPasswordConfigResponse*>(response);
            m_passwordEnabled = a->GetEnable();
            m_passwordTip = a->GetTip();
            OnLoaded(kPasswordLoaded);
        }
        return;
    }
    if (manager == m_updateConfigManager) {
        auto* a = static_cast<ChangeUpdateConfigResponse*>(response);
        if (a->GetResult() != kAutoDownloadTaken) {
            NotifyChangeDataFailed(W::kAutoDownloadKey, a->GetReason());
            return;
        }
        // The accepted value is taken from the request. After a refusal the cached value is
        // untouched, so GetData still returns the setting in force.
        m_autoDownload = m_updateConfigManager->GetAutoDownload();
        NotifyChangeDataSucceed(W::kAutoDownloadKey, 0);
        return;
    }
    if (manager == m_passwordManager) {
        // The typed passwords are kept no longer than their request.
        m_passwordManager->SetOldPassword(QString());
        m_passwordManager->SetNewPassword(QString());
        if (response->GetResult() != 0) {
            // Two texts go to the page. The second is built with the stored tip, which still
            // belongs to the password in force because the change was refused.
            NotifyChangeDataFailed(W::kPasswordKey,
                                   QVariantList{settings_text::Text(324), settings_text::TextWith(317, {m_passwordTip})});
            return;
        }
        m_passwordEnabled = m_passwordManager->GetEnable();
        m_passwordTip = m_passwordManager->GetTip();
        NotifyChangeDataSucceed(W::kPasswordKey, QVariantList{m_passwordEnabled, m_passwordTip});
        return;
    }
    if (manager == m_resetManager || manager == m_restartManager) {
        const int key = manager == m_resetManager
                            ? SystemCommandWidget::kFactoryReset
                            : (m_restartManager->GetReboot() ? SystemCommandWidget::kRestart : SystemCommandWidget::kShutDown);
        auto* a = static_cast<SystemCommandResponse*>(response);
        // Whatever the answer, the time-out has nothing more to do: the notification goes once.
        m_willClose = false;
        // With m_willClose already cleared, a refusal means the timer does nothing and the session
        // goes on.
        if (a->GetResult() != 0) {
            NotifyChangeDataFailed(key, a->GetReason());
            return;
        }
        NotifyChangeDataSucceed(key, 0);
        qDebug(manager == m_resetManager ? "receive reset response & restart" : "receive restart response & restart");
        PostWillRestart();
    }
}

void SystemSettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (response->isCanceled()) return;
    const QString reason = response->GetReason();
    if (manager == m_systemInfoManager || manager == m_passwordConfigManager) {
        if (SystemPage()) SystemPage()->ShowFailure(reason);
    } else if (manager == m_updateConfigManager) {
        NotifyChangeDataFailed(W::kAutoDownloadKey, reason);
    } else if (manager == m_passwordManager) {
        m_passwordManager->SetOldPassword(QString());
        m_passwordManager->SetNewPassword(QString());
        // Keeps the two-element form used for a refused change, with the second text empty.
        NotifyChangeDataFailed(W::kPasswordKey, QVariantList{reason, QString()});
    } else if (manager == m_resetManager || manager == m_restartManager) {
        // A box that restarts may go before it answers: the time-out still posts the notification.
        if (SystemPage()) SystemPage()->ShowFailure(reason);
    }
}
