/*
 * Fills a settings record from a JSON file and writes it back. Load remembers the path and notes
 * whether the content parsed as a JSON object; Save uses both, so that unreadable content is
 * copied to a .bak file before being overwritten.
 */
#include "KRLocalSettings.h"

#include <QFile>
#include <QJsonDocument>

#include "KRFileManager.h"
#include "KRRecordFile.h"

KRLocalSettings::KRLocalSettings() : KRJsonObjectProtocol(nullptr) {}

bool KRLocalSettings::Load(QString path) {
    if (!LoadRecordOnce(*this, m_path, path)) {
        return false;
    }
    QFile file(path);
    bool readable = false;
    if (file.open(QIODevice::ReadOnly)) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        readable = error.error == QJsonParseError::NoError && doc.isObject();
    }
    m_keepBackup = !readable;
    return true;
}

bool KRLocalSettings::Save(QString path) {
    const QByteArray text = JsonString().toUtf8();
    if (path.isEmpty()) {
        path = m_path;
    }
    if (m_keepBackup && !path.isEmpty() && path == m_path) {
        const QString backup = path + QStringLiteral(".bak");
        // QFile::copy does not overwrite, so an earlier backup has to go first. If the copy fails,
        // Save stops with the original still intact.
        QFile::remove(backup);
        if (!QFile::copy(path, backup)) {
            return false;
        }
        QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_keepBackup = false;
    }
    return KRFileManager().WriteToFile(text.constData(), path.toStdString(),
                                       QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
