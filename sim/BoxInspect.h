#pragma once

#include <QJsonArray>
#include <QJsonObject>

class BoxSimulator;

// The simulated box's inspection and sound level pushes.
//
// RemoteInspectOperate {Type, Operate}: (1,1) starts an inspection push on RemoteInspectNotify
// every interval (memory, disk, processor, network, video stream texts, levels 601 and 602, with
// changing values), (1,2) stops it; (segment,3) starts the live values of that segment's lines,
// (segment,4) stops them. RemoteInspectGetItemInfo {InfoType}: 500 and 600 answer the video and
// audio segment lists, 5 the video stream texts, a segment id its history (40 values a line, the
// last the reading of the moment, with the line colours). The network rates of a push are the
// stream lines of each side at that moment and a little more. RemoteVolumeLevelSubscribe
// {Subscribe}: 1 starts level pushes on RemoteVolumeLevelNotify {OutputLevel, InputLevel}, 2 stops
// them: the speaker sounds while "speakertest" runs, the microphone hears the quiet room and more
// while "mictest" runs, both silent when muted ("speaker" and "mic" of the home behaviour).
//
// State keys (tests override them): "inspectnetkind" {Kind: int or text}; "inspecthistory<id>"
// {Data}; "inspectsegments" {Video, Audio}; "inspectvideoinfo" {DataStr}; "volumelevels"
// {OutputLevel, InputLevel}, fixed levels in place of the moving ones (a negative number or the
// text "nan" on demand).
void InstallInspectBehaviour(BoxSimulator* box);

// Push intervals in ms (the defaults: 1000, 1000, 200).
void SetInspectIntervals(BoxSimulator* box, int inspectMs, int liveMs, int levelMs);
bool InspectPushing(BoxSimulator* box);
// The segment whose live values are pushed, 0 when none.
int LiveSegment(BoxSimulator* box);
bool LevelPushing(BoxSimulator* box);

// Records as the box sends them.
QJsonObject InspectInt(int type, int subType, qint64 value);
QJsonObject InspectStr(int type, int subType, const QString& value);
QJsonObject InspectLine(int type, int subType, const QList<qint64>& values, const QString& colour);
