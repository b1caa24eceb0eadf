#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class BoxSimulator;

// The network cameras of the simulated box, by uuid and by the surface that shows them: RTSP
// address (a mount of the RTSP test server), account, password, status (0 online, 1 offline,
// 2 unreachable), steering flag, preset positions with snapshots and the current position.
// Steering is only recorded (the request log); no camera moves. Error codes on demand through
// RefuseRequest.
//
// State key "cameras": {uuid: {Uuid, SurfaceId, RtspAddress, AccountName, Password, CameraStatus,
// RockerControlFlag, PositionList: [{Index, Name, JpegPositonSnapshot}], CurrentPositionIndex}}.
void InstallCameraBehaviour(BoxSimulator* box);

struct SimCamera {
    QString uuid;
    int surfaceId = 0;
    QString rtspAddress;
    QString account;
    QString password;
    int status = 0;
    int rockerControl = 1;
    QStringList positionNames;   // positions 1, 2, ... with these names and snapshots
    int currentIndex = -1;
};
// Adds or replaces a camera.
void SetCamera(BoxSimulator* box, const SimCamera& camera);
// A camera's record as the box holds it (empty when unknown).
QJsonObject CameraRecord(BoxSimulator* box, const QString& uuid);
// A position record with a small JPEG snapshot of its own colour.
QJsonObject CameraPositionRecord(int index, const QString& name);
