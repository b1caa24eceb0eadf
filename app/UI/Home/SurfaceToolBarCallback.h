/*
 * An abstract interface with a call for each kind of toolbar action, so the toolbar needs to know
 * nothing about the class that carries them out. Items are passed by value, which lets an
 * implementer keep or change one without touching the sender's. Two calls differ:
 * OnExtendScreenClicked gets only a surface id, and OnLinkageClicked names no surface.
 */
#pragma once

#include "SurfaceItem.h"

// What the per-surface toolbar sends through the live display controller; each call carries a
// copy of the toolbar's current item.
class SurfaceToolBarCallback {
public:
    virtual ~SurfaceToolBarCallback() = default;

    virtual void OnSurfaceSelected(SurfaceItem item) = 0;
    virtual void OnPreviousClicked(SurfaceItem item) = 0;
    virtual void OnNextClicked(SurfaceItem item) = 0;
    virtual void OnPlayClicked(SurfaceItem item, int status) = 0;
    virtual void OnSeek(SurfaceItem item, int second) = 0;
    virtual void OnCameraPosCtrlClicked(SurfaceItem item) = 0;
    virtual void OnCameraPosListClicked(SurfaceItem item) = 0;
    virtual void OnVolumeClicked(SurfaceItem item, bool checked) = 0;
    virtual void OnRotateClicked(SurfaceItem item) = 0;
    virtual void OnLoopClicked(SurfaceItem item, bool checked) = 0;
    virtual void OnWQLBClearClicked(SurfaceItem item) = 0;
    virtual void OnWQLBListClicked(SurfaceItem item) = 0;
    virtual void OnBackClicked(SurfaceItem item) = 0;
    // The one call that hands a result back to its caller.
    virtual bool OnExtendScreenClicked(int surfaceId, bool on) = 0;
    virtual void OnLinkageClicked(bool checked) = 0;
    virtual void OnBackwardClicked(SurfaceItem item) = 0;
    virtual void OnForwardClicked(SurfaceItem item) = 0;
    virtual void OnRefreshClicked(SurfaceItem item) = 0;
};
