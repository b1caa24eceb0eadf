/*
 * Collects an account and a password and hands them over without checking them against a camera.
 * Each input carries a tag and is kept in the group, not in a member; the accessors look it up
 * there and create it when absent. Typing leads to UpdateAcceptButtonsStatus, which switches Ok,
 * and pressing Ok emits onApply, whose receiver reads the texts.
 */
#include "CameraAuthWidget.h"

#include <QBoxLayout>

#include "BaseValidator.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"

namespace {
constexpr int kTextTitle = 820;
constexpr int kTextAccount = 664;
constexpr int kTextPassword = 666;
}  // namespace

CameraAuthWidget::CameraAuthWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    setTitle(kr::Text(kTextTitle));
    m_group = new KRInputGroup;
    m_body = new KRWidget;
    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, m_body);
    layout->setContentsMargins(40, 20, 40, 0);
    layout->addWidget(AccountInput());
    layout->addWidget(PasswordInput());
    setWidget(m_body);
    m_acceptEnabled = false;
    disableAcceptButtons(true);
    AccountInput()->lineEdit()->setFocus(Qt::OtherFocusReason);
}

CameraAuthWidget::~CameraAuthWidget() {
    // Looks the inputs up by tag because the accessors would create a missing one. Each leaves the
    // group before it is deleted, so the group holds no dangling pointer.
    for (uint tag : {TAG_ACCOUNT, TAG_PASSWORD}) {
        KRInput* input = InputWithTag(tag);
        if (!input) continue;
        m_group->removeInput(input);
        delete input;
    }
    delete m_group;
    delete m_body;
}

KRInput* CameraAuthWidget::InputWithTag(uint tag) const {
    for (KRInput* input : m_group->inputs())
        if (input->userData().toUInt() == tag) return input;
    return nullptr;
}

KRInput* CameraAuthWidget::CreateInput(uint tag, int captionId, QLineEdit::EchoMode echo) {
    auto* input = new KRInput(kr::Text(captionId), QString(), echo);
    // Set before the input joins the group: an unset value reads as 0, which is TAG_ACCOUNT.
    input->setUserData(tag);
    input->lineEdit()->setMaxLength(kMaxLength);
    m_group->addInput(input);
    // textEdited reports typing but not setText(), so after filling a field in code call
    // UpdateAcceptButtonsStatus.
    connect(input->lineEdit(), &QLineEdit::textEdited, this, &CameraAuthWidget::UpdateAcceptButtonsStatus,
            Qt::QueuedConnection);
    return input;
}

KRInput* CameraAuthWidget::AccountInput() {
    if (KRInput* input = InputWithTag(TAG_ACCOUNT)) return input;
    return CreateInput(TAG_ACCOUNT, kTextAccount, QLineEdit::Normal);
}

KRInput* CameraAuthWidget::PasswordInput() {
    if (KRInput* input = InputWithTag(TAG_PASSWORD)) return input;
    KRInput* input = CreateInput(TAG_PASSWORD, kTextPassword, QLineEdit::Password);
    input->lineEdit()->setValidator(new PasswordValidator(input));
    input->lineEdit()->setMaxLength(kMaxLength);
    return input;
}

// An account of blanks alone counts as empty, while blanks in the password are kept.
QString CameraAuthWidget::AccountText() { return AccountInput()->text().trimmed(); }

QString CameraAuthWidget::PasswordText() { return PasswordInput()->text(); }

void CameraAuthWidget::SetPasswordError(QString text) { PasswordInput()->setError(text); }

void CameraAuthWidget::UpdateAcceptButtonsStatus() {
    const QString password = PasswordText();
    const auto* validator = qobject_cast<const PasswordValidator*>(PasswordInput()->lineEdit()->validator());
    const int minimum = validator ? validator->minLength() : 0;
    // With a minimum length of 8, seven characters keep Ok disabled and eight enable it, given an
    // account. Without a validator any non-empty password will do.
    m_acceptEnabled = !AccountText().isEmpty() && !password.isEmpty() && password.size() >= minimum;
    disableAcceptButtons(!m_acceptEnabled);
}

bool CameraAuthWidget::acceptIntercept() {
    emit onApply();
    return false;
}
