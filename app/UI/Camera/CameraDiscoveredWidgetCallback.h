#pragma once

#include <QString>

#include "CameraItem.h"

// What the discovery window asks of its controller.
class CameraDiscoveredWidgetCallback {
public:
    virtual ~CameraDiscoveredWidgetCallback() = default;
    // Sends the add request with the controller's category.
    virtual void AddCamera(CameraItem camera, QString account, QString password) = 0;
    // The same request without a category.
    virtual void AddCameraWithoutCategory(CameraItem camera, QString account, QString password) = 0;
    // Whether the controller's categorised cameras hold this camera with exactly this role.
    virtual bool IsCameraAdded(CameraItem camera, int property) = 0;
};
