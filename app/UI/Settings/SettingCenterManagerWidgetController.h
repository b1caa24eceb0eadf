#pragma once

#include "EmptySettingsWidgetController.h"

// The management server and account binding page.
class SettingCenterManagerWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
};
