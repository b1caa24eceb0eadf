#pragma once

class BoxSimulator;

// The home window's side of the simulated box: screen modes with the windows' rectangles, the
// speaker and the microphone (value, mute, tests), UIBC, a thumbnail and the screenshot.
//
// State keys: "screenmode" {Data: {Mode, SubMode, FullScreenPos, SwitchIdList, SwitchRectList,
// ScreenLayout, ToolbarLocation}}; "speaker" and "mic" {Status 1 muted, Value}; "speakertest" and
// "mictest" {Status}; "uibc" {State}; "rtmpservers" {Type, Servers}: 0, 1 or 2 servers set by the
// test; "snapshot" {JpegData (Base64) or FilePath, FilePathSec (paths of the file service)}, at first a
// picture of colour bars;
// "thumbnail" {SurfaceId, JpegData}; "volume" {SurfaceId, Mute, Volume 1 sound on}: the sound of
// the source last turned on or off.
void InstallHomeBehaviour(BoxSimulator* box);

// Puts one source alone on the box's screen (one-window mode, the whole screen) and pushes the
// layout, as the box does when the teacher shows a single cast.
void ShowAloneOnScreen(BoxSimulator* box, int surfaceId);
