#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "ApiManagerCallback.h"
#include "ClassModelSyncData.h"
#include "OLCRGetClassStatusData.h"
#include "OLCRRoom.h"
#include "KRNotificationCenter.h"

// The local interactive classroom's state machine. This is its first, small form: it keeps the
// state the central manager hands it and answers with the signals the program waits for; the
// cloud flow itself is built with the online classroom.
class LessonStatisticsWidgetController;
class PersonalCenterWidgetController;

class HDKTClassroomManager : public QObject, public KRNotificationCallback, public ApiManagerCallback {
    Q_OBJECT
public:
    explicit HDKTClassroomManager(QObject* parent = nullptr);
    ~HDKTClassroomManager() override;

    OLCRClass FindClassById(QString classId, OLCRAttendClass attendClass);
    QList<ClassModelSyncData> GetClassModelSyncData();
    int SlaveClassNumber(OLCRAttendClass attendClass);
    OLCRAttendClass FindMemberByClassId(QString classId);
    OLCRAttendClass GetMyClassroom();
    OLCRGetClassStatusData GetClassStatusData();
    OLCRRoom GetRoom();
    void LoadCourseInClass();
    void SetClassModelSyncData(QList<ClassModelSyncData> list);
    void SetParentWidget(QWidget* widget);
    QWidget* ParentWidget() const { return m_parent; }
    void RestoreAutoLogin();
    void SetDeviceLoginFlag(bool flag);
    bool GetDeviceLoginFlag() const { return m_deviceLoginFlag; }
    void GetAccountLessons(QString userId);
    QStringList GetUserIdList();
    bool IsCurrentUser(QString id);
    void ProcessAfterLogin();
    void BeginClassroom(bool startNew);
    void HavingClassroom();
    void CloseAllWindows();
    void CloseCloudLogin();
    void ResetCloudLogin();
    void RenewSubscriptions();
    void ClearLoginAccount();
    void LoginWithSavedAccount();
    void ShowLessonStatistics();
    void ShowPersonalCenter();
    void ShowQuestion(int type, const OLCRAttendClass& attendClass);
    void ShowActivityMenu(bool show);
    bool WarnIfClassRunning(QWidget* widget);

    void OnReceiveNotification(const KRNotification& notification) override;

    LessonStatisticsWidgetController* LessonStatisticsController() const;
    PersonalCenterWidgetController* PersonalCenterController() const;

signals:
    void loginBox();
    void finishClass();
    void showQuestionMenu();
    void checkLessonComplete();
    void cloudSpace();
    void memberList();
    void remotePicture();

private:
    void ShowCloudLogin();
    void OnCloudTokenInvalid();
    void OnCloudLogout();

    QPointer<LessonStatisticsWidgetController> m_lessonStatistics;
    QPointer<PersonalCenterWidgetController> m_personalCenter;
    QPointer<QWidget> m_parent;
    QList<ClassModelSyncData> m_syncData;
    OLCRGetClassStatusData m_classStatus;
    OLCRRoom m_room;
    bool m_deviceLoginFlag = false;
    bool m_beginClassroom = false;
};
