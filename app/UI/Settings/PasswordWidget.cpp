/*
 * Builds a password dialog whose inputs depend on the mode, and checks them locally before its
 * owner is told. Each input carries a tag, and the other methods find inputs by tag, so a mode
 * without some input simply reads it as empty text. Typing re-evaluates the Ok button; pressing Ok
 * runs acceptIntercept, which either shows an error or emits onApply. Errors and tips go to the
 * last input, and a tip change starts a short timer that shows the dialog again and enlarges it
 * once.
 */
#include "PasswordWidget.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "BaseValidator.h"
#include "KRFrame.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRQssReader.h"

namespace {
using kr::Text;

// QLineEdit's own limit: the current password has no upper bound of ours.
constexpr int kNoLimit = 32767;

struct InputText {
    int title;
    int placeholder;
};

// Title and placeholder of each tag, by mode (modes 1 and 2 ask for the current password in
// their own words; mode 0's new password is "the password").
InputText TextsOf(int mode, int tag) {
    switch (tag) {
    case PasswordWidget::kCurrentTag: return mode == PasswordWidget::kChangeMode ? InputText{40, 41} : InputText{34, 35};
    case PasswordWidget::kNewTag: return mode == PasswordWidget::kChangeMode ? InputText{43, 44} : InputText{34, 35};
    case PasswordWidget::kConfirmTag: return {37, 38};
    default: return {315, 316};
    }
}

int TitleOf(int mode) {
    switch (mode) {
    case PasswordWidget::kSetMode: return 320;
    case PasswordWidget::kChangeMode: return 321;
    case PasswordWidget::kCheckMode: return 318;
    // No title for an unknown mode: the constructor turns the negative id into an empty string
    // instead of looking it up.
    default: return -1;
    }
}
}  // namespace

PasswordWidget::PasswordWidget(int mode, QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent), m_mode(mode) {
    setObjectName(QStringLiteral("password-widget"));
    const int title = TitleOf(mode);
    setTitle(title < 0 ? QString() : Text(title));

    m_content = new KRFrame;
    m_content->setObjectName(QStringLiteral("content"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    m_group = new KRInputGroup(m_content);
    column->addWidget(m_group);

    // The order is the order on screen, and its last tag also decides which input shows errors and
    // tips: the tip input in modes 0 and 1, the current password in mode 2. An unknown mode leaves
    // the list empty.
    QList<int> tags;
    if (mode == kSetMode) tags = {kNewTag, kConfirmTag, kTipTag};
    else if (mode == kChangeMode) tags = {kCurrentTag, kNewTag, kConfirmTag, kTipTag};
    else if (mode == kCheckMode) tags = {kCurrentTag};
    for (int tag : tags) {
        const InputText t = TextsOf(mode, tag);
        if (tag == kTipTag) {
            KRInput* tip = CreateInput(Text(t.title), Text(t.placeholder));
            tip->lineEdit()->setMaxLength(kMaxTipLength);
            auto* validator = new PasswordValidator(tip);
            // The minimum of 0 lets the field be empty while typing; acceptIntercept is what
            // insists on a tip.
            validator->setRange(0, kMaxTipLength);
            tip->lineEdit()->setValidator(validator);
            // Passing false keeps the tip out of the Ok button's state, so a missing tip is
            // reported after Ok is pressed.
            AddInput(tag, tip, false);
        } else {
            // Only the new password and its confirmation get the 16 character limit.
            AddInput(tag, CreatePasswordInput(Text(t.title), Text(t.placeholder), tag != kCurrentTag), true);
        }
    }

    m_growTimer = new QTimer(this);
    m_growTimer->setSingleShot(true);
    m_growTimer->setInterval(kGrowDelayMs);
    connect(m_growTimer, &QTimer::timeout, this, &PasswordWidget::ShowAndGrow);

    setWidget(m_content);
    // The fields start empty, so Ok stays off until textChanged leads to
    // updateAcceptButtonsStatus.
    disableAcceptButtons(true);
    if (!m_group->inputs().isEmpty()) m_group->inputs().first()->lineEdit()->setFocus();
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("password_widget.qss")));
}

// Each input leaves the group before it is deleted, so the group keeps no pointer to it. The group
// itself sits inside m_content and goes with it.
PasswordWidget::~PasswordWidget() {
    for (KRInput* input : m_group->inputs()) {
        m_group->removeInput(input);
        delete input;
    }
    delete m_content;
}

KRInput* PasswordWidget::CreateInput(const QString& title, const QString& placeholder) {
    auto* input = new KRInput(KRInput::KIND_LINEEDIT, title);
    input->lineEdit()->setPlaceholderText(placeholder);
    return input;
}

KRInput* PasswordWidget::CreatePasswordInput(const QString& title, const QString& placeholder, bool limited) {
    KRInput* input = CreateInput(title, placeholder);
    auto* validator = new PasswordValidator(input);
    validator->setRange(1, limited ? kMaxPasswordLength : kNoLimit);
    // The validator refuses the 17th character; the limit also stops a paste.
    if (limited) input->lineEdit()->setMaxLength(kMaxPasswordLength);
    input->lineEdit()->setValidator(validator);
    input->lineEdit()->setEchoMode(QLineEdit::Password);
    return input;
}

void PasswordWidget::AddInput(int tag, KRInput* input, bool updatesOk) {
    // InputWithTag searches by this value, so it has to be unique within the dialog.
    input->setUserData(tag);
    if (updatesOk)
        connect(input->lineEdit(), &QLineEdit::textChanged, this, &PasswordWidget::updateAcceptButtonsStatus);
    m_group->addInput(input);
}

KRInput* PasswordWidget::InputWithTag(int tag) const {
    for (KRInput* input : m_group->inputs())
        if (input->userData().toInt() == tag) return input;
    return nullptr;
}

QList<KRInput*> PasswordWidget::Inputs() const { return m_group->inputs(); }

KRInput* PasswordWidget::LastInput() const {
    const QList<KRInput*> inputs = m_group->inputs();
    return inputs.isEmpty() ? nullptr : inputs.last();
}

// A missing input and an empty one give the same result. Untrimmed text is for comparing the two
// new passwords exactly; the public getters trim.
QString PasswordWidget::TextOf(int tag, bool trimmed) const {
    KRInput* input = InputWithTag(tag);
    if (!input) return QString();
    return trimmed ? input->text().trimmed() : input->text();
}

QString PasswordWidget::FirstInputText() const { return TextOf(kCurrentTag, true); }
QString PasswordWidget::SecondInputText() const { return TextOf(kNewTag, true); }
QString PasswordWidget::FourthInputText() const { return TextOf(kTipTag, true); }

void PasswordWidget::SetError(const QString& error) {
    if (KRInput* input = LastInput()) input->setError(error);
}

// Unlike SetError, this also starts the timer for the show-and-grow step.
void PasswordWidget::SetTip(const QString& tip) {
    if (KRInput* input = LastInput()) input->setTip(tip);
    ScheduleGrow();
}

// The signal's text is ignored because the state depends on several fields, which are all read
// again. In mode 1, filling the current and new passwords still leaves Ok off until the
// confirmation has text too.
void PasswordWidget::updateAcceptButtonsStatus(QString) {
    const bool asksCurrent = m_mode == kChangeMode || m_mode == kCheckMode;
    const bool asksNew = m_mode == kSetMode || m_mode == kChangeMode;
    bool disabled = false;
    if (asksCurrent && TextOf(kCurrentTag, true).isEmpty()) disabled = true;
    else if (asksNew && TextOf(kNewTag, true).isEmpty()) disabled = true;
    else if (asksNew && TextOf(kConfirmTag, false).isEmpty()) disabled = true;
    disableAcceptButtons(disabled);
}

// Returns false on each path, which keeps the dialog open. Mode 2 has no local checks and goes
// straight to onApply.
bool PasswordWidget::acceptIntercept() {
    if (m_mode == kSetMode || m_mode == kChangeMode) {
        // Compared untrimmed, so a trailing space in one field alone is a mismatch.
        if (TextOf(kNewTag, false) != TextOf(kConfirmTag, false)) {
            SetError(Text(323));
            return false;
        }
        // A tip of spaces would reach the box empty: it counts as none.
        if (FourthInputText().isEmpty()) {
            SetError(Text(322));
            return false;
        }
    }
    // Old messages are cleared before the signal: a slot that runs directly and calls SetError or
    // SetTip would otherwise have its message wiped.
    SetError(QString());
    if (KRInput* input = LastInput()) input->setTip(QString());
    ScheduleGrow();
    emit onApply();
    return false;
}

// Starting a running timer restarts it, so several changes within 100 ms lead to one step.
void PasswordWidget::ScheduleGrow() { m_growTimer->start(); }

bool PasswordWidget::GrowPending() const { return m_growTimer->isActive(); }

void PasswordWidget::ShowAndGrow() {
    show();
    if (m_grown) return;
    m_grown = true;
    // Moving up by half the growth keeps the dialog centred: a height of 200 at y 100 becomes 210
    // at y 95.
    QRect r = geometry();
    r.setHeight(r.height() + kGrowPixels);
    r.translate(0, -kGrowPixels / 2);
    setGeometry(r);
}
