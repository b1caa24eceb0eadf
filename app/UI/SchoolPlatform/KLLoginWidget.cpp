/*
 * Builds the login dialog of the school platform: account and password fields, a remember box and
 * a floating list of saved accounts. The accounts are read from the SQLManager into a model,
 * narrowed by a proxy as the user types, and shown while the account field has focus. Clicking a
 * row fills in the form; clicking its remove button deletes the account and reloads the list. The
 * accept button and Return both end in onApply, and the login itself is left to its receiver.
 */
#include "KLLoginWidget.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QListView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScroller>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "AppManager.h"
#include "BaseValidator.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "SQLManager.h"

namespace {
// These tags are stored as user data on the two inputs, and InputWithData finds the inputs again
// by them.
constexpr int kAccountData = 0;
constexpr int kPasswordData = 1;
constexpr int kMaxInput = 255;
constexpr int kTextTitle = 91653;
// Holds the whole KLLoginAccount; the display role holds just the name, which is what the row
// paints and the proxy filters by.
constexpr int kAccountRole = Qt::UserRole;
// ours: the soft shadow that lifts the floating list off the form, as the other popups are lifted
constexpr int kListShadowBlur = 16;
constexpr int kListShadowOffset = 2;

// Gives null when there is no AppManager, so callers test the result before using it.
SQLManager* Store() {
    AppManager* app = AppManager::DefaultManager();
    return app ? app->GetSQLManager() : nullptr;
}
}  // namespace

// --- row delegate ---

QRect KLNamePwdItemDelegate::ButtonRect(const QRect& itemRect) {
    const QRect row = itemRect.adjusted(1, 1, -1, -1);
    // Leaves 18 pixels free on the right. For an item at (0, 0) of 300 x 30 the inner row is 298 x
    // 28 with right() = 298, so the 12-pixel button starts at x = 269, y = 1 + 8 = 9.
    return QRect(row.right() - 18 - 12 + 1, row.top() + (row.height() - 12) / 2, 12, 12);
}

void KLNamePwdItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const QRect row = option.rect.adjusted(1, 1, -1, -1);
    const QRect name(row.left() + 5, row.top(), 150, row.height());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(KRTheme::Color("text"));
    // The hover state belongs to the whole row, so background and remove icon change together
    // wherever in the row the pointer is.
    const bool over = option.state & QStyle::State_MouseOver;
    painter->fillRect(row, over ? KRTheme::Color("surface-alt") : KRTheme::Color("surface"));
    painter->drawPixmap(ButtonRect(option.rect), QPixmap(over ? QStringLiteral(":/login_remove_account_pressed.png")
                                                              : QStringLiteral(":/login_remove_account_normal.png")));
    QFont font = painter->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, name.width()));
    painter->restore();
}

QSize KLNamePwdItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A fixed row height lets the dialog compute the list's height from the number of rows alone.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), KLLoginWidget::kRowHeight);
}

bool KLNamePwdItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
    // Each press overwrites the remembered row, and a press beside the button clears it. The index
    // is persistent: a reload before the release invalidates it, so it can't match another row
    // that has moved into its place.
    if (event->type() == QEvent::MouseButtonPress) {
        const bool onButton = ButtonRect(option.rect).contains(static_cast<QMouseEvent*>(event)->pos());
        m_removePress = onButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
        if (onButton) emit btnClicked(index);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Answers once per press: the mark is cleared whatever the result, so a later ordinary click on
// the same row fills in the form again.
bool KLNamePwdItemDelegate::TakeRemovePress(const QModelIndex& index) {
    const bool pressed = m_removePress.isValid() && m_removePress == index;
    m_removePress = QPersistentModelIndex();
    return pressed;
}

// --- dialog ---

KLLoginWidget::KLLoginWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    m_body = new QWidget;
    m_group = new KRInputGroup;
    auto* account = new KRInput(kr::Text(906), kr::Text(1350), QLineEdit::Normal);
    account->setUserData(kAccountData);
    account->setContentsMargins(0, 15, 0, 0);
    auto* accountValidator = new BaseValidator(account);
    accountValidator->setRange(1, kMaxInput);
    account->lineEdit()->setValidator(accountValidator);
    auto* password = new KRInput(kr::Text(910), kr::Text(911));
    password->setUserData(kPasswordData);
    password->setContentsMargins(0, 15, 0, 0);
    password->lineEdit()->setEchoMode(QLineEdit::Password);
    auto* passwordValidator = new BaseValidator(password);
    passwordValidator->setRange(1, kMaxInput);
    password->lineEdit()->setValidator(passwordValidator);
    m_group->addInput(account);
    m_group->addInput(password);

    m_remember = new QCheckBox(kr::Text(916));
    m_remember->setObjectName(QStringLiteral("remember-password-checkbox"));
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(account);
    layout->addWidget(password);
    layout->addSpacing(10);
    auto* rememberRow = new QHBoxLayout;
    rememberRow->setContentsMargins(30, 0, 0, 0);
    rememberRow->addWidget(m_remember);
    layout->addLayout(rememberRow);
    m_body->setLayout(layout);
    m_body->setContentsMargins(38, 0, 58, 20);
    m_body->setFixedWidth(428);
    setWidget(m_body);
    // The school platform's own login: the cloud's title (902) would send the user elsewhere.
    setTitle(kr::Text(kTextTitle));
    // Both fields start empty; UpdateAcceptButtons enables the buttons once each has content.
    disableAcceptButtons(true);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
        QStringLiteral("online_classroom_login_widget.qss")));

    // Runs for typing and for the setText in TakeAccount alike. Being queued, it filters only
    // after the code that changed the text has finished, so the rows don't change while
    // TakeAccount is still working with its index.
    connect(account->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        UpdateAcceptButtons();
        Filter(text);
    }, Qt::QueuedConnection);
    connect(password->lineEdit(), &QLineEdit::textChanged, this, &KLLoginWidget::UpdateAcceptButtons,
            Qt::QueuedConnection);
    // Return in either field submits once, here: the key goes on to neither the line edit nor the
    // dialog's default button.
    account->lineEdit()->installEventFilter(this);
    password->lineEdit()->installEventFilter(this);
    connect(account->lineEdit(), &KRLineEdit::focusIn, this, &KLLoginWidget::ShowList);
    connect(account->lineEdit(), &KRLineEdit::focusOut, this, [this] { m_list->hide(); });

    // The saved accounts float over the form under the account field.
    m_model = new QStandardItemModel(this);
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(m_model);
    m_filter->setDynamicSortFilter(true);
    // Parented to the dialog and put in no layout, so the list can lie over the form; ShowList
    // gives it its position and width.
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("account-listview"));
    m_list->setViewMode(QListView::ListMode);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSpacing(0);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setDragEnabled(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list must not take the focus: a click on it would move the focus out of the account
    // field, and the focusOut handler would hide the list before the click was complete.
    m_list->setFocusPolicy(Qt::NoFocus);
    QScroller::grabGesture(m_list->viewport(), QScroller::TouchGesture);
    m_delegate = new KLNamePwdItemDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_filter);
    auto* shadow = new QGraphicsDropShadowEffect(m_list);
    shadow->setOffset(0, kListShadowOffset);
    shadow->setColor(KRTheme::Color("shade"));
    shadow->setBlurRadius(kListShadowBlur);
    m_list->setGraphicsEffect(shadow);
    connect(m_list, &QListView::clicked, this, &KLLoginWidget::TakeAccount);
    // Queued because RemoveAccount clears the model, which must not happen while the view is still
    // handling the press on that row.
    connect(m_delegate, &KLNamePwdItemDelegate::btnClicked, this, &KLLoginWidget::RemoveAccount, Qt::QueuedConnection);
    // Needs m_list and the model to exist already, since it sets the list's height.
    ReloadList();
    // An explicit hide keeps Qt from showing this child together with the dialog.
    m_list->hide();
}

// The group was created without a parent, so it is deleted here. Each input leaves the group
// before it dies, so the group keeps no dangling pointer; deleting it also takes it off its parent
// widget, which then won't delete it a second time.
KLLoginWidget::~KLLoginWidget() {
    for (KRInput* input : m_group->inputs()) {
        m_group->removeInput(input);
        delete input;
    }
    delete m_group;
}

// Returns null for an unknown tag. The accessors below are used unchecked because the constructor
// adds both inputs and only the destructor removes them.
KRInput* KLLoginWidget::InputWithData(int data) const {
    for (KRInput* input : m_group->inputs())
        if (input->userData().toInt() == data) return input;
    return nullptr;
}

KRInput* KLLoginWidget::AccountInput() const { return InputWithData(kAccountData); }
KRInput* KLLoginWidget::PasswordInput() const { return InputWithData(kPasswordData); }

// onApply carries only the account and the password, so its receiver has to ask here whether to
// remember them.
bool KLLoginWidget::IsRememberChecked() const { return m_remember->isChecked(); }

bool KLLoginWidget::acceptIntercept() {
    // The account loses surrounding blanks, but the password goes out exactly as typed, because
    // blanks may belong to it. Empty fields are dealt with beforehand through the disabled accept
    // buttons.
    emit onApply(AccountInput()->text().trimmed(), PasswordInput()->text());
    return false;
}

bool KLLoginWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            SubmitByReturn();
            return true;
        }
    }
    return KRMessageBox::eventFilter(watched, event);
}

void KLLoginWidget::UpdateAcceptButtons() {
    // Uses the same trimming as the submit paths: an account of three blanks counts as empty, a
    // password of three blanks does not.
    disableAcceptButtons(AccountInput()->text().trimmed().isEmpty() || PasswordInput()->text().isEmpty());
}

void KLLoginWidget::Filter(const QString& text) {
    // Matches the text anywhere in the name, as a literal string rather than a pattern; an empty
    // text lets every row through.
    m_filter->setFilterFixedString(text);
    // Shrinks the list to the matching rows up to kMaxListHeight, beyond which it scrolls. With no
    // match the height is 0 and nothing of the list is seen.
    m_list->setFixedHeight(qMin(m_filter->rowCount() * kRowHeight, kMaxListHeight));
}

// Return doesn't pass through the accept buttons, so the fields are checked again here. The
// account comes first: with both empty, only its warning is shown.
void KLLoginWidget::SubmitByReturn() {
    const QString account = AccountInput()->text().trimmed();
    const QString password = PasswordInput()->text();
    if (account.isEmpty()) {
        ShowWarningToastIfNeeded(kr::Text(909));
        return;
    }
    if (password.isEmpty()) {
        ShowWarningToastIfNeeded(kr::Text(912));
        return;
    }
    emit onApply(account, password);
}

void KLLoginWidget::ShowList() {
    if (m_model->rowCount() == 0) return;
    QLineEdit* edit = AccountInput()->lineEdit();
    // The position is worked out at each opening, in dialog coordinates, because the field is
    // nested in other widgets and has its final place only after layout.
    m_list->move(edit->mapTo(this, edit->rect().bottomLeft()));
    m_list->setFixedWidth(edit->width());
    m_list->raise();
    m_list->show();
}

void KLLoginWidget::TakeAccount(const QModelIndex& index) {
    // The view reports a click on the remove button as a click on the row too.
    if (m_delegate->TakeRemovePress(index)) return;
    const KLLoginAccount account = index.data(kAccountRole).value<KLLoginAccount>();
    AccountInput()->setText(account.GetName());
    // Without the remember flag the password field is emptied, so a password typed for another
    // account doesn't stay beside the new name.
    PasswordInput()->setText(account.GetRemberFlag() ? account.GetPassword() : QString());
    m_remember->setChecked(account.GetRemberFlag());
    m_list->hide();
    // Takes the focus off the account field, which would otherwise keep it; a later click there
    // then counts as gaining focus and opens the list again.
    setFocus(Qt::OtherFocusReason);
}

void KLLoginWidget::RemoveAccount(const QModelIndex& index) {
    // The account is copied out first, because ReloadList clears the model and the index is
    // worthless afterwards.
    const KLLoginAccount account = index.data(kAccountRole).value<KLLoginAccount>();
    if (SQLManager* store = Store()) store->DelKLLoginAccount(account);
    ReloadList();
}

// Rebuilds all rows from the database, so the list shows what is really stored after a removal.
// Without a store it ends up empty, and ShowList then doesn't open it.
void KLLoginWidget::ReloadList() {
    m_model->clear();
    if (SQLManager* store = Store()) {
        for (const KLLoginAccount& account : store->GetKLLoginAccounts()) {
            auto* item = new QStandardItem(account.GetName());
            item->setData(QVariant::fromValue(account), kAccountRole);
            m_model->appendRow(item);
        }
    }
    m_list->setFixedHeight(qMin(m_model->rowCount() * kRowHeight + 5, kMaxListHeight));
}
