#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRWidgetController.h"

class OLCRCourseWidget;

// The online-course tab: asks the box for today's online lessons, enters the one the teacher
// clicks and reports a click on the join card.
class OLCRCourseWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kResultNoPermission = 403;
    static constexpr int kBusyGraceMs = 500;

    OLCRCourseWidgetController(QWidget* parentWidget, QObject* parent);
    ~OLCRCourseWidgetController() override;

    QWidget* Widget() override;
    OLCRCourseWidget* Page();
    void Show();
    void LoadTodayLessons();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

signals:
    void applyCourse();
    void enterCourseSuccessful();

private:
    void OnEnterCourse(OLCRLessonDetail lesson);
    void HideBusy();

    QPointer<QWidget> m_parentWidget;
    QPointer<OLCRCourseWidget> m_page;
    OLCRGetTodayCourseManager* m_todayManager = nullptr;
    OLCREnterCourseManager* m_enterManager = nullptr;
};
