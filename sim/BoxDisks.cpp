/*
 * Presents folders of one sandbox as the disks of the simulated box and answers the requests that
 * list, mount, unmount, format or delete from them. Members hold which disks are present, the
 * cloud login and the hard disk's figures, while files are read from the file system at each
 * request. A handler turns a disk id into a canonical root with UsableRoot, and
 * ResolveInsideFolder then turns a request's path into a canonical path under that root; an empty
 * string from either means refusal. Once the constructor has run, a change of the disk state ends
 * in PushStatus, which rebuilds the whole status record.
 */
#include "BoxDisks.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include "BoxCloudFiles.h"
#include "BoxScreenFiles.h"
#include "BoxGroupSources.h"
#include "FileInfo.h"

namespace {
struct DiskSpec {
    int id;
    int type;
    const char* name;
    const char* folder;
};
// StatusJson pairs these rows with its key names by position, so a new or moved row needs the same
// change there.
const DiskSpec kRemovable[] = {{BoxDisks::kUDiskId, BoxDisks::kTypeUsb, "U disk", "udisk"},
                               {BoxDisks::kCloudDiskId, BoxDisks::kTypeCloud, "Cloud disk", "cloud-disk"},
                               {BoxDisks::kHardDiskId, BoxDisks::kTypeHard, "Hard disk", "hard-disk"}};

// Null for ids outside the table, which includes the cast files (90000) and the cloud downloads
// (90020); callers deal with those two first.
const DiskSpec* SpecOf(int id) {
    for (const DiskSpec& spec : kRemovable)
        if (spec.id == id) return &spec;
    return nullptr;
}

// Sizes and times go out as doubles, which hold whole numbers exactly up to 2^53. A folder gets
// file type 0 and size 0.
QJsonObject EntryJson(const QFileInfo& info) {
    return {{"Path", info.absoluteFilePath()},
            {"Name", info.fileName()},
            {"IsDir", info.isDir()},
            {"FileType", info.isDir() ? 0 : FileInfo::KindOfPath(info.fileName())},
            {"Size", info.isDir() ? 0.0 : double(info.size())},
            {"ModifyTime", double(info.lastModified().toMSecsSinceEpoch())}};
}

// The added slash keeps a sibling with the same beginning out: with base /s/udisk, /s/udisk/a
// passes and /s/udisk2/a does not. Both arguments must already be canonical, since this compares
// plain text.
bool Inside(const QString& canonical, const QString& base) {
    return canonical == base || canonical.startsWith(base + QLatin1Char('/'));
}
}  // namespace

QString ResolveInsideFolder(const QString& root, const QString& path) {
    const QString base = QFileInfo(root).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing root refuses
    // everything instead of matching any path.
    if (base.isEmpty()) return QString();
    // Backslashes count as separators, so "photos\a.jpg" and "photos/a.jpg" name the same file.
    const QString p = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString full;
    if (p.isEmpty() || p == QLatin1String("/")) full = base;
    else if (QDir::isAbsolutePath(p)) full = p;
    else full = base + QLatin1Char('/') + p;
    // Links and ".." are resolved before the comparison. With root /s/udisk, "../hard-disk/x"
    // becomes /s/hard-disk/x and is refused, although the joined text begins with the root.
    const QString canonical = QFileInfo(full).canonicalFilePath();
    if (canonical.isEmpty() || !Inside(canonical, base)) return QString();
    return canonical;
}

// The box becomes the parent and so owns this object. The sandbox is chosen once, here, so the
// cloud transfers must already be installed on the box if both are to share one.
BoxDisks::BoxDisks(BoxSimulator* box) : QObject(box), m_box(box) {
    // Of finds the object by this name.
    setObjectName(QStringLiteral("BoxDisks"));
    // One sandbox with the cloud transfers, so that their downloads are disk 90020.
    BoxCloudFiles* cloud = BoxCloudFiles::Of(box);
    // absolutePath gives the folder that holds the download folder: /s/cloud-downloads makes /s
    // the sandbox.
    if (cloud) m_sandbox = QFileInfo(cloud->DownloadFolder()).absolutePath();
    else m_sandbox = box->GetOptions().sandbox.isEmpty() ? m_ownFolder.path() : box->GetOptions().sandbox;
    // The folders are made even for disks that start absent. UsableRoot needs them on disk,
    // because a missing folder has no canonical path and would look like a missing disk.
    for (const DiskSpec& spec : kRemovable) QDir().mkpath(Folder(spec.id));
    QDir().mkpath(Folder(kCastFilesId));
    QDir().mkpath(Folder(kCloudDownloadsId));
    m_present.insert(kUDiskId, true);
    m_present.insert(kCloudDiskId, false);
    m_present.insert(kHardDiskId, true);
    // Built after the sandbox and the presence flags are set, since StatusJson reads both. Here
    // the state is stored without a push.
    box->SetState(QStringLiteral("disks"), {{"Status", StatusJson()}}, false);
    box->SetHandler(QStringLiteral("DiskPath"), [this](const QJsonObject& r) { return ListFolder(r); });
    box->SetHandler(QStringLiteral("PhotoList"), [this](const QJsonObject& r) { return ListPhotos(r); });
    box->SetHandler(QStringLiteral("UnmountDisk"), [this](const QJsonObject&) { return Unmount(); });
    box->SetHandler(QStringLiteral("AddDisk"), [this](const QJsonObject& r) { return AddCloudDisk(r); });
    box->SetHandler(QStringLiteral("RemoveDisk"), [this](const QJsonObject& r) { return RemoveCloudDisk(r); });
    box->SetHandler(QStringLiteral("HardDiskFormat"), [this](const QJsonObject& r) { return Format(r); });
}

// Null when the behaviour has not been installed on this box.
BoxDisks* BoxDisks::Of(BoxSimulator* box) {
    return box->findChild<BoxDisks*>(QStringLiteral("BoxDisks"), Qt::FindDirectChildrenOnly);
}

// The file helpers are looked up at each call, so one installed later is picked up and its folder
// replaces the sandbox default.
QString BoxDisks::Folder(int diskId) const {
    if (diskId == kCastFilesId) {
        // The main window's uploads land in the cast files.
        BoxScreenFiles* screenFiles = BoxScreenFiles::Of(m_box);
        return screenFiles ? screenFiles->Folder() : QDir(m_sandbox).filePath(QStringLiteral("cast-files"));
    }
    if (diskId == kCloudDownloadsId) {
        BoxCloudFiles* cloud = BoxCloudFiles::Of(m_box);
        return cloud ? cloud->DownloadFolder() : QDir(m_sandbox).filePath(QStringLiteral("cloud-downloads"));
    }
    const DiskSpec* spec = SpecOf(diskId);
    return spec ? QDir(m_sandbox).filePath(QString::fromLatin1(spec->folder)) : QString();
}

// A folder, a missing file and an absent storage disk all give an empty string; isFile is false
// for the empty path that a failed resolve returns.
QString BoxDisks::StorageFile(const QString& path) const {
    const QString root = UsableRoot(m_storageDisk);
    if (root.isEmpty()) return QString();
    const QString file = ResolveInsideFolder(root, path);
    return QFileInfo(file).isFile() ? file : QString();
}

// The cast files and the cloud downloads have no presence flag and skip that test. An unknown id
// has no entry in m_present, reads as false and is refused.
QString BoxDisks::UsableRoot(int diskId) const {
    if (diskId != kCastFilesId && diskId != kCloudDownloadsId && !m_present.value(diskId)) return QString();
    const QString folder = Folder(diskId);
    return folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

// Ids outside the table are ignored without a push. The folder keeps its files while the disk is
// away, so they show again when it returns.
void BoxDisks::SetDiskPresent(int diskId, bool present) {
    if (!SpecOf(diskId)) return;
    m_present.insert(diskId, present);
    PushStatus();
}

// An unknown id becomes 0, which means no storage disk.
void BoxDisks::SetStorageDisk(int diskId) {
    m_storageDisk = SpecOf(diskId) ? diskId : 0;
    PushStatus();
}

QJsonObject BoxDisks::StatusJson() const {
    QJsonObject status;
    // Same order as kRemovable, because the loop uses one index for both.
    const char* keys[] = {"UDisk", "CloudDisk", "HardDisk"};
    for (int i = 0; i < 3; ++i) {
        const DiskSpec& spec = kRemovable[i];
        if (!m_present.value(spec.id)) {
            // An absent disk keeps its key with an empty object as the value.
            status.insert(QLatin1String(keys[i]), QJsonObject{});
            continue;
        }
        QJsonObject disk{{"Id", spec.id},
                         {"Type", spec.type},
                         {"Name", QString::fromLatin1(spec.name)},
                         {"Path", Folder(spec.id)},
                         {"Valid", true}};
        if (spec.id == kHardDiskId) {
            disk.insert(QStringLiteral("State"), m_hardState);
            // Bytes as a JSON number: the default total, 500 shifted left by 30, goes out as
            // 536870912000.
            disk.insert(QStringLiteral("TotalSize"), double(m_hardTotal));
            disk.insert(QStringLiteral("FreeSize"), double(m_hardFree));
        }
        if (spec.id == kCloudDiskId) {
            // The name of the service in use replaces the table's "Cloud disk". That general name
            // stays when no known service has the current id, as after the list is cleared.
            for (const CloudService& service : m_cloudServices)
                if (service.id == m_cloudService) disk.insert(QStringLiteral("Name"), service.name);
        }
        status.insert(QLatin1String(keys[i]), disk);
    }
    // The known services are listed whether or not one is in use, with their id and name but not
    // their account or password.
    QJsonArray known;
    for (const CloudService& service : m_cloudServices)
        known.append(QJsonObject{{"Id", service.id}, {"Type", kTypeCloud}, {"Name", service.name}, {"Valid", true}});
    status.insert(QStringLiteral("CloudDisks"), known);
    // If the chosen storage disk is absent the answer holds an empty object, but m_storageDisk is
    // kept, so the disk is named again once it returns.
    const DiskSpec* storage = SpecOf(m_storageDisk);
    if (storage && m_present.value(storage->id))
        status.insert(QStringLiteral("StorageDisk"), QJsonObject{{"Id", storage->id},
                                                                 {"Type", storage->type},
                                                                 {"Name", QString::fromLatin1(storage->name)},
                                                                 {"Path", Folder(storage->id)}});
    else
        status.insert(QStringLiteral("StorageDisk"), QJsonObject{});
    return status;
}

void BoxDisks::PushStatus() { m_box->SetState(QStringLiteral("disks"), {{"Status", StatusJson()}}, true); }

// An empty or missing Path lists the disk's own folder. An unusable disk and a bad folder have
// separate result codes.
BoxSimulator::Reply BoxDisks::ListFolder(const QJsonObject& request) {
    const QString root = UsableRoot(request.value("DiskID").toInt());
    if (root.isEmpty()) return {kResultNoSuchDisk, QStringLiteral("no such disk"), {}};
    const QString folder = ResolveInsideFolder(root, request.value("Path").toString());
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {kResultNoSuchPath, QStringLiteral("the folder cannot be listed"), {}};
    QJsonArray files;
    // Hidden files are left out, as the Hidden filter is not set; folders come first, each group
    // by name.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (files.size() >= kMaxEntries) break;
        // A link whose target is missing has an empty canonical path and is dropped here too.
        // Dropped entries do not count towards kMaxEntries.
        if (!Inside(entry.canonicalFilePath(), root)) continue;  // a link out of the disk is not shown
        files.append(EntryJson(entry));
    }
    return {0, QString(), {{"Files", files}}};
}

// Searches the whole disk and does not read the request's Path. The iterator is not told to follow
// links, so linked folders are not entered.
BoxSimulator::Reply BoxDisks::ListPhotos(const QJsonObject& request) {
    const QString root = UsableRoot(request.value("DiskID").toInt());
    if (root.isEmpty()) return {kResultNoSuchDisk, QStringLiteral("no such disk"), {}};
    QJsonArray files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && files.size() < kMaxPhotos) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The slashes in the relative path count the folders above the file: a/b/c.jpg has 2. With
        // kMaxDepth at 8, a file below eight folders is still taken and one below nine is passed
        // over.
        if (info.isSymLink() || QDir(root).relativeFilePath(info.absoluteFilePath()).count(QLatin1Char('/')) > kMaxDepth)
            continue;
        const int kind = FileInfo::KindOfPath(info.fileName());
        if (kind == FileInfo::KindPicture || kind == FileInfo::KindVideo) files.append(EntryJson(info));
    }
    return {0, QString(), {{"Files", files}}};
}

// False means the disk id belongs to someone else and leaves the reply untouched. True means the
// request was dealt with, refusals included: an absent U disk gives true with the no-such-disk
// reply.
bool BoxDisks::DeleteFiles(const QJsonObject& request, BoxSimulator::Reply* reply) {
    const int diskId = request.value("DiskID").toInt();
    if (diskId != kCastFilesId && diskId != kCloudDownloadsId && !SpecOf(diskId)) return false;
    const QString root = UsableRoot(diskId);
    if (root.isEmpty()) {
        *reply = {kResultNoSuchDisk, QStringLiteral("no such disk"), {}};
        return true;
    }
    const QJsonArray paths = request.value("PathList").toArray();
    if (paths.size() > kMaxDeletePaths) {
        *reply = {kResultTooMany, QStringLiteral("too many files"), {}};
        return true;
    }
    // Every path is checked before anything is deleted.
    QStringList files;
    // One bad path refuses the whole request with no file deleted. Folders are refused, the disk's
    // root among them.
    for (const QJsonValue& v : paths) {
        const QString file = ResolveInsideFolder(root, v.toString());
        if (file.isEmpty() || file == root || !QFileInfo(file).isFile()) {
            *reply = {kResultNoSuchPath, QStringLiteral("no such file"), {}};
            return true;
        }
        files.append(file);
    }
    for (const QString& file : files) QFile::remove(file);
    *reply = {};
    return true;
}

// Clears the presence flag alone; the files stay in the folder.
BoxSimulator::Reply BoxDisks::Unmount() {
    if (!m_present.value(kUDiskId)) return {kResultNoSuchDisk, QStringLiteral("no U disk"), {}};
    m_present.insert(kUDiskId, false);
    PushStatus();
    return {};
}

void BoxDisks::SetHardDisk(int state, qlonglong totalSize, qlonglong freeSize) {
    m_hardState = state;
    m_hardTotal = totalSize;
    m_hardFree = freeSize;
    PushStatus();
}

void BoxDisks::AddKnownCloudDisk(int id, const QString& name, const QString& account, const QString& password) {
    // Beyond kMaxCloudDisks the service is dropped without a push.
    if (m_cloudServices.size() >= kMaxCloudDisks) return;
    m_cloudServices.append({id, name, account, password});
    PushStatus();
}

// A cloud disk already in use stays present; the status then shows the table's name for it.
void BoxDisks::ClearKnownCloudDisks() {
    m_cloudServices.clear();
    PushStatus();
}

// DiskId is the id of a known service here, whereas RemoveCloudDisk expects the id of the cloud
// disk itself, 2, as the status gives it. One cloud disk can be in use at a time.
BoxSimulator::Reply BoxDisks::AddCloudDisk(const QJsonObject& request) {
    const int id = request.value("DiskId").toInt();
    const QString account = request.value("Account").toString();
    const QString password = request.value("Password").toString();
    if (m_present.value(kCloudDiskId)) return {kResultCloudDiskInUse, QStringLiteral("a cloud disk is in use"), {}};
    for (const CloudService& service : m_cloudServices) {
        if (service.id != id) continue;
        // Leaving the loop gives a failed login the same answer as an unknown service.
        if (service.account.isEmpty() || account.size() > kMaxCredential || password.size() > kMaxCredential ||
            account != service.account || password != service.password)
            break;
        m_cloudService = id;
        m_present.insert(kCloudDiskId, true);
        PushStatus();
        return {};
    }
    return {kResultLoginRefused, QStringLiteral("the account or the password is wrong"), {}};
}

BoxSimulator::Reply BoxDisks::RemoveCloudDisk(const QJsonObject& request) {
    if (!m_present.value(kCloudDiskId) || request.value("DiskId").toInt() != kCloudDiskId)
        return {kResultNoSuchDisk, QStringLiteral("no such cloud disk"), {}};
    m_present.insert(kCloudDiskId, false);
    m_cloudService = 0;
    PushStatus();
    return {};
}

// Refused while the hard disk is absent, because UsableRoot is then empty.
BoxSimulator::Reply BoxDisks::Format(const QJsonObject& request) {
    const QString root = UsableRoot(kHardDiskId);
    if (request.value("DiskId").toInt() != kHardDiskId || root.isEmpty())
        return {kResultNoSuchDisk, QStringLiteral("no hard disk"), {}};
    // Only what lies inside the disk's own folder goes.
    const QFileInfoList entries = QDir(root).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        // isDir follows links, so the isSymLink test is what keeps a linked folder's contents: the
        // link itself is removed and its target is left alone.
        if (entry.isDir() && !entry.isSymLink()) QDir(entry.absoluteFilePath()).removeRecursively();
        else QFile::remove(entry.absoluteFilePath());
    }
    // The disk ends up ready whatever state was set before, with its free size equal to its total.
    m_hardState = kHardDiskReady;
    m_hardFree = m_hardTotal;
    PushStatus();
    return {};
}

// False also when no BoxDisks is installed, so the caller can try another owner of the disk id.
bool DeleteBoxDiskFiles(BoxSimulator* box, const QJsonObject& request, BoxSimulator::Reply* reply) {
    BoxDisks* disks = BoxDisks::Of(box);
    return disks && disks->DeleteFiles(request, reply);
}

void InstallDisksBehaviour(BoxSimulator* box) { new BoxDisks(box); }
