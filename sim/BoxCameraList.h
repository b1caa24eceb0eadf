#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "BoxSimulator.h"

// The cameras and capture inputs that the simulated box has found and the ones it keeps, with
// their categories, source types and roles, the adding of a found one, and each camera's
// picture: a JPEG with the camera's name and a counter, as Base64 on request and as pushes
// (CameraThumbnailNotify). Refused adds on demand through RefuseRequest("CameraDeviceSet", ...).
// CameraDeviceSet itself is answered by BoxCameraSettings, which adds through AddFoundCamera.
//
// State keys "cameradiscovered" {DeviceList: [CameraItem]} and "camerastored" {DeviceList: [...]}.
void InstallCameraListBehaviour(BoxSimulator* box);

// CameraDeviceSet of type 1: stores a found camera under the request's category and property.
BoxSimulator::Reply AddFoundCamera(BoxSimulator* box, const QJsonObject& request);
// A CameraItem record as the box sends it.
QJsonObject CameraItemJson(const QString& uuid, const QString& name, int sourceType = 0, int category = 0,
                           int property = 0, const QString& ip = QString(), int status = 0, int label = 0);
// The box's reserved capture input ("20000") and its name: the first of the box's two HDMI inputs.
constexpr char kHdmiInputUuid[] = "20000";
constexpr char kHdmiInputName[] = "HDMI input 1";
// The found list, in answer order (repeated uuids allowed).
void SetDiscoveredCameras(BoxSimulator* box, const QJsonArray& list);
QJsonArray StoredCameras(BoxSimulator* box);
// Which room a camera films (its walls, who sits where), the same for the same camera everywhere.
int CameraSeed(const QString& uuid);
// The Base64 JPEG the box sends for a camera (its name and the box's picture counter).
QString CameraThumbnailBase64(BoxSimulator* box, const QString& uuid);
// Pushes a picture of the camera; jpegData replaces the drawn picture when not null.
void PushCameraThumbnail(BoxSimulator* box, const QString& uuid, const QString& jpegData = QString());
