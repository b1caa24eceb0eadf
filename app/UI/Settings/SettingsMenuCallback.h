#pragma once

#include "SettingsMenuItem.h"

class QWidget;

// What the settings window asks of its controller.
class SettingsMenuCallback {
public:
    virtual ~SettingsMenuCallback() = default;
    // The page of the entry at this position, or null.
    virtual QWidget* PageWidget(int position) = 0;
    virtual SettingsMenuGroups MenuItems() = 0;
};
