#pragma once

#include "PendingWindowController.h"

// The school and child account chooser, standing here until its item builds it.
class OLCRSchoolChooseWidgetController : public PendingWindowController {
    Q_OBJECT
public:
    OLCRSchoolChooseWidgetController(QWidget* parent, QObject* owner)
        : PendingWindowController(QStringLiteral("Choose a school"), parent, owner) {}
};
