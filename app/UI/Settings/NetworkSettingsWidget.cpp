/*
 * Builds the wired and the Wi-Fi form from what GetData returns, and sends the user's changes out
 * through ChangeData. The outcome comes back by key to OnChangeDataSucceed or OnChangeDataFailed;
 * keys other than those of the page, the wired settings and the Wi-Fi switch are left to
 * WifiActions. New data replaces a form as a whole, so pointers to its rows and widgets do not
 * outlast an update. Address records travel as bare pointers and have to be copied during the
 * call.
 */
#include "NetworkSettingsWidget.h"

#include "IpAddressDetailWidget.h"
#include "IpAddressSetWidget.h"
#include "KRFormItem.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "NetworkKeys.h"
#include "WifiActions.h"
#include "WifiListWidget.h"

using kr::Text;
using namespace network_key;

NetworkSettingsWidget::NetworkSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
    m_actions = new WifiActions(this);
}

NetworkSettingsWidget::~NetworkSettingsWidget() {
    // The dialog's parent is LoadingHost(), so it is deleted here rather than left to that widget;
    // the QPointer gives null if it is already gone. The actions go before the Wi-Fi form, whose
    // list widget they were attached to.
    delete m_manualDialog.data();
    delete m_actions;
    delete m_wiredForm;
    delete m_wifiForm;
}

// Looks up row 1, which BuildWiredForm gives to the address widget. Null until the form is built.
IpAddressDetailWidget* NetworkSettingsWidget::DetailWidget() const {
    KRFormItem* row = m_wiredForm ? m_wiredForm->FindItem(1) : nullptr;
    return row ? qobject_cast<IpAddressDetailWidget*>(row->ItemData().widget) : nullptr;
}

WifiListWidget* NetworkSettingsWidget::ListWidget() const {
    KRFormItem* row = m_wifiForm ? m_wifiForm->FindItem(1) : nullptr;
    return row ? qobject_cast<WifiListWidget*>(row->ItemData().widget) : nullptr;
}

void NetworkSettingsWidget::BuildWiredForm() {
    const IpConfig* stored = RecordOf<IpConfig>(GetData(kWired));
    const IpConfig config = stored ? *stored : IpConfig();
    m_wiredForm = new KRForm(this);
    m_wiredForm->SetTitle(Text(110));
    KRFormItemData dhcp;
    dhcp.key = kWired;
    dhcp.value = 0;
    dhcp.type = KRFormItemSwitch;
    dhcp.title = Text(134);
    dhcp.on = config.GetUseDHCP();
    auto* detail = new IpAddressDetailWidget;
    detail->SetIpConfig(config);
    // Queued, so the dialog opens only after the widget's own signal has returned. No row is
    // passed, because no switch was flipped that a cancel would have to set back.
    connect(detail, &IpAddressDetailWidget::modify, this, [this] { OpenManualDialog(nullptr); }, Qt::QueuedConnection);
    KRFormItemData detailRow;
    detailRow.value = 1;
    detailRow.type = KRFormItemRowWidget;
    detailRow.widget = detail;
    m_wiredForm->SetItems({dhcp, detailRow});
    AddForm(m_wiredForm);
}

void NetworkSettingsWidget::BuildWifiForm() {
    const QList<Wifi> list = GetData(kWifiList).value<QList<Wifi>>();
    m_actions->CheckPending(list);
    const bool on = GetData(kWifiSwitch).toBool();
    m_wifiForm = new KRForm(this);
    m_wifiForm->SetTitle(Text(113));
    KRFormItemData wifiSwitch;
    wifiSwitch.key = kWifiSwitch;
    wifiSwitch.value = 0;
    wifiSwitch.type = KRFormItemSwitch;
    wifiSwitch.title = Text(135);
    wifiSwitch.on = on;
    auto* listWidget = new WifiListWidget;
    listWidget->SetWifiList(list);
    // Each rebuild makes a new list widget, so it has to be attached again every time.
    m_actions->Attach(listWidget);
    KRFormItemData listRow;
    listRow.key = kWifiList;
    listRow.value = 1;
    listRow.type = KRFormItemRowWidget;
    // The list row exists even with Wi-Fi off; it is only hidden, so ListWidget() still finds it.
    listRow.hidden = !on;
    listRow.widget = listWidget;
    m_wifiForm->SetItems({wifiSwitch, listRow});
    AddForm(m_wifiForm);
}

void NetworkSettingsWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        delete m_wiredForm;
        // Cleared between delete and rebuild, so that DetailWidget() and WiredForm() give null
        // instead of reaching a deleted form.
        m_wiredForm = nullptr;
        delete m_wifiForm;
        m_wifiForm = nullptr;
        BuildWiredForm();
        BuildWifiForm();
        BaseSettingsWidget::UpdateItem(key, value);
        return;
    }
    // A new list replaces the Wi-Fi form alone; the wired form and its widgets stay as they are.
    if (key == kWifiList) {
        delete m_wifiForm;
        m_wifiForm = nullptr;
        BuildWifiForm();
        return;
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

void NetworkSettingsWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    if (key == kWired) {
        const IpConfig* config = RecordOf<IpConfig>(value);
        if (IpAddressDetailWidget* detail = DetailWidget(); detail && config) detail->SetIpConfig(*config);
        return;
    }
    if (key == kWifiSwitch) {
        // The switch and the hidden state of the list both come from GetData(kWifiSwitch), so the
        // form is built anew rather than patched.
        delete m_wifiForm;
        m_wifiForm = nullptr;
        BuildWifiForm();
        return;
    }
    m_actions->OnChangeSucceed(key, value, ListWidget());
}

void NetworkSettingsWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    if (key == kAllKey) {
        // Nothing loaded yet: the page still gets its forms, empty.
        if (!m_wiredForm) UpdateItem(kAllKey, QVariant());
        ShowWarningToast(value.toString());
        return;
    }
    if (key == kWired) {
        const IpConfig* stored = RecordOf<IpConfig>(GetData(kWired));
        // Puts the switch back to the stored state. If a manual address is stored and turning DHCP
        // on fails, GetUseDHCP() is false and the switch goes off again.
        if (KRFormItem* row = FindItem(kWired)) row->SetChecked(stored && stored->GetUseDHCP());
        ShowWarningToast(value.toString());
        return;
    }
    if (key == kWifiSwitch) {
        m_actions->OnSwitchFailed(value);
        return;
    }
    m_actions->OnChangeFailed(key, value);
}

void NetworkSettingsWidget::KRFormValueChanged(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormValueChanged(form, item);
    const KRFormItemData& data = item->ItemData();
    if (data.key == kWired) {
        // Turning DHCP on is sent at once. Turning it off needs an address first, so nothing is
        // sent until the dialog is applied.
        if (data.on) {
            IpConfig config;
            config.SetUseDHCP(true);
            config.OnUseDHCPChanged();
            // config is a local, so the receiver has to copy it before ChangeData returns. Loading
            // is shown only if the request was accepted.
            if (ChangeData(kWired, PointerTo(&config))) ShowLoading();
        } else {
            OpenManualDialog(item);
        }
    } else if (data.key == kWifiSwitch) {
        if (ChangeData(kWifiSwitch, data.on)) ShowLoading();
    }
}

void NetworkSettingsWidget::OpenManualDialog(KRFormItem* row) {
    // One dialog at a time: a second request while it is open does nothing.
    if (m_manualDialog) return;
    auto* dialog = new IpAddressSetWidget(IpAddressSetWidget::ModeWired, LoadingHost());
    const IpConfig* stored = RecordOf<IpConfig>(GetData(kWired));
    dialog->SetIpConfig(stored ? *stored : IpConfig());
    // The form may be rebuilt while the dialog is open, which deletes the row; the guarded pointer
    // then turns null and the cancel skips it.
    QPointer<KRFormItem> switchRow(row);
    connect(dialog, &KRMessageBox::rejected, this, [this, dialog, switchRow] {
        // A row is passed only when its switch was turned off, so a cancel turns it on again.
        if (switchRow) switchRow->SetChecked(true);
        if (m_manualDialog == dialog) m_manualDialog = nullptr;
        dialog->deleteLater();
    }, Qt::QueuedConnection);
    // Queued, so the dialog has finished emitting before it is read and put away. Its values are
    // taken first; deleteLater removes it afterwards.
    connect(dialog, &IpAddressSetWidget::onApply, this, [this, dialog] {
        IpAddressDetail detail;
        bool dhcp = false;
        dialog->GetIpAddressDetail(detail, dhcp);
        if (m_manualDialog == dialog) m_manualDialog = nullptr;
        dialog->deleteLater();
        IpConfig config;
        config.SetUseDHCP(dhcp);
        config.OnUseDHCPChanged();
        config.SetManualIp(detail);
        config.OnManualIpChanged();
        if (ChangeData(kWired, PointerTo(&config))) ShowLoading();
    }, Qt::QueuedConnection);
    m_manualDialog = dialog;
    // open() returns at once, so the outcome arrives only through the two connections above.
    dialog->open();
}
