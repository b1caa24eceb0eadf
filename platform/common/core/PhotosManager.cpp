/*
 * Loads the pictures and videos on the storage disk, groups them by day and deletes chosen ones,
 * reporting to the delegate. A load asks the box for its list, the success callback filters the
 * answer into plain entries, Gather sorts them on a worker thread, and Take builds the models back
 * on the manager's own thread. m_generation marks the latest load and m_workerId the latest
 * worker, so a late result is dropped. m_loadingKind holds the kind under way, or -1 when idle.
 */
#include "PhotosManager.h"

#include <QDateTime>
#include <QThread>
#include <algorithm>
#include <memory>

#include "AppManager.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "KRNotificationCenter.h"

namespace {
const char* const kDiskStatusUpdate = "disk status update";
constexpr int kLoadTypeBox = 2;
}  // namespace

// A photo as the worker sorts it: plain values only, no QObject crosses the thread.
struct PhotosManager::Entry {
    QString path;
    QString name;
    int fileType = 0;
    qint64 size = 0;
    qint64 modifyTime = 0;
    // Left empty by the success callback and filled by the worker after sorting; Take uses it as
    // the key of m_photos.
    QString date;
};

PhotosManager::PhotosManager(QObject* parent) : QObject(parent) {
    const StorageDisk disk = AppManager::DefaultManager() ? AppManager::DefaultManager()->GetDataCenter()->GetStorageDisk()
                                                          : StorageDisk();
    m_diskId = disk.GetId();
    m_diskType = disk.GetType();
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kDiskStatusUpdate);
}

// The observer goes first, so the notification centre holds no pointer to an object being taken
// apart. StopWorker may then block until a sort under way ends.
PhotosManager::~PhotosManager() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    StopWorker();
    delete m_listManager;
    delete m_deleteManager;
    ClearPhotos();
}

// Gives 0 without an AppManager; callers treat zero and below as no disk.
int PhotosManager::StorageDiskId() {
    AppManager* app = AppManager::DefaultManager();
    return app ? app->GetDataCenter()->GetStorageDisk().GetId() : 0;
}

void PhotosManager::SetPhotosSelectState(bool selecting) {
    if (m_selecting == selecting) return;
    m_selecting = selecting;
    if (m_delegate) m_delegate->OnPhotosSelectStateChanged(selecting);
}

bool PhotosManager::LoadPhotos(int kind) {
    // Only the same kind is refused: while kind 1 loads, LoadPhotos(1) returns false, but
    // LoadPhotos(2) cancels it and takes over.
    if (m_loadingKind == kind) return false;
    if (m_listManager) m_listManager->Cancel();
    m_loadingKind = kind;
    // Work still queued for an earlier load carries a smaller number and fails the comparison when
    // it arrives.
    const int generation = ++m_generation;
    const int diskId = StorageDiskId();
    if (diskId <= 0) {
        // No storage disk: an empty list, reported like any other.
        QMetaObject::invokeMethod(this, [this, generation, kind] {
            if (generation == m_generation) Take({}, kind);
        }, Qt::QueuedConnection);
        return true;
    }
    if (!m_listManager) {
        m_listManager = new PhotoListManager(this);
        m_listManager->SetCallback(this);
    }
    // The disk is set anew for each load because the list manager is reused while the storage disk
    // may change.
    m_listManager->SetDiskID(diskId);
    m_listManager->OnDiskIDChanged();
    m_listManager->LoadData();
    return true;
}

void PhotosManager::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_listManager) {
        const int kind = m_loadingKind;
        // A call that went through can still carry a failure result. The state goes idle before
        // the delegate is told, so the delegate may start the same kind again from its callback.
        if (response->GetResult() != 0) {
            m_loadingKind = -1;
            if (m_delegate) m_delegate->OnPhotosError(false, response->GetMessage());
            return;
        }
        QList<Entry> entries;
        const QList<DiskFileEntry> files = static_cast<DiskPathResponse*>(response)->GetFiles();
        for (const DiskFileEntry& file : files) {
            // The cap counts kept entries, so folders and other files do not use it up. It applies
            // in the box's order, before the sort.
            if (entries.size() >= kMaxPhotos) break;
            if (file.GetIsDir() || (file.GetFileType() != FileInfo::KindPicture && file.GetFileType() != FileInfo::KindVideo))
                continue;
            entries.append({file.GetPath(), file.GetName(), file.GetFileType(), file.GetSize(), file.GetModifyTime(), {}});
        }
        // m_loadingKind stays set until Take, so IsLoading() covers the sort as well.
        Gather(entries, kind);
        return;
    }
    if (manager == m_deleteManager) {
        if (m_delegate) m_delegate->OnPhotosDeleted(response->GetResult() == 0);
    }
}

void PhotosManager::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // LoadPhotos cancels the old request when another kind starts; reacting here would reset the
    // new load's m_loadingKind.
    if (response->isCanceled()) return;
    const QString text = response->GetMessage().isEmpty() ? response->GetReason() : response->GetMessage();
    if (manager == m_listManager) {
        m_loadingKind = -1;
        if (m_delegate) m_delegate->OnPhotosError(false, text);
    } else if (manager == m_deleteManager) {
        if (m_delegate) m_delegate->OnPhotosDeleted(false);
    }
}

// Sorting and date texts run on a worker; the result comes back queued to the GUI thread. Each
// worker has a number of its own: a finished worker counts only while it is the latest one, so a
// worker replaced meanwhile (and deleted) is never taken for its successor.
void PhotosManager::Gather(QList<Entry> entries, int kind) {
    const int generation = m_generation;
    const quint64 workerId = ++m_workerId;
    // Both lambdas share the list. The worker alone touches it until finished is emitted, so no
    // lock is needed.
    auto result = std::make_shared<QList<Entry>>(std::move(entries));
    StopWorker();
    QThread* worker = QThread::create([result] {
        // Newest first; photos of the same time go by path, so "/a/1.jpg" comes before "/a/2.jpg".
        std::stable_sort(result->begin(), result->end(), [](const Entry& a, const Entry& b) {
            if (a.modifyTime != b.modifyTime) return a.modifyTime > b.modifyTime;
            return a.path < b.path;
        });
        // The conversion uses local time, so the day depends on the computer's time zone: 0 gives
        // "1970-01-01" in UTC but "1969-12-31" in New York.
        for (Entry& e : *result) e.date = QDateTime::fromMSecsSinceEpoch(e.modifyTime).toString(QStringLiteral("yyyy-MM-dd"));
    });
    m_worker = worker;
    connect(worker, &QThread::finished, this, [this, workerId, result, generation, kind] {
        if (workerId != m_workerId) return;  // replaced (and deleted) by a later answer
        StopWorker();
        if (generation == m_generation) Take(*result, kind);
    });
    worker->start();
}

// The worker is joined before it is deleted: it holds nothing of this manager but runs on its own.
void PhotosManager::StopWorker() {
    QThread* worker = m_worker;
    m_worker = nullptr;
    if (!worker) return;
    worker->wait();
    delete worker;
}

void PhotosManager::Take(const QList<Entry>& sorted, int kind) {
    m_loadingKind = -1;
    ClearPhotos();
    for (const Entry& e : sorted) {
        // The entries arrive sorted, so a date is first met in newest-first order and m_dates
        // keeps that order, while the map itself runs by ascending key.
        QList<PhotoModel*>* list = m_photos.value(e.date);
        if (!list) {
            list = new QList<PhotoModel*>;
            m_photos.insert(e.date, list);
            m_dates.append(new PhotoDateModel(e.date, 0));
        }
        auto* photo = new PhotoModel;
        photo->SetLoadType(kLoadTypeBox);
        photo->SetFileType(e.fileType);
        photo->SetFilePath(e.path);
        photo->SetFileName(e.name.isEmpty() ? FileInfo(e.path, e.fileType, false, 0).Name() : e.name);
        photo->SetFileSize(e.size);
        photo->SetModifyTime(e.modifyTime);
        photo->SetDiskID(StorageDiskId());
        list->append(photo);
    }
    // A PhotoDateModel cannot change its count, so the placeholders made with 0 are replaced once
    // the lists are complete.
    QList<PhotoDateModel*> counted;
    for (PhotoDateModel* date : m_dates) {
        counted.append(new PhotoDateModel(date->GetDate(), m_photos.value(date->GetDate())->size()));
        delete date;
    }
    m_dates = counted;
    // An empty result counts as loaded too: PhotoDates() then returns an empty list instead of
    // null.
    m_loaded = true;
    if (m_delegate) m_delegate->OnPhotosLoaded(kind, true);
}

// Frees every model, so pointers taken from PhotoDates() or Photos() end with the next Take.
void PhotosManager::ClearPhotos() {
    qDeleteAll(m_dates);
    m_dates.clear();
    for (QList<PhotoModel*>* list : qAsConst(m_photos)) {
        qDeleteAll(*list);
        delete list;
    }
    m_photos.clear();
}

void PhotosManager::DeletePhotos(QList<PhotoModel*>* photos) {
    QStringList paths;
    if (photos) {
        // The paths are copied out before the models that hold them are deleted.
        for (PhotoModel* photo : qAsConst(*photos))
            if (photo && !photo->GetFilePath().isEmpty()) paths.append(photo->GetFilePath());
        qDeleteAll(*photos);
        delete photos;
    }
    const int diskId = StorageDiskId();
    if (paths.isEmpty() || diskId <= 0) {
        // Queued, so the delegate is called after DeletePhotos has returned, as with a real
        // request.
        QMetaObject::invokeMethod(this, [this] {
            if (m_delegate) m_delegate->OnPhotosDeleted(false);
        }, Qt::QueuedConnection);
        return;
    }
    if (!m_deleteManager) {
        m_deleteManager = new DeleteDiskFileManager(this);
        m_deleteManager->SetCallback(this);
    }
    m_deleteManager->SetDiskID(diskId);
    m_deleteManager->OnDiskIDChanged();
    m_deleteManager->SetPathList(paths);
    m_deleteManager->OnPathListChanged();
    m_deleteManager->LoadData();
}

void PhotosManager::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() != kDiskStatusUpdate) return;
    AppManager* app = AppManager::DefaultManager();
    if (!app) return;
    const StorageDisk disk = app->GetDataCenter()->GetStorageDisk();
    // A status update that leaves id and type alone is not passed on. These two fields serve this
    // comparison; loads read the disk afresh.
    if (disk.GetId() == m_diskId && disk.GetType() == m_diskType) return;
    m_diskId = disk.GetId();
    m_diskType = disk.GetType();
    if (m_delegate) m_delegate->OnStorageDiskChanged();
}
