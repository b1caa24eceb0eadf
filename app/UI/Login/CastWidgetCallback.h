#pragma once

#include "LoginWidgetCallback.h"

// What the sender screen reports to its controller, beside the title menu's entries.
class CastWidgetCallback : public LoginBaseWidgetCallback {
public:
    virtual void OnCastToCtrl() = 0;
    virtual void OnCastStart() = 0;
    virtual void OnCastStop() = 0;
};
