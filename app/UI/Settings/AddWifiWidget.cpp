/*
 * Asks for a network's name, security and password, and allows OK only when they fit together.
 * Each input carries a tag, by which the getters and handlers find it again. The choice of
 * security drives the password field: index 0 is an open network and switches it off, 1 and 2
 * switch it on and set its validator's minimum. Edits and security changes both end in
 * UpdateAcceptButtonsStatus, the one place that weighs the fields.
 */
#include "AddWifiWidget.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "BaseValidator.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRWidget.h"

using kr::Text;

namespace {
// Password minimums of the security choices WEP and WPA.
constexpr int kWepMin = 5;
constexpr int kWpaMin = 8;
}  // namespace

AddWifiWidget::AddWifiWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    auto* body = new KRWidget(nullptr);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(40, 20, 40, 0);
    m_group = new KRInputGroup(body);
    layout->addWidget(m_group);

    auto* ssid = new KRInput(Text(185), QString(), QLineEdit::Normal);
    ssid->setUserData(int(TagSsid));
    ssid->lineEdit()->setMaxLength(kMaxSsidLength);
    m_group->addInput(ssid);

    auto* security = new KRInput(KRInput::KIND_COMBOBOX, Text(187));
    security->setUserData(int(TagSecurity));
    security->comboBox()->addItems({Text(15), Text(16), Text(17)});
    m_group->addInput(security);

    auto* password = new KRInput(Text(49), Text(50), QLineEdit::Password);
    password->setUserData(int(TagPassword));
    password->lineEdit()->setValidator(new WifiPasswordValidator(password));
    password->setEnabled(false);
    // An open network needs no password: the disabled field asks for none.
    password->lineEdit()->setPlaceholderText(QString());
    m_group->addInput(password);

    setWidget(body);
    // Queued, so the check runs after the line edit has finished handling the keystroke.
    connect(ssid->lineEdit(), &QLineEdit::textEdited, this, &AddWifiWidget::UpdateAcceptButtonsStatus,
            Qt::QueuedConnection);
    connect(password->lineEdit(), &QLineEdit::textEdited, this, &AddWifiWidget::UpdateAcceptButtonsStatus,
            Qt::QueuedConnection);
    // Connected after the items were added: filling an empty combo box selects index 0, and
    // OnSecurity would have run before the password input existed.
    connect(security->comboBox(), QOverload<int>::of(&QComboBox::currentIndexChanged), this, &AddWifiWidget::OnSecurity);
    disableAcceptButtons(true);
    ssid->lineEdit()->setFocus();
    setTitle(Text(189));
}

// Gives null for an unknown tag. The getters use the result unchecked, so the constructor must add
// an input for each tag they ask for.
KRInput* AddWifiWidget::Input(int tag) const {
    for (KRInput* input : m_group->inputs())
        if (input->userData().toUInt() == uint(tag)) return input;
    return nullptr;
}

QString AddWifiWidget::GetSSID() const { return Input(TagSsid)->text(); }

int AddWifiWidget::GetSecurity() const { return Input(TagSecurity)->comboBox()->currentIndex(); }

QString AddWifiWidget::GetPassword() const { return Input(TagPassword)->text(); }

void AddWifiWidget::OnSecurity(int index) {
    KRInput* password = Input(TagPassword);
    password->setEnabled(index != 0);
    password->lineEdit()->setPlaceholderText(index != 0 ? Text(50) : QString());
    // validator() hands out a const pointer, but the object was created non-const in the
    // constructor, so casting to change its minimum is allowed.
    auto* validator = const_cast<WifiPasswordValidator*>(
        qobject_cast<const WifiPasswordValidator*>(password->lineEdit()->validator()));
    if (index == 1 && validator) validator->setMin(kWepMin);
    if (index == 2 && validator) validator->setMin(kWpaMin);
    // Clears what was typed for another choice, so GetPassword returns nothing for an open
    // network.
    if (index == 0) password->setText(QString());
    // textEdited is not emitted for setText or a change of security, so the check has to be called
    // here.
    UpdateAcceptButtonsStatus();
}

// An open network needs just a name. With WPA, seven characters keep OK disabled and eight enable
// it. Trimming serves this test alone; GetSSID returns the name as typed.
void AddWifiWidget::UpdateAcceptButtonsStatus() {
    auto* validator = qobject_cast<const WifiPasswordValidator*>(Input(TagPassword)->lineEdit()->validator());
    const int minimum = validator ? validator->minLength() : 0;
    // A name may begin or end with a space, but a name of spaces only is no name.
    const bool ok = !GetSSID().trimmed().isEmpty() && (GetSecurity() == 0 || GetPassword().size() >= minimum);
    disableAcceptButtons(!ok);
}
