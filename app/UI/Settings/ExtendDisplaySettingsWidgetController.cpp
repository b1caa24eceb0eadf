/*
 * Links the extension displays page and the discovery window to the box through one API manager
 * per kind of request. Showing the page asks for the stored receivers and the receive type and
 * renews a push subscription; hiding it cancels that subscription. All answers and pushes come
 * back through OnCallApiDidSuccess or OnCallApiDidFailed, which tell them apart by manager
 * pointer. Adding, renaming and deleting only send a request: the new stored list comes with a
 * push, and is then given to the page before kAllKey is announced.
 */
#include "ExtendDisplaySettingsWidgetController.h"

#include <QDebug>
#include <QPixmap>

#include "CommonApi.h"
#include "ExtendDisplayDiscoveredWidget.h"
#include "ExtendSettingsWidget.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "KRProgressHUD.h"
#include "KRToast.h"

namespace {
const char kBoxDisconnected[] = "box disconnected";
constexpr int kHudGraceMs = 500;
constexpr int kToastSeconds = 3;

// Push types of EDActionNotify.
constexpr int kPushAddEnded = 1;
constexpr int kPushRenamed = 2;
constexpr int kPushDeleted = 3;
constexpr int kPushDiscovered = 4;
constexpr int kPushStoredChanged = 5;
// Result of an ended add that the receiver refused.
constexpr int kAddRefused = 1;

constexpr int kAddRefusedText = 977;
constexpr int kAddFailedText = 978;
constexpr int kDeleteFailedText = 979;
constexpr int kRenameFailedText = 980;

using kr::Text;
}  // namespace

ExtendDisplaySettingsWidgetController::ExtendDisplaySettingsWidgetController() {
    // itemClicked carries an ExtendDisplayInfo over a queued connection, and Qt can only queue
    // argument types it knows.
    qRegisterMetaType<ExtendDisplayInfo>("ExtendDisplayInfo");
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kBoxDisconnected);
}

ExtendDisplaySettingsWidgetController::~ExtendDisplaySettingsWidgetController() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, kBoxDisconnected);
    // The subscription is ended before its manager is deleted.
    if (m_actionNotify) m_actionNotify->Cancel();
    delete m_actionNotify;
    delete m_stored;
    delete m_discovered;
    delete m_add;
    delete m_delete;
    delete m_setName;
    delete m_getReceiveType;
    delete m_setReceiveType;
    // The discovery window is built without a parent, so nothing else deletes it if it is still
    // open.
    delete m_discover.data();
}

ExtendSettingsWidget* ExtendDisplaySettingsWidgetController::ExtendWidget() const { return m_widget; }

ExtendDisplayDiscoveredWidget* ExtendDisplaySettingsWidgetController::DiscoveredWidget() const { return m_discover; }

// Makes the manager on first use and stores it in the member passed by reference, so later lines
// can use the member directly. The callbacks recognise a request by comparing with that member,
// which is why each kind keeps one manager for the controller's lifetime.
template <typename T>
T* ExtendDisplaySettingsWidgetController::Use(T*& manager) {
    if (!manager) {
        manager = new T;
        manager->SetCallback(this);
    }
    return manager;
}

EDActionNotifyManager* ExtendDisplaySettingsWidgetController::ActionNotify() {
    if (!m_actionNotify) {
        // Not subscribed at construction: the page subscribes each time it shows.
        m_actionNotify = new EDActionNotifyManager(false);
        m_actionNotify->SetCallback(this);
    }
    return m_actionNotify;
}

QWidget* ExtendDisplaySettingsWidgetController::Widget() {
    // The page is held by a QPointer, so if it has been destroyed the next call builds and
    // connects a new one.
    if (!m_widget) {
        m_widget = new ExtendSettingsWidget(this);
        m_widget->SetExtendCallback(this);
        connect(m_widget, &ExtendSettingsWidget::loadData, this, &ExtendDisplaySettingsWidgetController::OnLoadData);
        SetPage(m_widget);
    }
    return m_widget;
}

void ExtendDisplaySettingsWidgetController::OnLoadData(bool load) {
    if (load) OnPageShown();
    else ActionNotify()->Cancel();
}

QVariant ExtendDisplaySettingsWidgetController::GetData(int key) {
    if (key == ExtendSettingsWidget::kReceiveTypeKey) return m_receiveType;
    return BaseSettingsWidgetController::GetData(key);
}

// Returns true only when a request was sent. m_receiveType keeps the old type until the box
// answers, so a refused change needs no rollback here. With type 2 current, picking 2 sends
// nothing and returns false, while picking 3 sends a request and GetData still reports 2
// meanwhile.
bool ExtendDisplaySettingsWidgetController::ChangeData(int key, QVariant value) {
    if (key != ExtendSettingsWidget::kReceiveTypeKey) return false;
    qDebug() << "new type:" << value;
    const int type = value.toInt();
    if (type == m_receiveType) return false;
    Use(m_setReceiveType)->SetReceiveType(type);
    m_setReceiveType->OnReceiveTypeChanged();
    m_setReceiveType->LoadData();
    return true;
}

void ExtendDisplaySettingsWidgetController::OnPageShown() {
    Use(m_stored)->LoadData();
    Use(m_getReceiveType)->LoadData();
    // Cancelling first means a page shown twice in a row ends its earlier subscription before
    // starting the next. The resulting canceled answer is filtered out in OnCallApiDidFailed.
    ActionNotify()->Cancel();
    m_actionNotify->LoadData();
}

// The loading state set here outlasts a successful answer to the request. It ends when a stored
// list arrives, or at once when the request goes wrong.
void ExtendDisplaySettingsWidgetController::RenameExtendDisplay(QString hwid, QString name) {
    if (m_widget) m_widget->ShowLoading();
    Use(m_setName)->SetHWID(hwid);
    m_setName->OnHWIDChanged();
    m_setName->SetName(name);
    m_setName->OnNameChanged();
    m_setName->LoadData();
}

void ExtendDisplaySettingsWidgetController::DeleteExtendDisplay(QString hwid) {
    if (m_widget) m_widget->ShowLoading();
    Use(m_delete)->SetHWID(hwid);
    m_delete->OnHWIDChanged();
    m_delete->LoadData();
}

// Reuses a window that is still there, otherwise builds and connects one. It starts on the
// searching page, then asks for the receivers the box already knows of; later finds come in as
// kPushDiscovered.
void ExtendDisplaySettingsWidgetController::StartDiscover() {
    if (!m_discover) {
        auto* window = new ExtendDisplayDiscoveredWidget;
        m_discover = window;
        connect(window, &ExtendDisplayDiscoveredWidget::itemClicked, this,
                &ExtendDisplaySettingsWidgetController::OnDiscoveredItemClicked, Qt::QueuedConnection);
        // Queued on the window itself, so a window deleted first (an add that succeeded) drops it.
        connect(window, &KRMessageBox::closed, window, [this, window] {
            // Clearing the pointer now, before the delayed deletion, makes late answers see no
            // window and lets the next StartDiscover build a fresh one. The comparison protects a
            // newer window from the closing of an older one.
            if (m_discover == window) m_discover = nullptr;
            window->deleteLater();
        }, Qt::QueuedConnection);
    }
    m_discover->ShowSearching();
    m_discover->open();
    Use(m_discovered)->LoadData();
}

void ExtendDisplaySettingsWidgetController::OnDiscoveredItemClicked(ExtendDisplayInfo info) {
    // The queued click may arrive after the window has gone, hence the check; the add request is
    // sent either way.
    if (m_discover) KRProgressHUD::showHUDInWidget(m_discover->Container(), kHudGraceMs);
    Use(m_add)->SetHWID(info.GetHWID());
    m_add->OnHWIDChanged();
    m_add->LoadData();
}

void ExtendDisplaySettingsWidgetController::FillDiscovered(const QList<ExtendDisplayInfo>& found) {
    if (!m_discover) return;
    // Receivers are filtered against the list the page holds at this moment; without a page
    // nothing is filtered out.
    m_discover->SetDiscovered(found, m_widget ? m_widget->GetAuthedExtendScreens() : QList<ExtendDisplayInfo>());
}

// Uses m_widget unchecked, so callers must have made sure the page exists, as OnCallApiDidSuccess
// does. The list has to be set before the notification, because the page builds its rows from it
// when it handles kAllKey.
void ExtendDisplaySettingsWidgetController::StoredListArrived(const QList<ExtendDisplayInfo>& list) {
    m_widget->HideLoading();
    m_widget->SetAuthedExtendScreens(list);
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}

void ExtendDisplaySettingsWidgetController::ShowAddWarning(const QString& text) {
    if (m_discover) {
        KRProgressHUD::hideHUDForWidget(m_discover->Container());
        m_discover->ShowWarningToastIfNeeded(text);
    } else {
        showOVToastInWidget(nullptr, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
    }
}

// Result 0 closes the window and shows the new stored list. Result 1 warns with the refusal text
// and any other value with the general failure text; in both cases the window stays open for
// another try.
void ExtendDisplaySettingsWidgetController::OnAddEnded(int result, const QList<ExtendDisplayInfo>& list) {
    if (result == 0) {
        delete m_discover.data();
        m_discover = nullptr;
        m_widget->SetAuthedExtendScreens(list);
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
        return;
    }
    ShowAddWarning(Text(result == kAddRefused ? kAddRefusedText : kAddFailedText));
}

void ExtendDisplaySettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Answers that arrive while the page is hidden are dropped; showing it again runs OnPageShown,
    // which asks for the list and the type anew.
    if (!m_widget || !m_widget->isVisible()) return;
    const bool error = response->GetResult() != 0;
    if (manager == m_actionNotify) {
        if (error) return;
        auto* push = static_cast<EDListResponse*>(response);
        switch (push->GetType()) {
            case kPushAddEnded:
                OnAddEnded(push->GetResult(), push->GetEDList());
                break;
            // Each of these pushes brings a stored list, so they share one path that replaces the
            // list as a whole instead of patching single entries.
            case kPushRenamed:
            case kPushDeleted:
            case kPushStoredChanged:
                StoredListArrived(push->GetEDList());
                break;
            case kPushDiscovered:
                FillDiscovered(push->GetEDDiscoveryList());
                break;
            default:
                break;
        }
        return;
    }
    if (manager == m_stored) {
        if (error) {
            m_widget->HideLoading();
            m_widget->ShowWarningToast(response->GetMessage());
        } else {
            StoredListArrived(static_cast<EDListResponse*>(response)->GetEDList());
        }
    } else if (manager == m_discovered) {
        const QList<ExtendDisplayInfo> found = static_cast<EDListResponse*>(response)->GetEDList();
        // An empty answer leaves the window searching, as StartDiscover set it.
        if (!error && !found.isEmpty()) FillDiscovered(found);
    } else if (manager == m_add) {
        // The window may have been closed before the answer came back.
        if (error) ShowAddWarning(Text(kAddFailedText));
    } else if (manager == m_delete || manager == m_setName) {
        if (error) {
            m_widget->HideLoading();
            m_widget->ShowWarningToast(Text(manager == m_delete ? kDeleteFailedText : kRenameFailedText));
        }
    } else if (manager == m_getReceiveType || manager == m_setReceiveType) {
        m_widget->HideLoading();
        if (error) {
            m_widget->ShowWarningToast(response->GetMessage());
            // The box kept its type: the rows show that one, not the one that was picked.
            m_widget->ShowStoredReceiveType();
            return;
        }
        // Reading and setting the type share this path, so the type stored is the one the box
        // reports, not the one that was requested.
        m_receiveType = static_cast<EDReceiveTypeResponse*>(response)->GetReceiveType();
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
    }
}

void ExtendDisplaySettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // Our own cancels (a subscription renewed or ended) are no failures.
    if (!m_widget || response->isCanceled()) return;
    m_widget->HideLoading();
    m_widget->ShowWarningToast(response->GetMessage());
    if (manager == m_setReceiveType) m_widget->ShowStoredReceiveType();
}

void ExtendDisplaySettingsWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() == kBoxDisconnected) Widget();
}
