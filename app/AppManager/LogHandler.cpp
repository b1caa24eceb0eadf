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

QString LogFilePathForDate(const QString& folder, const QDate& date) {
    return QDir(folder).filePath(
        QStringLiteral("OrvantaLog%1.txt").arg(date.toString(QStringLiteral("yyyy-MM-dd"))));
}

QString FormatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                      const QDateTime& time) {
    const QString place = QStringLiteral("[%1 (Line: %2)]")
                              .arg(QString::fromUtf8(context.file ? context.file : ""))
                              .arg(context.line);
    return QStringLiteral("%1 %2 %3 %4")
        .arg(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")), LevelText(type), place, message);
}

void LogMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QMutexLocker lock(&LogMutex());
    const QDateTime now = Now();
    // The crash handler cannot ask for the time zone itself.
    SetCrashUtcOffset(now.offsetFromUtc());
    const QString line = FormatLogLine(type, context, message, now);
    const QString& folder = Folder();
    if (folder.isEmpty() || !KRFileManager().CheckDirectoryWriteLimit(folder.toUtf8().toStdString())) {
        return;
    }
    QFile file(LogFilePathForDate(folder, now.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;
    }
    file.write(line.toUtf8() + "\r\n");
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
    while (files.size() > kKeptLogFiles) {
        QFile::remove(files.takeLast());
    }
}
