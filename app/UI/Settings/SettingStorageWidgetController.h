#pragma once

#include "EmptySettingsWidgetController.h"

// The storage page.
class SettingStorageWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
};
