#pragma once

#include "EmptySettingsWidgetController.h"

// The date, time, time zone and language page.
class TimeSettingsWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
};
