#pragma once

#include <QByteArray>
#include <QString>

class BoxSimulator;

// The simulated box's recording clock and welcome theme, and screenshot files for its file service.
//
// Recording: RecordControl {Operate 1 start or resume, 2 pause, 0 stop} keeps the status fields
// Recording, RecordOperate and RecordElapsedTime (whole seconds recorded, pauses left out) and
// pushes the status; while it records, the status is pushed again each time the recorded time
// grows by a second.
// Welcome theme: the status fields WelcomeThemeState (0 off), WelcomeThemeMusic,
// WelcomeThemeMusicPlaying (1 playing) and GroupWelcomeShowStatus (-1 no groups, 0, 1 shown).
// WelcomeThemePlayMusicList {Play} and WelcomeThemeExit change them and push; GroupWelcomeShow
// {ShowStatus 1 show, 2 hide} answers the new GroupShowStatus (refused with kResultNoGroups while
// the groups cannot show it; music without a theme is refused with kResultNoTheme) and, as the box does, leaves the push to its next status change.
void InstallNavigationBehaviour(BoxSimulator* box);

constexpr int kResultNoGroups = 21;
constexpr int kResultNoTheme = 22;

// Starts the welcome theme (pushed to the subscribers).
void SetWelcomeTheme(BoxSimulator* box, int state, bool music, int musicPlaying, int groupShowStatus);

// Writes a small picture (format "jpg" or "png") named name into the box's sandbox folder and
// returns its path on the box. Empty when the box has no sandbox.
QString PutScreenshotFile(BoxSimulator* box, const QString& name, const char* format);
