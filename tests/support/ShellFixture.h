#pragma once

// Shared set-up of the program tests: private data folders, a settings file of their own, a
// discovery port of their own, the OpenGL answer fixed, and the log captured.
#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtTest>

#include "AppManager.h"
#include "BoxSimulator.h"
#include "DeviceFinder.h"
#include "LocalSettings.h"
#include "TestNet.h"

namespace shell {

// The message handler PrepareEnvironment installs: keeps every message (echoed to stderr with
// ORVANTA_TEST_ECHO set).
void CaptureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
// The messages kept since the start or the last ClearLog().
QStringList Log();
void ClearLog();
bool LogContains(const QString& text);
int LogCount(const QString& text);

// Call first in initTestCase, before the manager exists.
void PrepareEnvironment(const QString& name, quint16 discoveryPort);

// A box named "Room 51" on address that announces itself to the discovery port, no file service.
BoxSimulator::Options BoxOptions(const QString& address, quint16 discoveryPort);

// A request time-out for the running manager, in its settings and in the connection it handed
// them to when it was made (which reads them only then and when the manager runs).
void SetRequestTimeout(int ms);

// The login requests the box received.
QList<QJsonObject> Logins(const BoxSimulator* box);

}  // namespace shell
