#pragma once

#include <QPointer>

#include "KRMessageBox.h"

class KRInput;
class KRInputGroup;
class NamePwdItemDelegate;
class QCheckBox;
class QLabel;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;

// The cloud login form: account and password (a captcha row that stays hidden), the saved-account
// drop-down, "remember password", forgot password and the visitor entry. It lays out, validates
// and emits; OLCRLoginWidgetController does the login.
class OLCRLoginWidget : public KRMessageBox {
    Q_OBJECT
public:
    enum InputTag { kAccountTag = 0, kPasswordTag = 1, kCaptchaTag = 2 };
    static constexpr int kAccountRole = Qt::UserRole;  // the row's NamePwdInfo
    static constexpr int kListRowHeight = 25;
    static constexpr int kListMaxHeight = 140;
    static constexpr int kListPadding = 5;
    static constexpr int kBodyWidth = 428;

    explicit OLCRLoginWidget(QWidget* parent);
    ~OLCRLoginWidget() override;

    // The visitor button works only while the cloud is reachable; the login button says whether the
    // login goes online or offline.
    void RefreshServerState();
    void SetVisitorVisible(bool visible);
    bool IsRemember() const;
    void SetRemember(bool remember);
    void ShowHUD();
    void HideHUD();
    KRInput* InputWithTag(int tag) const;
    void ReloadAccounts();
    // Opens the saved-account list below the account field (when it has rows).
    void ShowAccountList();

    QWidget* Body() { return GetBodyWidget(); }
    QPushButton* LoginButton() { return GetLoginButton(); }
    QPushButton* ForgetPasswordButton() { return GetForgetPasswordButton(); }
    QPushButton* VisitorButton() { return GetVisitorButton(); }
    QCheckBox* RememberCheckBox() { return GetRememberCheckBox(); }
    QLabel* VisitorTip() { return GetVisitorTipLabel(); }
    QWidget* CaptchaRow() { return GetCaptchaRow(); }
    QListView* AccountList() { return GetAccountListView(); }
    NamePwdItemDelegate* AccountDelegate() { GetAccountListView(); return m_delegate; }

signals:
    void loginTypeChanged(QString account, QString password, QString captcha);
    void login(QString account, QString password, QString captcha);
    void forgetPassword();
    void captchaClicked();
    void loginVisitor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* GetBodyWidget();
    KRInputGroup* GetInputGroup();
    KRInput* GetAccountInput();
    KRInput* GetPasswordInput();
    KRInput* GetCaptchaInput();
    QWidget* GetCaptchaRow();
    QLabel* GetCaptchaLabel();
    QPushButton* GetLoginButton();
    QPushButton* GetForgetPasswordButton();
    QPushButton* GetVisitorButton();
    QCheckBox* GetRememberCheckBox();
    QLabel* GetVisitorTipLabel();
    QListView* GetAccountListView();
    KRInput* MakeInput(int tag, int titleId, int placeholderId, bool password);
    void UpdateLoginButton();
    void LoginCheck();
    void OnAccountTextChanged(const QString& text);
    void OnAccountClicked(const QModelIndex& index);
    void OnRemoveAccount(const QModelIndex& index);
    void UpdateListHeight();

    QWidget* m_body = nullptr;
    KRInputGroup* m_group = nullptr;
    KRInput* m_account = nullptr;
    KRInput* m_password = nullptr;
    KRInput* m_captcha = nullptr;
    QWidget* m_captchaRow = nullptr;
    QLabel* m_captchaLabel = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_forget = nullptr;
    QPushButton* m_visitor = nullptr;
    QCheckBox* m_remember = nullptr;
    QLabel* m_visitorTip = nullptr;
    QListView* m_list = nullptr;
    NamePwdItemDelegate* m_delegate = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QStandardItemModel* m_model = nullptr;
};
