#pragma once

#include "EmptySettingsWidgetController.h"

// The system page (reset, restart, administrator password).
class SystemSettingsWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
};
