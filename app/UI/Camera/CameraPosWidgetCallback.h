#pragma once

#include "AdjustPosToolWidgetCallback.h"
#include "PosListWidgetCallback.h"

// Everything the camera view reports: steering from its pad, position actions from its list.
class CameraPosWidgetCallback : public AdjustPosToolWidgetCallback, public PosListWidgetCallback {
public:
    ~CameraPosWidgetCallback() override = default;
};
