#pragma once

#include "EmptySettingsWidgetController.h"

// The school platform's recording-class server page.
class SettingRecordClassWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
};
