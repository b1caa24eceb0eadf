/*
 * Gives a test program data folders and settings of its own, keeps its log in memory and builds
 * the options of a simulated box. PrepareEnvironment comes first: it names the application after
 * the process, writes the settings file, points the environment at it and installs CaptureHandler.
 * From then on the messages go into one list behind one mutex, which the log functions read or
 * empty under the same lock. The folders are deleted when the application object is destroyed.
 */
#include "ShellFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QStandardPaths>
#include <cstdio>

#include "AppManager.h"
#include "ConnectManager.h"
#include "LocalSettings.h"

namespace shell {
namespace {
// Qt calls the handler on whichever thread logs, so Lines() is touched only with this mutex held.
QMutex& LogMutex() {
    static QMutex mutex;
    return mutex;
}
QStringList& Lines() {
    static QStringList lines;
    return lines;
}
// The folders named after this process, removed when the application object goes.
QStringList& OwnFolders() {
    static QStringList folders;
    return folders;
}
void RemoveOwnFolders() {
    for (const QString& folder : OwnFolders()) QDir(folder).removeRecursively();
}
}  // namespace

void CaptureHandler(QtMsgType, const QMessageLogContext&, const QString& message) {
    QMutexLocker lock(&LogMutex());
    Lines() << message;
    // The variable is read once, at the first message: setting it later in the run changes
    // nothing.
    static const bool echo = qEnvironmentVariableIsSet("ORVANTA_TEST_ECHO");
    if (echo)
        fprintf(stderr, "%s\n", qPrintable(message));
}

QStringList Log() {
    QMutexLocker lock(&LogMutex());
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // logging.
    return Lines();
}

void ClearLog() {
    QMutexLocker lock(&LogMutex());
    Lines().clear();
}

bool LogContains(const QString& text) {
    QMutexLocker lock(&LogMutex());
    for (const QString& line : Lines()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

// Counts messages, not occurrences: a message that holds text twice adds one.
int LogCount(const QString& text) {
    QMutexLocker lock(&LogMutex());
    int n = 0;
    for (const QString& line : Lines())
        n += line.contains(text) ? 1 : 0;
    return n;
}

void PrepareEnvironment(const QString& name, quint16 discoveryPort) {
    QCoreApplication::setOrganizationName(QStringLiteral("orvanta-tests"));
    // The home folder is shared by every run of this test (other build trees, other suites at the
    // same time): the process id keeps this run's files its own and out of reach of their wipes.
    QCoreApplication::setApplicationName(QStringLiteral("%1-%2").arg(name).arg(QCoreApplication::applicationPid()));
    // Test mode and both names shape the paths asked for below. Set later, the wipe would hit the
    // user's real data folder instead of the test one.
    QStandardPaths::setTestModeEnabled(true);
    const QString root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    // A second call finds the list filled and does not register the routine again.
    if (OwnFolders().isEmpty()) qAddPostRoutine(RemoveOwnFolders);
    OwnFolders() = QStringList{root, QStandardPaths::writableLocation(QStandardPaths::CacheLocation)};
    const QString settingsPath = QDir(root).filePath(QStringLiteral("LocalSettings.json"));
    QFile settings(settingsPath);
    settings.open(QIODevice::WriteOnly);
    // Screenshots go to this run's folder, not the user's pictures.
    settings.write(QJsonDocument(QJsonObject{{QStringLiteral("DiscoveryPort"), discoveryPort},
                                             {QStringLiteral("DeviceVanishTime"), 1500},
                                             {QStringLiteral("SingleInstance"), false},
                                             {QStringLiteral("ScreenshotDirectory"), root + QStringLiteral("/Pictures")}})
                       .toJson());
    settings.close();
    qputenv("ORVANTA_SETTINGS_FILE", QFile::encodeName(settingsPath));
    qputenv("ORVANTA_OPENGL_VERSION", "4.5 (Core Profile) test");
    qInstallMessageHandler(CaptureHandler);
}

BoxSimulator::Options BoxOptions(const QString& address, quint16 discoveryPort) {
    BoxSimulator::Options o;
    o.address = address;
    o.name = QStringLiteral("Room 51");
    o.hwid = QStringLiteral("HW-") + address;
    o.announceHost = testnet::Loopback();
    o.announcePort = discoveryPort;
    o.announceInterval = 200;
    o.httpPort = 0;
    return o;
}

void SetRequestTimeout(int ms) {
    // Without a manager the settings are passed over and just the connection gets the time-out.
    if (AppManager* manager = AppManager::DefaultManager()) manager->GetSettings()->SetRequestTimeout(ms);
    ConnectManager::ShareInstance()->SetRequestTimeout(ms);
}

QList<QJsonObject> Logins(const BoxSimulator* box) {
    QList<QJsonObject> out;
    for (const QJsonObject& entry : box->RequestLog()) {
        if (entry.value(QStringLiteral("api")).toString() == QStringLiteral("Login"))
            out << entry;
    }
    return out;
}

}  // namespace shell
