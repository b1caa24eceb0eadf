#pragma once

// What the group-control popup asks of its owner.
class GroupCtrlPopupWidgetCallback {
public:
    virtual ~GroupCtrlPopupWidgetCallback() = default;
    virtual void OnGroupCtrlClicked(int id) = 0;
    virtual void OnWindowLayoutClicked(int mode, int location) = 0;
    virtual void OnVolumeClicked(int id) = 0;
};
