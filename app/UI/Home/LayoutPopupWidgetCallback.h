#pragma once

// The choices of the layout popup, handed to its owner.
class LayoutPopupWidgetCallback {
public:
    virtual ~LayoutPopupWidgetCallback() = default;
    virtual void OnLayoutModeClicked(int mode, int subMode) = 0;
    virtual void OnWindowLayoutClicked(int layout, int location) = 0;
    virtual void OnRestoreLayoutConfirmed() = 0;
    virtual void OnCleanSecondScreenConfirmed() = 0;
    virtual void OnSnapshotClicked() = 0;
};
