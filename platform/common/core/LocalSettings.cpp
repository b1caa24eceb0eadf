/*
 * Decides where the settings file and the program's folders lie, and creates folders before they
 * are needed. The reading and writing of the settings is left to KRLocalSettings.
 */
#include "LocalSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

LocalSettings::LocalSettings() = default;

QString LocalSettings::DataRoot() {
    QString root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (root.isEmpty()) root = QDir::homePath() + QStringLiteral("/.local/share/Orvanta");
    return root;
}

QString LocalSettings::DefaultFilePath() {
    const QString env = qEnvironmentVariable("ORVANTA_SETTINGS_FILE");
    return env.isEmpty() ? DataRoot() + QStringLiteral("/LocalSettings.json") : env;
}

bool LocalSettings::LoadDefault() {
    // Kept even when loading fails, so a later Save("") can create the file at the path that was
    // tried.
    m_defaultPath = DefaultFilePath();
    return Load(m_defaultPath);
}

bool LocalSettings::Save(QString path) {
    // An empty path means the current file if FilePath() names one, otherwise the default file.
    if (path.isEmpty() && FilePath().isEmpty()) {
        path = m_defaultPath.isEmpty() ? DefaultFilePath() : m_defaultPath;
    }
    // target only serves to create the parent folder; the base class receives path, which is still
    // empty when FilePath() is in use.
    const QString target = path.isEmpty() ? FilePath() : path;
    QDir().mkpath(QFileInfo(target).absolutePath());
    return KRLocalSettings::Save(path);
}

QString LocalSettings::GetDirectiory(int n) const {
    QString dir;
    bool create = true;
    switch (n) {
        case LogDirectory: dir = DataRoot() + QStringLiteral("/log"); break;
        case DataDirectory: dir = DataRoot(); break;
        case ScreenshotDirectoryKind:
            dir = m_ScreenshotDirectory.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/Orvanta")
                      : m_ScreenshotDirectory;
            break;
        case DumpDirectory:
            dir = DataRoot() + QStringLiteral("/dumps");
            create = false;  // the crash handler does not create it
            break;
        case DownloadDirectory:
            dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QStringLiteral("/Orvanta");
            break;
        case CacheDirectory: dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation); break;
        // An unknown number gives an empty string, without a separator, and creates nothing.
        default: return QString();
    }
    if (create) {
        QDir().mkpath(dir);
    }
    // cleanPath() drops a trailing separator, so a configured screenshot folder ends in one slash
    // whether or not it was entered with one.
    return QDir::cleanPath(dir) + QLatin1Char('/');
}
