#pragma once

#include "PendingWindowController.h"

// The in-class panel, standing here until its item builds it.
class HavingClassWidgetController : public PendingWindowController {
    Q_OBJECT
public:
    HavingClassWidgetController(QWidget* parent, QObject* owner)
        : PendingWindowController(QStringLiteral("In class"), parent, owner) {}

signals:
    void courseAdd();
    void courseDetail();
    void courseOLCR();
    void signDetail();
    void cloudSpace();
    void memberList();
    void remotePicture();
};
