/*
 * Leads a teacher from the cloud login through handing the account to the box, choosing a course
 * and running questions to the end of the lesson. Begin picks the first step from the HDKT and
 * cloud login states; the login's signals lead to SyncClassModelToBox, and the box's reply to
 * OnSyncAnswer. From then on status notifications drive the flow: they set flags and request the
 * lesson header, and OnLessonHeader opens what the flags ask for. Windows live in members that
 * queued handlers compare before acting, and ResetCloudLogin returns the login state to its start.
 */
#include "HDKTClassroomManager.h"

#include <QApplication>
#include <QDebug>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include "AppManager.h"
#include "ActivityDisableWidget.h"
#include "ConnectManager.h"
#include "CourseContainerWidgetController.h"
#include "CourseDetailWidgetConroller.h"
#include "CourseTabWidgetController.h"
#include "DataCenter.h"
#include "FirstWindowShown.h"
#include "HavingClassWidgetController.h"
#include "HttpNetworkManager.h"
#include "KRFrame.h"
#include "KRProgressHUD.h"
#include "KRTheme.h"
#include "LocalSettings.h"
#include "SQLManager.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRToast.h"
#include "LessonStatisticsWidgetController.h"
#include "OLCRApplyCourseWidgetController.h"
#include "OLCRInClassWidgetController.h"
#include "OLCRLoginWidgetController.h"
#include "OLCRSchoolChooseWidgetController.h"
#include "PersonalCenterWidgetController.h"
#include "QuestionDetailWidgetController.h"
#include "QuestionHistogramWidgetController.h"
#include "QuestionRandomWidgetController.h"
#include "QuestionWriteWidgetController.h"
#include "SignInWidget.h"
#include "SignInWidgetController.h"
#include "UserModifyPwdWidget.h"
#include "VoteOptionWidget.h"

namespace {
const char kOLCRStatusChanged[] = "online classroom status changed";
const char kHDKTStatusChanged[] = "HDKT classroom status changed";
const char kUnauthorized[] = "online classroom unauthorized";
const char kReconnected[] = "reconnect and logged in";
const char kHDKTStatusConfirmed[] = "HDKT classroom status confirmed";
const char kOLCRStatusConfirmed[] = "online classroom status confirmed";
const char kMemberListUpdate[] = "NOTIFY_OLCR_MEMBER_LIST_UPDATE";

// Bits of the wait mask while a running question is resumed.
constexpr int kHeaderAnswered = 1;
constexpr int kCourseAnswered = 2;
constexpr int kBothAnswered = kHeaderAnswered | kCourseAnswered;
// Minus one has its bits all set: it differs from kBothAnswered, and OR-ing a bit into it changes
// nothing. Late answers therefore load no second question until status 5 sets the mask to 0 again.
constexpr int kMaskIdle = -1;

constexpr int kDelaySeconds = 600;       // prolong the lesson by ten minutes
// Sent as the duration when the teacher lets the lesson end on time.
constexpr int kDelayDeclined = -1;
constexpr int kDelayMinutes = 10;
// Arrives in place of a number of seconds and closes the open notice.
constexpr int kRemainingTimeOver = -1;
constexpr int kFiveMinutes = 300;
// Titles of the remaining-time and network boxes: each window names itself in its title bar.
constexpr int kRemainingTimeTitle = 90601;
// Property set on the remaining-time box, by which a later push tells it from other notices held
// in m_notice.
const char kRemainingTimeBox[] = "orvantaRemainingTime";
constexpr int kNetworkTitle = 90602;
constexpr int kOneMinute = 60;
// The one-minute forms of the lesson's end texts (the others say "minutes").
constexpr int kTextOnlineEndsInOneMinute = 91761;
constexpr int kNetworkWifi = 2;
constexpr int kQuestionFinished = 3;
constexpr int kNoticeNoLesson = 0;
constexpr int kNoticeNoCourse = 1;
constexpr int kNoticeNoNewLesson = 7;
constexpr int kHudGraceMs = 500;
constexpr int kTextLessonLost = 90610;
// Teacher account types and the synchronisation's values.
constexpr int kCloudAccount = 1;
constexpr int kVisitorAccount = 3;
constexpr int kVisitorTerminalType = 3;
constexpr int kStartNewLessonRelogin = 3;
// Box answers of the synchronisation.
constexpr int kSyncAccountInvalid = 0x22010002;
constexpr int kSyncAlreadyInLesson = 1001006;
constexpr int kSyncNoNewLesson = 1001101;
// The cloud's login refused the account.
constexpr int kCloudLoginError = 0x22010002;
// Cloud failures that mean the saved account no longer works.
constexpr int kCloudUnauthorized = 401;
constexpr int kCloudAccountGone = 4042;

DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }

QPixmap WarningIcon() { return QPixmap(QStringLiteral(":/icon_warning.png")); }

void WarningToast(QWidget* widget, const QString& text) { showOVToastInWidget(widget, text, WarningIcon(), 3); }

// The two status-changed notifications carry the ClassroomStatus held before the change; without
// one the old status counts as 0. The cast is unchecked, so call this for those two names alone.
int OldStatus(const KRNotification& notification) {
    const auto* old = static_cast<const ClassroomStatus*>(notification.GetUserInfo());
    return old ? old->GetStatus() : 0;
}
}  // namespace

HDKTClassroomManager::HDKTClassroomManager(QObject* parent) : QObject(parent) {
    // Queued signals such as jumpCurrentQuestion and showQuestion carry these records as
    // arguments, and Qt can store them in an event once the types are registered.
    qRegisterMetaType<OLCRAttendClass>("OLCRAttendClass");
    qRegisterMetaType<HDKTLessonQuestionData>("HDKTLessonQuestionData");
    qRegisterMetaType<HDKTStudentAnswerData>("HDKTStudentAnswerData");
    KRNotificationCenter* center = KRNotificationCenter::DefaultCenter();
    // The destructor repeats this list. A name added here must be added there too, or the center
    // keeps an observer that no longer exists.
    for (const char* name :
         {kOLCRStatusChanged, kHDKTStatusChanged, kUnauthorized, kReconnected, kHDKTStatusConfirmed, kOLCRStatusConfirmed}) {
        center->AddObserver(this, name);
    }
}

HDKTClassroomManager::~HDKTClassroomManager() {
    KRNotificationCenter* center = KRNotificationCenter::DefaultCenter();
    for (const char* name :
         {kOLCRStatusChanged, kHDKTStatusChanged, kUnauthorized, kReconnected, kHDKTStatusConfirmed, kOLCRStatusConfirmed}) {
        center->RemoveObserver(this, name);
    }
    // Cleared first, so that nothing in the teardown takes the parent widget for a new window.
    m_parent = nullptr;
    delete m_logoutManager;
    delete m_remainingTimeManager;
    delete m_networkTypeManager;
    delete m_syncAccountManager;
    delete m_startQuestionManager;
    delete m_lessonQuestionManager;
    delete m_lessonHeaderManager;
    delete m_cloudLogin;
    delete m_courseDetail;
    delete m_courseContainer;
    delete m_delayCourseManager;
    delete m_courseInClassManager;
    delete m_attendStatusManager;
    delete m_enterCourseManager;
    delete m_questionDetail;
    delete m_resultWindow;
    m_logoutManager = nullptr;
    m_remainingTimeManager = nullptr;
    m_networkTypeManager = nullptr;
    m_syncAccountManager = nullptr;
    m_startQuestionManager = nullptr;
    m_lessonQuestionManager = nullptr;
    m_lessonHeaderManager = nullptr;
    m_delayCourseManager = nullptr;
    m_courseInClassManager = nullptr;
    m_attendStatusManager = nullptr;
    m_enterCourseManager = nullptr;
    delete m_modifyPwdManager;
    delete m_lessonsManager;
    delete m_shutLessonManager;
    m_modifyPwdManager = nullptr;
    m_lessonsManager = nullptr;
    m_shutLessonManager = nullptr;
    // Comes last and closes the windows that are still open. It writes to DataCenter, so the
    // AppManager and its DataCenter must outlive this object.
    ResetCloudLogin();
}

// ---- accessors ----

void HDKTClassroomManager::SetParentWidget(QWidget* widget) {
    if (m_parent != widget) m_parent = widget;
}

QList<ClassModelSyncData> HDKTClassroomManager::GetClassModelSyncData() { return m_syncData; }

void HDKTClassroomManager::SetClassModelSyncData(QList<ClassModelSyncData> list) {
    if (list != m_syncData) m_syncData = list;
}

EduUserModel HDKTClassroomManager::CurrentUser() const {
    // Until the cloud login hands its user over, the account that DataCenter keeps is the user.
    if (!m_user.GetId().isEmpty()) return m_user;
    // The fallback fills in the id alone; name and other details come with the cloud user.
    EduUserModel user;
    user.SetId(Data()->GetLoginAccount().GetAccountId());
    return user;
}

QStringList HDKTClassroomManager::GetUserIdList() { return QStringList{CurrentUser().GetId()}; }

bool HDKTClassroomManager::IsCurrentUser(QString id) { return id == CurrentUser().GetId(); }

OLCRRoom HDKTClassroomManager::GetRoom() { return m_room; }

OLCRGetClassStatusData HDKTClassroomManager::GetClassStatusData() { return m_classStatus; }

// The teacher account id in the lesson header selects the classroom, so both the header and the
// room must have been loaded for a useful answer.
OLCRAttendClass HDKTClassroomManager::GetMyClassroom() {
    return m_room.GetMyClassroom(Data()->GetHDKTLessonHeaderData().GetTeacherAccountId());
}

// Returns a default record when no class matches. FindMemberByClassId relies on its empty class id
// to tell "not found" from a hit, so an empty classId cannot be searched for there.
OLCRClass HDKTClassroomManager::FindClassById(const OLCRAttendClass& member, QString classId) {
    for (const OLCRClass& c : member.GetClassList()) {
        if (c.GetClassId() == classId) return c;
    }
    return OLCRClass();
}

OLCRAttendClass HDKTClassroomManager::FindMemberByClassId(QString classId) {
    for (const OLCRAttendClass& member : m_room.GetMemberList()) {
        if (!FindClassById(member, classId).GetClassId().isEmpty()) return member;
    }
    return OLCRAttendClass();
}

// One-based position among the slave classes: the second entry gives 2, and 0 means not among
// them. The check for an empty id keeps a blank member from matching a blank entry.
int HDKTClassroomManager::SlaveClassNumber(const OLCRAttendClass& member) {
    if (member.GetEduUuid().isEmpty()) return 0;
    const QList<OLCRAttendClass> slaves = m_room.GetSlaveClasses();
    for (int i = 0; i < slaves.size(); ++i) {
        if (slaves[i].GetEduUuid() == member.GetEduUuid()) return i + 1;
    }
    return 0;
}

// ---- windows ----

QWidget* HDKTClassroomManager::ParentWidget() const { return m_parent; }
KRMessageBox* HDKTClassroomManager::NoticeBox() const { return m_notice; }
OLCRLoginWidgetController* HDKTClassroomManager::CloudLoginController() const { return m_cloudLogin; }
OLCRSchoolChooseWidgetController* HDKTClassroomManager::SchoolChooser() const { return m_schoolChooser; }
CourseContainerWidgetController* HDKTClassroomManager::CourseContainer() const { return m_courseContainer; }
OLCRInClassWidgetController* HDKTClassroomManager::InClassController() const { return m_inClass; }
HavingClassWidgetController* HDKTClassroomManager::InClassPanel() const { return m_inClassPanel; }
// Having a controller does not mean that its window is visible. RestartSubscriptions creates the
// sign-in controller without showing it, and the cloud login stays behind hidden once it has done
// its work.
SignInWidgetController* HDKTClassroomManager::SignInController() const { return m_signIn; }
QuestionBaseWidgetController* HDKTClassroomManager::RunningQuestion() const { return m_runningQuestion; }
QuestionBaseWidgetController* HDKTClassroomManager::ResultWindow() const { return m_resultWindow; }
QuestionDetailWidgetController* HDKTClassroomManager::QuestionDetail() const { return m_questionDetail; }
CourseDetailWidgetConroller* HDKTClassroomManager::CourseDetail() const { return m_courseDetail; }
UserModifyPwdWidget* HDKTClassroomManager::PasswordPrompt() const { return m_passwordPrompt; }
LessonStatisticsWidgetController* HDKTClassroomManager::LessonStatisticsController() const { return m_lessonStatistics; }
PersonalCenterWidgetController* HDKTClassroomManager::PersonalCenterController() const { return m_personalCenter; }


void HDKTClassroomManager::DropNotice() { Drop(m_notice); }

// The cloud login is left out on purpose of the flow: after it is hidden it still serves the
// school choice and saved logins, and callers that want it gone drop it themselves. The password
// prompt, the question detail and the result window also stay.
void HDKTClassroomManager::CloseAllWindows() {
    Drop(m_notice);
    Drop(m_schoolChooser);
    Drop(m_inClass);
    Drop(m_inClassPanel);
    Drop(m_signIn);
    Drop(m_runningQuestion);
    Drop(m_courseDetail);
    Drop(m_personalCenter);
    Drop(m_lessonStatistics);
    Drop(m_courseContainer);
}

// Returns the login flow to its start and closes its windows, but keeps m_user and the saved
// account. ClearLoginAccount wipes those first and then calls this. Code that wants
// m_startNewLesson set must set it after this call.
void HDKTClassroomManager::ResetCloudLogin() {
    m_startNewLesson = false;
    m_startBoxId.clear();
    m_startBoxAddress.clear();
    m_deviceLoginFlag = false;
    // Phase 0 is no login yet, 1 a finished login whose account the box has not had, and 2 a
    // synchronisation sent or found to have nothing to send. OnHDKTStatusChanged reads it to
    // decide whether to synchronise.
    m_phase = 0;
    m_cachedString.clear();
    m_school = EduCloudSchool();
    m_cloudUser = EduCloudUser();
    m_teacherAccountType = 0;
    m_visitorChosen = false;
    m_syncData.clear();
    Data()->UpdateCloudLoginStatus(0);
    CloseAllWindows();
}

// ---- cloud login hand-off and class-model synchronisation ----

void HDKTClassroomManager::BeginClassroom(bool startNewLesson) {
    // With no box logged in a default Device is passed, so the press is tied to no box;
    // StartPressedForThisBox refuses an empty id.
    Begin(startNewLesson, Data()->GetLoginInfo().IsLoggedIn() ? Data()->GetDevice() : Device());
}

// For a start on a named box that need not be logged in yet: its id and address are kept for the
// comparison once it is connected.
void HDKTClassroomManager::BeginClassroomFor(const Device& box) { Begin(true, box); }

void HDKTClassroomManager::EndStartNewLesson() {
    if (m_startNewLesson) qDebug() << "[HDKTClassroomManager] the start of a class ends with its login";
    m_startNewLesson = false;
    m_startBoxId.clear();
    m_startBoxAddress.clear();
}

// Both the hardware id and the address must equal those noted when the start was pressed. The same
// id at another address does not count, nor does a start whose flag has been cleared meanwhile.
bool HDKTClassroomManager::StartPressedForThisBox() const {
    const Device box = Data()->GetDevice();
    return m_startNewLesson && !m_startBoxId.isEmpty() && box.GetHWId() == m_startBoxId &&
           box.GetIpv4() == m_startBoxAddress;
}

// Chooses the next step from two states. With HDKT status 0, cloud status 0 opens the cloud login,
// while 1 or 2 goes on to the box. With HDKT status 1 the course chooser opens, provided a start
// was asked for and the box is logged in. From status 2 on a course is running and nothing is
// opened here.
void HDKTClassroomManager::Begin(bool startNewLesson, const Device& box) {
    m_startNewLesson = startNewLesson;
    m_startBoxId = startNewLesson ? box.GetHWId() : QString();
    m_startBoxAddress = startNewLesson ? box.GetIpv4() : QString();
    const int status = Data()->GetHDKTStatus();
    const int cloudStatus = Data()->GetCloudLoginStatus();
    if (status == 0) {
        if (cloudStatus == 0) {
            ShowCloudLogin();
        } else if (cloudStatus == 1 || cloudStatus == 2) {
            ProcessAfterLogin();
        }
    } else if (status == 1 && startNewLesson && Data()->GetLoginInfo().IsLoggedIn()) {
        // The box knows the teacher and no course was entered (the chooser was closed): it opens again.
        ShowCourseContainer();
    }
    qDebug() << "BeginOnlineClassroom HDKTStatus: " << status << " CloudLoginStatus: " << cloudStatus;
}

// Drops an existing login so that the form starts afresh, and offers the visitor entry when a
// class is being started. Relogin mode is turned off at the end, so a caller that wants it must
// turn it on after this call.
void HDKTClassroomManager::ShowCloudLogin() {
    Drop(m_cloudLogin);
    OLCRLoginWidgetController* login = CloudLogin();
    login->SetVisitorVisible(m_startNewLesson);
    login->Show();
    login->SetRelogin(false);
}

// Returns the one login controller, creating and connecting it on first use, so callers need not
// check for null. Most handlers are queued: they close or drop windows, which must wait until the
// controller has finished emitting.
OLCRLoginWidgetController* HDKTClassroomManager::CloudLogin() {
    if (m_cloudLogin) return m_cloudLogin;
    auto* login = new OLCRLoginWidgetController(m_parent, nullptr);
    m_cloudLogin = login;
    const auto queued = Qt::QueuedConnection;
    connect(login, &OLCRLoginWidgetController::needSelectChildUser, this, &HDKTClassroomManager::ShowSchoolChooser,
            queued);
    connect(login, &OLCRLoginWidgetController::loginError, this, [this](int code, QString msg) {
        // This code means the account was refused, so the list of schools is of no more use. After
        // another error the chooser stays open for a second try.
        if (code == kCloudLoginError) Drop(m_schoolChooser);
        WarningToast(QApplication::activeWindow(), msg);
    }, queued);
    connect(login, &OLCRLoginWidgetController::loginAccount, this, [this](EduUserModel user) {
        Drop(m_schoolChooser);
        m_user = user;
        m_visitorChosen = false;
        Data()->UpdateUserDetail(user);
        Data()->UpdateCloudLoginStatus(1);
        if (m_cloudLogin) m_cloudLogin->Hide();
        // The login goes on to the box when a class is being started; otherwise the teacher is
        // just logged in to the cloud, with status 1.
        if (m_startNewLesson) ProcessAfterLogin();
    }, queued);
    connect(login, &OLCRLoginWidgetController::relogin, this, [this](QString name, QString password) {
        // Kept in members because SyncClassModelToBox(true) takes the name and password from there
        // rather than from the saved account.
        m_reloginName = name;
        m_reloginPassword = password;
        SyncClassModelToBox(true);
    }, queued);
    connect(login, &OLCRLoginWidgetController::updatePhoto, this, [this](EduUserModel user) {
        // A picture that comes after the account was forgotten or changed logs nobody in.
        if (user.GetId().isEmpty() || user.GetId() != m_user.GetId()) return;
        m_user = user;
        Data()->UpdateUserDetail(user);
        Data()->UpdateCloudLoginStatus(1);
    }, queued);
    connect(login, &OLCRLoginWidgetController::loginVisitor, this, [this] {
        if (m_cloudLogin) m_cloudLogin->Hide();
        m_teacherAccountType = kVisitorAccount;
        // Remembered apart from the account type, because SyncClassModelToBox would otherwise turn
        // the type back into a cloud account as soon as a saved name exists.
        m_visitorChosen = true;
        m_phase = 1;
        ProcessAfterLogin();
    });
    connect(login, &KRWidgetController::widgetClosed, this, &HDKTClassroomManager::CloseAllWindows, queued);
    connect(login, &OLCRLoginWidgetController::tokenInvalid, this, &HDKTClassroomManager::OnTokenInvalid, queued);
    connect(login, &OLCRLoginWidgetController::shouldModifyPwd, this,
            [this](QString password, int accountType, QString loginToken) {
                if (m_cloudLogin) m_cloudLogin->Close();
                ShowModifyPassword(password, accountType, loginToken);
            }, queued);
    return login;
}

// The chooser is created once and refilled with the new list on later calls. The login is hidden
// and not dropped, because the chosen account goes back to it through OnChooseSchoolSuccessful.
void HDKTClassroomManager::ShowSchoolChooser(QList<EduUserModel> list) {
    if (!m_schoolChooser) {
        m_schoolChooser = new OLCRSchoolChooseWidgetController(m_parent, nullptr);
        connect(m_schoolChooser, &OLCRSchoolChooseWidgetController::chooseSchoolSuccessful, this,
                &HDKTClassroomManager::OnChooseSchoolSuccessful, Qt::QueuedConnection);
        connect(m_schoolChooser, &KRWidgetController::widgetClosed, this, &HDKTClassroomManager::CloseAllWindows,
                Qt::QueuedConnection);
    }
    m_schoolChooser->SetAccounts(list);
    m_schoolChooser->Show();
    if (m_cloudLogin) m_cloudLogin->Hide();
}

void HDKTClassroomManager::OnChooseSchoolSuccessful(EduUserModel user) { CloudLogin()->LoginWithChild(user); }

void HDKTClassroomManager::ShowModifyPassword(QString password, int accountType, QString loginToken) {
    Drop(m_passwordPrompt);
    auto* prompt = new UserModifyPwdWidget(m_parent);
    m_passwordPrompt = prompt;
    // Ties the queued handlers to this prompt. If a new prompt has replaced it by the time they
    // run, the comparison with m_passwordPrompt fails and the new one stays open.
    QPointer<UserModifyPwdWidget> guard(prompt);
    const auto queued = Qt::QueuedConnection;
    connect(prompt, &UserModifyPwdWidget::onApply, this, [this, guard, password, accountType, loginToken] {
        if (!guard) return;
        // The new password is read from the prompt before the prompt is dropped; the old one, the
        // account type and the token were captured when it opened.
        UserModifyPwdApiManager* request = ModifyPasswordRequest();
        request->SetAccountType(accountType);
        request->SetLoginToken(loginToken);
        request->SetPassword(password);
        request->SetNewPassword(guard->PasswordText());
        request->LoadData();
        if (m_passwordPrompt == guard) Drop(m_passwordPrompt);
    }, queued);
    connect(prompt, &UserModifyPwdWidget::onSkip, this, [this, guard] {
        CloudLogin()->ProcessStoredLoginResponse();
        if (guard && m_passwordPrompt == guard) Drop(m_passwordPrompt);
    }, queued);
    connect(prompt, &KRFrame::closed, this, [this, guard] {
        if (guard && m_passwordPrompt == guard) Drop(m_passwordPrompt);
    }, queued);
    prompt->open();
}

UserModifyPwdApiManager* HDKTClassroomManager::ModifyPasswordRequest() {
    // Created and connected once, then reused. Connecting on each call would show the result toast
    // several times.
    if (!m_modifyPwdManager) {
        m_modifyPwdManager = new UserModifyPwdApiManager(this);
        connect(m_modifyPwdManager, &HttpApiManager::callApiSucceed, this,
                &HDKTClassroomManager::OnModifyPasswordFinished);
        connect(m_modifyPwdManager, &HttpApiManager::callApiFailed, this, &HDKTClassroomManager::OnCallApiFailed);
    }
    return m_modifyPwdManager;
}

void HDKTClassroomManager::OnModifyPasswordFinished(HttpApiResponse* response) {
    const bool changed = response->GetErrorCode() == 0;
    showOVToastInWidget(m_parent, kr::Text(changed ? 1280 : 1281),
                        ToastIcon(changed ? ToastKind::Success : ToastKind::Warning), 3);
}

// Puts the saved account into DataCenter and, if it was remembered, marks the cloud login as done
// with status 1 before a server has answered. The login controller that does the real login is
// armed at once, or after the first window when later is true.
void HDKTClassroomManager::RestoreAutoLogin(bool later) {
    LocalSettings* settings = AppManager::DefaultManager()->GetSettings();
    SQLManager* sql = AppManager::DefaultManager()->GetSQLManager();
    NamePwdInfo account;
    account.SetName(settings->GetAutoLoginAccount());
    account.SetPassword(sql->UnsealText(settings->GetAutoLoginPassword()));
    account.SetAccountId(settings->GetAutoLoginEduId());
    account.SetLoginType(settings->GetAutoLoginType());
    account.SetRemberFlag(settings->GetAutoLoginRemberFlag());
    m_loginAccount = account;
    Data()->UpdateLoginAccount(account);
    Data()->UpdateLoginType(account.GetLoginType());
    // Only a remembered account counts as logged in at start; without its password nothing logs in
    // by itself.
    if (!account.GetAccountId().isEmpty() && account.GetRemberFlag()) {
        // The details come from the local database, so the user is known before the network is.
        m_user = sql->GetUserDetail(account.GetAccountId());
        Data()->UpdateUserDetail(m_user);
        Data()->UpdateCloudLoginStatus(1);
    }
    if (later) {
        Drop(m_cloudLogin);
        FirstWindowShown::Run(this, [this, account] {
            // A login created while this work was waiting is in use and is left alone.
            if (!m_cloudLogin) ArmAutoLogin(account);
        });
        return;
    }
    ArmAutoLogin(account);
}

void HDKTClassroomManager::ArmAutoLogin(const NamePwdInfo& account) {
    // Starts from a new controller, so nothing of an earlier login is left in it. Automatic login
    // is switched on last, after the form has been shown and hidden.
    Drop(m_cloudLogin);
    OLCRLoginWidgetController* login = CloudLogin();
    login->SetVisitorVisible(m_startNewLesson);
    // Shown and hidden at once to start and stop its server check, so not activated: the X server
    // would be asked to focus a window that is no longer shown.
    QWidget* form = login->Widget();
    form->setAttribute(Qt::WA_ShowWithoutActivating);
    login->Show();
    login->SetRelogin(false);
    login->Hide();
    // Put back so that a later Show of the same form takes the focus as usual.
    form->setAttribute(Qt::WA_ShowWithoutActivating, false);
    login->SetAutoLogin(account.GetRemberFlag());
}

// Forgets the account in three places: this object, DataCenter and the saved settings. m_user is
// emptied here, so a picture that arrives late for the old account no longer matches in
// updatePhoto and cannot log it in again. ResetCloudLogin then clears the rest of the flow and
// closes the windows.
void HDKTClassroomManager::ClearLoginAccount() {
    qDebug() << "[HDKTClassroomManager::ClearLoginAccount]";
    m_user = EduUserModel();
    m_loginAccount = NamePwdInfo();
    Data()->UpdateLoginAccount(NamePwdInfo());
    Data()->UpdateUserDetail(EduUserModel());
    LocalSettings* settings = AppManager::DefaultManager()->GetSettings();
    settings->SetAutoLoginAccount(QString());
    settings->OnAutoLoginAccountChanged();
    settings->SetAutoLoginPassword(QString());
    settings->OnAutoLoginPasswordChanged();
    settings->SetAutoLoginEduId(QString());
    settings->OnAutoLoginEduIdChanged();
    settings->SetAutoLoginType(0);
    settings->OnAutoLoginTypeChanged();
    settings->Save(QString());
    ResetCloudLogin();
}

// Common path after a cloud login or a visitor's choice. Cloud status 2 says the login has been
// taken into the classroom flow. If a box is connected the account goes to it now; otherwise
// loginBox asks for one, and phase 1 makes the next HDKT status change synchronise.
void HDKTClassroomManager::ProcessAfterLogin() {
    qDebug() << "[HDKTClassroomManager::ProcessAfterLogin]  teacher: " << m_teacherAccountType;
    CloseAllWindows();
    m_phase = 1;
    Data()->UpdateCloudLoginStatus(2);
    if (Data()->GetLoginInfo().IsLoggedIn()) {
        SyncClassModelToBox(false);
    } else {
        emit loginBox();
    }
}

void HDKTClassroomManager::CloseCloudLogin() { Drop(m_cloudLogin); }

void HDKTClassroomManager::LoginWithSavedAccount() { CloudLogin()->Login(Data()->GetLoginAccount()); }

// Builds the record that tells the box who is teaching and sends it if there is something to hand
// over. A relogin uses the name and password just typed; a cloud teacher's saved account goes in
// when MayHandOverAccount allows it; a visitor's record carries no account. Without a start the
// record goes out at once, with one it waits for the web check.
void HDKTClassroomManager::SyncClassModelToBox(bool relogin) {
    m_relogin = relogin;
    if (!Data()->GetLoginInfo().IsLoggedIn()) {
        qDebug() << "[HDKTClassroomManager::SyncClassModelToBox] please connect box first";
        return;
    }
    qDebug() << "[HDKTClassroomManager::SyncClassModelToBox] TeacherAccountType is " << m_teacherAccountType;
    HDKTSyncAccountManager* sync = Manager(m_syncAccountManager);
    const NamePwdInfo account = Data()->GetLoginAccount();
    // A visitor stays a visitor: the account still saved from an earlier cloud login is not theirs
    // to hand to the box.
    if (m_visitorChosen) m_teacherAccountType = kVisitorAccount;
    else if (!account.GetName().isEmpty()) m_teacherAccountType = kCloudAccount;
    // Type 0 means neither a visitor nor a saved account is known, and then no class can be
    // started.
    if (m_teacherAccountType == 0) m_startNewLesson = false;
    HDKTSyncAccountData record;
    record.SetTeacherAccountType(m_teacherAccountType);
    record.SetStartNewLesson(m_startNewLesson ? 1 : 0);
    // The box is told 1 for a reachable cloud server and 2 for the other states.
    record.SetIsOnline(Data()->GetEduCloudServerStatus() == 1 ? 1 : 2);
    if (relogin) {
        // Replaces the 0 or 1 set above: 3 marks the record as a relogin during a lesson.
        record.SetStartNewLesson(kStartNewLessonRelogin);
        record.SetUserName(m_reloginName);
        record.SetPassword(m_reloginPassword);
    } else if (m_teacherAccountType == kCloudAccount && MayHandOverAccount() && !account.GetName().isEmpty()) {
        record.SetUserName(account.GetName());
        record.SetPassword(account.GetPassword());
        record.SetEduId(account.GetAccountId());
        record.SetName(CurrentUser().GetName());
    }
    // A record without the account empties the teacher the box holds: no cloud teacher's record
    // goes without it, and none goes into a lesson the box runs (a return after stand-by, a
    // relogin) unless the teacher chose to come as a visitor.
    const bool boxHasLesson = Data()->GetHDKTStatus() != 0 || Data()->GetOLCRStatus() != 0;
    // Example: a cloud teacher whose account may not be handed over has an empty user name here,
    // so nothing is sent. A visitor passes with an empty name, and so does type 0 on an idle box.
    // Phase 2 is set in spite of the return, so status changes do not bring the flow back here
    // again and again.
    if (!relogin && record.GetUserName().isEmpty() && m_teacherAccountType != kVisitorAccount &&
        (m_teacherAccountType == kCloudAccount || boxHasLesson)) {
        qDebug() << "[HDKTClassroomManager::SyncClassModelToBox] no account to hand over: nothing sent";
        m_syncCheckPending = false;
        m_phase = 2;
        return;
    }
    sync->SetData(record);
    sync->OnDataChanged();
    if (!m_startNewLesson) {
        // Sent now: a check still under way for an earlier call sends nothing more.
        m_syncCheckPending = false;
        SendSync();
        return;
    }
    // One check at a time: a later call while it runs has only rebuilt the record it will send.
    if (m_syncCheckPending) return;
    HttpNetworkManager* network = AppManager::DefaultManager()->GetHttpNetworkManager();
    // The network manager is shared and outlives this call, so the connection is made once.
    // OnSyncWebCheck sorts out the answers to checks that others asked for.
    if (!m_syncCheckConnected) {
        m_syncCheckConnected = true;
        connect(network, &HttpNetworkManager::webNetStatusChecked, this, &HDKTClassroomManager::OnSyncWebCheck,
                Qt::QueuedConnection);
    }
    m_syncCheckPending = true;
    network->CheckWebNetStatus();
    KRProgressHUD::showHUDInWidget(m_parent, kHudGraceMs);
}

// The result of the check is not looked at: the record is sent with or without the web. The
// pending flag is cleared first, so a second answer sends nothing.
void HDKTClassroomManager::OnSyncWebCheck(bool) {
    if (!m_syncCheckPending) return;  // a check that the synchronisation did not ask for
    m_syncCheckPending = false;
    KRProgressHUD::hideHUDForWidget(m_parent);
    SendSync();
}

void HDKTClassroomManager::SendSync() {
    // A copy of what is being sent. A later call may rebuild the manager's record before the
    // answer comes, and OnSyncAnswer must judge the answer by the record it belongs to.
    m_sentSync = m_syncAccountManager->GetData();
    m_syncAccountManager->LoadData();
    m_phase = 2;
}

// Sorts the box's reply by its code. Zero loads the lesson header and goes on with a pending
// start; a refused account leads back to the cloud login; a lesson already running just hides the
// login; a box without a new lesson gets a notice. Other codes show the box's message.
void HDKTClassroomManager::OnSyncAnswer(ApiResponse* response) {
    const int code = response->GetResult();
    qDebug() << "[HDKTClassroomManager] account synchronised, code" << code;
    if (code == kSyncAccountInvalid) {
        // The box asks for a new cloud login: the account then goes to it only when it proved
        // itself, or when the teacher starts a class on it again.
        ClearLoginAccount();
        // Must follow ClearLoginAccount, which resets the flag, and precede ShowCloudLogin, which
        // reads it for the visitor entry. The box noted at the press is cleared as well, so the
        // new account needs a proven connection in MayHandOverAccount.
        m_startNewLesson = true;
        ShowCloudLogin();
        WarningToast(m_cloudLogin->Widget(), response->GetMessage());
    } else if (code == 0) {
        m_syncData = static_cast<HDKTSyncAccountResponse*>(response)->GetClassModelList();
        LoadLessonHeader();
        // A relogin happens inside a lesson: hiding the form is enough, and no course is entered
        // or chosen.
        if (m_relogin) {
            if (m_cloudLogin) m_cloudLogin->Hide();
            return;
        }
        if (m_startNewLesson) {
            // A visitor has no courses to choose from, so a temporary one is entered directly. For
            // a cloud teacher the flag makes OnLessonHeader open the course page when the header
            // requested above arrives.
            if (m_sentSync.GetTeacherAccountType() == kVisitorAccount) {
                HDKTEnterCourseData course;
                course.SetTeacherAccountType(kVisitorAccount);
                course.SetIsTemp(1);
                course.SetForceEnter(1);
                course.SetStudentTerminalType(kVisitorTerminalType);
                HDKTEnterCourseManager* enter = Manager(m_enterCourseManager);
                enter->SetData(course);
                enter->OnDataChanged();
                enter->LoadData();
            } else {
                m_openCoursePage = true;
            }
            m_startNewLesson = false;
        }
    } else if (code == kSyncAlreadyInLesson) {
        if (m_cloudLogin) m_cloudLogin->Hide();
    } else if (code == kSyncNoNewLesson) {
        // Shown when the record asked for a new lesson with 1. A plain synchronisation, 0, or a
        // relogin, 3, did not ask for one and stays silent.
        if (m_sentSync.GetStartNewLesson() != 1) return;
        DropNotice();
        auto* notice = new ActivityDisableWidget(kNoticeNoNewLesson, m_parent);
        m_notice = notice;
        // The notice can end through accepted and closed; the guard and the comparison make the
        // second call do nothing and protect a newer notice.
        QPointer<KRMessageBox> guard(notice);
        auto drop = [this, guard] {
            if (guard && m_notice == guard) DropNotice();
        };
        connect(notice, &KRMessageBox::accepted, this, drop, Qt::QueuedConnection);
        connect(notice, &KRFrame::closed, this, drop, Qt::QueuedConnection);
        notice->open();
    } else {
        WarningToast(m_parent, response->GetMessage());
    }
}

void HDKTClassroomManager::SetDeviceLoginFlag(bool flag) { m_deviceLoginFlag = flag; }

bool HDKTClassroomManager::MayHandOverAccount() const {
    // Starting a class is the teacher's own act on the box it was pressed for; the device login,
    // or a box's own request for a new cloud login, hands the account over with no act naming
    // the box, so only to a box that proved itself in this connection.
    if (StartPressedForThisBox()) return true;
    return (m_deviceLoginFlag || m_startNewLesson) && ConnectManager::ShareInstance()->IsProven();
}

// First step of closing lessons left open in the cloud: the list is fetched, the teacher is asked,
// and ShutNextLesson works through it. checkLessonComplete tells the caller that the list was
// empty, was finished or met an error code.
void HDKTClassroomManager::GetAccountLessons(QString userId) {
    if (!m_lessonsManager) {
        m_lessonsManager = new AccountGetLessonsApiManager(this);
        connect(m_lessonsManager, &HttpApiManager::callApiSucceed, this, &HDKTClassroomManager::OnAccountLessonsLoaded);
        connect(m_lessonsManager, &HttpApiManager::callApiFailed, this, &HDKTClassroomManager::OnCallApiFailed);
    }
    m_lessonsManager->SetLoginToken(Data()->GetLoginToken());
    m_lessonsManager->SetUserId(userId);
    m_lessonsManager->LoadData();
}

void HDKTClassroomManager::OnAccountLessonsLoaded(HttpApiResponse* base) {
    auto* response = static_cast<AccountGetLessonsApiResponse*>(base);
    if (response->GetErrorCode() != 0) {
        emit checkLessonComplete();
        return;
    }
    // Kept in a member, since the lessons are closed one at a time after the teacher has agreed.
    m_openLessons = response->GetData().GetLessons();
    if (m_openLessons.isEmpty()) {
        emit checkLessonComplete();
        return;
    }
    DropNotice();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::NoButton, m_parent);
    m_notice = box;
    box->addButton(kr::Text(1285), QMessageBox::AcceptRole);
    box->addButton(kr::Text(3), QMessageBox::RejectRole);
    box->setMessage(kr::Text(1288));
    box->setTitle(kr::Text(1287));
    QPointer<KRMessageBox> guard(box);
    connect(box, &KRMessageBox::accepted, this, &HDKTClassroomManager::ShutNextLesson, Qt::QueuedConnection);
    connect(box, &KRFrame::closed, this, [this, guard] {
        if (guard && m_notice == guard) DropNotice();
    }, Qt::QueuedConnection);
    box->open();
}

// Takes one lesson off the list, asks the cloud to close it and is called again by the answer.
// With two open lessons it sends two requests, and the third call finds the list empty and emits
// checkLessonComplete. An error code ends the run early with the same signal; the next
// GetAccountLessons replaces what is left.
void HDKTClassroomManager::ShutNextLesson() {
    if (m_openLessons.isEmpty()) {
        emit checkLessonComplete();
        return;
    }
    const CloudLessonModel lesson = m_openLessons.takeFirst();
    if (!m_shutLessonManager) {
        m_shutLessonManager = new AccountShutLessonApiManager(this);
        // The answer lives only during the signal: its code is read now, the next step runs queued.
        connect(m_shutLessonManager, &HttpApiManager::callApiSucceed, this, [this](HttpApiResponse* response) {
            const int code = response->GetErrorCode();
            QMetaObject::invokeMethod(this, [this, code] {
                if (code != 0) {
                    emit checkLessonComplete();
                    return;
                }
                ShutNextLesson();
            }, Qt::QueuedConnection);
        });
        connect(m_shutLessonManager, &HttpApiManager::callApiFailed, this, &HDKTClassroomManager::OnCallApiFailed);
    }
    m_shutLessonManager->SetLoginToken(Data()->GetLoginToken());
    m_shutLessonManager->SetLessonId(lesson.GetLessonId());
    m_shutLessonManager->LoadData();
}

// Creates the course chooser if none is open and connects it once. The list of class models is
// handed over on each call, so an open chooser also gets the newest one.
void HDKTClassroomManager::ShowCourseContainer() {
    if (!m_courseContainer) {
        auto* courses = new CourseContainerWidgetController(m_parent, nullptr);
        m_courseContainer = courses;
        const auto queued = Qt::QueuedConnection;
        // Compares with the chooser it was made for, so that a queued signal from an earlier one
        // cannot close its successor.
        auto dropCourses = [this, courses] {
            if (m_courseContainer == courses) Drop(m_courseContainer);
        };
        CourseTabWidgetController* tabs = courses->CourseTabController();
        connect(tabs, &CourseTabWidgetController::localCourseSuccessful, this, dropCourses, queued);
        connect(tabs, &CourseTabWidgetController::onlineCourseSuccessful, this, dropCourses, queued);
        connect(tabs, &CourseTabWidgetController::applyCourse, this, [this, courses] {
            if (m_courseContainer != courses) return;
            // applyCourse can be emitted more than once for the same chooser. The unique
            // connection keeps OnEnterLesson from running twice for one answer.
            connect(courses->ApplyCourseController(), &OLCRApplyCourseWidgetController::enterLesson, this,
                    &HDKTClassroomManager::OnEnterLesson, Qt::UniqueConnection);
            courses->ShowApplyCourse();
        }, queued);
        connect(courses, &KRWidgetController::widgetClosed, this, dropCourses, queued);
    }
    // A visitor gets an empty list, even if an earlier synchronisation left class models of a
    // cloud teacher in m_syncData.
    m_courseContainer->CourseTabController()->SetClassModelSyncData(
        m_teacherAccountType == kVisitorAccount ? QList<ClassModelSyncData>() : m_syncData);
    m_courseContainer->Show();
}

// On success the in-class window opens, unless a notice is waiting for the teacher's answer. On
// failure the chooser is dropped and opened again, so that the warning appears over a fresh one.
void HDKTClassroomManager::OnEnterLesson(bool entered) {
    Drop(m_courseContainer);
    if (entered) {
        if (m_notice) return;
        ShowOLCRInClass();
        return;
    }
    ShowCourseContainer();
    WarningToast(m_courseContainer->Widget(), QStringLiteral("%1%2").arg(kr::Text(943), kr::Text(944)));
}

void HDKTClassroomManager::ShowOLCRInClass() {
    qDebug() << "[HDKTClassroomManager::ShowOLCRInClass]";
    if (!m_inClass) {
        m_inClass = new OLCRInClassWidgetController(m_parent, nullptr);
        // The handlers below hold this pointer and act on the member while it still points to the
        // same window, so late signals leave a newer window alone.
        OLCRInClassWidgetController* room = m_inClass;
        connect(room, &KRWidgetController::widgetClosed, this, [this, room] {
            if (m_inClass == room) Drop(m_inClass);
        }, Qt::QueuedConnection);
        connect(room, &OLCRInClassWidgetController::showCourseDetail, this, [this, room] {
            ShowCourseDetail();
            if (m_inClass == room) Drop(m_inClass);
        }, Qt::QueuedConnection);
        connect(room, &OLCRInClassWidgetController::showStudent, this, &HDKTClassroomManager::ShowSignIn,
                Qt::QueuedConnection);
    }
    m_inClass->Show();
}

void HDKTClassroomManager::ShowLessonStatistics() {
    qDebug() << "[HDKTClassroomManager::ShowLessonStatistics]";
    // The statistics belong to a cloud account, so without a login the cloud login opens in their
    // place. They are not opened by themselves after it.
    if (Data()->GetCloudLoginStatus() == 0) {
        ShowCloudLogin();
        return;
    }
    if (!m_lessonStatistics) {
        m_lessonStatistics = new LessonStatisticsWidgetController(nullptr, nullptr);
        LessonStatisticsWidgetController* page = m_lessonStatistics;
        connect(page, &LessonStatisticsWidgetController::tokenInvalid, this, &HDKTClassroomManager::OnTokenInvalid,
                Qt::QueuedConnection);
        // The page is the context of its own clean-up: once it is destroyed, Qt discards calls
        // still queued for it. Asking twice for deletion, by exitStatistic and widgetClosed, does
        // no harm.
        auto cleanUp = [page]() { page->deleteLater(); };
        connect(page, &WebBaseWidgetController::exitStatistic, page, cleanUp, Qt::QueuedConnection);
        connect(page, &KRWidgetController::widgetClosed, page, cleanUp, Qt::QueuedConnection);
    }
    m_lessonStatistics->ShowModal();
}

// Opens without asking for the cloud login state. A logout on the page forgets the account through
// ClearLoginAccount, which closes this page as well.
void HDKTClassroomManager::ShowPersonalCenter() {
    qDebug() << "[HDKTClassroomManager::ShowPersonalCenter]";
    if (!m_personalCenter) {
        m_personalCenter = new PersonalCenterWidgetController(nullptr, nullptr);
        PersonalCenterWidgetController* page = m_personalCenter;
        connect(page, &PersonalCenterWidgetController::tokenInvalid, this, &HDKTClassroomManager::OnTokenInvalid,
                Qt::QueuedConnection);
        connect(page, &WebBaseWidgetController::logout, this, &HDKTClassroomManager::ClearLoginAccount,
                Qt::QueuedConnection);
        connect(page, &KRWidgetController::widgetClosed, page, [page]() { page->deleteLater(); }, Qt::QueuedConnection);
    }
    m_personalCenter->ShowModal();
}

// Shared by the cloud requests of this class. The message is shown for each failure, but the
// account is forgotten for the two codes alone; after a network failure, say, it stays saved.
void HDKTClassroomManager::OnCallApiFailed(int errorCode, QString msg) {
    WarningToast(m_parent, msg);
    if (errorCode == kCloudUnauthorized || errorCode == kCloudAccountGone) ClearLoginAccount();
}

void HDKTClassroomManager::OnTokenInvalid() {
    qDebug() << "[HDKTClassroomManager::OnTokenInvalid]";
    ClearLoginAccount();
}

// ---- notifications ----

void HDKTClassroomManager::OnReceiveNotification(const KRNotification& notification) {
    // The constants at the top are matched by text. A confirmed status reloads the header, a
    // reconnect renews the subscriptions that ended with the old connection, and a changed status
    // goes to its handler together with the status before it.
    const std::string name = notification.GetName();
    if (name == kHDKTStatusConfirmed || name == kOLCRStatusConfirmed) {
        // The status answer at a login equals the one held: the lesson may still be another.
        LoadLessonHeader();
    } else if (name == kReconnected) {
        m_lostLessonTold = false;
        RestartSubscriptions();
        SubscribeRemainingTime(true);
        LoadCourseInClass();
    } else if (name == kHDKTStatusChanged) {
        OnHDKTStatusChanged(OldStatus(notification));
    } else if (name == kOLCRStatusChanged) {
        OnOLCRStatusChanged(OldStatus(notification));
    } else if (name == kUnauthorized) {
        OnUnauthorized();
    }
}

void HDKTClassroomManager::OnHDKTStatusChanged(int oldStatus) {
    // Reads the new status from DataCenter, which must be updated before the notification is sent;
    // the notification carries the old one. Higher numbers lie further into the lesson, so the
    // code can compare with 2 to tell whether a course has been entered.
    const ClassroomStatus record = Data()->GetHDKTClassroomStatus();
    const int status = record.GetStatus();
    qDebug() << "HDKTClassroomManager::OnReceiveNotification old Status: " << oldStatus << " new Status: " << status;
    qDebug() << "new status passive" << record.GetPassive();
    if (status != 0) m_lostLessonTold = false;
    // The status given at a login can be 0 although a lesson was held before: it ended while the
    // program was away. That is handled as a lost lesson, without finishClass.
    if (status == 0 && oldStatus != 0 && record.GetAtLogin()) {
        LeaveLostLesson();
        return;
    }
    // Phase 2 has been synchronised already. In phase 1 a change to whichever status sends the
    // account; in phase 0 a status other than 0 is needed. Example: phase 0 and status 2 mean a
    // lesson already runs on the box, so an open login is hidden, its start withdrawn, and the box
    // synchronised.
    if (m_phase != 2 && (m_phase == 1 || status != 0)) {
        if (m_cloudLogin) {
            m_cloudLogin->Hide();
            m_startNewLesson = false;
        }
        SyncClassModelToBox(false);
    }
    switch (status) {
    case 0:
        // While a new lesson is being started the fall to 0 is part of the change-over, and
        // resetting would lose the start.
        if (oldStatus != 0 && !m_startNewLesson) {
            ResetCloudLogin();
            emit finishClass();
        }
        return;
    case 1:
        // With status 1 the box knows the teacher, so the login windows have done their work.
        Drop(m_cloudLogin);
        Drop(m_schoolChooser);
        return;
    case 2:
        LoadLessonHeader();
        break;
    case 3:
        // The window waits for the header: OnLessonHeader opens it and clears the flag, after
        // checking that the lesson is this teacher's.
        m_openSignIn = true;
        LoadLessonHeader();
        break;
    case 4:
        // Leaving status 3 hides the sign-in window but keeps its controller. Its menu and editor
        // are closed separately.
        if (oldStatus == 3 && m_signIn && m_signIn->Widget()->isVisible()) {
            m_signIn->Hide();
            static_cast<SignInWidget*>(m_signIn->Widget())->CloseMenuAndEditor();
        }
        Drop(m_runningQuestion);
        LoadLessonHeader();
        break;
    case 5:
        // A question runs on the box. It needs the header and the course, whose answers may come
        // in either order, so the mask starts at 0 and LoadQuestionWhenReady waits for both bits.
        m_resumeQuestion = true;
        m_waitMask = 0;
        LoadLessonHeader();
        LoadCourseInClassData();
        break;
    default:
        break;
    }
    if (status >= 2) {
        // Needed on entering the course and not for later steps: 1 to 3 loads the members and
        // subscribes to their changes, 3 to 4 keeps what is there.
        if (oldStatus < 2) LoadCourseInClass();
        Drop(m_inClassPanel);
        Drop(m_courseContainer);
    }
}

// Counterpart for the online classroom, where 0 is no lesson and 2 the state in which the
// remaining time is followed. A fall to 0 ends like the HDKT lesson: quietly at a login, otherwise
// with finishClass.
void HDKTClassroomManager::OnOLCRStatusChanged(int oldStatus) {
    const int status = Data()->GetOLCRStatus();
    if (status != 0) m_lostLessonTold = false;
    if (oldStatus == 0 && status != 0) Drop(m_courseContainer);
    // The in-class window survives the step from 1 to 2 alone, and is then refreshed below. In
    // other changes it would show a state that is over.
    if (!(oldStatus == 1 && status == 2)) Drop(m_inClass);
    if (oldStatus != 0 && status == 0) {
        if (Data()->GetOLCRClassroomStatus().GetAtLogin()) {
            LeaveLostLesson();
            return;
        }
        ResetCloudLogin();
        emit finishClass();
        return;
    }
    if (status == 2 && m_inClass) m_inClass->LoadInClassStatus();
    // Renews the subscription on entering status 2 and cancels it for the other states.
    SubscribeRemainingTime(status == 2);
}

void HDKTClassroomManager::LeaveLostLesson() {
    // The program stays with the box, out of the lesson: no logout, nothing sent. A lesson lost
    // on both classrooms is named once.
    ResetCloudLogin();
    // An empty header takes the place of the lost lesson's, so that its teacher and lesson id are
    // not used further.
    Data()->UpdateHDKTLessonHeaderData(HDKTLessonHeaderData());
    SubscribeRemainingTime(false);
    // Both classrooms may report the loss, one after the other; the second call cleans up again
    // but shows no second toast. A new lesson or a reconnect clears the flag.
    if (m_lostLessonTold) return;
    m_lostLessonTold = true;
    WarningToast(m_parent, kr::Text(kTextLessonLost));
}

// The windows are closed before the toast and the logout request, so the teacher cannot go on
// working in them while the box logs the program out.
void HDKTClassroomManager::OnUnauthorized() {
    CloseAllWindows();
    WarningToast(m_parent, kr::Text(877));
    Manager(m_logoutManager)->LoadData();
}

// ---- lesson header, course in class, subscriptions ----

void HDKTClassroomManager::LoadLessonHeader() { Manager(m_lessonHeaderManager)->LoadData(); }

void HDKTClassroomManager::LoadCourseInClassData() { Manager(m_courseInClassManager)->LoadData(); }

void HDKTClassroomManager::LoadCourseInClass() {
    LoadCourseInClassData();
    RenewAttendStatusSubscription();
}

void HDKTClassroomManager::RenewAttendStatusSubscription() { Renew(m_attendStatusManager); }

// Cancels and deletes the old subscription before a new one is made, so there is at most one and a
// push is not answered twice. With false it just ends.
void HDKTClassroomManager::SubscribeRemainingTime(bool on) {
    if (m_remainingTimeManager) {
        m_remainingTimeManager->Cancel();
        delete m_remainingTimeManager;
        m_remainingTimeManager = nullptr;
    }
    if (on) Manager(m_remainingTimeManager)->LoadData();
}

void HDKTClassroomManager::RestartSubscriptions() {
    Renew(m_networkTypeManager);
    // Created without being shown: the controller takes in the sign-in data while its window stays
    // closed. ShowSignIn later replaces it with a new one.
    if (!m_signIn) m_signIn = new SignInWidgetController(nullptr, nullptr);
    m_signIn->LoadSignIn();
    if (m_runningQuestion) m_runningQuestion->LoadQuestion();
    RenewAttendStatusSubscription();
}

// Differs from the reconnect notification in that the course in class is not loaded again here.
void HDKTClassroomManager::RenewSubscriptions() {
    m_lostLessonTold = false;
    RestartSubscriptions();
    SubscribeRemainingTime(true);
}

// Status 5 sets the mask to 0. If the header answers first it becomes 1 and this returns; the
// course makes it 3 and the question is loaded. Afterwards the mask is idle, so a later header or
// member update does not load the question again.
void HDKTClassroomManager::LoadQuestionWhenReady() {
    if (m_waitMask != kBothAnswered) return;
    Manager(m_lessonQuestionManager)->LoadData();
    m_waitMask = kMaskIdle;
    m_resumeQuestion = false;
}

// ---- box answers ----

void HDKTClassroomManager::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // The sender decides how the response is read. The casts are unchecked, so each branch must
    // name the response type that belongs to its manager.
    const int code = response->GetResult();
    if (manager == m_remainingTimeManager) {
        auto* push = static_cast<OLCRRemainingTimeNotifyResponse*>(response);
        // The subscription's own answer is not a push and is ignored, as it is for the network
        // type below.
        if (code == 0 && push->GetPushed()) OnRemainingTime(push->GetData().GetRemainingSecond());
    } else if (manager == m_networkTypeManager) {
        auto* push = static_cast<OLCRNetworkTypeChangedNotifyResponse*>(response);
        if (code == 0 && push->GetPushed()) ShowNetworkDialogIfNeeded(push->GetData().GetNetworkType());
    } else if (manager == m_syncAccountManager) {
        OnSyncAnswer(response);
    } else if (manager == m_lessonQuestionManager) {
        if (code == 0) OnLessonQuestion(static_cast<HDKTLessonQuestionResponse*>(response)->GetData());
    } else if (manager == m_lessonHeaderManager) {
        if (code == 0) OnLessonHeader(response);
    } else if (manager == m_startQuestionManager) {
        // A start that succeeds needs nothing here: the window opens when the question itself has
        // been loaded, which status 5 brings about.
        if (code != 0) OnStartQuestionAnswer(response);
    } else if (manager == m_courseInClassManager) {
        OnCourseInClass(response);
    } else if (manager == m_attendStatusManager) {
        // The subscription's own answer is no change of the members.
        if (static_cast<ClassroomPushResponse*>(response)->GetPushed()) LoadCourseInClassData();
    } else if (manager == m_enterCourseManager) {
        if (code != 0) WarningToast(QApplication::activeWindow(), response->GetMessage());
    }
}

void HDKTClassroomManager::OnLessonHeader(ApiResponse* response) {
    const HDKTLessonHeaderData header = static_cast<HDKTLessonHeaderResponse*>(response)->GetData();
    // A foreign lesson is recognised when both ids are known and differ and this was no device
    // login. Example: user A and a header of teacher B emit leaveBox, before the header reaches
    // DataCenter or a pending flag opens a window.
    const QString userId = CurrentUser().GetId();
    const QString teacher = header.GetTeacherAccountId();
    // An empty header is no lesson of anyone's yet (the box answers so before a course is entered).
    if (!userId.isEmpty() && !teacher.isEmpty() && teacher != userId && !m_deviceLoginFlag) {
        // The lesson on the box belongs to another teacher: it stays there.
        ResetCloudLogin();
        emit leaveBox();
        return;
    }
    Data()->UpdateHDKTLessonHeaderData(header);
    // Type 0 says nothing about the teacher, so the type known from the login is kept.
    if (header.GetTeacherAccountType() != 0) m_teacherAccountType = header.GetTeacherAccountType();
    if (m_openCoursePage) {
        // Cleared before the page opens, so that the next header, which many events request, does
        // not open it again.
        m_openCoursePage = false;
        ShowCourseContainer();
    }
    if (m_openSignIn) {
        m_openSignIn = false;
        ShowSignIn();
    }
    if (m_resumeQuestion) {
        // The header may come before or after the course; whichever is second completes the mask.
        m_waitMask |= kHeaderAnswered;
        LoadQuestionWhenReady();
        Drop(m_inClassPanel);
    }
}

void HDKTClassroomManager::OnCourseInClass(ApiResponse* response) {
    m_room = static_cast<OLCRGetCourseInClassResponse*>(response)->GetRoom();
    // Sent after m_room has been replaced, so that listeners who call GetRoom see the new members.
    KRNotificationCenter::DefaultCenter()->SendNotification(kMemberListUpdate, nullptr);
    if (m_resumeQuestion) {
        m_waitMask |= kCourseAnswered;
        LoadQuestionWhenReady();
    }
}

// A push of -1 closes the open notice. A lesson led elsewhere cannot be prolonged from here, so it
// gets toasts at exactly 300 and 60 seconds and nothing in between; for other lessons each push
// opens or updates the box.
void HDKTClassroomManager::OnRemainingTime(int seconds) {
    if (seconds == kRemainingTimeOver) {
        DropNotice();
        return;
    }
    if (Data()->GetHDKTLessonHeaderData().GetType() == kLessonKindLedElsewhere) {
        if (seconds == kFiveMinutes) WarningToast(QApplication::activeWindow(), kr::Text(961).arg(5));
        if (seconds == kOneMinute) WarningToast(QApplication::activeWindow(), kr::Text(kTextOnlineEndsInOneMinute));
        return;
    }
    ShowRemainingTimeDialog(seconds);
}

void HDKTClassroomManager::ShowRemainingTimeDialog(int seconds) {
    // Whole minutes, rounded down: 300 seconds give 5, 299 give 4.
    const int minutes = seconds / 60;
    const QString text = kr::Text(1411).arg(minutes).arg(kDelayMinutes);
    // One box: a later push updates the one that is open.
    if (m_notice && m_notice->property(kRemainingTimeBox).toBool()) {
        m_notice->setMessage(text);
        return;
    }
    DropNotice();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::NoButton, m_parent);
    m_notice = box;
    box->setTitle(kr::Text(kRemainingTimeTitle));
    QPushButton* extend = box->addButton(kr::Text(1410), QMessageBox::AcceptRole);
    QPushButton* endOnTime = box->addButton(kr::Text(1409), QMessageBox::RejectRole);
    // The two answers weigh alike: one width, as the end-class pair has.
    KRTheme::ShareWidth(QList<QPushButton*>{endOnTime, extend});
    box->setProperty(kRemainingTimeBox, true);
    box->setMessage(text);
    // Every end of the box also reports closed: only the first reaction of this box counts.
    QPointer<KRMessageBox> guard(box);
    auto answer = [this, guard](int duration) {
        // Accepting also reports closed. The first reaction drops the box, so the second fails
        // this test and cannot send a refusal after the ten minutes.
        if (!guard || m_notice != guard) return;
        DropNotice();
        SendDelay(duration);
    };
    connect(box, &KRMessageBox::accepted, this, [answer] { answer(kDelaySeconds); }, Qt::QueuedConnection);
    connect(box, &KRFrame::closed, this, [answer] { answer(kDelayDeclined); }, Qt::QueuedConnection);
    box->open();
}

void HDKTClassroomManager::SendDelay(int seconds) {
    // Receives 600 to prolong the lesson or -1 to let it end. The change call comes between
    // setting the value and sending it, as with the other requests here.
    OLCRDelayCourseManager* delay = Manager(m_delayCourseManager);
    delay->SetDurationSecond(seconds);
    delay->OnDurationSecondChanged();
    delay->LoadData();
}

void HDKTClassroomManager::ShowNetworkDialogIfNeeded(int networkType) {
    if (networkType != kNetworkWifi) return;
    qDebug() << "box network changed to wifi";
    // This is just a warning, so it gives way to a notice that may be waiting for an answer, while
    // other boxes replace the one that is open.
    if (m_notice) return;
    QWidget* parent = nullptr;
    // The box needs a visible window to stand over: the in-class window first, then the parent.
    // With neither, the warning is left out.
    if (m_inClass && m_inClass->Widget()->isVisible()) {
        parent = m_inClass->Widget();
    } else if (m_parent && m_parent->isVisible()) {
        parent = m_parent;
    } else {
        return;
    }
    qDebug() << "show unsupport wifi msg";
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok, parent);
    m_notice = box;
    box->setTitle(kr::Text(kNetworkTitle));
    box->setMessage(kr::Text(963));
    QPointer<KRMessageBox> guard(box);
    connect(box, &KRMessageBox::finished, this, [this, guard] {
        if (guard && m_notice == guard) DropNotice();
    }, Qt::QueuedConnection);
    box->open();
}

// ---- activities ----

void HDKTClassroomManager::ShowActivityMenu(bool showMenu) {
    // Checks whether activities are possible. A running online classroom gives a warning; HDKT
    // status 0 offers to start a class and 1 to choose a course, both through a notice. From
    // status 2 on showQuestionMenu is emitted, unless showMenu is false, in which case the call
    // serves as a check with its notices.
    DropNotice();
    const int hdkt = Data()->GetHDKTStatus();
    if (Data()->GetOLCRStatus() != 0) {
        WarningToast(m_parent, kr::Text(1093));
        return;
    }
    if (hdkt == 0 || hdkt == 1) {
        auto* notice = new ActivityDisableWidget(hdkt == 0 ? kNoticeNoLesson : kNoticeNoCourse, m_parent);
        m_notice = notice;
        QPointer<KRMessageBox> guard(notice);
        if (hdkt == 0) {
            connect(notice, &KRMessageBox::accepted, this, [this] { BeginClassroom(true); }, Qt::QueuedConnection);
        } else {
            connect(notice, &KRMessageBox::accepted, this, [this] { ShowCourseContainer(); }, Qt::QueuedConnection);
        }
        connect(notice, &KRFrame::closed, this, [this, guard] {
            if (guard && m_notice == guard) DropNotice();
        }, Qt::QueuedConnection);
        notice->open();
        return;
    }
    if (showMenu) emit showQuestionMenu();
}

void HDKTClassroomManager::ShowQuestion(int type, const OLCRAttendClass& member) {
    // Questions need status 4 or higher; before that the call is ignored without a message.
    if (Data()->GetHDKTStatus() < 4) return;
    qDebug() << "show question: " << type;
    if (type == kQuestionTypeSignIn) {
        ShowSignIn();
        return;
    }
    if (type == kQuestionTypeRunning) {
        if (m_runningQuestion) {
            m_runningQuestion->ShowWindow();
            // A question that is already open is brought forward and set to the member's class;
            // otherwise it is loaded from the box and OnLessonQuestion builds the window.
            m_runningQuestion->SetMemberSelected(member.GetEduUuid());
        } else {
            Manager(m_lessonQuestionManager)->LoadData();
        }
        return;
    }
    // The window does not exist yet. The member waits here until OnLessonQuestion hands it over.
    m_nextMember = member;
    Drop(m_runningQuestion);
    DropNotice();
    HDKTStartQuestionData data;
    data.SetQuestionType(type);
    const QString lessonId = Data()->GetHDKTLessonHeaderData().GetInteractiveLessonId();
    data.SetInteractiveLessonId(lessonId);
    switch (type) {
    case 1:
    case 2:
    case 4:
        // Number of answer options: 4 for types 1, 2 and 4, and 2 for type 3. A vote asks the
        // teacher for it, and the remaining types send none.
        data.SetStemItemCount(4);
        StartQuestion(data);
        break;
    case 3:
        data.SetStemItemCount(2);
        StartQuestion(data);
        break;
    case kQuestionTypeVote: {
        auto* vote = new VoteOptionWidget(m_parent);
        m_notice = vote;
        QPointer<VoteOptionWidget> guard(vote);
        connect(vote, &KRMessageBox::accepted, this, [this, guard, lessonId] {
            // The option count and the vote data are read from the widget itself, so nothing can
            // be started once it is gone. The lesson id is the one that held when it opened.
            if (!guard) return;
            HDKTStartQuestionData voteData;
            voteData.SetInteractiveLessonId(lessonId);
            voteData.SetQuestionType(kQuestionTypeVote);
            voteData.SetStemItemCount(guard->OptionCount());
            voteData.SetVoteExt(guard->VoteExtData());
            StartQuestion(voteData);
        }, Qt::QueuedConnection);
        connect(vote, &KRFrame::closed, this, [this, guard] {
            if (guard && m_notice == guard.data()) DropNotice();
        }, Qt::QueuedConnection);
        vote->open();
        break;
    }
    default:
        StartQuestion(data);
        break;
    }
}

void HDKTClassroomManager::StartQuestion(const HDKTStartQuestionData& data) {
    HDKTStartQuestionManager* start = Manager(m_startQuestionManager);
    start->SetData(data);
    start->OnDataChanged();
    start->LoadData();
}

void HDKTClassroomManager::OnStartQuestionAnswer(ApiResponse* response) {
    if (response->GetResult() == kErrorReloginNeeded) {
        // Must come before the next two calls: it creates the form with relogin off and the
        // visitor entry tied to a start. In relogin mode the form's relogin signal leads to a
        // synchronisation marked 3, and the lesson goes on.
        ShowCloudLogin();
        m_cloudLogin->SetRelogin(true);
        m_cloudLogin->SetVisitorVisible(true);
        WarningToast(m_cloudLogin->Widget(), response->GetMessage());
        return;
    }
    WarningToast(nullptr, response->GetMessage());
}

// Several types share a window class. A type outside these cases, such as 0, gives null, which
// both callers check before using the window.
QuestionBaseWidgetController* HDKTClassroomManager::CreateQuestionWindow(int type) {
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case kQuestionTypeVote:
        return new QuestionHistogramWidgetController(m_parent, nullptr);
    case 5:
    case 6:
        return new QuestionRandomWidgetController(m_parent, nullptr);
    case 8:
    case 9:
        return new QuestionWriteWidgetController(m_parent, nullptr);
    default:
        qDebug() << "HDKTLessonQuestionData question type is 0, is invalid";
        return nullptr;
    }
}

// Shows the question the box reports, in the window that is open or in a new one for its type. The
// member is set before the question data and the load, so the window knows whose answers to show.
// An open notice, such as the vote options, is closed.
void HDKTClassroomManager::OnLessonQuestion(const HDKTLessonQuestionData& question) {
    Data()->UpdateHDKTQuestionStatus(question.GetCurrentStatus());
    if (!m_runningQuestion) {
        m_runningQuestion = CreateQuestionWindow(question.GetQuestionType());
        if (!m_runningQuestion) return;
    }
    m_runningQuestion->SetMember(m_nextMember);
    DropNotice();
    m_runningQuestion->SetQuestionData(question);
    m_runningQuestion->LoadQuestion();
    m_runningQuestion->ShowWindow();
    // Used up: the next question starts without a member unless ShowQuestion names one.
    m_nextMember = OLCRAttendClass();
}

void HDKTClassroomManager::ReloadCourseDetail() {
    if (m_courseDetail) m_courseDetail->LoadCourse();
}

void HDKTClassroomManager::ShowKTQuestion(const HDKTLessonQuestionData& question, const OLCRAttendClass& member) {
    const int type = question.GetQuestionType();
    // A finished question of type 5 or 6 opens the detail window, which is reused. The same types
    // still in progress go to a question window below.
    if (question.GetCurrentStatus() == kQuestionFinished && (type == 5 || type == 6)) {
        if (!m_questionDetail) {
            m_questionDetail = new QuestionDetailWidgetController(m_parent, nullptr);
            QuestionDetailWidgetController* detail = m_questionDetail;
            connect(detail, &KRWidgetController::widgetClosed, this, [this, detail] {
                ReloadCourseDetail();
                if (m_questionDetail == detail) Drop(m_questionDetail);
            }, Qt::QueuedConnection);
        }
        m_questionDetail->SetQuestionData(question);
        m_questionDetail->Show();
        return;
    }
    // Kept apart from m_runningQuestion, so looking at an earlier question does not disturb the
    // one in progress. Its type may differ from the last one, so the window is built anew.
    Drop(m_resultWindow);
    m_resultWindow = CreateQuestionWindow(type);
    if (!m_resultWindow) return;
    QuestionBaseWidgetController* result = m_resultWindow;
    result->SetMember(member);
    connect(result, &KRWidgetController::widgetClosed, this, [this, result] {
        // The course detail is reloaded on closing, since its list may have changed while the
        // question was open.
        ReloadCourseDetail();
        if (m_resultWindow == result) Drop(m_resultWindow);
    }, Qt::QueuedConnection);
    result->SetQuestionData(question);
    result->LoadQuestion();
    result->ShowWindow();
}

// Replaces the controller that RestartSubscriptions may have created unseen, and closes the course
// detail and the in-class window, from which this one is reached.
void HDKTClassroomManager::ShowSignIn() {
    Drop(m_courseDetail);
    Drop(m_signIn);
    Drop(m_inClass);
    m_signIn = new SignInWidgetController(nullptr, nullptr);
    if (m_signIn->Widget()->isHidden()) m_signIn->Show();
}

void HDKTClassroomManager::ShowCourseDetail() {
    if (!m_courseDetail) {
        m_courseDetail = new CourseDetailWidgetConroller(nullptr, nullptr);
        CourseDetailWidgetConroller* detail = m_courseDetail;
        const auto queued = Qt::QueuedConnection;
        // Dropped before the next window opens, so that the two do not stand over each other.
        connect(detail, &CourseDetailWidgetConroller::jumpSignin, this, [this] {
            Drop(m_courseDetail);
            ShowSignIn();
        }, queued);
        connect(detail, &CourseDetailWidgetConroller::jumpCurrentQuestion, this, [this](OLCRAttendClass member) {
            Drop(m_courseDetail);
            ShowQuestion(kQuestionTypeRunning, member);
        }, queued);
        connect(detail, &CourseDetailWidgetConroller::showQuestion, this,
                [this](HDKTLessonQuestionData question, OLCRAttendClass member) { ShowKTQuestion(question, member); },
                queued);
        connect(detail, &KRWidgetController::widgetClosed, this, [this, detail] {
            if (m_courseDetail == detail) Drop(m_courseDetail);
        }, queued);
    }
    m_courseDetail->Show();
}

void HDKTClassroomManager::HavingClassroom() {
    const int hdkt = Data()->GetHDKTStatus();
    qDebug() << "[HDKTClassroomManager::HavingClassroom] OLCRStatus: " << Data()->GetOLCRStatus()
             << "HDKTStatus: " << hdkt;
    if (hdkt > 0) ShowHDKTInClass();
}

void HDKTClassroomManager::ShowHDKTInClass() {
    // Built anew on each call, so the panel reflects the present state. Every entry ends by
    // dropping it, apart from courseOLCR, which is just logged.
    Drop(m_inClassPanel);
    auto* panel = new HavingClassWidgetController(m_parent, nullptr);
    m_inClassPanel = panel;
    const auto queued = Qt::QueuedConnection;
    auto dropPanel = [this, panel] {
        if (m_inClassPanel == panel) Drop(m_inClassPanel);
    };
    connect(panel, &HavingClassWidgetController::courseAdd, this, [this, dropPanel] {
        ShowCourseContainer();
        dropPanel();
    }, queued);
    connect(panel, &HavingClassWidgetController::courseDetail, this, [this, dropPanel] {
        ShowCourseDetail();
        dropPanel();
    }, queued);
    connect(panel, &HavingClassWidgetController::courseOLCR, this, [] { qDebug() << "course OLCR"; }, queued);
    connect(panel, &HavingClassWidgetController::signDetail, this, [this, dropPanel] {
        ShowSignIn();
        dropPanel();
    }, queued);
    connect(panel, &KRWidgetController::widgetClosed, this, dropPanel, queued);
    connect(panel, &HavingClassWidgetController::cloudSpace, this, [this, dropPanel] {
        // These three are connected directly and close the panel before emitting, so that the
        // receiver opens its window with the panel out of the way.
        dropPanel();
        emit cloudSpace();
    });
    connect(panel, &HavingClassWidgetController::memberList, this, [this, dropPanel] {
        dropPanel();
        emit memberList();
    });
    connect(panel, &HavingClassWidgetController::remotePicture, this, [this, dropPanel] {
        dropPanel();
        emit remotePicture();
    });
    panel->Show();
}

// Returns true after warning that the lesson is led elsewhere, so the caller can stop what it was
// about to do. For other lessons it returns false and shows nothing.
bool HDKTClassroomManager::WarnIfClassRunning(QWidget* widget) {
    const HDKTLessonHeaderData header = Data()->GetHDKTLessonHeaderData();
    if (header.GetType() != kLessonKindLedElsewhere) return false;
    WarningToast(widget, kr::Text(962));
    return true;
}
