#include "KRMessageBox.h"

#include "KRTextWrap.h"

#include "CommonTool.h"
#include "KRTheme.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "KRInput.h"
#include "KRLocalization.h"
#include "KRWidgetController.h"
#include "PageScrim.h"

namespace {
const char* const kRoleProperty = "kr-button-role";
const char* const kStandardProperty = "kr-standard-button";
// The theme's button role (theme.qss): one primary per box.
const char* const kLookProperty = "role";
const char* const kLookPrimary = "primary";

// Space under the button row.
const int kButtonRowBottom = 20;

// Common's own texts for the standard buttons.
const int kTextOk = 2;
const int kTextCancel = 3;

QMessageBox::ButtonRole RoleOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
    case QMessageBox::Save:
    case QMessageBox::Open:
    case QMessageBox::SaveAll:
    case QMessageBox::Retry:
    case QMessageBox::Ignore:
        return QMessageBox::AcceptRole;
    case QMessageBox::Yes:
    case QMessageBox::YesToAll:
        return QMessageBox::YesRole;
    case QMessageBox::No:
    case QMessageBox::NoToAll:
        return QMessageBox::NoRole;
    case QMessageBox::Apply:
        return QMessageBox::ApplyRole;
    case QMessageBox::Reset:
    case QMessageBox::RestoreDefaults:
        return QMessageBox::ResetRole;
    case QMessageBox::Help:
        return QMessageBox::HelpRole;
    case QMessageBox::Discard:
        return QMessageBox::DestructiveRole;
    default:
        return QMessageBox::RejectRole;
    }
}

bool IsAcceptRole(int role)
{
    return role == QMessageBox::AcceptRole || role == QMessageBox::YesRole;
}

bool IsRejectRole(int role)
{
    return role == QMessageBox::RejectRole || role == QMessageBox::NoRole;
}

const char* LookOf(int role)
{
    // Action buttons of our boxes are their confirming OK.
    if (IsAcceptRole(role) || role == QMessageBox::ApplyRole || role == QMessageBox::ActionRole)
        return kLookPrimary;
    if (role == QMessageBox::DestructiveRole)
        return "destructive";
    return "secondary";
}

void SetLook(QPushButton* button, const char* look)
{
    button->setProperty(kLookProperty, QLatin1String(look));
    if (button->testAttribute(Qt::WA_WState_Polished)) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}
}

KRMessageBox::KRMessageBox(int type, QMessageBox::StandardButtons buttons, QWidget* parent)
    : BaseWidget(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
    , m_type(type)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setMinimumWidth(360);
    // The window under the box is shaded while the box shows.
    new PageScrim(this);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(KRTheme::PageMargin(), KRTheme::Gap(), KRTheme::PageMargin(), kButtonRowBottom);
    layout->setSpacing(20);
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(10);
    layout->addLayout(m_content, 1);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    m_buttonRow->setSpacing(12);
    m_buttonRow->addStretch(1);
    layout->addLayout(m_buttonRow);
    setLayout(layout);
    m_boxLayout = layout;
    UpdateButtonRow();

    if (type == TYPE_MESSAGE) {
        m_message = new QLabel(body());
        m_message->setObjectName(QStringLiteral("message-label"));
        m_message->setTextFormat(Qt::PlainText);
        m_message->setWordWrap(true);
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setMinimumHeight(48);
        m_content->addWidget(m_message);
    } else if (type == TYPE_INPUT) {
        m_input = new KRInput(QString(), QString(), QLineEdit::Normal, body());
        m_content->addWidget(m_input);
        connect(m_input, &KRInput::textChanged, this, [this]() { UpdateTextCheck(); });
    }

    // Reject-like buttons first, so that the accepting one ends up on the right.
    static const QMessageBox::StandardButton order[] = {
        QMessageBox::Cancel, QMessageBox::No, QMessageBox::NoToAll, QMessageBox::Close, QMessageBox::Abort,
        QMessageBox::Discard, QMessageBox::Help, QMessageBox::Reset, QMessageBox::RestoreDefaults,
        QMessageBox::Ignore, QMessageBox::Retry, QMessageBox::Apply, QMessageBox::Open, QMessageBox::Save,
        QMessageBox::SaveAll, QMessageBox::YesToAll, QMessageBox::Yes, QMessageBox::Ok};
    for (QMessageBox::StandardButton b : order) {
        if (buttons.testFlag(b))
            addButton(b);
    }
}

KRMessageBox::~KRMessageBox()
{
    if (m_loop)
        m_loop->exit(Rejected);
}

void KRMessageBox::setTitle(const QString& title)
{
    setWindowTitle(title);
}

QString KRMessageBox::title() const
{
    return windowTitle();
}

void KRMessageBox::setMessage(const QString& message)
{
    if (!m_message) {
        m_message = new QLabel(body());
        m_message->setObjectName(QStringLiteral("message-label"));
        m_message->setTextFormat(Qt::PlainText);
        m_message->setWordWrap(true);
        m_message->setAlignment(Qt::AlignCenter);
        m_content->insertWidget(0, m_message);
    }
    // Messages are often a box's own text: shown as it stands, never as rich text.
    // A short last word wraps with the one before it, never alone.
    m_message->setText(KRTextWrap::KeepLastWords(CommonTool::readableText(message)));
}

QString KRMessageBox::message() const
{
    return m_message ? QString(m_message->text()).replace(QChar(0x00A0), QLatin1Char(' ')) : QString();
}

QString KRMessageBox::text() const
{
    return m_input ? m_input->text() : QString();
}

void KRMessageBox::setTextCheckEnable(bool enable)
{
    m_textCheck = enable;
    UpdateTextCheck();
}

void KRMessageBox::setWidget(QWidget* widget)
{
    if (m_widget == widget)
        return;
    if (m_widget) {
        m_content->removeWidget(m_widget);
        m_widget->hide();
    }
    m_widget = widget;
    if (widget) {
        widget->setParent(body());
        // A content of a fixed width stands in the middle of a wider box, not at its left.
        const bool fixedWidth = widget->maximumWidth() < QWIDGETSIZE_MAX;
        m_content->addWidget(widget, 1, fixedWidth ? Qt::AlignHCenter : Qt::Alignment());
        widget->show();
    }
    UpdateButtonRow();
}

QPushButton* KRMessageBox::addButton(const QString& text, QMessageBox::ButtonRole role)
{
    auto* b = new QPushButton(text, body());
    b->setProperty(kRoleProperty, int(role));
    KRTheme::SizeButton(b);
    b->setFocusPolicy(Qt::StrongFocus);
    // An apply button looks like an accept button but leaves the box open.
    if (IsAcceptRole(role) || role == QMessageBox::ApplyRole)
        b->setObjectName(QStringLiteral("accept-btn"));
    else if (IsRejectRole(role))
        b->setObjectName(QStringLiteral("reject-btn"));
    else
        b->setObjectName(QStringLiteral("action-btn"));
    // The newest confirming button is the box's one primary; an earlier one steps back.
    const char* look = LookOf(role);
    if (qstrcmp(look, kLookPrimary) == 0) {
        for (QPushButton* other : qAsConst(m_buttons)) {
            if (other->property(kLookProperty).toString() == QLatin1String(kLookPrimary))
                SetLook(other, "secondary");
        }
    }
    SetLook(b, look);
    // Rejecting buttons sit left of every other one, so the confirming one ends up on the right
    // whatever order the caller adds them in. The row starts with its stretch (and, centred, ends
    // with one).
    int at = m_buttonRow->count() - (m_trailingStretch ? 1 : 0);
    if (IsRejectRole(role)) {
        at = 1;
        while (at < m_buttonRow->count()) {
            QWidget* w = m_buttonRow->itemAt(at)->widget();
            if (!w || !IsRejectRole(w->property(kRoleProperty).toInt()))
                break;
            ++at;
        }
    }
    m_buttons.append(b);
    m_buttonRow->insertWidget(at, b);
    connect(b, &QPushButton::clicked, this, &KRMessageBox::OnButtonClicked);
    UpdateTextCheck();
    UpdateButtonRow();
    return b;
}

void KRMessageBox::setPrimary(QPushButton* button)
{
    if (!m_buttons.contains(button))
        return;
    for (QPushButton* other : qAsConst(m_buttons)) {
        if (other != button && other->property(kLookProperty).toString() == QLatin1String(kLookPrimary))
            SetLook(other, "secondary");
    }
    SetLook(button, kLookPrimary);
    // The primary button closes the row, as the confirming one does in every other box.
    m_buttonRow->removeWidget(button);
    int end = m_buttonRow->count();
    if (m_trailingStretch)
        --end;
    m_buttonRow->insertWidget(end, button);
}

void KRMessageBox::setSecondary(QPushButton* button)
{
    if (m_buttons.contains(button))
        SetLook(button, "secondary");
}

void KRMessageBox::setButtonsCentred(bool centred)
{
    m_centreButtons = centred;
    UpdateButtonRow();
}

void KRMessageBox::UpdateButtonRow()
{
    // A centred message has its buttons centred under it; other content keeps them on the right
    // unless the box asks otherwise.
    const bool message = m_type == TYPE_MESSAGE && !m_widget;
    const bool centre = !m_buttons.isEmpty() && (message || m_centreButtons);
    if (m_trailingStretch && !centre) {
        m_buttonRow->removeItem(m_trailingStretch);
        delete m_trailingStretch;
        m_trailingStretch = nullptr;
    } else if (!m_trailingStretch && centre) {
        m_buttonRow->addStretch(1);
        m_trailingStretch = m_buttonRow->itemAt(m_buttonRow->count() - 1);
    }
    // Without a button row the content ends as far from the bottom as it starts from the top.
    if (m_boxLayout) {
        QMargins margins = m_boxLayout->contentsMargins();
        margins.setBottom(m_buttons.isEmpty() ? margins.top() : kButtonRowBottom);
        m_boxLayout->setContentsMargins(margins);
    }
}

QPushButton* KRMessageBox::addButton(QMessageBox::StandardButton which)
{
    if (QPushButton* existing = button(which))
        return existing;
    const QMessageBox::ButtonRole role = RoleOf(which);
    const int textId = (IsAcceptRole(role) || role == QMessageBox::ApplyRole) ? kTextOk : kTextCancel;
    QPushButton* b = addButton(KRLocalization::ShareInstance()->krString(textId), role);
    b->setProperty(kStandardProperty, int(which));
    if (IsAcceptRole(role))
        b->setDefault(true);
    return b;
}

QPushButton* KRMessageBox::button(QMessageBox::StandardButton which) const
{
    for (QPushButton* b : m_buttons) {
        if (b->property(kStandardProperty).toInt() == int(which))
            return b;
    }
    return nullptr;
}

QMessageBox::ButtonRole KRMessageBox::buttonRole(QAbstractButton* b) const
{
    if (!b || !m_buttons.contains(static_cast<QPushButton*>(b)))
        return QMessageBox::InvalidRole;
    return QMessageBox::ButtonRole(b->property(kRoleProperty).toInt());
}

QList<QAbstractButton*> KRMessageBox::buttons() const
{
    QList<QAbstractButton*> list;
    for (QPushButton* b : m_buttons)
        list.append(b);
    return list;
}

void KRMessageBox::setButtonEnable(QMessageBox::StandardButton which, bool enable)
{
    if (QPushButton* b = button(which))
        b->setEnabled(enable);
}

void KRMessageBox::setDestructive(QMessageBox::StandardButton which)
{
    if (QPushButton* b = button(which))
        SetLook(b, "destructive");
}

void KRMessageBox::disableAcceptButtons(bool disable)
{
    m_acceptDisabled = disable;
    UpdateTextCheck();
}

void KRMessageBox::UpdateTextCheck()
{
    const bool blockedByText = m_textCheck && m_input && m_input->text().trimmed().isEmpty();
    for (QPushButton* b : m_buttons) {
        if (IsAcceptRole(b->property(kRoleProperty).toInt()))
            b->setEnabled(!m_acceptDisabled && !blockedByText);
    }
}

bool KRMessageBox::acceptIntercept()
{
    return true;
}

void KRMessageBox::OnButtonClicked()
{
    auto* b = qobject_cast<QPushButton*>(sender());
    if (!b)
        return;
    QPointer<KRMessageBox> self(this);
    emit buttonClicked(b);
    if (!self)
        return;
    const int role = b->property(kRoleProperty).toInt();
    if (IsAcceptRole(role))
        accept();
    else if (IsRejectRole(role))
        reject();
    else if (role == QMessageBox::ActionRole)
        emit actioned();
}

void KRMessageBox::accept()
{
    QPointer<KRMessageBox> self(this);
    if (!acceptIntercept() || !self)
        return;
    done(Accepted);
}

void KRMessageBox::reject()
{
    done(Rejected);
}

void KRMessageBox::done(int result)
{
    if (m_finished)
        return;
    Finish(result);
}

void KRMessageBox::Finish(int result)
{
    m_finished = true;
    m_result = result;
    QPointer<KRMessageBox> self(this);
    emit finished(result);
    if (!self)
        return;
    if (result == Accepted)
        emit accepted();
    else if (result == Rejected)
        emit rejected();
    if (!self)
        return;
    if (m_loop)
        m_loop->exit(result);
    // Closes the window (closed() follows from the close event).
    close();
}

void KRMessageBox::open()
{
    // Shown without activating, it is not modal either: the platform activates a modal window as
    // it maps it.
    const bool activate = !testAttribute(Qt::WA_ShowWithoutActivating);
    if (activate)
        setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    else if (!isVisible())
        setWindowModality(Qt::NonModal);
    show();
    raise();
    if (activate)
        activateWindow();
}

int KRMessageBox::exec()
{
    if (m_loop) {
        qWarning("KRMessageBox::exec: already running");
        return -1;
    }
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QPointer<KRMessageBox> self(this);
    QEventLoop loop;
    m_loop = &loop;
    const int result = loop.exec(QEventLoop::DialogExec);
    if (!self)
        return result;
    m_loop = nullptr;
    if (deleteOnClose)
        deleteLater();
    return m_result;
}

void KRMessageBox::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        m_finished = false;
        m_result = Rejected;
        // The button row ends where the content's fields end: a content that keeps a margin of
        // its own (a form inset from the box's sides) would otherwise end them short of it.
        // A centred lone button stands under the middle of that content.
        QMargins inset;
        if (m_widget && m_widget->layout()) {
            const QMargins content = m_widget->layout()->contentsMargins();
            inset.setRight(m_buttonRowRightInset >= 0 ? m_buttonRowRightInset : qMax(0, content.right()));
            if (m_trailingStretch)
                inset.setLeft(qMax(0, content.left()));
        }
        m_buttonRow->setContentsMargins(inset);
        adjustSize();
        // adjustSize keeps a window within a share of a small screen; a box is never narrower
        // than what its content cannot do without (a list of a fixed size).
        resize(size().expandedTo(minimumSizeHint()));
        // A box centred over a small window at the screen's edge stays on the screen.
        KRWidgetController::CentreWindowOver(this, parentWidget() ? parentWidget()->window() : nullptr, true);
    }
    BaseWidget::showEvent(event);
}

void KRMessageBox::closeEvent(QCloseEvent* event)
{
    if (!m_finished) {
        // Closed from the title bar or by the window system: that is a rejection.
        QPointer<KRMessageBox> self(this);
        m_finished = true;
        m_result = Rejected;
        emit finished(Rejected);
        if (!self)
            return;
        emit rejected();
        if (!self)
            return;
        if (m_loop)
            m_loop->exit(Rejected);
    }
    BaseWidget::closeEvent(event);
}

void KRMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        for (QPushButton* b : m_buttons) {
            if (b->isDefault() && b->isEnabled() && b->isVisible()) {
                b->click();
                return;
            }
        }
    }
    BaseWidget::keyPressEvent(event);
}
