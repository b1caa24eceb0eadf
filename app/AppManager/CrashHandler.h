#pragma once

#include <QString>

// Crash dumps on Linux: SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT are caught on an alternate
// stack; the handler writes "<MM-dd-HH_mm>.dmp" (mode 0600) into the dump folder, which it never
// creates, appends two lines to the day's log file and then lets the signal's default action end
// the process. Inside the handler only async-signal-safe calls are made: no lock, no allocation,
// no Qt.

// Installs the handler. dumpFolder and logFolder are copied into fixed buffers.
bool InstallApplicationCrashHandler(const QString& dumpFolder, const QString& logFolder);

// Keeps the handler's copy of the log folder current (called by the log handler).
void SetCrashLogDirectory(const QString& logFolder);
// Offset of local time from UTC in seconds, refreshed by the log handler.
void SetCrashUtcOffset(int seconds);
