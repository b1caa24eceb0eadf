#pragma once

#include <QList>
#include <QPointer>

#include "CommonApi.h"
#include "KRNotificationCenter.h"
#include "KRWidgetController.h"

class OLCRLoginWidget;
class PictureDecoder;
class QNetworkAccessManager;
class QNetworkReply;

// Logs the teacher in to the cloud account of the online classroom: online with name and password,
// a chosen school or child account, a forced password change, automatically with the saved account,
// offline against the accounts saved on this computer, in relogin mode (the typed values go back to
// the classroom manager) or as a visitor. The outcome goes out as signals.
class OLCRLoginWidgetController : public KRWidgetController, public KRNotificationCallback {
    Q_OBJECT
public:
    // Cloud result codes told apart here.
    static constexpr int kCodeChooseChild = 0x22010109;
    static constexpr int kCodeLoginError = 0x22010002;
    static constexpr int kCodeUnauthorized = 401;
    static constexpr int kCodeTokenInvalid = 4042;
    static constexpr int kLoginTypeMustChange = 2;
    static constexpr qint64 kMaxPictureBytes = 2 * 1024 * 1024;  // ours
    static constexpr int kAvatarPixels = 90;  // ours: the largest place the picture is shown

    explicit OLCRLoginWidgetController(QWidget* parent, QObject* qparent = nullptr);
    ~OLCRLoginWidgetController() override;

    QWidget* Widget() override;
    OLCRLoginWidget* Form();
    void Show();
    void Hide();
    void SetAutoLogin(bool autoLogin) { m_autoLogin = autoLogin; }
    bool IsAutoLogin() const { return m_autoLogin; }
    void SetRelogin(bool relogin) { m_relogin = relogin; }
    bool IsRelogin() const { return m_relogin; }
    void SetVisitorVisible(bool visible);
    void Login(const NamePwdInfo& account);
    void LoginWithChild(const EduUserModel& child);
    void ProcessStoredLoginResponse();

    void OnReceiveNotification(const KRNotification& notification) override;

signals:
    void loginAccount(EduUserModel data);
    void updatePhoto(EduUserModel data);
    void loginVisitor();
    void tokenInvalid();
    void needSelectChildUser(QList<EduUserModel> users);
    void shouldModifyPwd(QString password, int accountType, QString loginToken);
    void loginError(int errCode, QString msg);
    void relogin(QString name, QString password);

public slots:
    void OnCallApiFailed(int errorCode, QString msg);
    void HandleLogin(QString account, QString password, QString captcha);
    void HandleAutoLogin(NamePwdInfo& account);
    void replyFinished(QNetworkReply* reply);

private:
    EduCloudLoginApiManager* LoginRequest();
    EduCloudUserInfoApiManager* UserInfoRequest();
    void SendLogin(const QString& childId, const QString& name, const QString& credential);
    void OnLoginFinished(HttpApiResponse* response);
    void ProcessLoginResponse(EduCloudLoginApiResponse* response);
    void OnUserInfoFinished(HttpApiResponse* response);
    void LoadUserInfo(const QString& token);
    void FetchPicture(const QString& address);
    PictureDecoder* AvatarDecoder();
    void OfflineLogin(const NamePwdInfo& typed);
    void SaveAutoLoginAccount(const NamePwdInfo& info);
    void OpenForgetPasswordPage();

    QPointer<QWidget> m_parent;
    // The form has the opener's window as parent: it may go with that window first.
    QPointer<OLCRLoginWidget> m_form;
    EduCloudLoginApiManager* m_loginRequest = nullptr;
    EduCloudUserInfoApiManager* m_userInfoRequest = nullptr;
    EduUserModel m_user;
    bool m_autoLogin = false;
    bool m_relogin = false;
    QNetworkAccessManager* m_downloader = nullptr;
    PictureDecoder* m_avatarDecoder = nullptr;  // the account's picture, off the GUI thread
    EduCloudLoginApiResponse* m_storedResponse = nullptr;
};
