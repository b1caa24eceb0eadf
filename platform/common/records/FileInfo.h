#pragma once

#include <QList>
#include <QMetaType>
#include <QPixmap>
#include <QString>

#include "KRJsonObjectProtocol.h"
#include "common_export.h"

// A file as the box names it: its path, kind, modification time (milliseconds since the epoch,
// 64-bit) and the disk it lives on (negative: a link fetched over HTTP, not a file of a box disk).
// It travels in requests and pushes, and gives the file lists their icons.
class COMMON_EXPORT FileInfo : public KRJsonObjectProtocol {
    Q_OBJECT
    Q_PROPERTY(QString Path READ GetPath WRITE SetPath)
    Q_PROPERTY(int FileType READ GetFileType WRITE SetFileType)
    Q_PROPERTY(bool IsDir READ GetIsDir WRITE SetIsDir)
    Q_PROPERTY(qlonglong ModifyTime READ GetModifyTime WRITE SetModifyTime)
    Q_PROPERTY(int DiskID READ GetDiskID WRITE SetDiskID)
public:
    // File kinds of PhotoModel::FileType.
    enum Kind { KindOther = 0, KindAudio = 1, KindPicture = 2, KindVideo = 3, KindDocument = 4 };

    Q_INVOKABLE explicit FileInfo(QObject* parent = nullptr);
    FileInfo(const QString& path, int fileType, bool isDir, qint64 modifyTime);
    FileInfo(const FileInfo& other);
    FileInfo& operator=(const FileInfo& other);
    // The same file: the same path.
    bool operator==(const FileInfo& other) const { return m_path == other.m_path; }
    bool operator!=(const FileInfo& other) const { return !(*this == other); }

    QString Path() const { return m_path; }
    int FileType() const { return m_fileType; }
    bool IsDir() const { return m_isDir; }
    qint64 ModifyTime() const { return m_modifyTime; }
    // The modification time in local time, as format gives it (QDateTime's format).
    QString ModifyTime(const QString& format) const;
    // The last part of the path.
    QString Name() const;

    Q_INVOKABLE QString GetPath() const { return m_path; }
    Q_INVOKABLE void SetPath(const QString& path) { m_path = path; }
    void OnPathChanged() {}
    Q_INVOKABLE int GetFileType() const { return m_fileType; }
    Q_INVOKABLE void SetFileType(int type) { m_fileType = type; }
    Q_INVOKABLE bool GetIsDir() const { return m_isDir; }
    Q_INVOKABLE void SetIsDir(bool dir) { m_isDir = dir; }
    Q_INVOKABLE qlonglong GetModifyTime() const { return m_modifyTime; }
    Q_INVOKABLE void SetModifyTime(qlonglong time) { m_modifyTime = time; }
    Q_INVOKABLE int GetDiskID() const { return m_diskId; }
    Q_INVOKABLE void SetDiskID(int id) { m_diskId = id; }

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
    int m_diskId = 0;
};

Q_DECLARE_METATYPE(FileInfo)
Q_DECLARE_METATYPE(QList<FileInfo>)
