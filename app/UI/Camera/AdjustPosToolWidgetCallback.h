#pragma once

// What the direction pad asks of its owner.
class AdjustPosToolWidgetCallback {
public:
    virtual ~AdjustPosToolWidgetCallback() = default;
    // Starts moving or zooming (hold true, one of the vectors non-zero) or stops (hold false).
    virtual void MoveCamera(bool hold, int directionX, int directionY, int directionZ) = 0;
    // Stores the camera's current view under the current position.
    virtual void SaveCurrentPosition() = 0;
};
