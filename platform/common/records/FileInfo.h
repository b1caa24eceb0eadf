#pragma once

#include <QPixmap>
#include <QString>

#include "common_export.h"

// What the file lists draw for a file before (or instead of) its thumbnail: the icon of its kind,
// the broken-file icon, and its modification time (milliseconds since the epoch, 64-bit).
class COMMON_EXPORT FileInfo {
public:
    // File kinds of PhotoModel::FileType.
    enum Kind { KindOther = 0, KindAudio = 1, KindPicture = 2, KindVideo = 3, KindDocument = 4 };

    FileInfo() = default;
    FileInfo(const QString& path, int fileType, bool isDir, qint64 modifyTime);

    QString Path() const { return m_path; }
    int FileType() const { return m_fileType; }
    bool IsDir() const { return m_isDir; }
    qint64 ModifyTime() const { return m_modifyTime; }
    // The modification time in local time, as format gives it (QDateTime's format).
    QString ModifyTime(const QString& format) const;
    // The last part of the path.
    QString Name() const;

    // The resource name of the icon of this file's kind.
    QString IconName() const;
    QPixmap GetIcon() const;
    QPixmap GetDamagedIcon() const;

    // The kind of a file by its name's suffix (pictures 2, videos 3, sounds 1, documents 4).
    static int KindOfPath(const QString& path);

private:
    QString m_path;
    int m_fileType = KindOther;
    bool m_isDir = false;
    qint64 m_modifyTime = 0;
};
