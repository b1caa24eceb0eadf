#pragma once

// What the running-app window asks of its owner.
class AppRunWidgetCallback {
public:
    virtual ~AppRunWidgetCallback() = default;
    virtual void OnSwitchHomeClicked() = 0;
    virtual void OnStopAppClicked() = 0;
};
