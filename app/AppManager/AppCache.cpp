/*
 * Finds the QtWebEngine folders under the application's writable data and cache locations and
 * deletes them, handing back those that could not be removed.
 */
#include "AppCache.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

QStringList WebEngineCacheFolders() {
    QStringList folders;
    for (auto location : {QStandardPaths::AppDataLocation, QStandardPaths::CacheLocation}) {
        const QString base = QStandardPaths::writableLocation(location);
        if (!base.isEmpty()) {
            folders << QDir(base).filePath(QStringLiteral("QtWebEngine"));
        }
    }
    folders.removeDuplicates();
    return folders;
}

QStringList ClearWebEngineCache() {
    QStringList left;
    for (const QString& folder : WebEngineCacheFolders()) {
        QDir dir(folder);
        // A folder that does not exist counts as cleared and is not reported as left.
        if (dir.exists() && !dir.removeRecursively()) {
            qDebug() << "delete webview cache dir failed, path is" << folder;
            left << folder;
        }
    }
    return left;
}
