#pragma once

#include "EmptySettingsWidgetController.h"

// The campus radio page.
class SettingCampusRadioWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
};
