/*
 * Builds a dialog with two masked entries and two buttons, and reports a new password only when
 * both entries agree and fit the rule. Each edit of an entry runs updateAcceptButtonsStatus(),
 * which merely asks whether both are filled; the full check waits for the click in Apply(). A
 * failed check puts its message on the confirmation entry, a passed one emits onApply(), and the
 * skip button emits onSkip() without a check.
 */
#include "UserModifyPwdWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "KRInput.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

namespace {
using kr::Text;

// 8 to 16 ASCII letters and digits, neither digits only nor letters only.
const QRegularExpression& PasswordRule() {
    // The two lookaheads turn down texts of one kind: 12345678 fails the first, abcdefgh the
    // second, while abcd1234 passes both and then the length.
    static const QRegularExpression rule(QStringLiteral("^(?![0-9]+$)(?![a-zA-Z]+$)[0-9A-Za-z]{8,16}$"));
    return rule;
}
}  // namespace

UserModifyPwdWidget::UserModifyPwdWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setTitle(Text(1278));

    auto* body = new QWidget;
    body->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);

    m_content = new QFrame(body);
    m_content->setObjectName(QStringLiteral("content"));
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    m_tip = new QLabel(Text(1283), m_content);
    m_tip->setObjectName(QStringLiteral("tip-label"));
    content->addWidget(m_tip);
    m_group = new KRInputGroup(m_content);
    content->addWidget(m_group);
    KRInput* newPassword = AddEntry(kNewPassword, 35);
    AddEntry(kConfirmation, 38);
    column->addWidget(m_content);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 20, 0, 20);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_apply = new QPushButton(Text(2), body);
    m_apply->setObjectName(QStringLiteral("standard"));
    KRTheme::SizeButton(m_apply, KRTheme::ButtonSize::Dialog);
    m_apply->setProperty("role", QStringLiteral("primary"));
    m_skip = new QPushButton(Text(1279), body);
    m_skip->setObjectName(QStringLiteral("standard"));
    KRTheme::SizeButton(m_skip, KRTheme::ButtonSize::Dialog);
    m_skip->setProperty("role", QStringLiteral("secondary"));
    buttons->addWidget(m_skip);
    buttons->addWidget(m_apply);
    buttons->addStretch(1);
    column->addLayout(buttons);

    setWidget(body);
    newPassword->lineEdit()->setFocus();
    // Both entries start empty and no textChanged has fired yet, so the button's first state is
    // set by hand.
    m_apply->setEnabled(false);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
        QStringLiteral("user_modify_password_widget.qss")));

    connect(m_apply, &QPushButton::clicked, this, &UserModifyPwdWidget::Apply);
    connect(m_skip, &QPushButton::clicked, this, &UserModifyPwdWidget::onSkip);
}

UserModifyPwdWidget::~UserModifyPwdWidget() {
    // Each entry leaves the group before it is deleted, so the group keeps no pointer to a dead
    // entry; deleting m_content afterwards takes the tip and the group along as its children.
    for (KRInput* input : m_group->inputs()) {
        m_group->removeInput(input);
        delete input;
    }
    delete m_content;
}

KRInput* UserModifyPwdWidget::AddEntry(int tag, int placeholderId) {
    auto* input = new KRInput(QString(), Text(placeholderId), QLineEdit::Password);
    input->setUserData(tag);
    // The entries have no title; once typed in, the pointer and a screen reader still tell which is which.
    input->lineEdit()->setToolTip(Text(placeholderId));
    input->lineEdit()->setAccessibleName(Text(placeholderId));
    // The slot uses m_apply, which the constructor creates after the entries: text set on an entry
    // before that would reach a null button.
    connect(input->lineEdit(), &QLineEdit::textChanged, this, &UserModifyPwdWidget::updateAcceptButtonsStatus);
    m_group->addInput(input);
    return input;
}

KRInput* UserModifyPwdWidget::Input(int tag) const {
    for (KRInput* input : m_group->inputs())
        if (input->userData().toInt() == tag) return input;
    return nullptr;
}

QString UserModifyPwdWidget::PasswordText() {
    KRInput* input = Input(kNewPassword);
    return input ? input->text().trimmed() : QString();
}

void UserModifyPwdWidget::updateAcceptButtonsStatus(QString) {
    KRInput* password = Input(kNewPassword);
    KRInput* confirmation = Input(kConfirmation);
    // The new password is trimmed first, so blanks alone leave the button off.
    m_apply->setEnabled(password && confirmation && !password->text().trimmed().isEmpty() &&
                        !confirmation->text().isEmpty());
}

void UserModifyPwdWidget::Apply() {
    KRInput* password = Input(kNewPassword);
    KRInput* confirmation = Input(kConfirmation);
    if (!password || !confirmation) return;
    // Compared before the rule is tried, so two different texts report the mismatch even when both
    // also break the rule.
    if (password->text() != confirmation->text()) {
        confirmation->setError(Text(323));
    } else if (PasswordRule().match(password->text()).hasMatch()) {
        confirmation->setError(QString());
        // A text that passed the rule holds no blanks, so the trimmed PasswordText() gives the
        // opener exactly what was checked here.
        emit onApply();
    } else {
        confirmation->setError(Text(1282));
    }
}
