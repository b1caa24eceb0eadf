#pragma once

#include "PendingWindowController.h"

// The course pages, standing here until the course item builds them.
class CourseContainerWidgetController : public PendingWindowController {
    Q_OBJECT
public:
    CourseContainerWidgetController(QWidget* parent, QObject* owner)
        : PendingWindowController(QStringLiteral("Courses"), parent, owner) {}
};
