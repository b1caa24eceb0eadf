#pragma once

#include "EmptySettingsWidgetController.h"

// The network page of the newer box (working modes).
class NetworkV7SettingsWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
signals:
    // The page logs out of the box (standBy: the box goes to stand-by).
    void logout(bool standBy);
};
