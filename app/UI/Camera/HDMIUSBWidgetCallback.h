#pragma once

// What the HDMI/USB preview asks of its controller (nothing yet: the view only shows pictures).
class HDMIUSBWidgetCallback {
public:
    virtual ~HDMIUSBWidgetCallback() = default;
};
