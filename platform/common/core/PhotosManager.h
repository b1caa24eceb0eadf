#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include "ApiManagerCallback.h"
#include "KRNotification.h"
#include "common_export.h"

class DeleteDiskFileManager;
class PhotoListManager;
class PhotoModel;
class QThread;

// One date of the photo list: its text ("yyyy-MM-dd", the key of PhotosManager::Photos()) and
// how many photos it holds.
class COMMON_EXPORT PhotoDateModel {
public:
    PhotoDateModel(const QString& date, int count) : m_date(date), m_count(count) {}
    QString GetDate() const { return m_date; }
    int GetPhotoCount() const { return m_count; }

private:
    QString m_date;
    int m_count = 0;
};

// What PhotosManager reports, always on the GUI thread.
class COMMON_EXPORT PhotosManagerDelegate {
public:
    virtual ~PhotosManagerDelegate() = default;
    virtual void OnPhotosLoaded(int sourceType, bool ok) = 0;
    virtual void OnPhotosDeleted(bool ok) = 0;
    virtual void OnPhotosSelectStateChanged(bool selecting) { Q_UNUSED(selecting); }
    virtual void OnPhotosError(bool ok, QString message) = 0;
    virtual void OnStorageDiskChanged() = 0;
};

// The pictures and videos of the box's storage disk, grouped by date, newest first. The box lists
// them (PhotoListManager); sorting and grouping run on a worker thread, the models are made on the
// GUI thread and reported there. The manager owns what PhotoDates() and Photos() return.
class COMMON_EXPORT PhotosManager : public QObject, public ApiManagerCallback, public KRNotificationCallback {
    Q_OBJECT
public:
    // Ours: the box lists at most this many photos in one answer.
    static constexpr int kMaxPhotos = 5000;

    explicit PhotosManager(QObject* parent = nullptr);
    ~PhotosManager() override;

    void SetPhotosManagerDelegate(PhotosManagerDelegate* delegate) { m_delegate = delegate; }
    void SetPhotosDisplayType(int type) { m_displayType = type; }
    int PhotosDisplayType() const { return m_displayType; }
    void SetPhotosSourceType(int type) { m_sourceType = type; }
    int PhotosSourceType() const { return m_sourceType; }
    void SetPhotosSelectState(bool selecting);
    bool PhotosSelectState() const { return m_selecting; }

    // Starts loading the photos of the storage disk for source type kind; false when nothing was
    // started (a load of that kind is under way). Without a storage disk the result is empty.
    bool LoadPhotos(int kind);
    // Null until the first load has finished.
    QList<PhotoDateModel*>* PhotoDates() { return m_loaded ? &m_dates : nullptr; }
    QMap<QString, QList<PhotoModel*>*>* Photos() { return m_loaded ? &m_photos : nullptr; }
    // Deletes the photos on the box. Takes the list and its models and frees them.
    void DeletePhotos(QList<PhotoModel*>* photos);
    bool IsLoading() const { return m_loadingKind >= 0; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

private:
    struct Entry;
    void Gather(QList<Entry> entries, int kind);
    void Take(const QList<Entry>& sorted, int kind);
    void StopWorker();
    void ClearPhotos();
    static int StorageDiskId();

    PhotosManagerDelegate* m_delegate = nullptr;
    PhotoListManager* m_listManager = nullptr;
    DeleteDiskFileManager* m_deleteManager = nullptr;
    QThread* m_worker = nullptr;
    quint64 m_workerId = 0;
    int m_displayType = 0;
    int m_sourceType = 0;
    bool m_selecting = false;
    bool m_loaded = false;
    int m_loadingKind = -1;
    int m_generation = 0;
    int m_diskId = 0;
    int m_diskType = 0;
    QList<PhotoDateModel*> m_dates;
    QMap<QString, QList<PhotoModel*>*> m_photos;
};
