#pragma once

#include <QJsonArray>
#include <QStringList>

class BoxSimulator;

// What the camera settings page and the camera preview change on the simulated box, on the
// stored cameras of BoxCameraList and the camera records of BoxCameras:
// - CameraDeviceSet: type 1 adds a found camera, type 2 renames, labels, switches the cast
//   property or stores credentials (each field only with its flag), type 3 deletes a camera with
//   its "_SUB" stream; every change pushes the stored list (CameraStoredNotifyDevices);
// - CameraEnterPermission: action 1 enters a stored camera, 2 leaves it;
// - HDMIUSBStream: opens or closes a stored capture input's stream by uuid; while one is open the
//   box sends what the laptop on it shows (its screen with the moving lesson slide, in 16:9) under
//   the input's stream types (3 and 4, or 5 and 6 for a source type 2) on the stream connection.
// The camera speed is the table's plain state ("cameraspeed"). Refusals on demand through
// RefuseRequest.
void InstallCameraSettingsBehaviour(BoxSimulator* box);

// Replaces the stored cameras and pushes them to the list's subscribers.
void SetStoredCameras(BoxSimulator* box, const QJsonArray& list);
// The cameras entered and the capture inputs whose stream is open, by uuid.
QStringList EnteredCameras(BoxSimulator* box);
QStringList OpenCaptureStreams(BoxSimulator* box);
