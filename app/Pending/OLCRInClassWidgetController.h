#pragma once

#include "PendingWindowController.h"

// The online class's in-class room, standing here until its item builds it.
class OLCRInClassWidgetController : public PendingWindowController {
    Q_OBJECT
public:
    OLCRInClassWidgetController(QWidget* parent, QObject* owner)
        : PendingWindowController(QStringLiteral("Online class"), parent, owner) {}
    void LoadInClassStatus() { Record(QStringLiteral("LoadInClassStatus")); }

signals:
    void showCourseDetail();
    void showStudent();
};
