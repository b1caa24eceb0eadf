/*
 * Fills the tab with today's lessons and enters the one that is clicked. Show starts the lesson
 * request, whose answer rebuilds the page's cards; a clicked card comes back as OnEnterCourse,
 * which starts the second request. Both answers arrive at the same callbacks, and the busy
 * indicator put up at each start is taken down there. A click on the join card is only passed on
 * as applyCourse.
 */
#include "OLCRCourseWidgetController.h"

#include "KRProgressHUD.h"
#include "OLCRCourseWidget.h"

OLCRCourseWidgetController::OLCRCourseWidgetController(QWidget* parentWidget, QObject* parent)
    : KRWidgetController(parent), m_parentWidget(parentWidget) {
    // The queued connection made in Page stores a copy of the lesson, for which Qt must know the
    // type, so it is registered first.
    qRegisterMetaType<OLCRLessonDetail>("OLCRLessonDetail");
    Page();
}

OLCRCourseWidgetController::~OLCRCourseWidgetController() {
    // The managers have this object as their callback and go before the page; the base class lets
    // go of the page before it is deleted.
    delete m_todayManager;
    delete m_enterManager;
    SetWidget(nullptr);
    delete m_page.data();
}

QWidget* OLCRCourseWidgetController::Widget() { return Page(); }

OLCRCourseWidget* OLCRCourseWidgetController::Page() {
    if (!m_page) {
        m_page = new OLCRCourseWidget(m_parentWidget);
        connect(m_page, &OLCRCourseWidget::joinCourse, this, &OLCRCourseWidgetController::applyCourse);
        // Queued, so the request starts after the card's click has been fully handled, and a
        // rebuild that deletes the card cannot happen in the middle of it.
        connect(m_page, &OLCRCourseWidget::enterCourse, this, &OLCRCourseWidgetController::OnEnterCourse,
                Qt::QueuedConnection);
        SetWidget(m_page);
    }
    return m_page;
}

void OLCRCourseWidgetController::Show() {
    KRWidgetController::Show();
    Page()->show();
    LoadTodayLessons();
}

void OLCRCourseWidgetController::LoadTodayLessons() {
    KRProgressHUD::showHUDInWidget(Page()->HudParent(), kBusyGraceMs);
    if (!m_todayManager) {
        m_todayManager = new OLCRGetTodayCourseManager;
        m_todayManager->SetCallback(this);
    }
    m_todayManager->LoadData();
}

void OLCRCourseWidgetController::OnEnterCourse(OLCRLessonDetail lesson) {
    KRProgressHUD::showHUDInWidget(Page()->HudParent(), kBusyGraceMs);
    if (!m_enterManager) {
        m_enterManager = new OLCREnterCourseManager;
        m_enterManager->SetCallback(this);
    }
    // The manager is reused for every lesson, so each field is set again here; one left out could
    // still hold the value of the lesson entered before.
    m_enterManager->SetSubjectId(lesson.GetCourseId());
    m_enterManager->OnSubjectIdChanged();
    m_enterManager->SetClassId(lesson.GetClassId());
    m_enterManager->OnClassIdChanged();
    m_enterManager->SetLessonId(lesson.GetLessonId());
    m_enterManager->OnLessonIdChanged();
    m_enterManager->SetLessonType(lesson.GetLessonType());
    m_enterManager->OnLessonTypeChanged();
    m_enterManager->SetCourseNo(lesson.GetOnlineCourseNo());
    m_enterManager->OnCourseNoChanged();
    m_enterManager->SetCourseName(lesson.GetOnlineCourseName());
    m_enterManager->OnCourseNameChanged();
    m_enterManager->SetLesson(lesson);
    m_enterManager->OnLessonChanged();
    m_enterManager->LoadData();
}

void OLCRCourseWidgetController::HideBusy() { KRProgressHUD::hideHUDForWidget(Page()->HudParent()); }

void OLCRCourseWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    const int code = response->GetResult();
    if (manager == m_todayManager) {
        HideBusy();
        // Missing permission is handled like success: the lessons in the answer are shown and no
        // warning appears. The join card is added in both cases, so a course can still be joined.
        // Other codes leave the present cards alone.
        if (code == 0 || code == kResultNoPermission) {
            Page()->SetLessonList(static_cast<OLCRGetTodayCourseResponse*>(response)->GetLessones(), true);
        } else {
            Page()->ShowWarningToastIfNeeded(response->GetMessage());
        }
    } else if (manager == m_enterManager) {
        HideBusy();
        if (code == 0) {
            emit enterCourseSuccessful();
        } else {
            Page()->ShowWarningToastIfNeeded(response->GetMessage());
        }
    }
}

// The manager is not looked at, since a failed load and a failed entry are treated alike: the
// indicator goes, the message shows and the cards stay.
void OLCRCourseWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse* response) {
    HideBusy();
    Page()->ShowWarningToastIfNeeded(response->GetMessage());
}
