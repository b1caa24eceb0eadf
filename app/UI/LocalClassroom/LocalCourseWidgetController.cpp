/*
 * Connects the course page with the request that enters a lesson. A click on a card becomes
 * request data, one reused manager sends it, and the reply ends in a success signal, a warning on
 * the page or a question whether to force the entry. Agreeing to that question sends the same data
 * again with the force flag set. At most one message box is current at a time.
 */
#include "LocalCourseWidgetController.h"

#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "LocalCourseWidget.h"
#include "OVManager.h"

using kr::Text;

LocalCourseWidgetController::LocalCourseWidgetController(QWidget* parentWidget)
    : KRWidgetController(nullptr), m_parentWidget(parentWidget) {}

LocalCourseWidgetController::~LocalCourseWidgetController() {
    // The base class is made to let go of the page before the page is deleted.
    SetWidget(nullptr);
    delete m_page.data();
    delete m_enterManager;
    delete m_messageBox.data();
}

QWidget* LocalCourseWidgetController::Widget() { return Page(); }

LocalCourseWidget* LocalCourseWidgetController::Page() {
    // The page is built on first use, and the signals are connected in the same step, so repeated
    // calls do not connect them twice.
    if (!m_page) {
        m_page = new LocalCourseWidget(nullptr);
        connect(m_page, &LocalCourseWidget::tempCourse, this, &LocalCourseWidgetController::OnTempCourseCheck);
        connect(m_page, &LocalCourseWidget::enterCourse, this, &LocalCourseWidgetController::OnLocalCourseCheck);
        connect(m_page, &LocalCourseWidget::createCourse, this, &LocalCourseWidgetController::createCourse);
        SetWidget(m_page);
    }
    return m_page;
}

void LocalCourseWidgetController::SetClassModelSyncData(QList<ClassModelSyncData> list) {
    if (list != m_classModels) m_classModels = list;
    // The page is rebuilt even when the list is unchanged, since just the stored copy depends on
    // the comparison.
    Page()->SetClassModels(m_classModels);
}

void LocalCourseWidgetController::OnLocalCourseCheck(QString classId, QString subjectId, int terminalType) {
    // Accepting a box left from an earlier attempt would resend whatever the manager holds by
    // then, so the box goes before the new data is set.
    DropMessageBox();
    Enter(EnterData(classId, subjectId, 0, terminalType));
}

// A temporary course has no class or subject: both ids are empty and the flag 1 marks it instead.
void LocalCourseWidgetController::OnTempCourseCheck() { Enter(EnterData(QString(), QString(), 1, kTempTerminalType)); }

HDKTEnterCourseData LocalCourseWidgetController::EnterData(const QString& classId, const QString& subjectId, int isTemp,
                                                           int terminalType) {
    const HDKTLessonHeaderData header = OVManager::ShareInstance()->GetDataCenter()->GetHDKTLessonHeaderData();
    HDKTEnterCourseData data;
    data.SetTeacherAccountId(header.GetTeacherAccountId());
    data.OnTeacherAccountIdChanged();
    data.SetTeacherAccountType(header.GetTeacherAccountType());
    data.OnTeacherAccountTypeChanged();
    data.SetClassId(classId);
    data.OnClassIdChanged();
    data.SetSubjectId(subjectId);
    data.OnSubjectIdChanged();
    data.SetIsTemp(isTemp);
    data.OnIsTempChanged();
    // A first attempt does not force its way in; OnForceEnter later raises this to 1 in the
    // manager's copy.
    data.SetForceEnter(0);
    data.OnForceEnterChanged();
    data.SetStudentTerminalType(terminalType);
    data.OnStudentTerminalTypeChanged();
    return data;
}

void LocalCourseWidgetController::Enter(const HDKTEnterCourseData& data) {
    // The manager is kept between requests because OnForceEnter reads the last data back from it.
    if (!m_enterManager) {
        m_enterManager = new HDKTEnterCourseManager;
        m_enterManager->SetCallback(this);
    }
    m_enterManager->SetData(data);
    m_enterManager->OnDataChanged();
    m_enterManager->LoadData();
}

void LocalCourseWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // The cast further down relies on this check, as it treats the response as the one belonging
    // to the enter request.
    if (manager != m_enterManager) return;
    const int code = response->GetResult();
    if (code == 0) {
        emit enterCourseSuccessful();
    } else if (code == kResultForceEnter) {
        const int count = static_cast<HDKTEnterCourseResponse*>(response)->GetCount();
        // The question appears for a positive count, which becomes part of its text.
        if (count > 0) ShowForceEntry(count);
    } else {
        Page()->ShowWarningToastIfNeeded(response->GetMessage());
    }
}

void LocalCourseWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse* response) {
    Page()->ShowWarningToastIfNeeded(response->GetMessage());
}

void LocalCourseWidgetController::ShowForceEntry(int count) {
    DropMessageBox();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::NoButton, Page());
    m_messageBox = box;
    box->setTitle(Text(1089));
    box->addButton(Text(1091), QMessageBox::AcceptRole);
    box->addButton(Text(3), QMessageBox::RejectRole);
    const int lessons = OVManager::ShareInstance()->GetDataCenter()->GetFeatureSupport().GetMaxInteractiveLessons();
    // Each arg call fills the lowest numbered marker left, so the lesson limit goes in first and
    // the count second.
    box->setMessage(Text(1090).arg(lessons, 0, 10, QLatin1Char(' ')).arg(count, 0, 10, QLatin1Char(' ')));
    connect(box, &KRMessageBox::accepted, this, &LocalCourseWidgetController::OnForceEnter);
    // The closed handler is queued, so by the time it runs this box may be gone or a newer one may
    // have taken its place. The guard and the comparison keep it from dropping the newer box.
    QPointer<KRMessageBox> guard(box);
    connect(box, &KRMessageBox::closed, this, [this, guard] {
        if (guard && guard == m_messageBox) DropMessageBox();
    }, Qt::QueuedConnection);
    box->open();
}

void LocalCourseWidgetController::OnForceEnter() {
    // Without an earlier request there is no data to repeat.
    if (!m_enterManager) return;
    HDKTEnterCourseData data = m_enterManager->GetData();
    data.SetForceEnter(1);
    data.OnForceEnterChanged();
    m_enterManager->SetData(data);
    m_enterManager->OnDataChanged();
    m_enterManager->LoadData();
}

void LocalCourseWidgetController::DropMessageBox() {
    if (!m_messageBox) return;
    KRMessageBox* box = m_messageBox;
    // The member is cleared first, so a queued closed handler no longer finds its box here.
    // deleteLater matters because this can be reached from a click while the box is still in use.
    m_messageBox = nullptr;
    box->deleteLater();
}
