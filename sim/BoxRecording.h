#pragma once

#include <QJsonArray>
#include <QJsonObject>

class BoxSimulator;

// The simulated box's recording settings and the online classroom's audio options:
// - GetRecordQuality answers the qualities it offers and the one in force ("recordquality":
//   {Qualities, Quality}); ChangeRecordQuality {Quality} takes one of them and answers result 1
//   (the box's own success code here), any other quality result 2;
// - RecordAndLiveFormatGet answers the format in force ("recordformat": {Data}), RecordAndLiveFormatSet
//   {Data} takes the record mode and a layout (mode, sub-mode, one uuid per picture, "0" for none),
//   computes the pictures' rectangles, answers the new format and pushes it
//   (RecordAndLiveFormatNotify); an unknown record mode or layout gets result 2;
// - OLCRConfigGet {GetOlcrAudioConfigFlag 1} answers the three audio options, OLCRConfigSet
//   {SetOlcrAudioConfigFlag 1, Configuration {OlcrAudioConfigType 1 to 3, OlcrAudioConfigEnable}}
//   switches one and answers it with the flag set; anything else is answered without the flag.
// The recording state itself and its pushes are BoxNavigation's. Refusals through RefuseRequest.
void InstallRecordingBehaviour(BoxSimulator* box);

constexpr int kResultUnknownSetting = 2;

// A quality as the box sends it.
QJsonObject RecordQuality(int width, int height, int rate = 30);
// Replaces the qualities offered and the one in force (not pushed: the page reads them when shown).
void SetRecordQualities(BoxSimulator* box, const QJsonArray& qualities, const QJsonObject& current);
// Replaces the format in force (record mode, layout, uuids; the rectangles are computed) and
// pushes it when push is set.
void SetRecordFormat(BoxSimulator* box, int recordMode, int mode, int subMode, const QStringList& uuids,
                     bool push = true);
// The rectangles of the pictures of a layout in the 0..65535 space (empty for an unknown layout).
QJsonArray LayoutRects(int mode, int subMode);
// The audio options {type: enabled}.
void SetOlcrAudio(BoxSimulator* box, bool type1, bool type2, bool type3);
