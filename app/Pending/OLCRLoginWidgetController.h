#pragma once

#include "PendingWindowController.h"

// The cloud login window, standing here until the cloud-account item builds it.
class OLCRLoginWidgetController : public PendingWindowController {
    Q_OBJECT
public:
    OLCRLoginWidgetController(QWidget* parent, QObject* owner)
        : PendingWindowController(QStringLiteral("Cloud login"), parent, owner) {}
    void SetRelogin(bool relogin) { Record(QStringLiteral("SetRelogin %1").arg(relogin)); }
    void SetVisitorVisible(bool visible) { Record(QStringLiteral("SetVisitorVisible %1").arg(visible)); }
};
