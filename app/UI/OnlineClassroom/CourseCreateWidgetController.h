#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "CourseCreateContainerWidget.h"
#include "KRWidgetController.h"

// The course creation page: sends the new online course to the box and shows the loading page
// while it waits, the inputs again when the box did not find the class or course, and the failure
// page with the box's code otherwise. A created course needs nothing here: the online class starts
// and the classroom manager closes the course dialog.
class CourseCreateWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kResultNotFound = -404;

    CourseCreateWidgetController(QWidget* parentWidget, QObject* parent);
    ~CourseCreateWidgetController() override;

    QWidget* Widget() override;
    void Show();
    CourseCreateContainerWidget* Page();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

signals:
    void setCloseEnable(bool bEnable);

private:
    void OnCreateCourse(QString courseId, QString classId, int duration, int roomCount);
    void ShowEditState();

    QPointer<QWidget> m_parentWidget;
    QPointer<CourseCreateContainerWidget> m_page;
    OLCRCreateCourseManager* m_request = nullptr;
};
