#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRNotificationCenter.h"

class CourseContainerWidgetController;
class CourseDetailWidgetConroller;
class HavingClassWidgetController;
class KRMessageBox;
class LessonStatisticsWidgetController;
class OLCRInClassWidgetController;
class OLCRLoginWidgetController;
class OLCRSchoolChooseWidgetController;
class PersonalCenterWidgetController;
class QuestionBaseWidgetController;
class QuestionDetailWidgetController;
class SignInWidgetController;
class UserModifyPwdWidget;

// The interactive classroom's state machine: follows the box's classroom statuses and turns each
// change into windows and box requests (lesson header, course in class, questions), keeps the
// room of the running online class and announces the end of an online lesson.
class HDKTClassroomManager : public QObject, public KRNotificationCallback, public ApiManagerCallback {
    Q_OBJECT
public:
    // Values of the box's classroom statuses and of the lesson header.
    static constexpr int kQuestionTypeRunning = -1;
    static constexpr int kQuestionTypeSignIn = 0;
    static constexpr int kQuestionTypeVote = 7;
    static constexpr int kLessonKindLedElsewhere = 2;
    // The box refuses a question because the cloud account must log in again.
    static constexpr int kErrorReloginNeeded = 0x22010005;

    explicit HDKTClassroomManager(QObject* parent = nullptr);
    ~HDKTClassroomManager() override;

    // Cloud login hand-off and class-model synchronisation. BeginClassroom(true) starts a class
    // on the box logged in to (none when there is none); BeginClassroomFor on the box chosen in
    // the login window. The start ends with that box's failed or cancelled login.
    void BeginClassroom(bool startNewLesson);
    void BeginClassroomFor(const Device& box);
    void EndStartNewLesson();
    bool GetStartNewLessonFlag() const { return m_startNewLesson; }
    void ProcessAfterLogin();
    // The remembered cloud account at start or after a logout. `later`: the cloud login that logs
    // it in again is made once the event loop turns (after the first window is on screen), and not
    // at all if the teacher opened the cloud login first.
    void RestoreAutoLogin(bool later = false);
    void ClearLoginAccount();
    void ResetCloudLogin();
    void CloseCloudLogin();
    void LoginWithSavedAccount();
    void SyncClassModelToBox(bool relogin);
    void SetDeviceLoginFlag(bool flag);
    bool GetDeviceLoginFlag() const { return m_deviceLoginFlag; }
    // Whether the synchronisation may carry the saved cloud account's name and password.
    bool MayHandOverAccount() const;
    void GetAccountLessons(QString userId);
    void ShowLessonStatistics();
    void ShowPersonalCenter();
    void ShowCloudLogin();
    void ShowCourseContainer();
    void ShowOLCRInClass();
    void ShowSchoolChooser(QList<EduUserModel> list);
    void OnChooseSchoolSuccessful(EduUserModel user);
    void ShowModifyPassword(QString password, int accountType, QString loginToken);
    void OnEnterLesson(bool entered);

    // Lesson header, course in class, subscriptions.
    void LoadCourseInClass();
    void RenewSubscriptions();
    void RestartSubscriptions();
    void SubscribeRemainingTime(bool on);

    // Activities and result windows.
    void HavingClassroom();
    void ShowQuestion(int type, const OLCRAttendClass& member);
    void ShowKTQuestion(const HDKTLessonQuestionData& question, const OLCRAttendClass& member);
    void ShowActivityMenu(bool showMenu);
    static bool WarnIfClassRunning(QWidget* widget);

    void SetParentWidget(QWidget* widget);
    QWidget* ParentWidget() const;
    void CloseAllWindows();

    QList<ClassModelSyncData> GetClassModelSyncData();
    void SetClassModelSyncData(QList<ClassModelSyncData> list);
    QStringList GetUserIdList();
    bool IsCurrentUser(QString id);
    OLCRRoom GetRoom();
    OLCRGetClassStatusData GetClassStatusData();
    OLCRAttendClass GetMyClassroom();
    OLCRClass FindClassById(const OLCRAttendClass& member, QString classId);
    OLCRAttendClass FindMemberByClassId(QString classId);
    int SlaveClassNumber(const OLCRAttendClass& member);

    void OnReceiveNotification(const KRNotification& notification) override;
    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override {}

    // The windows the manager holds (null when none).
    KRMessageBox* NoticeBox() const;
    OLCRLoginWidgetController* CloudLoginController() const;
    OLCRSchoolChooseWidgetController* SchoolChooser() const;
    CourseContainerWidgetController* CourseContainer() const;
    OLCRInClassWidgetController* InClassController() const;
    HavingClassWidgetController* InClassPanel() const;
    SignInWidgetController* SignInController() const;
    QuestionBaseWidgetController* RunningQuestion() const;
    QuestionBaseWidgetController* ResultWindow() const;
    QuestionDetailWidgetController* QuestionDetail() const;
    CourseDetailWidgetConroller* CourseDetail() const;
    UserModifyPwdWidget* PasswordPrompt() const;
    LessonStatisticsWidgetController* LessonStatisticsController() const;
    PersonalCenterWidgetController* PersonalCenterController() const;
    // The open-course-page flag: the next lesson header opens the course pages.
    void SetOpenCoursePage(bool open) { m_openCoursePage = open; }

signals:
    void loginBox();
    void finishClass();
    // The lesson on the box belongs to another teacher: the program leaves the box, the lesson stays.
    void leaveBox();
    void showQuestionMenu();
    void checkLessonComplete();
    void cloudSpace();
    void memberList();
    void remotePicture();

public slots:
    void OnCallApiFailed(int errorCode, QString msg);
    void OnTokenInvalid();

private:
    void ArmAutoLogin(const NamePwdInfo& account);
    void OnHDKTStatusChanged(int oldStatus);
    void OnOLCRStatusChanged(int oldStatus);
    void Begin(bool startNewLesson, const Device& box);
    // Whether "Start class" was pressed for the box logged in to now (hardware id and address).
    bool StartPressedForThisBox() const;
    // The box has lost the lesson the program followed (it restarted while the program was away).
    void LeaveLostLesson();
    void OnUnauthorized();
    void LoadLessonHeader();
    void LoadCourseInClassData();
    void RenewAttendStatusSubscription();
    void LoadQuestionWhenReady();
    void OnLessonHeader(ApiResponse* response);
    void OnCourseInClass(ApiResponse* response);
    void OnRemainingTime(int seconds);
    void ShowRemainingTimeDialog(int seconds);
    void SendDelay(int seconds);
    void ShowNetworkDialogIfNeeded(int networkType);
    void OnStartQuestionAnswer(ApiResponse* response);
    void OnLessonQuestion(const HDKTLessonQuestionData& question);
    QuestionBaseWidgetController* CreateQuestionWindow(int type);
    void StartQuestion(const HDKTStartQuestionData& data);
    void ShowSignIn();
    void ShowCourseDetail();
    void ShowHDKTInClass();
    void ReloadCourseDetail();
    void DropNotice();
    // The cloud login window, created on first use.
    OLCRLoginWidgetController* CloudLogin();
    UserModifyPwdApiManager* ModifyPasswordRequest();
    void OnModifyPasswordFinished(HttpApiResponse* response);
    void OnAccountLessonsLoaded(HttpApiResponse* response);
    void ShutNextLesson();
    void OnSyncWebCheck(bool reachable);
    void SendSync();
    void OnSyncAnswer(ApiResponse* response);
    EduUserModel CurrentUser() const;

    // Deletes the window (later: it may be inside one of its own signals) and clears its member.
    template <typename T>
    static void Drop(QPointer<T>& member) {
        if (T* object = member.data()) {
            member = nullptr;
            object->deleteLater();
        }
    }
    template <typename T>
    T* Manager(T*& member) {
        if (!member) {
            member = new T();
            member->SetCallback(this);
        }
        return member;
    }
    template <typename T>
    void Renew(T*& member) {
        if (member) {
            member->Cancel();
            delete member;
            member = nullptr;
        }
        Manager(member)->LoadData();
    }

    int m_waitMask = -1;
    bool m_openSignIn = false;
    bool m_resumeQuestion = false;
    bool m_openCoursePage = false;
    bool m_startNewLesson = false;
    // The box "Start class" was pressed for.
    QString m_startBoxId;
    QString m_startBoxAddress;
    // The lost lesson was named once since the last login.
    bool m_lostLessonTold = false;
    bool m_deviceLoginFlag = false;
    bool m_relogin = false;
    // The teacher chose Visitor in the cloud login window: no saved account goes to the box.
    bool m_visitorChosen = false;
    QString m_reloginName;
    QString m_reloginPassword;
    int m_phase = 0;
    EduUserModel m_user;
    QString m_cachedString;
    int m_teacherAccountType = 0;
    QList<ClassModelSyncData> m_syncData;
    QPointer<QWidget> m_parent;
    QPointer<KRMessageBox> m_notice;
    QPointer<UserModifyPwdWidget> m_passwordPrompt;
    QPointer<CourseContainerWidgetController> m_courseContainer;
    QPointer<OLCRLoginWidgetController> m_cloudLogin;
    QPointer<OLCRSchoolChooseWidgetController> m_schoolChooser;
    QPointer<OLCRInClassWidgetController> m_inClass;
    QPointer<HavingClassWidgetController> m_inClassPanel;
    QPointer<SignInWidgetController> m_signIn;
    QPointer<QuestionBaseWidgetController> m_runningQuestion;
    QPointer<PersonalCenterWidgetController> m_personalCenter;
    QPointer<LessonStatisticsWidgetController> m_lessonStatistics;
    QPointer<CourseDetailWidgetConroller> m_courseDetail;
    QPointer<QuestionDetailWidgetController> m_questionDetail;
    QPointer<QuestionBaseWidgetController> m_resultWindow;
    OLCRLogoutManager* m_logoutManager = nullptr;
    OLCRRemainingTimeNotifyManager* m_remainingTimeManager = nullptr;
    OLCRNetworkTypeChangedNotifyManager* m_networkTypeManager = nullptr;
    HDKTSyncAccountManager* m_syncAccountManager = nullptr;
    HDKTStartQuestionManager* m_startQuestionManager = nullptr;
    HDKTLessonQuestionManager* m_lessonQuestionManager = nullptr;
    HDKTLessonHeaderManager* m_lessonHeaderManager = nullptr;
    OLCRGetCourseInClassManager* m_courseInClassManager = nullptr;
    OLCRAttendClassStatusNotifyManager* m_attendStatusManager = nullptr;
    OLCRRoom m_room;
    OLCRGetClassStatusData m_classStatus;
    OLCRAttendClass m_nextMember;
    HDKTEnterCourseManager* m_enterCourseManager = nullptr;
    UserModifyPwdApiManager* m_modifyPwdManager = nullptr;
    AccountGetLessonsApiManager* m_lessonsManager = nullptr;
    AccountShutLessonApiManager* m_shutLessonManager = nullptr;
    QList<CloudLessonModel> m_openLessons;
    NamePwdInfo m_loginAccount;
    EduCloudSchool m_school;
    EduCloudUser m_cloudUser;
    HDKTSyncAccountData m_sentSync;
    bool m_syncCheckPending = false;
    bool m_syncCheckConnected = false;
    OLCRDelayCourseManager* m_delayCourseManager = nullptr;
};
