/*
 * Turns the network data behind GetData into a read-only page and turns button presses into
 * ChangeData calls. An update with kAllKey throws the old widgets away, builds new ones for the
 * current working mode and adds the outer form to the page. ClearForms and BuildForm share the raw
 * member pointers, so a build has to follow a clear. The config buttons of the three blocks go
 * through ConfirmAndChange, which holds the change back until the user has agreed once; the
 * station list opens without that question.
 */
#include "NetworkV7SettingsWidget.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "APConfig.h"
#include "DHCPConfig.h"
#include "IpAddressDetailWidget.h"
#include "IpConfig.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "NetworkConfigWidget.h"
#include "NetworkKeys.h"
#include "Wifi.h"

using kr::Text;
using namespace network_key;

namespace {
// These numbers are compared with the value of kWorkingMode, so they have to match what the box
// reports. A missing value reads as 0 through toInt() and therefore counts as route mode.
constexpr int kRouteMode = 0;
constexpr int kSwitchMode = 1;
constexpr int kTerminalMode = 2;
constexpr int kWorkingModeBlockHeight = 68;
constexpr int kAccessPointBlockHeight = 55;

// A text with a place marker takes the value there, any other gets it appended after a space:
// "Mode: %1" with "Route" gives "Mode: Route", and plain "Mode" gives "Mode Route".
QString WithValue(const QString& text, const QString& value) {
    return text.contains(QLatin1String("%1")) ? text.arg(value) : text + QLatin1Char(' ') + value;
}

// The prefix of an address up to and including its last dot.
QString Prefix(const QString& ip) {
    const int dot = ip.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : ip.left(dot + 1);
}

// The number in each pair is a text id that InfoForm turns into the row's title. The wired and the
// Wi-Fi form both use these rows, so a change here shows in both.
QList<QPair<int, QString>> DetailRows(const IpAddressDetail& detail) {
    return {{225, detail.GetIp()},
            {20, detail.GetSubNetmask()},
            {22, detail.GetGateway()},
            {24, IpAddressDetailWidget::DnsText(detail.GetDNSServers())}};
}
}  // namespace

NetworkV7SettingsWidget::NetworkV7SettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
}

NetworkV7SettingsWidget::~NetworkV7SettingsWidget() {
    // The box's handlers work on this page, so it goes before the forms. Deleting the null pointer
    // of a page without a box does nothing.
    delete m_confirmBox.data();
    ClearForms();
}

// Deletes from the inside out. Blocks and information forms that were placed in rows sit inside
// m_form; deleting m_form first would destroy them and leave their raw pointers dangling for the
// deletes that follow. Each pointer is set to null so that a second call, for instance from the
// destructor, finds nothing to delete, and so that the Wi-Fi pointers stay null after a build for
// another mode.
void NetworkV7SettingsWidget::ClearForms() {
    // Blocks first: one of them may stand outside the forms.
    delete m_workingModeBlock;
    m_workingModeBlock = nullptr;
    delete m_accessPointBlock;
    m_accessPointBlock = nullptr;
    delete m_wifiBlock;
    m_wifiBlock = nullptr;
    delete m_wiredForm;
    m_wiredForm = nullptr;
    delete m_wifiInfoForm;
    m_wifiInfoForm = nullptr;
    delete m_form;
    m_form = nullptr;
}

// The line has no parent at first; the layout it is added to hands it to the holder widget, which
// then owns it.
QWidget* NetworkV7SettingsWidget::Separator() {
    auto* line = new QFrame;
    line->setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QString::fromLatin1(kNetworkStyleSheet)));
    line->setObjectName(QStringLiteral("line-style2"));
    line->setFixedHeight(1);
    return line;
}

KRForm* NetworkV7SettingsWidget::InfoForm(const QList<QPair<int, QString>>& rows) {
    auto* form = new KRForm(this);
    form->SetSpacing(0);
    QList<KRFormItemData> items;
    for (const auto& row : rows) {
        KRFormItemData item;
        item.type = KRFormItemText;
        item.title = Text(row.first);
        item.text = row.second;
        items.append(item);
    }
    form->SetItems(items);
    return form;
}

void NetworkV7SettingsWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        // BuildForm overwrites the member pointers without looking at them, so without this step
        // the previous forms would stay on the page with nothing left to delete them.
        ClearForms();
        BuildForm();
        AddForm(m_form);
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

void NetworkV7SettingsWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    if (key != kAllKey) return;
    // When the very first load fails there is no summary yet, so one is built from the values
    // GetData has at that moment. A summary that already exists stays as it is, and the toast
    // alone reports the reason.
    if (!m_form) UpdateItem(kAllKey, QVariant());
    ShowWarningToast(value.toString());
}

void NetworkV7SettingsWidget::BuildForm() {
    const int mode = GetData(kWorkingMode).toInt();
    const IpConfig wired = GetData(kWired).value<IpConfig>();
    const IpAddressDetail detail = wired.GetDetailInUse();
    // m_hasAccessPoint doesn't come through GetData: SetHasAccessPoint must be called before the
    // kAllKey update, or the page is built with the previous answer's value.
    const bool showAccessPoint = mode != kTerminalMode && m_hasAccessPoint;

    m_workingModeBlock = new NetworkConfigWidget;
    // At least its usual height; more when a narrow window wraps its text.
    m_workingModeBlock->setMinimumHeight(kWorkingModeBlockHeight);
    m_workingModeBlock->ManageButton()->hide();
    // The start values are the texts of terminal mode; the branches replace them for the other
    // two. Route mode with an access point, for example, ends with name 111 and description 202,
    // without one with 112 and 203.
    int nameId = 201;
    int descriptionId = 205;
    if (mode == kRouteMode) {
        nameId = m_hasAccessPoint ? 111 : 112;
        descriptionId = m_hasAccessPoint ? 202 : 203;
    } else if (mode == kSwitchMode) {
        nameId = 200;
        descriptionId = 204;
    }
    m_workingModeBlock->TitleLabel()->setText(WithValue(Text(199), Text(nameId)));
    m_workingModeBlock->DescriptionLabel()->setText(Text(descriptionId));
    // Queued, so the block has finished emitting before the handler runs; what the handler starts
    // may end in a rebuild that deletes this very block.
    connect(m_workingModeBlock, &NetworkConfigWidget::config, this, [this] { ConfirmAndChange(kWorkingMode); },
            Qt::QueuedConnection);

    // Wired rows, then the DHCP server's in route mode.
    QList<QPair<int, QString>> wiredRows{
        {213, Text(wired.GetUseDHCP() ? 208 : 209) + QStringLiteral(", ") + Text(GetData(kWiredLinked).toBool() ? 210 : 212)},
        {214, wired.GetEnthMacAddress()}};
    wiredRows += DetailRows(detail);
    if (mode == kRouteMode) {
        const DHCPConfig dhcp = GetData(kLocalDhcp).value<DHCPConfig>();
        const QString prefix = Prefix(dhcp.GetIpAddress());
        wiredRows.append({226, dhcp.GetIpAddress()});
        wiredRows.append({227, prefix + dhcp.GetDHCPStart() + QStringLiteral(" - ") + prefix + dhcp.GetDHCPEnd()});
    }
    m_wiredForm = InfoForm(wiredRows);

    // Built in each mode, even where it isn't shown. In that case it gets no parent, and
    // m_accessPointBlock is the one thing through which ClearForms can delete it.
    m_accessPointBlock = new NetworkConfigWidget;
    m_accessPointBlock->setMinimumHeight(kAccessPointBlockHeight);
    m_accessPointBlock->TitleLabel()->setText(Text(215));
    m_accessPointBlock->DescriptionLabel()->setText(WithValue(Text(206), GetData(kAPConfig).value<APConfig>().GetAPSsid()));
    connect(m_accessPointBlock, &NetworkConfigWidget::config, this, [this] { ConfirmAndChange(kAPConfig); },
            Qt::QueuedConnection);
    connect(m_accessPointBlock, &NetworkConfigWidget::manageDevice, this, [this] { ChangeData(kStations, QVariant()); },
            Qt::QueuedConnection);

    QList<KRFormItemData> rows;
    KRFormItemData blockRow;
    blockRow.type = KRFormItemRowWidget;
    blockRow.widget = m_workingModeBlock;
    rows.append(blockRow);

    // A form row takes one widget, so the holder joins the wired form, the separator and the
    // access-point block into a single row.
    auto* wiredHolder = new KRWidget(nullptr);
    auto* wiredLayout = new QVBoxLayout(wiredHolder);
    wiredLayout->setContentsMargins(0, 0, 0, 0);
    wiredLayout->setSpacing(0);
    wiredLayout->addWidget(m_wiredForm);
    if (showAccessPoint) {
        wiredLayout->addWidget(Separator());
        wiredLayout->addWidget(m_accessPointBlock);
        m_accessPointBlock->ManageButton()->show();
    } else {
        m_accessPointBlock->hide();
    }
    KRFormItemData wiredRow;
    wiredRow.type = KRFormItemRowWidget;
    wiredRow.widget = wiredHolder;
    rows.append(wiredRow);

    if (mode == kTerminalMode) {
        const Wifi connected = GetData(kConnectedWifi).value<Wifi>();
        // Text 256 stands while Wi-Fi is off. With Wi-Fi on, the row shows text 211 followed by
        // the network's name, or text 212 when there is no valid connection.
        QString state = Text(256);
        if (GetData(kWifiSwitch).toBool()) state = connected.IsValid() ? Text(211) + connected.GetSSID() : Text(212);
        QList<QPair<int, QString>> wifiRows{{229, state}, {214, GetData(kWifiMac).toString()}};
        wifiRows += DetailRows(connected.GetIpConfig().GetDetailInUse());
        m_wifiInfoForm = InfoForm(wifiRows);
        m_wifiBlock = new NetworkConfigWidget;
        m_wifiBlock->TitleLabel()->hide();
        m_wifiBlock->DescriptionLabel()->hide();
        m_wifiBlock->ManageButton()->hide();
        connect(m_wifiBlock, &NetworkConfigWidget::config, this, [this] { ConfirmAndChange(kWifiPage); },
                Qt::QueuedConnection);
        auto* wifiHolder = new KRWidget(nullptr);
        auto* wifiLayout = new QVBoxLayout(wifiHolder);
        wifiLayout->setContentsMargins(0, 0, 0, 0);
        wifiLayout->setSpacing(0);
        wifiLayout->addWidget(m_wifiInfoForm);
        wifiLayout->addWidget(Separator());
        wifiLayout->addWidget(m_wifiBlock);
        KRFormItemData wifiRow;
        wifiRow.type = KRFormItemRowWidget;
        wifiRow.widget = wifiHolder;
        rows.append(wifiRow);
    }
    m_form = new KRForm(this);
    m_form->SetTitle(Text(207));
    m_form->SetItems(rows);
}

// The question comes up until it is accepted once. Cancel leaves m_confirmPending true, so the
// next press asks again; after an accept the working-mode, access-point and Wi-Fi buttons all pass
// straight through. A rebuild of the forms doesn't reset this.
void NetworkV7SettingsWidget::ConfirmAndChange(int key) {
    if (!m_confirmPending) {
        ChangeData(key, QVariant());
        return;
    }
    delete m_confirmBox.data();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTitle(Text(1000));
    box->setMessage(Text(230));
    // The key is captured by value, so the dialog that opens is the one whose button brought up
    // this box.
    connect(box, &KRMessageBox::accepted, this, [this, key] {
        m_confirmPending = false;
        ChangeData(key, QVariant());
    }, Qt::QueuedConnection);
    connect(box, &KRFrame::closed, this, [this, box] {
        if (m_confirmBox == box) m_confirmBox = nullptr;
        box->deleteLater();
    }, Qt::QueuedConnection);
    m_confirmBox = box;
    box->open();
}
