/*
 * Isolates a program test from the user's own data and keeps the log messages so that the test can
 * search them. PrepareEnvironment redirects the folders and settings and installs CaptureHandler,
 * which fills the list that LogContains and LogCount read. That list is shared between threads and
 * guarded by LogMutex. BoxOptions has to get the same discovery port as PrepareEnvironment, or the
 * box announces itself where the program does not listen.
 */
#pragma once

// Shared set-up of the program tests: private data folders, a settings file of their own, a
// discovery port of their own, the OpenGL answer fixed, and the log captured.
#include <QCoreApplication>
#include <cstdio>
#include <QDir>
#include <QMutex>
#include <QStandardPaths>
#include <QStringList>
#include <QtTest>

#include "AppManager.h"
#include "BoxSimulator.h"
#include "DeviceFinder.h"
#include "LocalSettings.h"

namespace shell {

inline QMutex& LogMutex() {
    static QMutex mutex;
    return mutex;
}
// Returns the list without locking, so callers have to hold LogMutex while they use it.
inline QStringList& Log() {
    static QStringList lines;
    return lines;
}
inline void CaptureHandler(QtMsgType, const QMessageLogContext&, const QString& message) {
    QMutexLocker lock(&LogMutex());
    Log() << message;
    static const bool echo = qEnvironmentVariableIsSet("ORVANTA_TEST_ECHO");
    if (echo) fprintf(stderr, "%s\n", qPrintable(message));
}
inline void ClearLog() {
    QMutexLocker lock(&LogMutex());
    Log().clear();
}
inline bool LogContains(const QString& text) {
    QMutexLocker lock(&LogMutex());
    for (const QString& line : Log()) {
        if (line.contains(text)) return true;
    }
    return false;
}
inline int LogCount(const QString& text) {
    QMutexLocker lock(&LogMutex());
    int n = 0;
    for (const QString& line : Log()) n += line.contains(text) ? 1 : 0;
    return n;
}

// Call first in initTestCase, before the manager exists.
inline void PrepareEnvironment(const QString& name, quint16 discoveryPort) {
    QCoreApplication::setOrganizationName(QStringLiteral("orvanta-tests"));
    QCoreApplication::setApplicationName(name);
    // Test mode has to be on before the path is asked for: the folder found below is deleted with
    // everything in it, and without test mode it would be a real data folder.
    QStandardPaths::setTestModeEnabled(true);
    const QString root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    const QString settingsPath = QDir(root).filePath(QStringLiteral("LocalSettings.json"));
    QFile settings(settingsPath);
    settings.open(QIODevice::WriteOnly);
    settings.write(QStringLiteral("{\"DiscoveryPort\": %1, \"DeviceVanishTime\": 1500, \"SingleInstance\": false}")
                       .arg(discoveryPort)
                       .toUtf8());
    settings.close();
    qputenv("ORVANTA_SETTINGS_FILE", QFile::encodeName(settingsPath));
    qputenv("ORVANTA_OPENGL_VERSION", "4.5 (Core Profile) test");
    qInstallMessageHandler(CaptureHandler);
}

inline BoxSimulator::Options BoxOptions(const QString& address, quint16 discoveryPort) {
    BoxSimulator::Options o;
    o.address = address;
    o.name = QStringLiteral("Room 51");
    o.hwid = QStringLiteral("HW-") + address;
    o.announceHost = QStringLiteral("127.0.0.1");
    o.announcePort = discoveryPort;
    o.announceInterval = 200;
    o.httpPort = 0;
    return o;
}

// The login requests the box received.
inline QList<QJsonObject> Logins(const BoxSimulator* box) {
    QList<QJsonObject> out;
    for (const QJsonObject& entry : box->RequestLog()) {
        if (entry.value(QStringLiteral("api")).toString() == QStringLiteral("Login")) out << entry;
    }
    return out;
}

}  // namespace shell
