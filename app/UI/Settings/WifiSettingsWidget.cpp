/*
 * Shows the Wi-Fi switch and the network list as a form made from the controller's current data. A
 * full update or a successful switch change throws the form away and builds it again, because the
 * list row exists only while Wi-Fi is on. Results for the other keys go to WifiActions, which is
 * also attached to each new list widget.
 */
#include "WifiSettingsWidget.h"

#include "KRFormItem.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "NetworkKeys.h"
#include "WifiActions.h"
#include "WifiListWidget.h"

using namespace network_key;

WifiSettingsWidget::WifiSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
    m_actions = new WifiActions(this);
}

WifiSettingsWidget::~WifiSettingsWidget() {
    delete m_actions;
    delete m_form;
}

WifiListWidget* WifiSettingsWidget::ListWidget() const {
    // Item 1 is the list row, so the result is null before the first build and while Wi-Fi is off.
    KRFormItem* row = m_form ? m_form->FindItem(1) : nullptr;
    return row ? qobject_cast<WifiListWidget*>(row->ItemData().widget) : nullptr;
}

// Overwrites m_form without deleting it, so a caller must have deleted the old form or know there
// is none.
void WifiSettingsWidget::BuildForm() {
    const QList<Wifi> list = GetData(kWifiList).value<QList<Wifi>>();
    m_actions->CheckPending(list);
    const bool on = GetData(kWifiSwitch).toBool();
    KRFormItemData wifiSwitch;
    wifiSwitch.key = kWifiSwitch;
    wifiSwitch.value = 0;
    wifiSwitch.type = KRFormItemSwitch;
    wifiSwitch.title = kr::Text(135);
    wifiSwitch.on = on;
    QList<KRFormItemData> rows{wifiSwitch};
    if (on) {
        auto* listWidget = new WifiListWidget;
        listWidget->SetWifiList(list);
        m_actions->Attach(listWidget);
        KRFormItemData listRow;
        listRow.key = kWifiList;
        listRow.value = 1;
        listRow.type = KRFormItemRowWidget;
        listRow.widget = listWidget;
        rows.append(listRow);
    }
    m_form = new KRForm(this);
    m_form->SetItems(rows);
    AddForm(m_form);
}

void WifiSettingsWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        // The rebuild comes before the base call, so the base class never works on the outdated
        // form.
        delete m_form;
        m_form = nullptr;
        BuildForm();
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

void WifiSettingsWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    if (key == kWifiSwitch) {
        // The list row has to appear or vanish with the switch, which updating the existing rows
        // would not do.
        delete m_form;
        m_form = nullptr;
        BuildForm();
        return;
    }
    m_actions->OnChangeSucceed(key, value, ListWidget());
}

void WifiSettingsWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    if (key == kAllKey) {
        // If the first load fails, a form is still built from the data at hand; a form that
        // already exists stays as it is under the toast.
        if (!m_form) BuildForm();
        ShowWarningToast(value.toString());
        return;
    }
    if (key == kWifiSwitch) {
        m_actions->OnSwitchFailed(value);
        return;
    }
    m_actions->OnChangeFailed(key, value);
}

void WifiSettingsWidget::KRFormValueChanged(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormValueChanged(form, item);
    // The loading display starts only when the controller accepted the change; a refused call
    // leaves the page usable.
    if (item->ItemData().key == kWifiSwitch && ChangeData(kWifiSwitch, item->ItemData().on)) ShowLoading();
}
