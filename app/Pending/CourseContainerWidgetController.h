#pragma once

#include <QList>

#include "CommonApi.h"
#include "PendingWindowController.h"

// The course tabs, standing here until the course item builds them: the class model they show
// and the signals the classroom manager follows.
class CourseTabController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void SetClassModelSyncData(QList<ClassModelSyncData> list) { m_classModel = list; }
    QList<ClassModelSyncData> ClassModel() const { return m_classModel; }

signals:
    void localCourseSuccessful();
    void onlineCourseSuccessful();
    void applyCourse();

private:
    QList<ClassModelSyncData> m_classModel;
};

// The course application page, standing here until the course item builds it.
class ApplyCourseController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void enterLesson(bool entered);
};

// The course pages, standing here until the course item builds them.
class CourseContainerWidgetController : public PendingWindowController {
    Q_OBJECT
public:
    CourseContainerWidgetController(QWidget* parent, QObject* owner)
        : PendingWindowController(QStringLiteral("Courses"), parent, owner) {}
    ::CourseTabController* CourseTabController() { return &m_tabs; }
    ::ApplyCourseController* ApplyCourseController() { return &m_apply; }
    void ShowApplyCourse() { Record(QStringLiteral("ShowApplyCourse")); }

private:
    ::CourseTabController m_tabs;
    ::ApplyCourseController m_apply;
};
