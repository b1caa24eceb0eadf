#pragma once

#include "EmptySettingsWidgetController.h"

// The personal settings page (box name, language, labels, home layout).
class PersonalSettingsWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
signals:
    // The page logs out of the box (standBy: the box goes to stand-by).
    void logout(bool standBy);
};
