/*
 * Edits a DHCP server's address, subnet mask and address range in one dialog. SetDHCPConfig fills
 * the fields and GetDHCPConfig writes them back into the same config object. Typing and spin box
 * changes lead to UpdateAcceptButtonsStatus, which checks address and mask with m_calculator and
 * the range with RangeFault, shows the faults and enables OK only when both pass. Leaving the
 * address field completes the entry and puts the range back to its defaults.
 */
#include "DHCPSetWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QSpinBox>
#include <QVBoxLayout>

#include "BaseValidator.h"
#include "IpAddressSetWidget.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

using kr::Text;

namespace {
constexpr int kTextRangeReversed = 91119;
constexpr int kTextRangeHoldsServer = 91120;
constexpr int kTextRangeOutside = 91142;
constexpr int kPrefixGap = 3;  // ours: added to the row's spacing after the prefix
}  // namespace

DHCPSetWidget::DHCPSetWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    auto* content = new QFrame;
    content->setObjectName(QStringLiteral("content"));
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(15);
    layout->setContentsMargins(50, 23, 50, 0);

    layout->addWidget(AddressInput(TagIp, 231));
    // AddressInput has just added the field to m_inputs, where Input looks it up; before that call
    // Input would return null.
    connect(Input(TagIp)->lineEdit(), &KRLineEdit::focusChanged, this, &DHCPSetWidget::OnAddressFocus);

    auto* range = new QHBoxLayout;
    range->setContentsMargins(0, 0, 0, 0);
    range->setSpacing(5);
    auto* title = new QLabel(Text(228), content);
    title->setObjectName(QStringLiteral("title"));
    range->addWidget(title);
    range->addStretch(1);
    m_prefix = new QLabel(QStringLiteral("192.168.16."), content);
    m_prefix->setTextFormat(Qt::PlainText);
    // The prefix reads as the start of the address, a little apart from the box that ends it.
    m_prefix->setContentsMargins(0, 0, kPrefixGap, 0);
    range->addWidget(m_prefix);
    auto spin = [this, content](int value) {
        auto* box = new QSpinBox(content);
        // A QSpinBox starts with the range 0 to 99, so the limits come before the value, or a
        // value above 99 would be cut.
        box->setRange(kRangeMin, kRangeMax);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setValue(value);
        // Connected only after setValue: the slot reads both spin boxes and the mask field, which
        // do not exist yet when the first box is built.
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &DHCPSetWidget::UpdateAcceptButtonsStatus);
        return box;
    };
    m_start = spin(kDefaultStart);
    range->addWidget(m_start);
    auto* dash = new QFrame(content);
    dash->setObjectName(QStringLiteral("line-style3"));
    dash->setFixedSize(12, 1);
    // Painted in the theme's secondary text colour whatever sheets reach the dialog.
    QPalette dashColour = dash->palette();
    dashColour.setColor(QPalette::Window, KRTheme::Color("text-secondary"));
    dash->setPalette(dashColour);
    dash->setAutoFillBackground(true);
    range->addWidget(dash);
    m_end = spin(kDefaultEnd);
    range->addWidget(m_end);
    layout->addLayout(range);
    m_rangeError = new QLabel(content);
    m_rangeError->setObjectName(QStringLiteral("range-error"));
    m_rangeError->setWordWrap(true);
    m_rangeError->hide();
    layout->addWidget(m_rangeError);

    layout->addWidget(AddressInput(TagMask, 21));

    setWidget(content);
    disableAcceptButtons(true);
    Input(TagIp)->setPlaceholderText(QStringLiteral("192.168.1.128"));
    Input(TagMask)->setPlaceholderText(QStringLiteral("255.255.255.0"));
    setTitle(Text(192));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("ipaddress_set_widget.qss")));
}

// The child widgets are destroyed by the base class after this body, when m_calculator and
// m_inputs are already gone, so a late focus signal must not reach OnAddressFocus.
DHCPSetWidget::~DHCPSetWidget() {
    // The address field loses the focus as the dialog goes: nothing is to be completed then.
    if (KRInput* address = Input(TagIp)) disconnect(address->lineEdit(), nullptr, this, nullptr);
}

KRInput* DHCPSetWidget::AddressInput(int tag, int titleId) {
    auto* input = new KRInput(Text(titleId), QString(), QLineEdit::Normal);
    input->setUserData(tag);
    input->lineEdit()->setValidator(new IpAddressValidator(input));
    input->lineEdit()->setMaxLength(IpAddressSetWidget::kMaxAddressLength);
    // textEdited fires for typing but not for setText, so code that fills the fields has to call
    // the check itself. Queued, the check runs after the line edit has finished with the
    // keystroke.
    connect(input->lineEdit(), &QLineEdit::textEdited, this, &DHCPSetWidget::UpdateAcceptButtonsStatus,
            Qt::QueuedConnection);
    m_inputs.append(input);
    return input;
}

// Finds a field by the tag AddressInput stored in its user data, and returns null for a tag that
// has no field.
KRInput* DHCPSetWidget::Input(int tag) const {
    for (KRInput* input : m_inputs)
        if (input->userData().toUInt() == uint(tag)) return input;
    return nullptr;
}

void DHCPSetWidget::OnAddressFocus(bool focused) {
    if (focused) return;
    m_calculator.setIp(Input(TagIp)->text());
    // Each check leaves the calculator's gateway blank, so a gateway from an earlier completion
    // does not hold back the next one.
    if (m_calculator.gateway().isEmpty()) m_calculator.autoComplete();
    m_start->setValue(kDefaultStart);
    m_end->setValue(kDefaultEnd);
    Refresh();
    UpdateAcceptButtonsStatus();
}

void DHCPSetWidget::Refresh() {
    Input(TagIp)->setText(m_calculator.ip());
    Input(TagMask)->setText(m_calculator.mask());
    const QString ip = Input(TagIp)->text();
    const int dot = ip.lastIndexOf(QLatin1Char('.'));
    m_prefix->setText(dot < 0 ? QString() : ip.left(dot + 1));
}

void DHCPSetWidget::SetDHCPConfig(const DHCPConfig& config) {
    m_config = config;
    Input(TagIp)->setText(config.GetIpAddress());
    Input(TagMask)->setText(config.GetSubnetMask());
    const int start = config.GetDHCPStart().toInt();
    const int end = config.GetDHCPEnd().toInt();
    // toInt gives 0 for empty or non-numeric text, so such a config falls back to the default
    // range.
    m_start->setValue(start > 0 ? start : kDefaultStart);
    m_end->setValue(end > 0 ? end : kDefaultEnd);
    // The calculator must be loaded before Refresh, which copies its address and mask back over
    // the fields.
    m_calculator.setIp(Input(TagIp)->text());
    m_calculator.setMask(Input(TagMask)->text());
    Refresh();
    UpdateAcceptButtonsStatus();
}

// Writes into the config given to SetDHCPConfig, so settings this dialog does not show are carried
// through. Nothing is validated here; the disabled OK button is what holds back bad input.
DHCPConfig DHCPSetWidget::GetDHCPConfig() {
    m_config.SetIpAddress(Input(TagIp)->text());
    m_config.OnIpAddressChanged();
    m_config.SetSubnetMask(Input(TagMask)->text());
    m_config.OnSubnetMaskChanged();
    m_config.SetDHCPStart(QString::number(m_start->value()));
    m_config.OnDHCPStartChanged();
    m_config.SetDHCPEnd(QString::number(m_end->value()));
    m_config.OnDHCPEndChanged();
    return m_config;
}

QString DHCPSetWidget::RangeFault() const {
    if (m_start->value() > m_end->value()) return Text(kTextRangeReversed);
    quint32 server = 0;
    if (KRIpCalculator::Parse(Input(TagIp)->text(), &server)) {
        const int own = int(server & 0xFF);
        if (own >= m_start->value() && own <= m_end->value()) return Text(kTextRangeHoldsServer);
        // The range is the last number of addresses in the server's own subnet, both ends host addresses.
        quint32 mask = 0;
        if (KRIpCalculator::Parse(Input(TagMask)->text(), &mask) && KRIpCalculator::IsMask(mask)) {
            const quint32 network = server & mask;
            const quint32 broadcast = network | ~mask;
            // Testing the two ends is enough: a subnet is one unbroken block, so the numbers
            // between two inner addresses are inside it too.
            for (const int last : {m_start->value(), m_end->value()}) {
                const quint32 address = (server & 0xFFFFFF00u) | quint32(last & 0xFF);
                if ((address & mask) != network || address == network || address == broadcast)
                    return Text(kTextRangeOutside);
            }
        }
    }
    return QString();
}

void DHCPSetWidget::UpdateAcceptButtonsStatus() {
    m_calculator.setIp(Input(TagIp)->text());
    m_calculator.setMask(Input(TagMask)->text());
    // The server has no gateway or DNS servers of its own to check: only its address and mask.
    m_calculator.setGateway(QString());
    m_calculator.setDns(QString());
    m_calculator.setSparedDns(QString());
    const int result = m_calculator.valid();
    // Incomplete passes as well, since the gateway and DNS entries were blanked just above.
    const bool addressOk = result == KRIpCalculator::Valid || result == KRIpCalculator::Incomplete;
    // Only the address and the mask are this dialog's to blame.
    const int tag = addressOk ? -1 : IpAddressSetWidget::FaultTag(result, m_calculator);
    for (KRInput* input : m_inputs) {
        const int t = int(input->userData().toUInt());
        // A tag of -1 matches no field and so clears both errors. An empty field at fault gets no
        // message, though OK still stays disabled.
        input->setError(t == tag && !input->text().isEmpty() ? IpAddressSetWidget::FaultText(result, t) : QString());
    }
    const QString rangeFault = RangeFault();
    m_rangeError->setText(rangeFault);
    m_rangeError->setVisible(!rangeFault.isEmpty());
    disableAcceptButtons(!addressOk || !rangeFault.isEmpty());
}
