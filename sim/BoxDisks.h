#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include "BoxSimulator.h"

// The simulated box's disks, each a folder of its sandbox: the U disk, the cloud disk and the hard
// disk (present or not, as a test sets them), the files cast to the box (disk 90000, the folder
// where the file service's screen-file uploads land) and the files downloaded from the cloud (disk
// 90020, BoxCloudFiles' download folder).
//
// DiskStatusGet answers (and DiskStatusNotify pushes) the three disks and the storage disk.
// DiskPath lists a folder: "/" is the disk's folder; entries carry their absolute path on the box
// (inside the disk's folder), so that the file service serves their thumbnails. PhotoList gives the
// pictures and videos under the disk's folder. DeleteDiskFile deletes files of a disk (reached from
// the group sources' handler). UnmountDisk removes the U disk and pushes the disks.
// Every path of a request is resolved to its canonical form and must lie inside the disk's folder.
class BoxDisks : public QObject {
    Q_OBJECT
public:
    static constexpr int kUDiskId = 1;
    static constexpr int kCloudDiskId = 2;
    static constexpr int kHardDiskId = 3;
    static constexpr int kCastFilesId = 90000;
    static constexpr int kCloudDownloadsId = 90020;
    // Storage disk types.
    static constexpr int kTypeUsb = 1;
    static constexpr int kTypeCloud = 2;
    static constexpr int kTypeHard = 3;
    static constexpr int kResultNoSuchPath = 34;
    static constexpr int kResultTooMany = 35;
    static constexpr int kResultLoginRefused = 36;
    static constexpr int kResultCloudDiskInUse = 37;
    // Hard disk states.
    static constexpr int kHardDiskPreparing = 1;
    static constexpr int kHardDiskReady = 2;
    // Ours: bounds of the known cloud disks and of an account or password.
    static constexpr int kMaxCloudDisks = 16;
    static constexpr int kMaxCredential = 200;
    // Ours: bounds of one answer and of one deletion.
    static constexpr int kMaxEntries = 2000;
    static constexpr int kMaxPhotos = 5000;
    static constexpr int kMaxDepth = 8;
    static constexpr int kMaxDeletePaths = 1000;

    explicit BoxDisks(BoxSimulator* box);
    static BoxDisks* Of(BoxSimulator* box);

    // The folder of a disk (empty for an unknown id).
    QString Folder(int diskId) const;
    // U disk, cloud disk and hard disk come and go; each change is pushed.
    void SetDiskPresent(int diskId, bool present);
    bool IsDiskPresent(int diskId) const { return m_present.value(diskId); }
    // The hard disk's state and sizes in bytes; pushed.
    void SetHardDisk(int state, qlonglong totalSize, qlonglong freeSize);
    // A cloud disk service the box can add (at most kMaxCloudDisks); an empty account accepts no
    // login. Pushed.
    void AddKnownCloudDisk(int id, const QString& name, const QString& account, const QString& password);
    void ClearKnownCloudDisks();
    // The service of the present cloud disk (0: none yet added through AddDisk).
    int CurrentCloudService() const { return m_cloudService; }
    // The disk that holds the box's photos (0: none); pushed.
    void SetStorageDisk(int diskId);
    // The canonical path of a file on the storage disk, or empty when path names none there.
    QString StorageFile(const QString& path) const;
    QJsonObject StatusJson() const;
    void PushStatus();

    // DeleteDiskFile for the disks above; false when diskId is none of them.
    bool DeleteFiles(const QJsonObject& request, BoxSimulator::Reply* reply);

private:
    BoxSimulator::Reply ListFolder(const QJsonObject& request);
    BoxSimulator::Reply ListPhotos(const QJsonObject& request);
    BoxSimulator::Reply Unmount();
    BoxSimulator::Reply AddCloudDisk(const QJsonObject& request);
    BoxSimulator::Reply RemoveCloudDisk(const QJsonObject& request);
    BoxSimulator::Reply Format(const QJsonObject& request);
    // The canonical folder of a usable disk, or empty.
    QString UsableRoot(int diskId) const;

    BoxSimulator* m_box;
    QTemporaryDir m_ownFolder;
    QString m_sandbox;
    QHash<int, bool> m_present;
    int m_storageDisk = kHardDiskId;
    int m_hardState = kHardDiskReady;
    qlonglong m_hardTotal = 500LL << 30;
    qlonglong m_hardFree = 480LL << 30;
    struct CloudService {
        int id = 0;
        QString name;
        QString account;
        QString password;
    };
    QList<CloudService> m_cloudServices;
    int m_cloudService = 0;
};

void InstallDisksBehaviour(BoxSimulator* box);
// The hook of DeleteDiskFile for these disks (false: not one of them).
bool DeleteBoxDiskFiles(BoxSimulator* box, const QJsonObject& request, BoxSimulator::Reply* reply);
// The canonical form of path on the disk whose folder is root: "/" and "" are the folder itself, an
// absolute path is taken as it is, a relative one under root. Empty when it does not exist or lies
// outside root (after "..", symbolic links and all).
QString ResolveInsideFolder(const QString& root, const QString& path);
