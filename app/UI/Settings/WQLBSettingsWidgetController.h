#pragma once

#include "EmptySettingsWidgetController.h"

// The smart-pen receiver page.
class WQLBSettingsWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
};
