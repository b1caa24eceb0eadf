#pragma once

#include <QList>
#include <QPointer>

#include "CommonApi.h"
#include "CourseTabWidgetCallback.h"
#include "KRWidgetController.h"

class CourseTabWidget;
class LocalCourseWidgetController;
class OLCRCourseWidgetController;

// The course tabs: owns the tab widget and both pages and relays the pages' results.
class CourseTabWidgetController : public KRWidgetController, public CourseTabWidgetCallback {
    Q_OBJECT
public:
    CourseTabWidgetController(QWidget* parentWidget, QObject* parent);
    ~CourseTabWidgetController() override;

    QWidget* Widget() override;
    void Show();
    void SetClassModelSyncData(QList<ClassModelSyncData> list);
    // The class list the local page holds.
    QList<ClassModelSyncData> ClassModel();
    QWidget* GetWidget(int index) override;

    LocalCourseWidgetController* LocalController();
    OLCRCourseWidgetController* OnlineController();

signals:
    void applyCourse();
    void onlineCourseSuccessful();
    void localCourseSuccessful();
    void createCourse();

private:
    QPointer<QWidget> m_parentWidget;
    QPointer<CourseTabWidget> m_tabWidget;
    LocalCourseWidgetController* m_local = nullptr;
    OLCRCourseWidgetController* m_online = nullptr;
};
