/*
 * Offers the working modes as checkable cards and opens the dialogs for the DHCP server and the
 * port address. Body builds the cards once and puts them in a button group under their mode
 * number, which Button, CheckedMode and UpdateItem rely on. The dialogs are filled from GetData,
 * run without blocking, and hand their result to ChangeData when they are confirmed.
 */
#include "WorkingModeWidget.h"

#include <QButtonGroup>
#include <QLabel>
#include <QVBoxLayout>

#include "DHCPSetWidget.h"
#include "IpAddressSetWidget.h"
#include "KRLocalization.h"
#include "KRWidget.h"
#include "NetworkKeys.h"
#include "WorkingModeButton.h"

using kr::Text;
using namespace network_key;

namespace {
constexpr int kModes = 3;
constexpr int kSwitchMode = 1;
constexpr int kDHCPTitle = 222;
}  // namespace

WorkingModeWidget::WorkingModeWidget(SettingsWidgetCallback* callback, bool hasAccessPoint)
    : BaseSettingsWidget(callback), m_hasAccessPoint(hasAccessPoint) {}

QButtonGroup* WorkingModeWidget::Group() {
    // Made on first use, so UpdateItem may come before Body; the group is then empty and no card
    // gets checked.
    if (!m_group) m_group = new QButtonGroup(this);
    return m_group;
}

QWidget* WorkingModeWidget::Body() {
    if (m_body) return m_body;
    // Created without a parent, then kept so that later calls return the same widget with its
    // choice intact.
    m_body = new KRWidget(nullptr);
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* description = new QLabel(Text(216), m_body);
    description->setObjectName(QStringLiteral("description"));
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    layout->addWidget(description);
    for (int mode = 0; mode < kModes; ++mode) {
        // Without an access point the switch card is left out but the numbers do not move up: the
        // group then holds ids 0 and 2.
        if (mode == kSwitchMode && !m_hasAccessPoint) continue;
        auto* button = new WorkingModeButton(mode, m_hasAccessPoint, m_body);
        button->setCheckable(true);
        button->setObjectName(QStringLiteral("working-mode-button"));
        layout->addWidget(button);
        Group()->addButton(button, mode);
        // OnDHCPSet takes no mode because only the route card has the DHCP button.
        connect(button, &WorkingModeButton::clickedDHCP, this, &WorkingModeWidget::OnDHCPSet);
        connect(button, &WorkingModeButton::clickedEthernet, this, &WorkingModeWidget::OnEthernetSet);
        // When the choice moves, the old card toggles off and the new one on, so modeChosen is
        // reached twice for one change.
        connect(button, &QPushButton::toggled, this, &WorkingModeWidget::modeChosen);
    }
    return m_body;
}

WorkingModeButton* WorkingModeWidget::Button(int mode) const {
    return m_group ? qobject_cast<WorkingModeButton*>(m_group->button(mode)) : nullptr;
}

// The result is -1 before the group exists and while no card is checked.
int WorkingModeWidget::CheckedMode() const { return m_group ? m_group->checkedId() : -1; }

void WorkingModeWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        // A mode without a card, such as 1 without an access point, finds no button and leaves the
        // choice alone.
        if (QAbstractButton* b = Group()->button(GetData(kWorkingMode).toInt())) b->setChecked(true);
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

void WorkingModeWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    // A refused or failed apply or load says why; the choices made stay.
    ShowWarningToast(value.toString());
}

void WorkingModeWidget::OnDHCPSet() {
    auto* dialog = new DHCPSetWidget(LoadingHost());
    dialog->setTitle(Text(kDHCPTitle));
    dialog->SetDHCPConfig(GetData(kLocalDhcp).value<DHCPConfig>());
    // Both connections are queued: if closed and accepted are emitted in the same turn,
    // deleteLater posts the deletion behind the accepted handler, which can therefore still read
    // the dialog.
    connect(dialog, &KRFrame::closed, dialog, &QObject::deleteLater, Qt::QueuedConnection);
    connect(dialog, &KRMessageBox::accepted, this, [this, dialog] {
        const DHCPConfig config = dialog->GetDHCPConfig();
        ChangeData(kLocalDhcp, QVariant::fromValue(config));
    }, Qt::QueuedConnection);
    dialog->open();
}

void WorkingModeWidget::OnEthernetSet(int mode) {
    auto* dialog = new IpAddressSetWidget(IpAddressSetWidget::ModePort, LoadingHost());
    // Each mode has its own key counted from kRouteConfig, so mode 2 reads and writes kRouteConfig
    // + 2; the keys must stay consecutive in mode order.
    dialog->SetIpConfig(GetData(kRouteConfig + mode).value<IpConfig>());
    // A rejected dialog is deleted here, an applied one in the handler below.
    connect(dialog, &KRMessageBox::rejected, dialog, &QObject::deleteLater, Qt::QueuedConnection);
    connect(dialog, &IpAddressSetWidget::onApply, this, [this, dialog, mode] {
        IpAddressDetail detail;
        bool dhcp = false;
        dialog->GetIpAddressDetail(detail, dhcp);
        // The deletion waits for the event loop, and the values needed are already copied into
        // detail and dhcp.
        dialog->deleteLater();
        // The answer is built from a fresh IpConfig, so only the DHCP choice and the manual
        // address are carried over from the dialog.
        IpConfig config;
        config.SetUseDHCP(dhcp);
        config.OnUseDHCPChanged();
        config.SetManualIp(detail);
        config.OnManualIpChanged();
        ChangeData(kRouteConfig + mode, QVariant::fromValue(config));
    }, Qt::QueuedConnection);
    dialog->open();
}
