#pragma once

class QWidget;

// How the course tabs get their pages: 0 online courses, 1 local courses.
class CourseTabWidgetCallback {
public:
    virtual QWidget* GetWidget(int index) = 0;
    virtual ~CourseTabWidgetCallback() = default;
};
