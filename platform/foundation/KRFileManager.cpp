/*
 * Answers questions about paths and replaces whole files. Both writers go through one helper,
 * which fills a temporary file and puts it in place only after every step has succeeded.
 */
#include "KRFileManager.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace {
QString Path(const std::string& path) { return QString::fromStdString(path); }

bool SaveAtomically(const char* text, const std::string& path, const QFileDevice::Permissions* permissions) {
    if (!text || path.empty()) {
        return false;
    }
    // Until commit() the target stays untouched, so each early return below leaves the old content
    // in place.
    QSaveFile file(Path(path));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The temporary file gets its permissions before any byte is written, so a secret is never exposed.
    if (permissions && !file.setPermissions(*permissions)) {
        file.cancelWriting();
        return false;
    }
    // The length ends at the first zero byte, so this suits text, not binary data; an empty string
    // writes an empty file.
    const qint64 size = static_cast<qint64>(qstrlen(text));
    if (file.write(text, size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
}  // namespace

bool KRFileManager::IsFileExist(std::string path) const {
    const QFileInfo info(Path(path));
    return !path.empty() && info.exists() && !info.isDir();
}

bool KRFileManager::IsDirectoryExist(std::string path) const {
    return !path.empty() && QFileInfo(Path(path)).isDir();
}

bool KRFileManager::CheckDirectoryWriteLimit(std::string path) const {
    if (!IsDirectoryExist(path)) {
        return false;
    }
    // Creating an entry in a folder needs search permission as well as write permission, hence
    // both bits.
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool KRFileManager::WriteToFile(const char* text, std::string path) const {
    return SaveAtomically(text, path, nullptr);
}

bool KRFileManager::WriteToFile(const char* text, std::string path, QFileDevice::Permissions permissions) const {
    return SaveAtomically(text, path, &permissions);
}
