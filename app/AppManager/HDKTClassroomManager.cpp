#include "HDKTClassroomManager.h"

#include <QDebug>
#include <QPixmap>
#include <QTimer>

#include "AppManager.h"
#include "DataCenter.h"
#include "KRLocalization.h"
#include "LessonStatisticsWidgetController.h"
#include "PersonalCenterWidgetController.h"
#include "KRToast.h"

namespace {
DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }
}  // namespace

HDKTClassroomManager::HDKTClassroomManager(QObject* parent) : QObject(parent) {}

HDKTClassroomManager::~HDKTClassroomManager() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, "");
    delete m_lessonStatistics;
    delete m_personalCenter;
}

OLCRClass HDKTClassroomManager::FindClassById(QString classId, OLCRAttendClass attendClass) {
    for (const OLCRClass& c : attendClass.GetClassList()) {
        if (c.GetClassId() == classId) {
            return c;
        }
    }
    return OLCRClass();
}

QList<ClassModelSyncData> HDKTClassroomManager::GetClassModelSyncData() { return m_syncData; }

int HDKTClassroomManager::SlaveClassNumber(OLCRAttendClass attendClass) {
    const QList<OLCRAttendClass> slaves = m_room.GetSlaveClasses();
    for (int i = 0; i < slaves.size(); ++i) {
        if (slaves[i].GetEduUuid().compare(attendClass.GetEduUuid(), Qt::CaseInsensitive) == 0) {
            return i + 1;
        }
    }
    return 0;
}

OLCRAttendClass HDKTClassroomManager::FindMemberByClassId(QString classId) {
    for (const OLCRAttendClass& member : m_room.GetSlaveClasses()) {
        for (const OLCRClass& c : member.GetClassList()) {
            if (c.GetClassId() == classId) {
                return member;
            }
        }
    }
    return OLCRAttendClass();
}

OLCRAttendClass HDKTClassroomManager::GetMyClassroom() { return OLCRAttendClass(); }
OLCRGetClassStatusData HDKTClassroomManager::GetClassStatusData() { return m_classStatus; }
OLCRRoom HDKTClassroomManager::GetRoom() { return m_room; }

void HDKTClassroomManager::LoadCourseInClass() { qDebug() << "[HDKTClassroomManager::LoadCourseInClass]"; }

void HDKTClassroomManager::SetClassModelSyncData(QList<ClassModelSyncData> list) {
    if (list != m_syncData) {
        m_syncData = list;
    }
}

void HDKTClassroomManager::SetParentWidget(QWidget* widget) {
    if (m_parent != widget) {
        m_parent = widget;
    }
}

void HDKTClassroomManager::RestoreAutoLogin() { qDebug() << "[HDKTClassroomManager::RestoreAutoLogin]"; }

void HDKTClassroomManager::SetDeviceLoginFlag(bool flag) { m_deviceLoginFlag = flag; }

void HDKTClassroomManager::GetAccountLessons(QString userId) {
    qDebug() << "[HDKTClassroomManager::GetAccountLessons]";
    // Without a cloud the lesson list is complete at once (empty).
    QTimer::singleShot(0, this, [this] { emit checkLessonComplete(); });
}

QStringList HDKTClassroomManager::GetUserIdList() {
    const QString id = Data()->GetLoginAccount().GetAccountId();
    return id.isEmpty() ? QStringList() : QStringList{id};
}

bool HDKTClassroomManager::IsCurrentUser(QString id) {
    const QString current = Data()->GetLoginAccount().GetAccountId();
    return !current.isEmpty() && current == id;
}

void HDKTClassroomManager::ProcessAfterLogin() {
    CloseAllWindows();
    Data()->UpdateCloudLoginStatus(2);
    emit loginBox();
}

void HDKTClassroomManager::BeginClassroom(bool startNew) {
    m_beginClassroom = startNew;
    const int status = Data()->GetHDKTStatus();
    const int cloudStatus = Data()->GetCloudLoginStatus();
    qDebug() << "BeginOnlineClassroom HDKTStatus: " << status << " CloudLoginStatus: " << cloudStatus;
    if (status != 0) {
        return;
    }
    if (cloudStatus == 1 || cloudStatus == 2) {
        ProcessAfterLogin();
    } else {
        qDebug() << "[HDKTClassroomManager::BeginClassroom] cloud login needed";
    }
}

void HDKTClassroomManager::HavingClassroom() {
    if (Data()->GetHDKTStatus() > 0) {
        qDebug() << "[HDKTClassroomManager::HavingClassroom]";
    }
}

void HDKTClassroomManager::CloseAllWindows() { qDebug() << "[HDKTClassroomManager::CloseAllWindows]"; }

void HDKTClassroomManager::CloseCloudLogin() { qDebug() << "[HDKTClassroomManager::CloseCloudLogin]"; }

void HDKTClassroomManager::ResetCloudLogin() {
    qDebug() << "[HDKTClassroomManager::ResetCloudLogin]";
    Data()->UpdateCloudLoginStatus(0);
    CloseAllWindows();
}

void HDKTClassroomManager::RenewSubscriptions() { qDebug() << "[HDKTClassroomManager::RenewSubscriptions]"; }

void HDKTClassroomManager::ClearLoginAccount() { qDebug() << "[HDKTClassroomManager::ClearLoginAccount]"; }

void HDKTClassroomManager::LoginWithSavedAccount() {
    qDebug() << "[HDKTClassroomManager::LoginWithSavedAccount]";
}

LessonStatisticsWidgetController* HDKTClassroomManager::LessonStatisticsController() const { return m_lessonStatistics; }

PersonalCenterWidgetController* HDKTClassroomManager::PersonalCenterController() const { return m_personalCenter; }

void HDKTClassroomManager::ShowLessonStatistics() {
    qDebug() << "[HDKTClassroomManager::ShowLessonStatistics]";
    if (Data()->GetCloudLoginStatus() == 0) {
        ShowCloudLogin();
        return;
    }
    if (!m_lessonStatistics) {
        m_lessonStatistics = new LessonStatisticsWidgetController(nullptr, nullptr);
        LessonStatisticsWidgetController* page = m_lessonStatistics;
        connect(page, &LessonStatisticsWidgetController::tokenInvalid, this, &HDKTClassroomManager::OnCloudTokenInvalid,
                Qt::QueuedConnection);
        auto cleanUp = [page]() { page->deleteLater(); };
        connect(page, &WebBaseWidgetController::exitStatistic, page, cleanUp, Qt::QueuedConnection);
        connect(page, &KRWidgetController::widgetClosed, page, cleanUp, Qt::QueuedConnection);
    }
    m_lessonStatistics->ShowModal();
}

void HDKTClassroomManager::ShowPersonalCenter() {
    qDebug() << "[HDKTClassroomManager::ShowPersonalCenter]";
    if (!m_personalCenter) {
        m_personalCenter = new PersonalCenterWidgetController(nullptr, nullptr);
        PersonalCenterWidgetController* page = m_personalCenter;
        connect(page, &PersonalCenterWidgetController::tokenInvalid, this, &HDKTClassroomManager::OnCloudTokenInvalid,
                Qt::QueuedConnection);
        connect(page, &WebBaseWidgetController::logout, this, &HDKTClassroomManager::OnCloudLogout, Qt::QueuedConnection);
        connect(page, &KRWidgetController::widgetClosed, page, [page]() { page->deleteLater(); }, Qt::QueuedConnection);
    }
    m_personalCenter->ShowModal();
}

// The cloud login window comes with the online classroom; until then the request is only logged.
void HDKTClassroomManager::ShowCloudLogin() { qDebug() << "[HDKTClassroomManager::ShowCloudLogin]"; }

void HDKTClassroomManager::OnCloudTokenInvalid() {
    qDebug() << "[HDKTClassroomManager::OnCloudTokenInvalid]";
    ResetCloudLogin();
}

void HDKTClassroomManager::OnCloudLogout() {
    qDebug() << "[HDKTClassroomManager::OnCloudLogout]";
    if (m_personalCenter) {
        m_personalCenter->Close();
        m_personalCenter->deleteLater();
    }
    ClearLoginAccount();
    ResetCloudLogin();
}

void HDKTClassroomManager::ShowQuestion(int type, const OLCRAttendClass&) {
    qDebug() << "[HDKTClassroomManager::ShowQuestion]" << type;
}

void HDKTClassroomManager::ShowActivityMenu(bool show) {
    if (Data()->GetHDKTStatus() > 1 && show) {
        emit showQuestionMenu();
    }
}

bool HDKTClassroomManager::WarnIfClassRunning(QWidget* widget) {
    // Lesson header type 2: an online class runs, and the box apps would cut into it.
    constexpr int kOnlineLessonType = 2;
    const HDKTLessonHeaderData header = AppManager::DefaultManager()->GetDataCenter()->GetHDKTLessonHeaderData();
    if (header.GetType() != kOnlineLessonType) return false;
    showOVToastInWidget(widget, kr::Text(962), QPixmap(QStringLiteral(":/icon_warning.png")));
    return true;
}

void HDKTClassroomManager::OnReceiveNotification(const KRNotification&) {}
