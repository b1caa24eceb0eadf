/*
 * Builds a message box around two tagged inputs and keeps Ok disabled until both carry text. An
 * edit of either field runs the same check over both. Ok itself stores nothing: it emits onApply,
 * and the listener reads Name and Address and decides when the dialog closes.
 */
#include "RtmpEditWidget.h"

#include <QFrame>
#include <QVBoxLayout>

#include "KRInput.h"
#include "KRQssReader.h"
#include "SettingsText.h"

using settings_text::Text;

namespace {
constexpr int kNameTag = 0;
constexpr int kAddressTag = 1;
}  // namespace

RtmpEditWidget::RtmpEditWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    setObjectName(QStringLiteral("rtmp-edit"));
    setTitle(Text(1221));
    m_content = new QFrame;
    m_content->setObjectName(QStringLiteral("content"));
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_group = new KRInputGroup(m_content);
    layout->addWidget(m_group);

    auto* name = new KRInput(Text(1223), QString());
    name->setUserData(kNameTag);
    name->lineEdit()->setMaxLength(kMaxNameLength);
    auto* address = new KRInput(Text(1224), QString());
    address->setUserData(kAddressTag);
    m_group->addInput(name);
    m_group->addInput(address);
    connect(name, &KRInput::textChanged, this, &RtmpEditWidget::updateAcceptButtonsStatus);
    connect(address, &KRInput::textChanged, this, &RtmpEditWidget::updateAcceptButtonsStatus);

    setWidget(m_content);
    // Both inputs start empty, and no textChanged has arrived yet that would disable Ok.
    disableAcceptButtons(true);
    name->lineEdit()->setFocus();
    // setStyleSheet replaces the whole sheet, so the rules already set are joined in front of the
    // new ones.
    setStyleSheet(styleSheet() +
                  KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("rtmp_edit_widget.qss")));
}

RtmpEditWidget::~RtmpEditWidget() {
    // The loop runs over a copy, as removeInput takes entries out of the group. The group is a
    // child of m_content, so this must come before m_content is deleted.
    const QList<KRInput*> inputs = m_group->inputs();
    for (KRInput* input : inputs) {
        m_group->removeInput(input);
        delete input;
    }
    delete m_content;
}

// Returns null when no input has the tag. A variant without a value reads as 0, the name's tag, so
// a further input needs a tag of its own.
KRInput* RtmpEditWidget::Input(int tag) const {
    for (KRInput* input : m_group->inputs())
        if (input->userData().toInt() == tag) return input;
    return nullptr;
}

KRInput* RtmpEditWidget::NameInput() const { return Input(kNameTag); }
KRInput* RtmpEditWidget::AddressInput() const { return Input(kAddressTag); }

QString RtmpEditWidget::Name() const {
    KRInput* input = NameInput();
    return input ? input->text().trimmed() : QString();
}

QString RtmpEditWidget::Address() const {
    KRInput* input = AddressInput();
    return input ? input->text().trimmed() : QString();
}

void RtmpEditWidget::SetData(const QString& name, const QString& address) {
    if (KRInput* input = NameInput()) input->setText(name);
    if (KRInput* input = AddressInput()) input->setText(address);
}

void RtmpEditWidget::updateAcceptButtonsStatus(const QString&) {
    // Reads both fields, not the signal's text, which is only the edited one. A name of three
    // spaces trims to empty and keeps Ok disabled.
    disableAcceptButtons(Name().isEmpty() || Address().isEmpty());
}

bool RtmpEditWidget::acceptIntercept() {
    emit onApply();
    return false;
}
