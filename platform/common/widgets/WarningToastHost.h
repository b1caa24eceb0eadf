#pragma once

#include <QString>

#include "common_export.h"

// The warning toast shown over a window of the program: a window class takes this base and calls
// ShowWarningToastIfNeeded on itself.
class COMMON_EXPORT WarningToastHost {
public:
    virtual ~WarningToastHost() = default;
    // A non-empty text is shown over this widget with the warning picture for 3 seconds; an empty
    // one shows nothing.
    void ShowWarningToastIfNeeded(QString text);
};
