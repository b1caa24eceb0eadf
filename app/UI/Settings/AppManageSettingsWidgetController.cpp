/*
 * Runs the installed apps page and the lock that guards an app's detail page. Choosing a row sets
 * m_current and asks the box for the lock; the detail page opens when the answer reports the
 * locked state, not on the click. Going back, hiding the page or destroying this controller asks
 * for the unlock. The unlocked answer closes any open detail page and clears m_current.
 */
#include "AppManageSettingsWidgetController.h"

#include "AppDetailWidgetController.h"
#include "AppManageSettingsWidget.h"
#include "AppSettingsKeys.h"
#include "KRNotificationCenter.h"
#include "KRToast.h"

using namespace AppSettingsKeys;

namespace {
const char kReconnected[] = "reconnect and logged in";
constexpr int kLockedState = 1;  // the box holds the app for its detail page
}  // namespace

AppManageSettingsWidgetController::AppManageSettingsWidgetController() {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kReconnected);
}

AppManageSettingsWidgetController::~AppManageSettingsWidgetController() {
    // Comes first, as LockApp uses the permission manager that is deleted below.
    LockApp(false);
    delete m_listManager;
    delete m_detail;
    m_detail = nullptr;
    delete m_permissionManager;
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, kReconnected);
}

QWidget* AppManageSettingsWidgetController::Widget() {
    if (!Page()) SetPage(new AppManageSettingsWidget(this));
    return Page();
}

AppManageSettingsWidget* AppManageSettingsWidgetController::ListPage() const {
    return static_cast<AppManageSettingsWidget*>(Page());
}

QVariant AppManageSettingsWidgetController::GetData(int key) {
    return key == kAppList ? QVariant::fromValue(m_apps) : QVariant();
}

bool AppManageSettingsWidgetController::ChangeData(int key, QVariant value) {
    if (key != kApp) return false;
    const int position = value.toInt();
    // A position outside the list gives an empty record: with 3 apps, position 3 does. LockApp
    // then sends nothing, as there is no package name.
    m_current = position >= 0 && position < m_apps.size() ? m_apps.at(position) : AppInfo();
    LockApp(true);
    return true;
}

void AppManageSettingsWidgetController::OnPageShown() {
    if (!m_listManager) {
        m_listManager = new AppInfoListManager;
        m_listManager->SetCallback(this);
    }
    m_listManager->LoadData();
}

void AppManageSettingsWidgetController::OnPageHidden() { LockApp(false); }

// Lock and unlock share one manager, so their answers are told apart by the state they carry.
void AppManageSettingsWidgetController::LockApp(bool lock) {
    if (!m_permissionManager) {
        m_permissionManager = new ThirdAppPermissionManager;
        m_permissionManager->SetCallback(this);
    }
    if (m_current.GetAppPkgName().isEmpty()) return;
    m_permissionManager->SetPkgName(m_current.GetAppPkgName());
    m_permissionManager->OnPkgNameChanged();
    m_permissionManager->SetLock(lock);
    m_permissionManager->OnLockChanged();
    m_permissionManager->LoadData();
}

void AppManageSettingsWidgetController::CloseDetail() {
    if (!m_detail) return;
    if (Page() && m_detail->Widget()) Page()->RemoveWidget(m_detail->Widget());
    AppDetailWidgetController* detail = m_detail;
    m_detail = nullptr;
    delete detail;
}

// LockApp still needs m_current here; it is cleared when the unlocked answer arrives. The list is
// loaded again, as a clear may have changed the app's size.
void AppManageSettingsWidgetController::OnDetailBack() {
    CloseDetail();
    LockApp(false);
    OnPageShown();
}

void AppManageSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_listManager) {
        // A refused request keeps the list already shown.
        if (response->GetResult() != 0) return;
        m_apps = static_cast<AppInfoListResponse*>(response)->GetAppInfoList();
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        return;
    }
    if (manager != m_permissionManager) return;
    auto* answer = static_cast<ThirdAppPermissionResponse*>(response);
    if (answer->GetState() != kLockedState) {
        CloseDetail();
        m_current = AppInfo();
        return;
    }
    if (answer->GetResult() != 0) {
        CloseDetail();
        showOVToastInWidget(Page(), answer->GetMessage(), QPixmap(QStringLiteral(":/icon_warning.png")), 3);
        return;
    }
    if (!Page()) return;
    // A lock repeated after a reconnect ends here: the open detail page is shown again instead of
    // a second one being made.
    if (m_detail) {
        Page()->ShowWidget(m_detail->Widget());
        return;
    }
    m_detail = new AppDetailWidgetController(m_current);
    Page()->AddWidget(m_detail->Widget());
    Page()->ShowWidget(m_detail->Widget());
    // Queued, because OnDetailBack deletes the controller that sends this signal.
    connect(m_detail, &AppDetailWidgetController::back, this, &AppManageSettingsWidgetController::OnDetailBack,
            Qt::QueuedConnection);
}

void AppManageSettingsWidgetController::OnReceiveNotification(const KRNotification& notification) {
    // With a detail page open, the lock is requested again after the connection returns.
    if (notification.GetName() == kReconnected && m_detail) LockApp(true);
}
