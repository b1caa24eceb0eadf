#pragma once

#include "EmptySettingsWidgetController.h"

// The recording settings page.
class RecordSettingsWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
};
