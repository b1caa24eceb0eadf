#pragma once

#include "BaseSettingsWidgetController.h"

// A settings page that shows nothing yet: the pages still to come stand in the menu with it, each
// under its own name, until they are built.
class EmptySettingsWidgetController : public BaseSettingsWidgetController {
    Q_OBJECT
public:
    QWidget* Widget() override;
    void OnPageShown() override;
};
