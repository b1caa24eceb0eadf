#pragma once

#include "CommonApi.h"
#include "PendingWindowController.h"

// The lesson statistics of the running course, standing here until its item builds it.
class CourseDetailWidgetConroller : public PendingWindowController {
    Q_OBJECT
public:
    CourseDetailWidgetConroller(QWidget* parent, QObject* owner)
        : PendingWindowController(QStringLiteral("Course detail"), parent, owner) {}
    void LoadCourse() { Record(QStringLiteral("LoadCourse")); }

signals:
    void jumpSignin();
    void jumpCurrentQuestion(OLCRAttendClass member);
    void showQuestion(HDKTLessonQuestionData question, OLCRAttendClass member);
};
