/*
 * Turns the signals of a Wi-Fi list into dialogs, and the answers of those dialogs into ChangeData
 * calls on the page. One message box, one add dialog and one address dialog are tracked at a time,
 * each through a QPointer that is emptied when its dialog is dropped. Adding a network also
 * records it as pending; a new list showing it connected or with a wrong password, a refused add,
 * a successful forget or the time-out then ends that state.
 */
#include "WifiActions.h"

#include <QPushButton>

#include "AddWifiWidget.h"
#include "BaseSettingsWidget.h"
#include "IpAddressSetWidget.h"
#include "KRFormItem.h"
#include "KRLocalization.h"
#include "NetworkKeys.h"
#include "NetworkTimings.h"
#include "WifiListWidget.h"
#include "WifiStatus.h"

using kr::Text;
using namespace network_key;

namespace {
// Texts without a placeholder get the value appended after a space: "Joining %1" and "Joining"
// both give "Joining Home" for "Home".
QString WithValue(const QString& text, const QString& value) {
    return text.contains(QLatin1String("%1")) ? text.arg(value) : text + QLatin1Char(' ') + value;
}
}  // namespace

WifiActions::WifiActions(BaseSettingsWidget* page) : QObject(page), m_page(page) {
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &WifiActions::OnTimeout);
}

// Each QPointer reads null if its dialog is already destroyed, so none is deleted twice.
WifiActions::~WifiActions() {
    delete m_messageBox.data();
    delete m_addDialog.data();
    delete m_addressDialog.data();
}

void WifiActions::Attach(WifiListWidget* list) {
    connect(list, &WifiListWidget::toggledWifi, this, &WifiActions::OnToggled, Qt::QueuedConnection);
    connect(list, &WifiListWidget::showWifiInfo, this, &WifiActions::OnShowInfo, Qt::QueuedConnection);
    connect(list, &WifiListWidget::addOtherWifi, this, &WifiActions::OnAddOther, Qt::QueuedConnection);
}

void WifiActions::DeleteMessageBox() {
    // The box is destroyed later but the member is emptied at once, so a new box can be stored
    // straight away. Drop compares pointers, so a late signal of the old box does not clear the
    // new one.
    if (m_messageBox) m_messageBox->deleteLater();
    m_messageBox = nullptr;
}

// An empty SSID is what marks "nothing pending". The timer is left running, and OnTimeout checks
// for that mark.
void WifiActions::ClearPending() { m_pending = Wifi(); }

void WifiActions::CheckPending(const QList<Wifi>& list) {
    if (m_pending.GetSSID().isEmpty()) return;
    for (const Wifi& wifi : list) {
        if (wifi.GetSSID() == m_pending.GetSSID()) {
            // Takes over the row's status for the checks below. If no row has the name, the
            // pending network keeps its earlier status.
            m_pending = wifi;
            break;
        }
    }
    if (m_pending.GetStatus() == wifi_status::kWrongPassword) {
        DeleteMessageBox();
        m_page->ShowWarningToast(WithValue(Text(68), m_pending.GetSSID()));
        ClearPending();
    } else if (m_pending.GetStatus() == wifi_status::kConnected) {
        DeleteMessageBox();
        ClearPending();
    }
}

bool WifiActions::OnChangeSucceed(int key, const QVariant& value, WifiListWidget* list) {
    if (key == kWifiState) {
        if (list) list->UpdateWifi(value.value<Wifi>());
        return true;
    }
    if (key == kForgetWifi) {
        ClearPending();
        DeleteMessageBox();
        return true;
    }
    // A successful add, modify or connect needs no step here. For an add it means only that the
    // request was accepted, so the network stays pending until a list or the time-out settles it.
    return key == kAddWifi || key == kModifyWifi || key == kConnectWifi;
}

bool WifiActions::OnChangeFailed(int key, const QVariant& value) {
    if (key != kAddWifi && key != kForgetWifi && key != kModifyWifi && key != kConnectWifi) return false;
    // The other failures only show the warning and leave a pending network and its box alone.
    if (key == kAddWifi) {
        // The box will not join a network it refused to add: nothing is pending any more.
        DeleteMessageBox();
        ClearPending();
    }
    m_page->ShowWarningToast(value.toString());
    return true;
}

void WifiActions::OnSwitchFailed(const QVariant& message) {
    // The row may already show the new position, so it is set back from the page's stored value.
    if (KRFormItem* row = m_page->FindItem(kWifiSwitch)) row->SetChecked(m_page->GetData(kWifiSwitch).toBool());
    m_page->ShowWarningToast(message.toString());
}

void WifiActions::OnToggled(const Wifi& wifi) {
    if (wifi.GetStatus() == wifi_status::kNotSaved) {
        ConnectWifi(wifi);
        return;
    }
    // Any open box blocks a second one, including the connecting box that Add shows.
    if (m_messageBox) return;
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::NoButton, m_page->LoadingHost());
    box->setMessage(wifi.GetSSID());
    box->setTitle(Text(113));
    // The box carries its own copy of the network, so its buttons act on the row that was clicked
    // even if the list is refreshed meanwhile.
    box->setUserData(QVariant::fromValue(wifi));
    QPushButton* cancel = box->addButton(Text(3), QMessageBox::NRoles);
    connect(cancel, &QPushButton::clicked, box, &KRMessageBox::reject);
    QPushButton* forget = box->addButton(Text(59), QMessageBox::NRoles);
    forget->setProperty("role", QStringLiteral("destructive"));
    connect(forget, &QPushButton::clicked, box, [box] { box->done(kForgetResult); });
    // Joining is offered for the saved status only; a network with another status gets just cancel
    // and forget.
    if (wifi.GetStatus() == wifi_status::kSaved) {
        QPushButton* join = box->addButton(Text(58), QMessageBox::NRoles);
        join->setProperty("role", QStringLiteral("primary"));
        connect(join, &QPushButton::clicked, box, [box] { box->done(kConnectResult); });
    }
    // A direct connection, so the user data is read while the box still exists; the drop below is
    // queued.
    connect(box, &KRMessageBox::finished, this, [this, box](int result) {
        Wifi chosen = box->userData().value<Wifi>();
        // The address of a local is handed over, so it is valid only until ChangeData returns.
        if (result == kForgetResult) m_page->ChangeData(kForgetWifi, PointerTo(&chosen));
        else if (result == kConnectResult) ConnectWifi(chosen);
    });
    DropOn(m_messageBox, box, &KRFrame::closed);
    m_messageBox = box;
    box->open();
}

IpConfig WifiActions::ChosenConfig(IpAddressSetWidget* dialog) {
    IpAddressDetail detail;
    bool dhcp = false;
    dialog->GetIpAddressDetail(detail, dhcp);
    IpConfig config;
    config.SetUseDHCP(dhcp);
    config.OnUseDHCPChanged();
    // With DHCP the manual address is left at its default, and what the dialog holds for it is not
    // passed on.
    if (!dhcp) {
        config.SetManualIp(detail);
        config.OnManualIpChanged();
    }
    return config;
}

IpAddressSetWidget* WifiActions::OpenAddressDialog(int mode, const Wifi& wifi) {
    // Null means a dialog is already open, and callers must then stop before connecting to it.
    if (m_addressDialog) return nullptr;
    auto* dialog = new IpAddressSetWidget(mode, m_page->LoadingHost());
    dialog->SetWifi(wifi);
    // Covers only a rejected dialog; the onApply handlers of the callers drop it themselves.
    DropOn(m_addressDialog, dialog, &KRMessageBox::rejected);
    m_addressDialog = dialog;
    dialog->open();
    return dialog;
}

void WifiActions::ConnectWifi(const Wifi& wifi) {
    // A network that is already known, or whose security is 0, needs no dialog and is sent at
    // once.
    if (wifi.GetStatus() != wifi_status::kNotSaved || wifi.GetSecurity() == 0) {
        Wifi chosen = wifi;
        m_page->ChangeData(kConnectWifi, PointerTo(&chosen));
        return;
    }
    // Works on a copy in which DHCP is switched on, so the dialog for a new network starts from
    // automatic addressing.
    Wifi secured = wifi;
    IpConfig config = secured.GetIpConfig();
    config.SetUseDHCP(true);
    config.OnUseDHCPChanged();
    secured.SetIpConfig(config);
    secured.OnIpConfigChanged();
    IpAddressSetWidget* dialog = OpenAddressDialog(IpAddressSetWidget::ModeWifiConnect, secured);
    if (!dialog) return;
    // Queued, so the handler runs after the dialog has finished emitting. All values are read
    // before Drop, which also frees the member for the next dialog.
    connect(dialog, &IpAddressSetWidget::onApply, this, [this, dialog] {
        Wifi chosen = dialog->GetWifi();
        chosen.SetPassword(dialog->GetPassword());
        chosen.OnPasswordChanged();
        chosen.SetIpConfig(ChosenConfig(dialog));
        chosen.OnIpConfigChanged();
        m_page->ChangeData(kConnectWifi, PointerTo(&chosen));
        Drop(m_addressDialog, dialog);
    }, Qt::QueuedConnection);
}

// Changes the address settings only: the password is not touched here, unlike in ConnectWifi.
void WifiActions::OnShowInfo(const Wifi& wifi) {
    IpAddressSetWidget* dialog = OpenAddressDialog(IpAddressSetWidget::ModeWifiInfo, wifi);
    if (!dialog) return;
    connect(dialog, &IpAddressSetWidget::onApply, this, [this, dialog] {
        Wifi chosen = dialog->GetWifi();
        chosen.SetIpConfig(ChosenConfig(dialog));
        chosen.OnIpConfigChanged();
        m_page->ChangeData(kModifyWifi, PointerTo(&chosen));
        Drop(m_addressDialog, dialog);
    }, Qt::QueuedConnection);
}

void WifiActions::OnAddOther() {
    if (m_addDialog) return;
    auto* dialog = new AddWifiWidget(m_page->parentWidget());
    connect(dialog, &KRMessageBox::accepted, this, &WifiActions::Add);
    DropOn(m_addDialog, dialog, &KRFrame::closed);
    m_addDialog = dialog;
    dialog->open();
}

void WifiActions::Add() {
    // accepted is connected directly and the drop on closed is queued, so normally the dialog is
    // still there to be read.
    if (!m_addDialog) return;
    Wifi wifi;
    // Sent as typed: spaces at either end belong to the network's name.
    wifi.SetSSID(m_addDialog->GetSSID());
    wifi.OnSSIDChanged();
    wifi.SetSecurity(m_addDialog->GetSecurity());
    wifi.OnSecurityChanged();
    wifi.SetPassword(m_addDialog->GetPassword());
    wifi.OnPasswordChanged();
    m_page->ChangeData(kAddWifi, PointerTo(&wifi));
    // The pending connection keeps no password.
    wifi.SetPassword(QString());
    m_pending = wifi;
    DeleteMessageBox();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::NoButton, m_page);
    box->setTitle(Text(113));
    box->setMessage(WithValue(Text(67), wifi.GetSSID()));
    box->addButton(Text(3), QMessageBox::AcceptRole);
    // Cancelling does not clear the pending network here. WifiClient sends the cancel through its
    // forget request and reports it as kForgetWifi, the key on which OnChangeSucceed clears it.
    connect(box, &KRMessageBox::accepted, this, [this, box] {
        m_page->ChangeData(kCancelConnect, QVariant());
        Drop(m_messageBox, box);
    }, Qt::QueuedConnection);
    DropOn(m_messageBox, box, &KRFrame::closed);
    m_messageBox = box;
    box->open();
    // Every Add gets the whole time: a second one restarts the clock.
    m_timeout.start(NetworkTimings::Current().connectTimeoutMs);
}

void WifiActions::OnTimeout() {
    // The clock is not stopped when a connection is settled early, so it can run out with nothing
    // pending.
    if (m_pending.GetSSID().isEmpty()) return;
    DeleteMessageBox();
    m_page->ShowWarningToast(WithValue(Text(69), m_pending.GetSSID()));
    ClearPending();
}
