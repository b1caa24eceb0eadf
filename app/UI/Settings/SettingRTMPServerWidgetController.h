#pragma once

#include "EmptySettingsWidgetController.h"

// The RTMP server page.
class SettingRTMPServerWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
};
