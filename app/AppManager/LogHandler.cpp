/*
 * Turns Qt messages into lines of one text file per day and thins out old files. The folder, the
 * clock, the size cap and the mark of a full day are shared state behind one mutex, so they can be
 * changed while other threads log. The file is opened anew for each line and its name follows from
 * the clock, so a new day needs no switch-over. Until SetLogDirectory() has named a folder, lines
 * are dropped.
 */
#include "LogHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include "CrashHandler.h"
#include "KRFileManager.h"

namespace {

constexpr int kKeptLogFiles = 10;
// Longest message kept whole (ours): one huge message must not use up the day's cap by itself.
constexpr int kMaxMessageChars = 64 * 1024;

// Built on first use, so a message logged while other globals are still being constructed finds a
// ready mutex.
QMutex& LogMutex() {
    static QMutex mutex;
    return mutex;
}

// Guarded by LogMutex().
QString& Folder() {
    static QString folder;
    return folder;
}

LogClock g_clock = nullptr;
qint64 g_sizeLimit = kMaxLogFileBytes;  // guarded by LogMutex()
QDate g_fullDay;                        // the day whose file reached the cap; guarded by LogMutex()

QDateTime Now() { return g_clock ? g_clock() : QDateTime::currentDateTime(); }

QString LevelText(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("[Debug]");
    case QtWarningMsg:
        return QStringLiteral("[Warning]");
    case QtCriticalMsg:
        return QStringLiteral("[Critical]");
    case QtFatalMsg:
        return QStringLiteral("[Fatal]");
    default:
        return QStringLiteral("[Other]");
    }
}

}  // namespace

void SetLogDirectory(const QString& folder) {
    QMutexLocker lock(&LogMutex());
    Folder() = folder;
    SetCrashLogDirectory(folder);
}

QString LogDirectory() {
    QMutexLocker lock(&LogMutex());
    return Folder();
}

void SetLogClock(LogClock clock) {
    QMutexLocker lock(&LogMutex());
    g_clock = clock;
}

void SetLogFileSizeLimit(qint64 bytes) {
    QMutexLocker lock(&LogMutex());
    g_sizeLimit = bytes > 0 ? bytes : kMaxLogFileBytes;
    // Forgets the full day, so that the next line measures the file again, against the new cap.
    g_fullDay = QDate();
}

QString LogFilePathForDate(const QString& folder, const QDate& date) {
    return QDir(folder).filePath(
        QStringLiteral("OrvantaLog%1.txt").arg(date.toString(QStringLiteral("yyyy-MM-dd"))));
}

QString FormatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                      const QDateTime& time) {
    const QString place = QStringLiteral("[%1 (Line: %2)]")
                              .arg(QString::fromUtf8(context.file ? context.file : ""))
                              .arg(context.line);
    // One call with four arguments fills the markers in a single pass, so a "%1" inside the
    // message itself is written as it stands.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")), LevelText(type), place, message);
}

void LogMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QMutexLocker lock(&LogMutex());
    const QDateTime now = Now();
    // The crash handler cannot ask for the time zone itself.
    SetCrashUtcOffset(now.offsetFromUtc());
    // A message of 70000 characters keeps its first 65536 and ends with "... (70000 characters)".
    const QString line = FormatLogLine(
        type, context,
        message.size() <= kMaxMessageChars
            ? message
            : message.left(kMaxMessageChars) + QStringLiteral("... (%1 characters)").arg(message.size()),
        now);
    // Read directly: LogDirectory() would lock the same non-recursive mutex again and hang.
    const QString& folder = Folder();
    if (folder.isEmpty() || !KRFileManager().CheckDirectoryWriteLimit(folder.toUtf8().toStdString())) {
        return;
    }
    if (g_fullDay == now.date()) {
        return;
    }
    QFile file(LogFilePathForDate(folder, now.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;
    }
    const QByteArray bytes = line.toUtf8() + "\r\n";
    // With a cap of 1000 bytes and a file of 990, a line of 10 bytes still fits; one of 20 is
    // refused and marks the day, and later lines of that day return above without opening the
    // file.
    if (file.size() + bytes.size() > g_sizeLimit) {
        // One notice, over the cap, unless an earlier run already wrote it.
        g_fullDay = now.date();
        if (file.size() <= g_sizeLimit) {
            const QString notice =
                QStringLiteral("log file reached its limit of %1 bytes; further lines of the day are dropped")
                    .arg(g_sizeLimit);
            file.write(FormatLogLine(QtWarningMsg, QMessageLogContext(), notice, now).toUtf8() + "\r\n");
        }
        return;
    }
    file.write(bytes);
    file.close();
}

QStringList ListFilesNewestFirst(const QString& folder, const QStringList& nameFilters) {
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(nameFilters, QDir::Files, QDir::Time);
    QStringList paths;
    paths.reserve(entries.size());
    for (const QFileInfo& info : entries) {
        paths << dir.filePath(info.fileName());
    }
    return paths;
}

void RemoveOldLogFiles() {
    const QString folder = LogDirectory();
    if (folder.isEmpty()) {
        return;
    }
    QStringList files = ListFilesNewestFirst(folder, {QStringLiteral("OrvantaLog*.txt")});
    // The order is by modification time, so the last entry is the oldest: of 12 files two go. A
    // file that cannot be removed leaves the list all the same, so the loop ends.
    while (files.size() > kKeptLogFiles) {
        QFile::remove(files.takeLast());
    }
}
