#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "CourseCreateContainerWidget.h"
#include "KRWidgetController.h"

// The course creation page: sends the new online course to the box and shows the loading page
// while it waits, the inputs again when the box did not find the class or course, and the failure
// page with the box's code otherwise. A created course waits here for the online class to start
// (the classroom manager then closes the course dialog), for kStatusWaitMs at most.
class QTimer;

class CourseCreateWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kResultNotFound = -404;
    // Ours: how long a created course waits for the online class to start before the inputs return.
    static constexpr int kStatusWaitMs = 15000;

    CourseCreateWidgetController(QWidget* parentWidget, QObject* parent);
    ~CourseCreateWidgetController() override;

    QWidget* Widget() override;
    void Show();
    CourseCreateContainerWidget* Page();
    void SetStatusWaitMs(int ms) { m_statusWaitMs = ms; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

signals:
    void setCloseEnable(bool bEnable);

private:
    void OnCreateCourse(QString courseId, QString classId, int duration, int roomCount);
    void ShowEditState();
    void OnStatusWaitOver();

    QPointer<QWidget> m_parentWidget;
    QPointer<CourseCreateContainerWidget> m_page;
    OLCRCreateCourseManager* m_request = nullptr;
    QTimer* m_statusWait = nullptr;
    int m_statusWaitMs = kStatusWaitMs;
};
