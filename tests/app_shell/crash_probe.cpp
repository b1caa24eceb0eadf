// Installs the crash handler and crashes: crash_probe <dump folder> <log folder> segv|abort|fpe|inlog|nolog
// (nolog: no line is logged before the crash, so the day's file does not exist yet)
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "CrashHandler.h"
#include "LogHandler.h"

// A real invalid write, not caught earlier by a sanitizer's own checks.
__attribute__((no_sanitize("undefined", "address"), noinline)) static void WriteThrough(volatile int* p) { *p = 42; }

// A clock that faults: the log handler calls it while it holds its lock.
static QDateTime FaultingClock() {
    WriteThrough(nullptr);
    return QDateTime();
}

int main(int argc, char** argv) {
    if (argc < 4) {
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString logFolder = QString::fromLocal8Bit(argv[2]);
    SetLogDirectory(logFolder);
    // The day's file exists once a line has been logged.
    qInstallMessageHandler(LogMessageHandler);
    const bool logFirst = std::strcmp(argv[3], "nolog") != 0;
    if (logFirst) qDebug() << "probe started";
    if (!InstallApplicationCrashHandler(QString::fromLocal8Bit(argv[1]), logFolder)) {
        return 3;
    }
    if (std::strcmp(argv[3], "abort") == 0) {
        std::abort();
    }
    if (std::strcmp(argv[3], "inlog") == 0) {
        SetLogClock(FaultingClock);
        qDebug() << "never written";
    }
    if (std::strcmp(argv[3], "fpe") == 0) {
        std::raise(SIGFPE);
    }
    WriteThrough(nullptr);
    return 0;
}
