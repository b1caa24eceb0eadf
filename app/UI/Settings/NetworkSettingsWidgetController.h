#pragma once

#include "EmptySettingsWidgetController.h"

// The network page of the older box (wired network and Wi-Fi).
class NetworkSettingsWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
signals:
    // The page logs out of the box (standBy: the box goes to stand-by).
    void logout(bool standBy);
};
