/*
 * Holds the values behind the smart-pen page and exchanges them with the box through four request
 * managers, created on first use. Showing the page loads the configuration and the teacher list
 * side by side. Replies are told apart by their manager pointer; a good one is stored in the
 * members first and then announced with kAllKey, upon which the page reads everything back through
 * GetData(). Changes go out through ChangeData() and reach the members only with the box's answer,
 * so a failed request leaves the shown values as they were.
 */
#include "WQLBSettingsWidgetController.h"

#include "KRLocalization.h"
#include "KRToast.h"
#include "WQLBDeviceListWidgetController.h"
#include "WQLBPortSetWidget.h"
#include "WQLBSettingsWidget.h"

namespace {
using W = WQLBSettingsWidget;

constexpr int kTextAddressOne = 798;
constexpr int kTextWired = 799;
constexpr int kTextWireless = 800;
constexpr int kTextNoAddress = 809;
constexpr int kTextAQUpdated = 810;
constexpr int kToastSeconds = 3;
// The request type of the port change.
constexpr int kPortRequestType = 2;
const char kNoAddress[] = "0.0.0.0";

// The slot of a receiver type (1, 2, 3), -1 for any other.
int SlotOf(int type) { return type >= 1 && type <= 3 ? type - 1 : -1; }
}  // namespace

WQLBSettingsWidgetController::WQLBSettingsWidgetController() = default;

// Managers never needed are still null, which delete accepts.
WQLBSettingsWidgetController::~WQLBSettingsWidgetController() {
    delete m_teacherManager;
    delete m_configManager;
    delete m_portManager;
    delete m_aqManager;
    delete m_teacherList.data();
}

QWidget* WQLBSettingsWidgetController::Widget() {
    if (!Page()) SetPage(new WQLBSettingsWidget(this));
    return Page();
}

QString WQLBSettingsWidgetController::AddressText(const QString& wired, const QString& wireless, int addressMode) {
    const QString none = kr::Text(kTextNoAddress);
    auto shown = [&none](const QString& address) {
        // An empty address and the all-zero one both become the "no address" text, which the
        // checks below then compare against.
        return address.isEmpty() || address == QLatin1String(kNoAddress) ? none : address;
    };
    const QString w = shown(wired);
    const QString wl = shown(wireless);
    const bool wiredMissing = w == none;
    const bool wirelessMissing = wl == none;
    // With mode 0 and a missing address, one address is shown without naming its kind. For
    // example, wired A and no wireless gives A alone in mode 0, but in any other mode gives A as
    // wired plus the "no address" text as wireless. If both are missing in mode 0, the "no
    // address" text appears once.
    if (addressMode == 0 && (wiredMissing || wirelessMissing)) {
        const QString one = wiredMissing && wirelessMissing ? none : wirelessMissing ? w : wl;
        return kr::Text(kTextAddressOne).arg(one);
    }
    return kr::Text(kTextWired).arg(w) + QStringLiteral(", ") + kr::Text(kTextWireless).arg(wl);
}

QVariant WQLBSettingsWidgetController::GetData(int key) {
    switch (key) {
        case W::kAddressKey: return m_address;
        case W::kPort1Key:
        case W::kPort2Key:
        // Relies on the three port keys being consecutive: kPort2Key is 138, and 138 - 137 gives
        // slot 1.
        case W::kPort3Key: return QVariant::fromValue(m_configs[key - W::kPort1Key]);
        case W::kAQKey: return m_aq;
        case W::kTeacherCountKey: return m_teacherCount;
        default: return QVariant();
    }
}

// Returns true only when a request was started, which the page takes as its cue to show the
// loading display.
bool WQLBSettingsWidgetController::ChangeData(int key, QVariant value) {
    switch (key) {
        case W::kPort1Key:
        case W::kPort2Key:
        case W::kPort3Key: {
            // A copy is changed, not the stored configuration, so GetData() keeps giving the old
            // port until the box confirms the new one.
            WQLBConfigModel config = m_configs[key - W::kPort1Key];
            // Only a port of 1 to 65535 is sent; a text that is none sends nothing.
            const int port = WQLBPortSetWidget::PortOf(value.toString());
            if (port == 0 || port == config.GetPort()) return false;
            config.SetPort(port);
            config.OnPortChanged();
            if (!m_portManager) {
                m_portManager = new WQLBConfigSetManager;
                m_portManager->SetCallback(this);
                m_portManager->SetRequestType(kPortRequestType);
            }
            // The manager is reused, so an earlier request is cancelled and its data cleared
            // before the fields of this one are set. Setting them before ClearData() would put
            // them at risk.
            m_portManager->Cancel();
            m_portManager->ClearData();
            m_portManager->SetSetConfigFlag(1);
            m_portManager->OnSetConfigFlagChanged();
            m_portManager->SetConfig(config);
            m_portManager->OnConfigChanged();
            m_portManager->LoadData();
            return true;
        }
        case W::kAQKey:
            // A manager separate from the port one, so that the reply handler can tell an AQ
            // update from a port change although both replies have the same type.
            if (!m_aqManager) {
                m_aqManager = new WQLBConfigSetManager;
                m_aqManager->SetCallback(this);
            }
            m_aqManager->ClearData();
            m_aqManager->SetUpdateAQFlag(1);
            m_aqManager->OnUpdateAQFlagChanged();
            m_aqManager->LoadData();
            return true;
        case W::kTeacherPensKey:
            if (!m_teacherList) {
                m_teacherList = new WQLBDeviceListWidgetController;
                // Queued, so the list controller isn't torn down inside its own signal. The
                // pointer is cleared so that the next opening creates a new controller, and the
                // reload picks up a teacher count that may have changed in the window.
                connect(m_teacherList, &KRWidgetController::widgetClosed, this, [this]() {
                    if (m_teacherList) m_teacherList->deleteLater();
                    m_teacherList = nullptr;
                    OnPageShown();
                }, Qt::QueuedConnection);
            }
            m_teacherList->OpenWindow();
            // The list has its own window and this page waits for nothing.
            return false;
        default: return false;
    }
}

void WQLBSettingsWidgetController::OnPageShown() {
    if (!m_teacherManager) {
        m_teacherManager = new WQLBTeacherListGetManager;
        m_teacherManager->SetCallback(this);
    }
    if (!m_configManager) {
        m_configManager = new WQLBConfigGetManager;
        m_configManager->SetCallback(this);
    }
    // The two replies may come in either order. Each refreshes the page, so until both are in, the
    // other part shows its earlier value, or 0 for a count not yet loaded.
    m_teacherManager->LoadData();
    m_configManager->LoadData();
}

void WQLBSettingsWidgetController::OnPageHidden() {}

void WQLBSettingsWidgetController::TakeConfig(const WQLBConfigModel& config) {
    const int slot = SlotOf(config.GetType());
    // Type 2 goes to slot 1. A type outside 1 to 3 is dropped, and of two entries with the same
    // type the later one wins.
    if (slot >= 0) m_configs[slot] = config;
}

void WQLBSettingsWidgetController::ShowWarning(const QString& text) {
    showOVToastInWidget(Page(), text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}

void WQLBSettingsWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_configManager) {
        auto* answer = qobject_cast<WQLBConfigGetResponse*>(response);
        if (!answer) return;
        // A call that succeeded can still carry an error from the box, so the code is checked
        // before any value is taken.
        if (answer->GetError() != 0) {
            NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, QVariant(answer->GetErrorMessage()));
            return;
        }
        m_aq = answer->GetAQ();
        // A receiver type missing from the reply keeps its earlier configuration.
        for (const WQLBConfigModel& config : answer->GetConfigList()) TakeConfig(config);
        m_address = AddressText(answer->GetWiredIP(), answer->GetWirelessIP(), answer->GetAddressMode());
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
    } else if (manager == m_portManager) {
        auto* answer = static_cast<WQLBConfigSetResponse*>(response);
        if (answer->GetError() != 0) {
            NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, QVariant(answer->GetErrorMessage()));
            return;
        }
        // The configuration stored is the one in the reply, not the one that was sent.
        TakeConfig(answer->GetConfig());
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
    } else if (manager == m_aqManager) {
        auto* answer = static_cast<WQLBConfigSetResponse*>(response);
        if (answer->GetError() != 0) {
            ShowWarning(answer->GetErrorMessage());
            // Reported under kAQKey, because the page shows a toast of its own for a failure under
            // kAllKey and the message would appear twice.
            NotifyChangeDataFailed(W::kAQKey, QVariant(m_aq));
            return;
        }
        if (answer->GetUpdateAQ() == 0) {
            // The box measured nothing new: the value stays, the busy indicator goes.
            NotifyChangeDataFailed(W::kAQKey, QVariant(m_aq));
            return;
        }
        m_aq = answer->GetAQ();
        ShowWarning(kr::Text(kTextAQUpdated));
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
    } else if (manager == m_teacherManager) {
        auto* answer = static_cast<WQLBTeacherListGetResponse*>(response);
        if (answer->GetError() != 0) {
            NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, QVariant(answer->GetErrorMessage()));
            return;
        }
        m_teacherCount = answer->GetTeacherList().size();
        NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
    }
}

void WQLBSettingsWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // Replies from managers not owned here are ignored.
    if (manager != m_configManager && manager != m_portManager && manager != m_aqManager && manager != m_teacherManager)
        return;
    // The page shows the reason as a toast, unless it is empty.
    NotifyChangeDataFailed(BaseSettingsWidget::kAllKey, QVariant(response->GetReason()));
}
