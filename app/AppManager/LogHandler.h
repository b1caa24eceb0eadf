#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The program's daily log: one file "OrvantaLog<yyyy-MM-dd>.txt" per day in the log folder.

// Folder the handler writes to. Safe to call from any thread.
void SetLogDirectory(const QString& folder);
QString LogDirectory();

// Clock used for the time and the day of each line; null restores the system clock.
using LogClock = QDateTime (*)();
void SetLogClock(LogClock clock);

// Largest size of one day's file (ours): past it, one line says so and the rest of the day's
// lines are dropped, so that the earliest lines stay.
constexpr qint64 kMaxLogFileBytes = 64ll * 1024 * 1024;
// A smaller cap for tests; 0 restores kMaxLogFileBytes.
void SetLogFileSizeLimit(qint64 bytes);

// Path of the day's log file for a date.
QString LogFilePathForDate(const QString& folder, const QDate& date);

// One line as written to the file, without the trailing "\r\n".
QString FormatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                      const QDateTime& time);

// Installed with qInstallMessageHandler; may be called from any thread.
void LogMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// The plain files of a folder that match the filters, newest first, as full paths.
QStringList ListFilesNewestFirst(const QString& folder, const QStringList& nameFilters);

// Keeps the 10 newest "OrvantaLog*.txt" files of the log folder; other files are left alone.
void RemoveOldLogFiles();
