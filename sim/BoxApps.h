#pragma once

#include <QString>

class BoxSimulator;

// The apps the simulated box runs on its display. A switch request starts an installed app (or a
// file shown by one, from type 1), stops it or returns to the home screen; the running app then
// reaches the subscribers in the status record's ThirdPartAppStatus {AppPkgName, Running, FromType}.
// The clean request clears the apps left in the background and counts itself in the state
// "appclean" {Count}. The installed apps are the settings area's "apps" state. Refusals come
// through RefuseRequest.
void InstallAppsBehaviour(BoxSimulator* box);

// Test and picture set-ups: the box shows this package (pushed to the status subscribers).
void SetRunningApp(BoxSimulator* box, const QString& package, bool running, int fromType = 0);
