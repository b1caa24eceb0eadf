/*
 * Lets the user enter or look at an IP configuration, and a password as well when connecting to
 * Wi-Fi. The mode fixes in the constructor which parts exist: the password only in
 * ModeWifiConnect, the DHCP/manual choice in all modes but ModeWired. SetIpConfig() or SetWifi()
 * then fills the fields, and edits, the choice and leaving the address field lead to
 * UpdateAcceptButtonsStatus(), which has m_calculator judge the fields, marks the faulty one and
 * sets the OK button. Text fields and calculator hold the same values twice, so LoadCalculator()
 * has to run before the calculator is asked for a verdict.
 */
#include "IpAddressSetWidget.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "BaseValidator.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRQssReader.h"

using kr::Text;

namespace {
// What the dialog says under a field that keeps OK disabled.
constexpr int kTextBadAddress = 91111;
constexpr int kTextBadMask = 91112;
constexpr int kTextNetworkAddress = 91113;
constexpr int kTextBroadcastAddress = 91114;
constexpr int kTextGatewayOutside = 91115;
constexpr int kTextNotUnicast = 91141;
constexpr int kTextNoGateway = 91116;
constexpr int kTextNoDns = 91117;
// Shared by the gateway and both DNS fields when their text is no usable address.
constexpr int kTextBadServer = 91118;
// The titles of the password field and of the DHCP/manual choice.
constexpr int kTextPassword = 49;
constexpr int kTextChoice = 91108;
// Between the password and the address block: the spacing of the address fields.
constexpr int kSectionSpacing = 15;

// Copes with texts with and without a placeholder: "Network %1" and plain "Network" both give
// "Network Home" for the value "Home".
QString WithValue(const QString& text, const QString& value) {
    return text.contains(QLatin1String("%1")) ? text.arg(value) : text + QLatin1Char(' ') + value;
}
}  // namespace

IpAddressSetWidget::IpAddressSetWidget(int mode, QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent), m_mode(mode) {
    auto* content = new QFrame;
    content->setObjectName(QStringLiteral("content"));
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);

    if (m_mode == ModeWifiConnect) {
        auto* passwordFrame = new QFrame(content);
        passwordFrame->setObjectName(QStringLiteral("password-background"));
        auto* passwordLayout = new QVBoxLayout(passwordFrame);
        passwordLayout->setContentsMargins(0, 0, 0, 0);
        passwordLayout->setSpacing(0);
        m_passwordInfo = new QLabel(passwordFrame);
        m_passwordInfo->setObjectName(QStringLiteral("password-info"));
        m_passwordInfo->setTextFormat(Qt::PlainText);
        m_passwordInfo->setAlignment(Qt::AlignCenter);
        passwordLayout->addWidget(m_passwordInfo);
        passwordLayout->addSpacing(10);
        // Titled and as wide as the address fields, so that every field of the dialog lines up.
        m_password = new KRInput(KRInput::KIND_LINEEDIT, Text(kTextPassword), Text(50), QLineEdit::Password, passwordFrame);
        m_password->setUserData(int(TagPassword));
        m_password->setMinimumWidth(kPasswordWidth);
        // UpdateAcceptButtonsStatus() casts the validator back to this type to read the minimum
        // length; with another type OK would stay disabled.
        m_password->lineEdit()->setValidator(new WifiPasswordValidator(m_password));
        // Queued, so the check runs from the event loop once the edit is done, not in the middle
        // of it.
        connect(m_password->lineEdit(), &QLineEdit::textEdited, this, &IpAddressSetWidget::UpdateAcceptButtonsStatus,
                Qt::QueuedConnection);
        passwordLayout->addWidget(m_password);
        contentLayout->addWidget(passwordFrame);
        contentLayout->addSpacing(kSectionSpacing);
    }

    auto* inputFrame = new QFrame(content);
    inputFrame->setObjectName(QStringLiteral("input-background"));
    auto* inputLayout = new QVBoxLayout(inputFrame);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    inputLayout->setSpacing(15);
    m_group = new KRInputGroup(inputFrame);
    m_group->setSpacing(15);
    inputLayout->addWidget(m_group);

    if (m_mode != ModeWired) {
        m_choiceRow = new KRInput(KRInput::KIND_WIDGET, Text(kTextChoice));
        // Tagged because the row sits in the same group as the address fields, where Input()
        // compares the tag of each entry.
        m_choiceRow->setUserData(int(TagChoice));
        auto* radios = new QWidget;
        auto* radioLayout = new QHBoxLayout(radios);
        radioLayout->setContentsMargins(0, 0, 0, 0);
        m_choice = new QButtonGroup(this);
        // The ids of the buttons carry meaning: 0 is DHCP and 1 is manual, as SetIpConfig() and
        // OnChoice() expect.
        const int texts[] = {30, 31};
        for (int id = 0; id < 2; ++id) {
            auto* radio = new QRadioButton(Text(texts[id]), radios);
            radio->setObjectName(QStringLiteral("ip-policy"));
            radio->setFocusPolicy(Qt::NoFocus);
            radio->setCheckable(true);
            radio->setChecked(id == 0);
            m_choice->addButton(radio, id);
            radioLayout->addWidget(radio);
        }
        radioLayout->addStretch(1);
        m_choiceRow->setWidget(radios);
        m_group->addInput(m_choiceRow);
        connect(m_choice, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &IpAddressSetWidget::OnChoice);
    }
    // Indexed by tag - TagIp, so the address tags must follow each other without gaps and in the
    // order of this array; the third tag, for example, gets title 23. SetPlaceholders() relies on
    // the same order.
    const int titles[] = {19, 21, 23, 27, 29};
    for (int tag = TagIp; tag <= TagSparedDns; ++tag) AddressInput(tag, titles[tag - TagIp]);
    // Only the address field triggers completion, when it loses the focus.
    connect(Input(TagIp)->lineEdit(), &KRLineEdit::focusChanged, this, &IpAddressSetWidget::OnAddressFocus);
    contentLayout->addWidget(inputFrame);
    if (m_mode == ModeWifiConnect) contentLayout->addStretch(1);

    setWidget(content);
    // OK stays disabled until a configuration has been set or an edit has been checked.
    disableAcceptButtons(true);
    SetPlaceholders();
    // ModeWifiInfo gets its title in SetWifi(), as it contains the network's name.
    if (m_mode == ModeWired) setTitle(Text(192));
    else if (m_mode == ModeWifiConnect) setTitle(Text(194));
    else if (m_mode == ModePort) setTitle(Text(191));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("ipaddress_set_widget.qss")));
}

IpAddressSetWidget::~IpAddressSetWidget() {
    // The address field loses the focus as the dialog goes: nothing is to be completed then.
    if (KRInput* address = Input(TagIp)) disconnect(address->lineEdit(), nullptr, this, nullptr);
}

// Builds one address field and adds it to the group under its tag, by which Input() finds it
// again. The validator belongs to the input and goes with it.
KRInput* IpAddressSetWidget::AddressInput(int tag, int titleId) {
    auto* input = new KRInput(Text(titleId), QString(), QLineEdit::Normal);
    input->setUserData(tag);
    m_group->addInput(input);
    input->lineEdit()->setValidator(new IpAddressValidator(input));
    input->lineEdit()->setMaxLength(kMaxAddressLength);
    // QLineEdit emits textEdited for typing but not for setText(), so filling the fields from a
    // configuration doesn't count as an edit. This direct connection sets the flag before the
    // queued check below reads it.
    connect(input->lineEdit(), &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(input->lineEdit(), &QLineEdit::textEdited, this, &IpAddressSetWidget::UpdateAcceptButtonsStatus,
            Qt::QueuedConnection);
    return input;
}

// The password field lies outside the group and is answered from its member, which is null in the
// modes without one. Other tags are looked up in the group, with null when none matches.
KRInput* IpAddressSetWidget::Input(int tag) const {
    if (tag == TagPassword) return m_password;
    for (KRInput* input : m_group->inputs())
        if (input->userData().toUInt() == uint(tag)) return input;
    return nullptr;
}

// A field that doesn't exist reads as an empty string.
QString IpAddressSetWidget::Field(int tag) const {
    KRInput* input = Input(tag);
    return input ? input->text() : QString();
}

QString IpAddressSetWidget::GetPassword() const { return m_password ? m_password->text() : QString(); }

// A wired dialog has no choice row and is treated as manual whatever the configuration says.
// m_dhcp has to be set before the final check, which skips the address fields under DHCP.
void IpAddressSetWidget::SetIpConfig(const IpConfig& config) {
    m_config = config;
    m_dhcp = m_mode == ModeWired ? false : config.GetUseDHCP();
    if (m_choice) {
        // Checking the button from code doesn't emit buttonClicked, so OnChoice() doesn't run and
        // fill the fields a second time.
        if (QAbstractButton* b = m_choice->button(m_dhcp ? 0 : 1)) b->setChecked(true);
    }
    ShowDetail(m_dhcp ? config.GetDHCPIp() : config.GetManualIp(), m_dhcp);
    UpdateAcceptButtonsStatus();
}

void IpAddressSetWidget::SetWifi(const Wifi& wifi) {
    m_wifi = wifi;
    SetIpConfig(wifi.GetIpConfig());
    if (m_mode == ModeWifiConnect) {
        m_passwordInfo->setText(wifi.GetSSID());
        // Comes after SetIpConfig(), which can give the focus to the address field for a manual
        // configuration.
        m_password->lineEdit()->setFocus();
    } else if (m_mode == ModeWifiInfo) {
        setTitle(WithValue(Text(193), wifi.GetSSID()));
    }
    UpdateAcceptButtonsStatus();
}

// Fills the fields from one address and sets whether they can be edited. It leaves m_dhcp alone;
// the callers set that.
void IpAddressSetWidget::ShowDetail(const IpAddressDetail& detail, bool dhcp) {
    const QStringList dns = detail.GetDNSServers();
    Input(TagIp)->setText(detail.GetIp());
    Input(TagMask)->setText(detail.GetSubNetmask());
    Input(TagGateway)->setText(detail.GetGateway());
    // value() gives an empty string for a missing server, so a list with one entry just leaves the
    // spare field blank.
    Input(TagDns)->setText(dns.value(0));
    Input(TagSparedDns)->setText(dns.value(1));
    // OnAddressFocus() refreshes only the address in the calculator, so the other values must be
    // taken over here.
    LoadCalculator();
    if (!dhcp) Input(TagIp)->lineEdit()->setFocus();
    for (int tag = TagIp; tag <= TagSparedDns; ++tag) {
        KRInput* input = Input(tag);
        // When connecting, the fields disappear under DHCP; in the other modes they stay on show
        // but can't be edited.
        if (m_mode == ModeWifiConnect) {
            input->setVisible(!dhcp);
            input->setEnabled(true);
        } else {
            input->setEnabled(!dhcp);
        }
    }
    if (m_mode == ModeWifiConnect) DropCachedSizes();
}

// Goes from the group up through its parents and stops before the dialog itself.
void IpAddressSetWidget::DropCachedSizes() {
    // Hidden fields leave the size hints cached in the layouts above the group until the posted
    // layout requests run; a dialog opened before that would keep the room of the hidden fields.
    for (QWidget* w = m_group; w && w != this; w = w->parentWidget()) {
        if (QLayout* l = w->layout()) l->invalidate();
        w->updateGeometry();
    }
}

void IpAddressSetWidget::LoadCalculator() {
    m_calculator.setIp(Field(TagIp));
    m_calculator.setMask(Field(TagMask));
    m_calculator.setGateway(Field(TagGateway));
    m_calculator.setDns(Field(TagDns));
    m_calculator.setSparedDns(Field(TagSparedDns));
}

// Completes the other fields once the user leaves the address. This happens only while the
// calculator has no gateway, so a gateway that was already entered isn't replaced by a completed
// one. Under DHCP the fields aren't written.
void IpAddressSetWidget::OnAddressFocus(bool focused) {
    if (focused) return;
    m_calculator.setIp(Field(TagIp));
    if (m_calculator.gateway().isEmpty()) m_calculator.autoComplete();
    if (!m_dhcp) {
        Input(TagIp)->setText(m_calculator.ip());
        Input(TagMask)->setText(m_calculator.mask());
        Input(TagGateway)->setText(m_calculator.gateway());
        Input(TagDns)->setText(m_calculator.dns());
        Input(TagSparedDns)->setText(m_calculator.sparedDns());
    }
    UpdateAcceptButtonsStatus();
}

// Both choices refill the fields from m_config, so values typed under manual are gone after a
// change to DHCP and back.
void IpAddressSetWidget::OnChoice(int id) {
    // Taken before ShowDetail() changes the fields, as the old centre can't be worked out
    // afterwards.
    const QRect before = geometry();
    if (id == 0) {
        ShowDetail(m_config.GetDHCPIp(), true);
        m_dhcp = true;
    } else {
        ShowDetail(m_config.GetManualIp(), false);
        m_dhcp = false;
    }
    SetPlaceholders();
    UpdateAcceptButtonsStatus();
    if (m_mode != ModeWifiConnect) return;
    // The address fields hide or show: the dialog takes its new size around its old centre.
    QTimer::singleShot(kRecentreDelayMs, this, [this, before] {
        adjustSize();
        const QSize size = this->size();
        move(before.x() + before.width() / 2 - size.width() / 2, before.y() + before.height() / 2 - size.height() / 2);
    });
}

// In ModeWifiInfo under DHCP a missing value stays blank, as a greyed example could be taken for
// the address in use.
void IpAddressSetWidget::SetPlaceholders() {
    const bool empty = m_mode == ModeWifiInfo && m_dhcp;
    const char* examples[] = {"192.168.1.128", "255.255.255.0", "192.168.1.1", "8.8.8.8", "8.8.4.4"};
    for (int tag = TagIp; tag <= TagSparedDns; ++tag)
        Input(tag)->setPlaceholderText(empty ? QString() : QString::fromLatin1(examples[tag - TagIp]));
}

// Combines two conditions for OK: a long enough password when connecting, and a valid address
// block when manual. Under DHCP the address block isn't checked, so in the modes without a
// password OK is enabled at once.
void IpAddressSetWidget::UpdateAcceptButtonsStatus() {
    bool enable = true;
    int result = KRIpCalculator::Valid;
    if (m_mode == ModeWifiConnect) {
        auto* validator = qobject_cast<const WifiPasswordValidator*>(m_password->lineEdit()->validator());
        enable = validator && GetPassword().size() >= validator->minLength();
    }
    if (!m_dhcp) {
        LoadCalculator();
        result = m_calculator.valid();
        // Only ever clears the flag, so a valid address can't make up for a password that is too
        // short.
        if (result != KRIpCalculator::Valid) enable = false;
    }
    // Valid maps to no field, which clears the errors left from an earlier manual check.
    ShowFault(m_dhcp ? KRIpCalculator::Valid : result);
    disableAcceptButtons(!enable);
}

// Picks the field to mark for a verdict. An incomplete block points to the gateway first and to
// the DNS field only once a gateway is there; -1 means no field is marked.
int IpAddressSetWidget::FaultTag(int result, const KRIpCalculator& c) {
    switch (result) {
        case KRIpCalculator::BadAddress:
        case KRIpCalculator::NotUnicast:
        case KRIpCalculator::NetworkAddress:
        case KRIpCalculator::BroadcastAddress: return TagIp;
        case KRIpCalculator::BadMask: return TagMask;
        case KRIpCalculator::BadGateway:
        case KRIpCalculator::GatewayOutside: return TagGateway;
        case KRIpCalculator::BadDns: return TagDns;
        case KRIpCalculator::BadSparedDns: return TagSparedDns;
        case KRIpCalculator::Incomplete: return c.gateway().isEmpty() ? TagGateway : TagDns;
        default: return -1;
    }
}

// The tag matters only for an incomplete block, where it decides between the missing gateway and
// the missing DNS text.
QString IpAddressSetWidget::FaultText(int result, int tag) {
    switch (result) {
        case KRIpCalculator::BadAddress: return Text(kTextBadAddress);
        case KRIpCalculator::BadMask: return Text(kTextBadMask);
        case KRIpCalculator::NotUnicast: return Text(kTextNotUnicast);
        case KRIpCalculator::NetworkAddress: return Text(kTextNetworkAddress);
        case KRIpCalculator::BroadcastAddress: return Text(kTextBroadcastAddress);
        case KRIpCalculator::GatewayOutside: return Text(kTextGatewayOutside);
        case KRIpCalculator::BadGateway:
        case KRIpCalculator::BadDns:
        case KRIpCalculator::BadSparedDns: return Text(kTextBadServer);
        case KRIpCalculator::Incomplete: return Text(tag == TagGateway ? kTextNoGateway : kTextNoDns);
        default: return QString();
    }
}

// Marks at most one field and clears the others: for GatewayOutside the gateway gets its text and
// the other four an empty one. For a blank dialog only the message is held back; OK stays disabled
// by the verdict itself.
void IpAddressSetWidget::ShowFault(int result) {
    // A blank dialog not yet typed in is only unfilled, not wrong.
    const bool blank = !m_edited && Field(TagIp).isEmpty();
    const int tag = blank ? -1 : FaultTag(result, m_calculator);
    for (int t = TagIp; t <= TagSparedDns; ++t) Input(t)->setError(t == tag ? FaultText(result, t) : QString());
}

// Hands out the field texts as they stand, also under DHCP, where they are the values filled in by
// ShowDetail(). The caller has to look at dhcp to know which kind it got.
void IpAddressSetWidget::GetIpAddressDetail(IpAddressDetail& detail, bool& dhcp) {
    detail.SetIp(Field(TagIp));
    detail.OnIpChanged();
    detail.SetSubNetmask(Field(TagMask));
    detail.OnSubNetmaskChanged();
    detail.SetGateway(Field(TagGateway));
    detail.OnGatewayChanged();
    // The list has two entries in any case; the second is empty when no spare server is given.
    detail.SetDNSServers({Field(TagDns), Field(TagSparedDns)});
    detail.OnDNSServersChanged();
    dhcp = m_dhcp;
}

// A slot connected to onApply() may delete the dialog, so the guard is tested before m_dhcp is
// read. The result is true only for a dialog that still exists and is set to DHCP; with a manual
// address it is false.
bool IpAddressSetWidget::acceptIntercept() {
    QPointer<IpAddressSetWidget> self(this);
    emit onApply();
    return self && m_dhcp;
}
