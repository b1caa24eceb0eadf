/*
 * Carries the user's actions from the camera page to its controller. The calls return nothing:
 * results come back later as calls on the page, such as SetCommonCameras, ShowSpeed or
 * ShowCameraError. Cameras go by value, so a request keeps its own copy.
 */
#pragma once

#include <QString>

#include "CameraItem.h"

// What the camera settings page asks of its controller.
class CameraSettingsWidgetCallback {
public:
    virtual ~CameraSettingsWidgetCallback() = default;
    virtual void RenameCamera(QString uuid, QString name, int cameraProperty, int sourceType) = 0;
    virtual void DeleteCamera(QString uuid, int cameraProperty, int sourceType) = 0;
    virtual void AuthenticateCamera(QString uuid, QString account, QString password, int cameraProperty,
                                    int sourceType) = 0;
    virtual void ChangeSpeed(int speed) = 0;
    // Takes a CameraItem::CameraSourceCategory value such as CATEGORY_COMMON.
    virtual void DiscoverCameras(int category) = 0;
    virtual void PreviewCamera(CameraItem camera) = 0;
    virtual void ToggleTeacherLabel(CameraItem camera) = 0;
    virtual void ToggleStudentLabel(CameraItem camera) = 0;
    virtual void ToggleCastProperty(CameraItem camera) = 0;
    virtual void PreviewReservedCamera() = 0;
};
