#pragma once

#include <QImage>

#include "BoxCameras.h"

class BoxSimulator;

// The cameras of a classroom box as orvanta-boxsim runs it, on the camera records, lists and
// surfaces of the box:
// - a network camera is kept in the common category, found again by discovery, and shown alone on
//   its surface (a camera window; each new subscriber gets the layout at once), so that the live
//   picture, the camera list with its thumbnails (pushed after each list of the kept cameras), the
//   adding of a camera and the camera window all find it;
// - the HDMI input is the reserved camera "20000", a capture input whose preview stream is the
//   digital microscope on it: leaf cells under its lens.
// The camera carries the teacher's role: it films the board and the teacher.
void ShowRoomCamera(BoxSimulator* box, const SimCamera& camera, const QString& name);
// What that camera films, drawn at this size, for its RTSP server to show.
QImage RoomCameraPicture(const QString& uuid, int width, int height);
void AddHdmiInput(BoxSimulator* box);
