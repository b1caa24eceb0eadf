/*
 * Builds the cloud login dialog out of parts that are created on first request and then reused.
 * The constructor assembles the body first and the saved account list second, so the slots can use
 * the members without asking for them again. Typing refreshes the login button and narrows the
 * list; a click on a saved row fills the fields from the account record stored in that row. The
 * login button and the Return key both end in LoginCheck, which emits login once nothing is
 * missing. Saved accounts are read and marked as removed through the SQL manager.
 */
#include "OLCRLoginWidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScroller>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "AppManager.h"
#include "BaseValidator.h"
#include "DataCenter.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "KRQssReader.h"
#include "NamePwdItemDelegate.h"
#include "SQLManager.h"

namespace {
using kr::Text;

constexpr int kHudGraceMs = 500;
constexpr int kMaxInputLength = 255;
constexpr int kCaptchaLabelWidth = 59;
constexpr int kCaptchaLabelHeight = 24;
constexpr int kLoginButtonWidth = 192;
constexpr int kLoginButtonHeight = 30;
}  // namespace

// The list is built here and not on first use because ShowAccountList gives up while m_list is
// null, and OnAccountTextChanged uses the proxy without a check. It is hidden at once, since a
// child created before the dialog opens would otherwise appear together with it.
OLCRLoginWidget::OLCRLoginWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    qRegisterMetaType<NamePwdInfo>("NamePwdInfo");
    setWidget(GetBodyWidget());
    setTitle(Text(902));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
        QStringLiteral("online_classroom_login_widget.qss")));
    GetAccountListView()->hide();
}

OLCRLoginWidget::~OLCRLoginWidget() {
    // The inputs leave the group last first, then the group and the other owned children go.
    if (m_group) {
        // Works on a copy of the group's list, because removeInput changes the group while the
        // loop runs.
        QList<KRInput*> inputs = m_group->inputs();
        for (int i = inputs.size() - 1; i >= 0; --i) {
            m_group->removeInput(inputs[i]);
            delete inputs[i];
        }
    }
    // Takes the captcha field and the picture label along: the row's layout made them its
    // children, and the field never joined the group, so the loop above does not meet it.
    delete m_captchaRow;
    // The view goes before the proxy, and the proxy before the model it reads from. Qt views do
    // not take ownership of a model or a delegate, and these were created without a parent, so
    // they must be deleted by hand.
    delete m_list;
    delete m_proxy;
    delete m_model;
    delete m_delegate;
}

QWidget* OLCRLoginWidget::GetBodyWidget() {
    if (m_body) return m_body;
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("login-body"));
    m_body->setFixedWidth(kBodyWidth);
    m_body->setContentsMargins(38, 0, 58, 10);
    auto* outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, 10);
    outer->setSpacing(24);

    auto* form = new QVBoxLayout;
    form->setContentsMargins(0, 18, 0, 0);
    form->setSpacing(0);
    // Called for the side effect: MakeInput adds the field to the group, so the order of these two
    // calls is the order in which account and password join it.
    GetAccountInput();
    GetPasswordInput();
    form->addWidget(GetInputGroup());
    form->addWidget(GetCaptchaRow());

    auto* remember = new QHBoxLayout;
    // The inputs carry their titles above the fields: the row starts where the fields start.
    remember->setContentsMargins(0, 4, 0, 0);
    remember->addSpacing(5);
    remember->addWidget(GetRememberCheckBox());
    remember->addStretch(1);
    remember->addWidget(GetForgetPasswordButton(), 0, Qt::AlignRight);
    form->addLayout(remember);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(20, 31, 0, 0);
    buttons->setSpacing(10);
    buttons->addWidget(GetLoginButton(), 0, Qt::AlignHCenter);
    buttons->addWidget(GetVisitorButton(), 0, Qt::AlignHCenter);
    form->addLayout(buttons);

    outer->addLayout(form);
    outer->addWidget(GetVisitorTipLabel());
    return m_body;
}

KRInputGroup* OLCRLoginWidget::GetInputGroup() {
    if (!m_group) {
        m_group = new KRInputGroup;
        m_group->setSpacing(0);
    }
    return m_group;
}

// The tag is stored as user data, which is how InputWithTag finds the field again. The validator
// is a child of the line edit and is deleted with it. Its range starts at 1, so an empty field
// does not count as acceptable input.
KRInput* OLCRLoginWidget::MakeInput(int tag, int titleId, int placeholderId, bool password) {
    auto* input = new KRInput(Text(titleId), Text(placeholderId), password ? QLineEdit::Password : QLineEdit::Normal);
    input->setUserData(tag);
    input->setContentsMargins(0, 15, 0, 0);
    auto* validator = new BaseValidator(input->lineEdit());
    validator->setRange(1, kMaxInputLength);
    input->lineEdit()->setValidator(validator);
    // The captcha field sits in its own row beside its picture; the group lays out the other two.
    if (tag != kCaptchaTag) GetInputGroup()->addInput(input);
    return input;
}

KRInput* OLCRLoginWidget::GetAccountInput() {
    if (m_account) return m_account;
    m_account = MakeInput(kAccountTag, 906, 908, false);
    m_account->lineEdit()->setObjectName(QStringLiteral("account-edit"));
    m_account->lineEdit()->installEventFilter(this);
    // Queued, so the filter changes only after the current handler has returned. OnAccountClicked
    // sets this text while the view is still handling a click on a proxy row; filtering at that
    // moment would change the rows under it.
    connect(m_account->lineEdit(), &QLineEdit::textChanged, this, &OLCRLoginWidget::OnAccountTextChanged,
            Qt::QueuedConnection);
    connect(m_account->lineEdit(), &KRLineEdit::focusIn, this, &OLCRLoginWidget::ShowAccountList);
    // Leaving the field closes the list. This also covers a click on an empty part of the dialog,
    // since mousePressEvent moves the focus away.
    connect(m_account->lineEdit(), &KRLineEdit::focusOut, this, [this] {
        if (m_list) m_list->hide();
    });
    return m_account;
}

KRInput* OLCRLoginWidget::GetPasswordInput() {
    if (m_password) return m_password;
    m_password = MakeInput(kPasswordTag, 910, 911, true);
    m_password->lineEdit()->setObjectName(QStringLiteral("password-edit"));
    m_password->lineEdit()->installEventFilter(this);
    connect(m_password->lineEdit(), &QLineEdit::textChanged, this, &OLCRLoginWidget::UpdateLoginButton,
            Qt::QueuedConnection);
    return m_password;
}

KRInput* OLCRLoginWidget::GetCaptchaInput() {
    if (m_captcha) return m_captcha;
    m_captcha = MakeInput(kCaptchaTag, 913, 914, false);
    // textEdited reports typing only, so a setText from code does not refresh the login button
    // here, unlike textChanged on the other two fields.
    connect(m_captcha->lineEdit(), &QLineEdit::textEdited, this, &OLCRLoginWidget::UpdateLoginButton,
            Qt::QueuedConnection);
    return m_captcha;
}

QLabel* OLCRLoginWidget::GetCaptchaLabel() {
    if (m_captchaLabel) return m_captchaLabel;
    m_captchaLabel = new QLabel;
    m_captchaLabel->setObjectName(QStringLiteral("captcha-label"));
    m_captchaLabel->setFixedSize(kCaptchaLabelWidth, kCaptchaLabelHeight);
    m_captchaLabel->installEventFilter(this);
    return m_captchaLabel;
}

QWidget* OLCRLoginWidget::GetCaptchaRow() {
    if (m_captchaRow) return m_captchaRow;
    m_captchaRow = new QWidget;
    auto* row = new QHBoxLayout(m_captchaRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(GetCaptchaInput());
    row->addWidget(GetCaptchaLabel(), 0, Qt::AlignBottom);
    // Nothing asks for a captcha: the row stays hidden.
    m_captchaRow->hide();
    return m_captchaRow;
}

QPushButton* OLCRLoginWidget::GetLoginButton() {
    if (m_login) return m_login;
    m_login = new QPushButton(Text(902));
    m_login->setObjectName(QStringLiteral("login-button"));
    m_login->setProperty("role", QStringLiteral("primary"));
    m_login->setMinimumSize(kLoginButtonWidth, kLoginButtonHeight);
    // Disabled until UpdateLoginButton finds both account and password filled. The Return key does
    // not depend on this state, see eventFilter.
    m_login->setEnabled(false);
    connect(m_login, &QPushButton::clicked, this, &OLCRLoginWidget::LoginCheck);
    return m_login;
}

QPushButton* OLCRLoginWidget::GetForgetPasswordButton() {
    if (m_forget) return m_forget;
    m_forget = new QPushButton(Text(917));
    m_forget->setObjectName(QStringLiteral("forget-password-button"));
    m_forget->setProperty("role", QStringLiteral("flat"));
    connect(m_forget, &QPushButton::clicked, this, &OLCRLoginWidget::forgetPassword);
    return m_forget;
}

QPushButton* OLCRLoginWidget::GetVisitorButton() {
    if (m_visitor) return m_visitor;
    m_visitor = new QPushButton(Text(918));
    m_visitor->setObjectName(QStringLiteral("visitor-button"));
    m_visitor->setProperty("role", QStringLiteral("secondary"));
    m_visitor->setMinimumSize(kLoginButtonWidth, kLoginButtonHeight);
    connect(m_visitor, &QPushButton::clicked, this, &OLCRLoginWidget::loginVisitor);
    return m_visitor;
}

QCheckBox* OLCRLoginWidget::GetRememberCheckBox() {
    if (m_remember) return m_remember;
    m_remember = new QCheckBox(Text(916));
    m_remember->setObjectName(QStringLiteral("remember-password-checkbox"));
    return m_remember;
}

QLabel* OLCRLoginWidget::GetVisitorTipLabel() {
    if (m_visitorTip) return m_visitorTip;
    m_visitorTip = new QLabel(Text(919));
    m_visitorTip->setObjectName(QStringLiteral("visitor-tip-label"));
    m_visitorTip->setTextFormat(Qt::PlainText);
    m_visitorTip->setWordWrap(true);
    m_visitorTip->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return m_visitorTip;
}

QListView* OLCRLoginWidget::GetAccountListView() {
    if (m_list) return m_list;
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("account-listview"));
    m_list->setViewMode(QListView::ListMode);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSpacing(0);
    m_list->setDragEnabled(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMouseTracking(true);
    // A press on the list must not take the focus from the account field (that hides the list).
    m_list->setFocusPolicy(Qt::NoFocus);
    QScroller::grabGesture(m_list->viewport(), QScroller::TouchGesture);
    m_model = new QStandardItemModel;
    // The view shows the proxy, not the model. Filtering works on the display text, which is the
    // account name, while the full record travels in kAccountRole. Indexes handed to the slots
    // therefore belong to the proxy, and data() on them still reaches the record.
    m_proxy = new QSortFilterProxyModel;
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_list->setModel(m_proxy);
    m_delegate = new NamePwdItemDelegate;
    m_list->setItemDelegate(m_delegate);
    connect(m_list, &QListView::clicked, this, &OLCRLoginWidget::OnAccountClicked);
    // Queued because OnRemoveAccount clears and refills the model, which must not happen while the
    // delegate is still handling the event of one of its rows.
    connect(m_delegate, &NamePwdItemDelegate::btnClicked, this, &OLCRLoginWidget::OnRemoveAccount,
            Qt::QueuedConnection);
    // Comes last: ReloadAccounts calls this getter again, which returns at once because m_list is
    // set, and then needs the model and the proxy.
    ReloadAccounts();
    return m_list;
}

// Rebuilds the rows from the database. Accounts with the delete flag are still returned by the
// query and are skipped here. Without an application manager the list simply ends up empty.
void OLCRLoginWidget::ReloadAccounts() {
    GetAccountListView();
    m_model->clear();
    if (AppManager* app = AppManager::DefaultManager()) {
        for (const NamePwdInfo& info : app->GetSQLManager()->GetLoginAccount()) {
            if (info.GetDeleteFlag()) continue;
            auto* item = new QStandardItem(info.GetName());
            item->setData(QVariant::fromValue(info), kAccountRole);
            m_model->appendRow(item);
        }
    }
    UpdateListHeight();
}

// Counts the filtered rows: 3 rows give 3 * 25 + 5 = 80 pixels, 6 rows would give 155 and are cut
// to 140, from where the list scrolls.
void OLCRLoginWidget::UpdateListHeight() {
    m_list->setFixedHeight(qMin(m_proxy->rowCount() * kListRowHeight + kListPadding, kListMaxHeight));
}

void OLCRLoginWidget::ShowAccountList() {
    if (!m_list || m_model->rowCount() == 0) return;
    QLineEdit* edit = m_account->lineEdit();
    // The list is a child of the dialog, not of the body, so the field's lower left corner has to
    // be converted to dialog coordinates. raise() then puts the list above the form it overlaps.
    const QPoint below = edit->mapTo(this, QPoint(0, edit->height()));
    m_list->setFixedWidth(edit->width());
    m_list->move(below);
    m_list->show();
    m_list->raise();
}

// The filter takes the text literally, so a dot in an account name is no wildcard, and an empty
// text brings back the full list. The height is computed after the filter because it depends on
// the remaining rows.
void OLCRLoginWidget::OnAccountTextChanged(const QString& text) {
    UpdateLoginButton();
    m_proxy->setFilterFixedString(text);
    UpdateListHeight();
}

void OLCRLoginWidget::OnAccountClicked(const QModelIndex& index) {
    // A press on the row's icon belongs to the delegate, whose btnClicked leads to
    // OnRemoveAccount; it must not fill in the account as well.
    if (!index.isValid() || m_delegate->IconPressed()) return;
    const NamePwdInfo info = index.data(kAccountRole).value<NamePwdInfo>();
    m_account->setText(info.GetName());
    // Without the remember flag the field is cleared, so a password typed or filled in for another
    // account does not stay beside this name.
    m_password->setText(info.GetRemberFlag() ? info.GetPassword() : QString());
    m_remember->setChecked(info.GetRemberFlag());
    m_list->hide();
    setFocus(Qt::OtherFocusReason);
}

// Only marks the account as deleted in the database; the row disappears because the reload skips
// marked accounts.
void OLCRLoginWidget::OnRemoveAccount(const QModelIndex& index) {
    if (!index.isValid()) return;
    const NamePwdInfo info = index.data(kAccountRole).value<NamePwdInfo>();
    if (AppManager* app = AppManager::DefaultManager()) app->GetSQLManager()->UpdateLoginDeleteFlag(info.GetName(), true);
    ReloadAccounts();
}

void OLCRLoginWidget::UpdateLoginButton() {
    // isVisibleTo ignores whether the dialog itself is open, so the answer depends on the row's
    // own hidden state. The account is trimmed but the password is not: spaces alone count as a
    // password, not as an account.
    const bool captchaOk = !m_captchaRow->isVisibleTo(this) || !m_captcha->text().trimmed().isEmpty();
    m_login->setEnabled(!m_account->text().trimmed().isEmpty() && !m_password->text().isEmpty() && captchaOk);
}

// Repeats the tests behind the button state because the Return key gets here even while the button
// is disabled. The first missing field decides the message. The account is sent trimmed, the
// password exactly as typed.
void OLCRLoginWidget::LoginCheck() {
    const QString account = m_account->text().trimmed();
    if (account.isEmpty()) {
        ShowWarningToastIfNeeded(Text(909));
        return;
    }
    const QString password = m_password->text();
    if (password.isEmpty()) {
        ShowWarningToastIfNeeded(Text(912));
        return;
    }
    const QString captcha = m_captcha->text().trimmed();
    if (!m_captchaRow->isVisibleTo(this) || !captcha.isEmpty()) {
        emit login(account, password, captcha);
        return;
    }
    ShowWarningToastIfNeeded(Text(915));
}

// Status 1 means online; without an application manager 0 is assumed. The login button changes
// only its text and stays usable, since the controller can also log in offline.
void OLCRLoginWidget::RefreshServerState() {
    AppManager* app = AppManager::DefaultManager();
    const int status = app ? app->GetDataCenter()->GetEduCloudServerStatus() : 0;
    GetVisitorButton()->setEnabled(status == 1);
    GetLoginButton()->setText(Text(status == 1 ? 902 : 903));
}

void OLCRLoginWidget::SetVisitorVisible(bool visible) {
    GetVisitorButton()->setVisible(visible);
    GetVisitorTipLabel()->setVisible(visible);
}

bool OLCRLoginWidget::IsRemember() const { return m_remember && m_remember->isChecked(); }

void OLCRLoginWidget::SetRemember(bool remember) { GetRememberCheckBox()->setChecked(remember); }

void OLCRLoginWidget::ShowHUD() { KRProgressHUD::showHUDInWidget(GetBodyWidget(), kHudGraceMs); }

// Must name the same widget as ShowHUD, because the indicator is looked up by it.
void OLCRLoginWidget::HideHUD() { KRProgressHUD::hideHUDForWidget(GetBodyWidget()); }

// The captcha field is not part of the group, so it is answered from its member after the search.
// An unknown tag gives nullptr.
KRInput* OLCRLoginWidget::InputWithTag(int tag) const {
    if (!m_group) return nullptr;
    for (KRInput* input : m_group->inputs()) {
        if (input->userData().toInt() == tag) return input;
    }
    return tag == kCaptchaTag ? m_captcha : nullptr;
}

// Returning true ends the key event here, so the dialog does not react to the same Return or Esc.
// The press on the captcha picture is only reported and then takes its usual way.
bool OLCRLoginWidget::eventFilter(QObject* watched, QEvent* event) {
    // Return in the account or password field runs the login check, also while a field holds
    // nothing (its validator then keeps the field's own returnPressed back).
    if (event->type() == QEvent::KeyPress && m_account && m_password &&
        (watched == m_account->lineEdit() || watched == m_password->lineEdit())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            LoginCheck();
            return true;
        }
        // Esc closes the open account list, as with any drop-down; only the next one leaves the form.
        if (key == Qt::Key_Escape && m_list && m_list->isVisible()) {
            m_list->hide();
            return true;
        }
    }
    if (watched == m_captchaLabel && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit captchaClicked();
    }
    return KRMessageBox::eventFilter(watched, event);
}

void OLCRLoginWidget::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::OtherFocusReason);
    KRMessageBox::mousePressEvent(event);
}
