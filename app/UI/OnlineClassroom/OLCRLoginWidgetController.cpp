/*
 * Carries out the login for the form, online through two requests or offline against the saved
 * accounts. An online login sends name and password, takes the token from the answer, loads the
 * user with it, stores user and account and then emits loginAccount; the offline way ends in the
 * same signal. Answers that need a decision first, such as choosing a child or changing the
 * password, leave as signals instead. Two flags bend this path: m_relogin hands the typed data to
 * the listener, and m_autoLogin marks a login started from saved settings when the server status
 * changes.
 */
#include "OLCRLoginWidgetController.h"

#include <QDebug>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QUrl>

#include "AppManager.h"
#include "DataCenter.h"
#include "DownloadGuard.h"
#include "HttpApiManager.h"
#include "HttpNetworkManager.h"
#include "IdentityNetworkAccessManager.h"
#include "KRFrame.h"
#include "KRLocalization.h"
#include "LocalSettings.h"
#include "OLCRLoginWidget.h"
#include "PictureDecoder.h"
#include "SQLManager.h"

namespace {
const char kServerStatusChanged[] = "http server status changed";
const char kForgetPasswordPath[] = "/#/blank/forgetPassword";
// Ours: the account's password was not kept, so the offline login cannot check it.
constexpr int kTextPasswordNotKept = 91143;

using kr::Text;
// These shortcuts do not check the application manager, so it must outlive the controller, whose
// destructor still calls App().
AppManager* App() { return AppManager::DefaultManager(); }
DataCenter* Data() { return App()->GetDataCenter(); }
LocalSettings* Settings() { return App()->GetSettings(); }
SQLManager* Sql() { return App()->GetSQLManager(); }

// The scheme test turns down local files and relative paths, which have no web scheme; the host
// test turns down addresses that name no server.
bool IsWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}
}  // namespace

OLCRLoginWidgetController::OLCRLoginWidgetController(QWidget* parent, QObject* qparent)
    : KRWidgetController(qparent), m_parent(parent) {
    // Registered by name so that these types can also be carried by queued signal connections.
    qRegisterMetaType<EduUserModel>("EduUserModel");
    qRegisterMetaType<QList<EduUserModel>>("QList<EduUserModel>");
    qRegisterMetaType<NamePwdInfo>("NamePwdInfo");
    Widget();
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kServerStatusChanged);
}

OLCRLoginWidgetController::~OLCRLoginWidgetController() {
    // The server check and the observer go first, so no status notification reaches the controller
    // while its requests and its form are being deleted.
    if (HttpNetworkManager* network = App()->GetHttpNetworkManager()) network->StopCheckServer();
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, kServerStatusChanged);
    delete m_loginRequest;
    delete m_userInfoRequest;
    delete m_downloader;
    delete m_storedResponse;
    // The base class lets go of the form before it is deleted.
    SetWidget(nullptr);
    delete m_form.data();
}

QWidget* OLCRLoginWidgetController::Widget() { return Form(); }

OLCRLoginWidget* OLCRLoginWidgetController::Form() {
    if (m_form) return m_form;
    m_form = new OLCRLoginWidget(m_parent);
    connect(m_form, &OLCRLoginWidget::login, this, &OLCRLoginWidgetController::HandleLogin);
    connect(m_form, &OLCRLoginWidget::forgetPassword, this, &OLCRLoginWidgetController::OpenForgetPasswordPage);
    connect(m_form, &OLCRLoginWidget::loginVisitor, this, &OLCRLoginWidgetController::loginVisitor);
    // Closing the form directly does not pass through Hide, so the server check has to be stopped
    // here too.
    connect(m_form, &KRFrame::closed, this, [] {
        if (HttpNetworkManager* network = App()->GetHttpNetworkManager()) network->StopCheckServer();
    });
    SetWidget(m_form);
    return m_form;
}

void OLCRLoginWidgetController::OpenForgetPasswordPage() {
    const QString front = Settings()->GetModeTallimerCloudFront();
    const QUrl url(front + QLatin1String(kForgetPasswordPath), QUrl::TolerantMode);
    // Only a web address goes to the browser; with no front configured there is nothing to open.
    if (front.isEmpty() || !IsWebAddress(url)) {
        qDebug() << "[OLCRLoginWidgetController] no cloud web front to open";
        return;
    }
    QDesktopServices::openUrl(url);
}

// The form is refreshed before it opens, so it does not appear with an outdated button text. Later
// changes arrive through OnReceiveNotification while the check started here runs; Hide, closing
// and the destructor stop it.
void OLCRLoginWidgetController::Show() {
    Form()->RefreshServerState();
    m_form->open();
    if (HttpNetworkManager* network = App()->GetHttpNetworkManager()) network->StartCheckServer();
}

void OLCRLoginWidgetController::Hide() {
    if (HttpNetworkManager* network = App()->GetHttpNetworkManager()) network->StopCheckServer();
    KRWidgetController::Hide();
}

void OLCRLoginWidgetController::SetVisitorVisible(bool visible) { Form()->SetVisitorVisible(visible); }

// Created once and kept. The device data is set only here, while name, credential and child id
// change with the login. The object also serves as memory: LoginWithChild, OnLoginFinished and
// OnUserInfoFinished rely on the name or credential of the last login still being in it.
EduCloudLoginApiManager* OLCRLoginWidgetController::LoginRequest() {
    if (!m_loginRequest) {
        m_loginRequest = new EduCloudLoginApiManager(this);
        AppManager* app = App();
        m_loginRequest->SetDeviceIdentity(app->GetDeviceId());
        m_loginRequest->SetDeviceName(app->GetDeiviceName());
        m_loginRequest->SetPlatformVersion(app->GetSystemVersion());
        connect(m_loginRequest, &HttpApiManager::callApiSucceed, this, &OLCRLoginWidgetController::OnLoginFinished);
        connect(m_loginRequest, &HttpApiManager::callApiFailed, this, &OLCRLoginWidgetController::OnCallApiFailed);
    }
    return m_loginRequest;
}

EduCloudUserInfoApiManager* OLCRLoginWidgetController::UserInfoRequest() {
    if (!m_userInfoRequest) {
        m_userInfoRequest = new EduCloudUserInfoApiManager(this);
        connect(m_userInfoRequest, &HttpApiManager::callApiSucceed, this,
                &OLCRLoginWidgetController::OnUserInfoFinished);
        connect(m_userInfoRequest, &HttpApiManager::callApiFailed, this, &OLCRLoginWidgetController::OnCallApiFailed);
    }
    return m_userInfoRequest;
}

void OLCRLoginWidgetController::SendLogin(const QString& childId, const QString& name, const QString& credential) {
    Form()->ShowHUD();
    EduCloudLoginApiManager* request = LoginRequest();
    // Set even when empty: the request is reused and would otherwise still carry the child chosen
    // in an earlier login.
    request->SetChildId(childId);
    request->SetLoginName(name);
    request->SetCredential(credential);
    request->LoadData();
}

void OLCRLoginWidgetController::Login(const NamePwdInfo& account) {
    SendLogin(QString(), account.GetName(), account.GetPassword());
}

// Needs an earlier SendLogin, normally the one whose answer led to needSelectChildUser. The new
// answer passes through OnLoginFinished like the first.
void OLCRLoginWidgetController::LoginWithChild(const EduUserModel& child) {
    // Name and credential stay those of the login that offered the children.
    EduCloudLoginApiManager* request = LoginRequest();
    request->SetChildId(child.GetId());
    Form()->ShowHUD();
    request->LoadData();
}

void OLCRLoginWidgetController::HandleLogin(QString account, QString password, QString captcha) {
    Q_UNUSED(captcha);  // nothing asks for one
    // In this mode nothing is sent from here; the listener gets the typed data and decides.
    if (m_relogin) {
        emit relogin(account, password);
        return;
    }
    if (account.isEmpty() || password.isEmpty()) return;
    // Only status 0 leads to the offline check; other values go to the cloud.
    if (Data()->GetEduCloudServerStatus() != 0) {
        SendLogin(QString(), account, password);
        return;
    }
    NamePwdInfo typed;
    typed.SetName(account);
    typed.SetPassword(password);
    typed.SetRemberFlag(Form()->IsRemember());
    OfflineLogin(typed);
}

// The account id is the user id stored by OnUserInfoFinished. Sent as child id, it names the same
// user directly.
void OLCRLoginWidgetController::HandleAutoLogin(NamePwdInfo& account) {
    SendLogin(account.GetAccountId(), account.GetName(), account.GetPassword());
}

void OLCRLoginWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() != kServerStatusChanged) return;
    Form()->RefreshServerState();
    if (!m_autoLogin) return;
    LocalSettings* settings = Settings();
    const QString account = settings->GetAutoLoginAccount();
    const QString password = Sql()->UnsealText(settings->GetAutoLoginPassword());
    // Restored before the test below, so the check box shows the saved choice even when there is
    // no password to log in with. That is the case after a login without "remember", because
    // SaveAutoLoginAccount then stores an empty password.
    m_form->SetRemember(settings->GetAutoLoginRemberFlag());
    if (account.isEmpty() || password.isEmpty()) return;
    qDebug() << "[OLCRLoginWidgetController] automatic login";
    SendLogin(settings->GetAutoLoginEduId(), account, password);
}

void OLCRLoginWidgetController::OnLoginFinished(HttpApiResponse* base) {
    auto* response = static_cast<EduCloudLoginApiResponse*>(base);
    Form()->HideHUD();
    const EduCloudLoginData data = response->GetData();
    const int code = response->GetErrorCode();
    // Only a successful login brings a token: a refused one keeps the token that works.
    if (code == 0) Data()->UpdateLoginToken(data.GetToken());
    // Keeps a copy of the answer, replacing the previous one. The branches for a password change
    // and for a login error end without processing it; ProcessStoredLoginResponse can take it up
    // again from this copy.
    delete m_storedResponse;
    m_storedResponse = new EduCloudLoginApiResponse;
    m_storedResponse->SetData(data);
    m_storedResponse->OnDataChanged();
    m_storedResponse->SetErrorCode(code);
    m_storedResponse->OnErrorCodeChanged();
    m_storedResponse->SetMessage(response->GetMessage());
    qDebug() << "[OLCRLoginWidgetController] login answered, code" << code;

    // An automatic login asks the user nothing: a code other than 0, the choice of a child
    // included, is reported as an invalid token. The flag is dropped afterwards, so the next login
    // takes the ordinary way.
    if (m_autoLogin) {
        if (code != 0) {
            emit tokenInvalid();
        } else {
            Data()->UpdateLoginType(data.GetLoginType());
            LoadUserInfo(data.GetToken());
        }
        m_autoLogin = false;
        return;
    }
    // Tested before the general handling, so no user is loaded and loginAccount is not emitted
    // yet. The receiver gets the old password and the new token along with the signal.
    if (data.GetNeedModifyPwd() && data.GetLoginType() == kLoginTypeMustChange && code == 0) {
        emit shouldModifyPwd(LoginRequest()->GetCredential(), kLoginTypeMustChange, data.GetToken());
    } else if (code == kCodeLoginError) {
        emit loginError(code, response->GetMessage());
    } else {
        ProcessLoginResponse(response);
    }
}

void OLCRLoginWidgetController::ProcessStoredLoginResponse() {
    if (m_storedResponse) ProcessLoginResponse(m_storedResponse);
}

// Takes a fresh or a stored answer. Code 0 goes on to the user data, the child code offers the
// children for LoginWithChild, and the rest takes the same way as a failed call.
void OLCRLoginWidgetController::ProcessLoginResponse(EduCloudLoginApiResponse* response) {
    const int code = response->GetErrorCode();
    const EduCloudLoginData data = response->GetData();
    if (code == 0) {
        Data()->UpdateLoginType(data.GetLoginType());
        LoadUserInfo(data.GetToken());
    } else if (code == kCodeChooseChild) {
        emit needSelectChildUser(data.GetChildren());
    } else {
        OnCallApiFailed(code, response->GetMessage());
    }
}

void OLCRLoginWidgetController::LoadUserInfo(const QString& token) {
    // Shown again because OnLoginFinished has already hidden it; for the user the two requests are
    // one wait.
    Form()->ShowHUD();
    EduCloudUserInfoApiManager* request = UserInfoRequest();
    request->SetLoginToken(token);
    request->LoadData();
}

void OLCRLoginWidgetController::OnUserInfoFinished(HttpApiResponse* base) {
    auto* response = static_cast<EduCloudUserInfoApiResponse*>(base);
    Form()->HideHUD();
    if (response->GetErrorCode() != 0) {
        OnCallApiFailed(response->GetErrorCode(), response->GetMessage());
        return;
    }
    const EduCloudUserDetail detail = response->GetData();
    // A disabled account stops here, before the user, the account or the automatic login is
    // stored.
    if (!detail.GetEnable()) {
        m_form->ShowWarningToastIfNeeded(Text(1265));
        return;
    }
    m_user = detail.GetUser();
    Sql()->UpdateUser(m_user);
    // Runs beside the login: loginAccount is emitted without waiting, and the picture follows
    // later through updatePhoto.
    if (!m_user.GetId().isEmpty() && !m_user.GetAvatar().isEmpty()) FetchPicture(m_user.GetAvatar());
    // Name and password are read back from the login request. If none was ever made, there is
    // nothing to store and only the user is reported.
    if (m_loginRequest) {
        NamePwdInfo info;
        info.SetName(m_loginRequest->GetLoginName());
        info.SetPassword(m_loginRequest->GetCredential());
        info.SetRemberFlag(m_form->IsRemember());
        info.SetAccountId(m_user.GetId());
        info.SetLoginType(Data()->GetLoginType());
        Sql()->UpdateLoginInfo(info);
        SaveAutoLoginAccount(info);
    }
    emit loginAccount(m_user);
}

void OLCRLoginWidgetController::FetchPicture(const QString& address) {
    const QUrl url(address);
    // The picture comes only over the web, and only from the cloud that named it: an answer must
    // not make the program read a local file or reach another host.
    const QUrl cloud(HttpApiManager::BaseUrl());
    if (!IsWebAddress(url) || url.host().compare(cloud.host(), Qt::CaseInsensitive) != 0) {
        qDebug() << "[OLCRLoginWidgetController] picture address refused";
        return;
    }
    if (!m_downloader) {
        m_downloader = new IdentityNetworkAccessManager(this);
        connect(m_downloader, &QNetworkAccessManager::finished, this, &OLCRLoginWidgetController::replyFinished,
                Qt::QueuedConnection);
    }
    QNetworkRequest request(url);
    // Redirects are not followed, because the host was checked for this address only. A redirect
    // answer then fails the test for status 200 in replyFinished and is dropped.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    GuardAnswer(m_downloader->get(request), kMaxPictureBytes);
}

void OLCRLoginWidgetController::replyFinished(QNetworkReply* reply) {
    if (reply->error() == QNetworkReply::NoError &&
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200) {
        const QByteArray bytes = reply->read(kMaxPictureBytes);
        EduUserModel user = Data()->GetUserDetail();
        // The picture may come before the classroom manager has taken the user over.
        if (user.GetId() != m_user.GetId()) user = m_user;
        // From here on the avatar field holds the picture itself as Base64 text, no longer its
        // address, and is stored that way.
        user.SetAvatar(QString::fromLatin1(bytes.toBase64()));
        user.OnAvatarChanged();
        Sql()->UpdateUser(user);
        // Decoding reports back through the decoder's own signal, so updatePhoto below does not
        // wait for it.
        AvatarDecoder()->Decode(user.GetId(), bytes);
        emit updatePhoto(user);
    }
    // Reached on success and on failure. The reply is released later and not deleted inside its
    // own finished handling.
    reply->deleteLater();
}

PictureDecoder* OLCRLoginWidgetController::AvatarDecoder() {
    if (!m_avatarDecoder) {
        m_avatarDecoder = new PictureDecoder(QSize(kAvatarPixels, kAvatarPixels), PictureReader::Shown::Small, this);
        // The id travels with the picture, so a late result still goes to the user it was loaded
        // for. An unreadable picture leaves the present avatar alone. The image becomes a pixmap
        // only here because pixmaps belong to the GUI thread.
        connect(m_avatarDecoder, &PictureDecoder::decoded, this, [this](const QString& id, const QImage& picture) {
            if (!picture.isNull()) Data()->UpdateHDKTAvatar(id, QPixmap::fromImage(picture));
        });
    }
    return m_avatarDecoder;
}

// Shared end for failed calls of both requests and for refused answers. It also ends an automatic
// login. The two token codes show their message and additionally emit tokenInvalid.
void OLCRLoginWidgetController::OnCallApiFailed(int errorCode, QString msg) {
    m_autoLogin = false;
    Form()->HideHUD();
    m_form->ShowWarningToastIfNeeded(msg);
    if (errorCode == kCodeUnauthorized || errorCode == kCodeTokenInvalid) emit tokenInvalid();
}

// Called after online and offline logins alike. The settings are written once, after the last
// value, and the data center then receives the account as it was passed in.
void OLCRLoginWidgetController::SaveAutoLoginAccount(const NamePwdInfo& info) {
    LocalSettings* settings = Settings();
    const bool remember = Form()->IsRemember();
    settings->SetAutoLoginAccount(info.GetName());
    settings->OnAutoLoginAccountChanged();
    // The password is kept, sealed, only when the teacher asked for it; otherwise an earlier one goes.
    settings->SetAutoLoginPassword(remember ? Sql()->SealText(info.GetPassword()) : QString());
    settings->OnAutoLoginPasswordChanged();
    settings->SetAutoLoginType(info.GetLoginType());
    settings->OnAutoLoginTypeChanged();
    settings->SetAutoLoginEduId(info.GetAccountId());
    settings->OnAutoLoginEduIdChanged();
    settings->SetAutoLoginRemberFlag(remember);
    settings->OnAutoLoginRemberFlagChanged();
    settings->Save(QString());
    Data()->UpdateLoginAccount(info);
}

// Compares the typed data with the saved accounts; the name must match exactly, and the first
// match counts. Unknown account, password not kept and wrong password have their own messages.
void OLCRLoginWidgetController::OfflineLogin(const NamePwdInfo& typed) {
    NamePwdInfo saved;
    bool found = false;
    for (const NamePwdInfo& info : Sql()->GetLoginAccount()) {
        if (info.GetName() == typed.GetName()) {
            saved = info;
            found = true;
            break;
        }
    }
    if (!found) {
        Form()->ShowWarningToastIfNeeded(Text(965));
        return;
    }
    // An account saved without its password cannot be checked here: only the online login can.
    if (saved.GetPassword().isEmpty()) {
        Form()->ShowWarningToastIfNeeded(Text(kTextPasswordNotKept));
        return;
    }
    if (saved.GetPassword() != typed.GetPassword()) {
        Form()->ShowWarningToastIfNeeded(Text(886));
        return;
    }
    // The present choice in the form replaces the saved one before both stores below are written.
    saved.SetRemberFlag(typed.GetRemberFlag());
    SaveAutoLoginAccount(saved);
    Sql()->UpdateLoginInfo(saved);
    qDebug() << "Offline login success";
    // No token is obtained on this path; the user comes from the local database, looked up by the
    // id saved with the account.
    emit loginAccount(Sql()->GetUserDetail(saved.GetAccountId()));
}
