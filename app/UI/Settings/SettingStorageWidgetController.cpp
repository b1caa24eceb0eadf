/*
 * Hands the data centre's disks to the storage page and sends its format, add and remove requests
 * to the box. ChangeData fills a manager and starts it; the answer arrives in one of the OnCallApi
 * methods, where the manager's pointer tells which request it belongs to and under which key the
 * page is told. Showing the page or a disk notification makes the page read the disks again.
 */
#include "SettingStorageWidgetController.h"

#include <QVariantMap>

#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "OVManager.h"
#include "SettingStorageWidget.h"
#include "SettingsPageTools.h"

using W = SettingStorageWidget;

namespace {
const char kDiskStatusUpdate[] = "disk status update";
constexpr int kTextLoginRefused = 325;

DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }
}  // namespace

SettingStorageWidgetController::SettingStorageWidgetController() {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kDiskStatusUpdate);
}

// Leaves the notification centre before anything is torn down. A manager whose request was never
// made is still null, which delete accepts.
SettingStorageWidgetController::~SettingStorageWidgetController() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    delete m_removeManager;
    delete m_addManager;
    delete m_formatManager;
}

// The page is built on the first call and reused; should it have been deleted, the QPointer is
// null and a new one is built.
QWidget* SettingStorageWidgetController::Widget() {
    if (!m_page) {
        m_page = new SettingStorageWidget(this);
        SetPage(m_page);
    }
    return m_page;
}

QVariant SettingStorageWidgetController::GetData(int key) {
    switch (key) {
        case W::kHardDiskKey: return QVariant::fromValue(Center()->GetHardDisk());
        case W::kCloudDiskKey: return QVariant::fromValue(Center()->GetCurrentCloudDisk());
        default: return QVariant();
    }
}

// True means that a request has started, not that it succeeded. On false no answer will follow, so
// the page shows no loading indicator and closes its login dialog.
bool SettingStorageWidgetController::ChangeData(int key, QVariant value) {
    switch (key) {
        case W::kFormatKey: {
            HardDiskFormatManager* m = settings_page::Made(m_formatManager, this);
            m->SetDiskId(Center()->GetHardDisk().GetId());
            m->OnDiskIdChanged();
            m->LoadData();
            return true;
        }
        case W::kAddCloudDiskKey: {
            const QVariantMap map = value.toMap();
            const DiskInfo disk = map.value(QStringLiteral("disk")).value<DiskInfo>();
            AddDiskManager* m = settings_page::Made(m_addManager, this);
            m->SetDiskId(disk.GetId());
            m->OnDiskIdChanged();
            // Spaces around the account are dropped: " ann " is sent as "ann".
            m->SetAccount(map.value(QStringLiteral("account")).toString().trimmed());
            m->OnAccountChanged();
            // A password is sent as typed: its spaces are part of it.
            m->SetPassword(map.value(QStringLiteral("password")).toString());
            m->OnPasswordChanged();
            m->LoadData();
            return true;
        }
        case W::kRemoveCloudDiskKey: {
            const DiskInfo cloud = Center()->GetCurrentCloudDisk();
            // The disk may have disappeared while the question was open; then there is nothing to
            // remove.
            if (!cloud.IsValid()) return false;
            RemoveDiskManager* m = settings_page::Made(m_removeManager, this);
            m->SetDiskId(cloud.GetId());
            m->OnDiskIdChanged();
            m->LoadData();
            return true;
        }
        default: return false;
    }
}

void SettingStorageWidgetController::OnPageShown() { NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant()); }

// Being called here only means that the box answered; whether it agreed is in GetResult.
void SettingStorageWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (!manager) return;
    if (manager == m_removeManager) {
        if (response->GetResult() == kSuccess) NotifyChangeDataSucceed(W::kRemoveCloudDiskKey, QString());
        else NotifyChangeDataFailed(W::kRemoveCloudDiskKey, response->GetReason());
    } else if (manager == m_addManager) {
        // A refused login shows a fixed text instead of the reason in the answer.
        if (response->GetResult() == kSuccess) NotifyChangeDataSucceed(W::kAddCloudDiskKey, QString());
        else NotifyChangeDataFailed(W::kAddCloudDiskKey, kr::Text(kTextLoginRefused));
    } else if (manager == m_formatManager) {
        // A refused format shows its toast here and is then still reported as finished, because
        // the page's failure path would show a toast of its own.
        if (response->GetResult() != kSuccess && m_page) {
            const QString message = response->GetMessage();
            m_page->ShowWarningToast(message.isEmpty() ? response->GetReason() : message);
        }
        NotifyChangeDataSucceed(W::kFormatKey, QVariant());
    }
}

void SettingStorageWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A cancelled request is reported to nobody.
    if (!manager || response->isCanceled()) return;
    // No answer came: the indicator goes and the reason shows (under the password for an add).
    if (manager == m_removeManager) NotifyChangeDataFailed(W::kRemoveCloudDiskKey, response->GetReason());
    else if (manager == m_addManager) NotifyChangeDataFailed(W::kAddCloudDiskKey, response->GetReason());
    else if (manager == m_formatManager) NotifyChangeDataFailed(W::kFormatKey, response->GetReason());
}

void SettingStorageWidgetController::OnReceiveNotification(const KRNotification& notification) {
    // The cloud key is enough for both disks, as the page's UpdateItem rebuilds the whole form for
    // it.
    if (notification.GetName() == kDiskStatusUpdate) NotifyDataChanged(W::kCloudDiskKey, QVariant());
}
