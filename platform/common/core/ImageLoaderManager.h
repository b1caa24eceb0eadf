#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPair>
#include <QPixmap>
#include <QRect>
#include <QSet>
#include <QThreadPool>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>

#include "common_export.h"

// The place of a task's picture in its list: {column or section, row}.
using ImageLoaderTaskIndex = QPair<int, int>;

// One thumbnail to make. Built on the GUI thread (everything it needs is copied in), loaded on a
// worker thread through a clone.
class COMMON_EXPORT ImageLoaderTask {
public:
    ImageLoaderTask(const QString& path, qint64 value, int thumbnailType, ImageLoaderTaskIndex index, QRect rect,
                    int priority);
    virtual ~ImageLoaderTask();

    QString Path() const { return m_path; }
    qint64 Value() const { return m_value; }
    int ThumbnailType() const { return m_thumbnailType; }
    ImageLoaderTaskIndex Index() const { return m_index; }
    QRect Rect() const { return m_rect; }
    int Priority() const { return m_priority; }
    // The box disk the picture lives on (-1: none).
    virtual int DiskId() const { return -1; }

    // The cache key: the same picture from the same place gives the same key.
    virtual QString Key() const = 0;
    virtual ImageLoaderTask* Clone() const = 0;
    // Runs on a worker thread: the thumbnail, or a null image when the file gives none.
    virtual QImage Load() const = 0;

    // The picture of a picture's bytes for a thumbnail type: the format and declared size checked
    // before decoding (PictureReader), decoded at most at BoundOf(type).
    static QImage DecodePicture(const QByteArray& bytes, int thumbnailType = 0);
    // The largest picture a thumbnail type gives (type 1 is kept whole up to kMaxWholeSide).
    static QSize BoundOf(int thumbnailType);
    // Thumbnails are scaled to fit this (ours: the lists draw them at most 240 wide).
    static constexpr int kMaxThumbnailWidth = 320;
    static constexpr int kMaxThumbnailHeight = 240;
    // Thumbnail types: 0 a small picture for a list; 1 the whole picture, kept as a file in the
    // cache folder (GetThumbnailPath) and decoded at most at kMaxWholeSide; 2 a picture shown
    // large on its own (a lone shared photo), decoded at most at kMaxLarge.
    static constexpr int kThumbnailSmall = 0;
    static constexpr int kThumbnailWhole = 1;
    static constexpr int kThumbnailLarge = 2;
    // Ours: twice the largest single picture a window shows (538 x 302), for screens at 200 %.
    static constexpr int kMaxLargeWidth = 1280;
    static constexpr int kMaxLargeHeight = 720;
    // Ours: a crop of half the picture still fills the widest upload (1920).
    static constexpr int kMaxWholeSide = 3840;
    // Pictures from the network larger than this are not fetched (declared or received).
    static constexpr qint64 kMaxFileBytes = 4LL * 1024 * 1024;
    // Files of this computer larger than this are not read (ours: a camera's photo or a short video).
    static constexpr qint64 kMaxLocalFileBytes = 64LL * 1024 * 1024;

    // Set once the manager goes: a running load gives up at once.
    void SetStopFlag(std::shared_ptr<const std::atomic_bool> stop) { m_stop = std::move(stop); }
    bool Stopped() const { return m_stop && *m_stop; }

private:
    QString m_path;
    qint64 m_value = 0;
    int m_thumbnailType = 0;
    ImageLoaderTaskIndex m_index;
    QRect m_rect;
    int m_priority = 0;
    std::shared_ptr<const std::atomic_bool> m_stop;
};

// A file of this computer: a picture decoded, or one frame of a video.
class COMMON_EXPORT LocalImageLoaderTask : public ImageLoaderTask {
public:
    LocalImageLoaderTask(bool original, const QString& path, qint64 value, int thumbnailType, ImageLoaderTaskIndex index,
                         QRect rect, int priority);
    QString Key() const override;
    ImageLoaderTask* Clone() const override;
    QImage Load() const override;

    // Time allowed to decode a video's first frame.
    static constexpr int kVideoFrameTimeoutMs = 5000;

private:
    bool m_original = false;
};

// Fetches a URL over HTTP (no redirect is followed) and decodes the picture.
class COMMON_EXPORT HttpImageLoaderTask : public ImageLoaderTask {
public:
    HttpImageLoaderTask(const QString& path, qint64 value, int thumbnailType, ImageLoaderTaskIndex index, QRect rect,
                        int priority);
    QString Key() const override;
    ImageLoaderTask* Clone() const override;
    QImage Load() const override;

    static constexpr int kFetchTimeoutMs = 5000;
    // The bytes at url, at most kMaxFileBytes, within kFetchTimeoutMs; empty on any failure or
    // once stopped() is true (checked every few milliseconds).
    static QByteArray Fetch(const QUrl& url, const std::function<bool()>& stopped = {});

protected:
    virtual QUrl Url() const;
    // Type 1: checks the bytes as a picture, keeps them as the cache file and decodes them.
    QImage KeepWhole(const QByteArray& bytes) const;
};

// A file of the box's disk (diskId), fetched from the box's file service.
class COMMON_EXPORT WebImageLoaderTask : public HttpImageLoaderTask {
public:
    static constexpr int kBoxFilePort = 9072;

    WebImageLoaderTask(int diskId, const QString& path, qint64 value, int thumbnailType, ImageLoaderTaskIndex index,
                       QRect rect, int priority);
    QString Key() const override;
    ImageLoaderTask* Clone() const override;

    // "http://<host>:9072/file?path=<path>&disk=<id>", the path percent-encoded into the query.
    static QUrl BoxFileUrl(const QString& host, const QString& path, int diskId);

protected:
    QUrl Url() const override;

    int DiskId() const override { return m_diskId; }

private:
    int m_diskId = 0;
    QString m_host;  // the box's address, read when the task is made
};

// A preset wallpaper of the box (by its identifier), fetched from the box's file service.
class COMMON_EXPORT WallpaperImageLoaderTask : public HttpImageLoaderTask {
public:
    WallpaperImageLoaderTask(const QString& id, int thumbnailType, ImageLoaderTaskIndex index, QRect rect, int priority);
    QString Key() const override;
    ImageLoaderTask* Clone() const override;

    // Where the box's file service keeps a preset's picture.
    static QString PresetPath(const QString& id);

protected:
    QUrl Url() const override;

private:
    QString m_host;
};

// Makes thumbnails off the GUI thread and keeps them. AddTask answers at once: the cached picture,
// or an empty pixmap while it loads; a picture that failed is not fetched again.
class COMMON_EXPORT ImageLoaderManager : public QObject {
    Q_OBJECT
public:
    // Pictures kept (ours).
    static constexpr int kCacheCount = 300;
    // Loads at a time (ours: the box's file service is small).
    static constexpr int kWorkers = 2;
    // Key of the task's index in the finished signal's map.
    static constexpr int kIndexKey = 1;
    // Keys of the thumbnail type, the picture's path and its disk id in that map.
    static constexpr int kTypeKey = 2;
    static constexpr int kPathKey = 4;
    static constexpr int kDiskKey = 6;
    // Key of the finished task's cache key in that map.
    static constexpr int kTaskKey = 8;

    explicit ImageLoaderManager(QObject* parent = nullptr);
    ~ImageLoaderManager() override;

    // The caller keeps (and deletes) task. failed is set when the picture could not be made.
    QPixmap AddTask(ImageLoaderTask* task, QRect rect, bool async, bool* failed, QPixmap pixmap);
    int LoadingCount() const { return m_loading.size(); }
    bool HasFailed(const QString& key) const { return m_failed.contains(key); }

    // The row of a finished signal's variant, or -1.
    static int RowOfVariant(const QVariant& variant);
    // The cache key of the task a finished signal's variant reports.
    static QString KeyOfVariant(const QVariant& variant);
    // Forgets the pictures that failed, so that they are tried again.
    void ClearFailedTasks() { m_failed.clear(); }
    // Drops the loads not begun; a running one finishes into the cache without a report.
    void CancelAllTasks();
    // The cache file of a whole picture (type 1): a name made from a hash of the type, the disk,
    // the path and the number, always inside the cache folder whatever the path holds.
    static QString GetThumbnailPath(int type, int diskId, const QString& path, qint64 value);

signals:
    // On the GUI thread; variant is a map whose key 1 holds the task's ImageLoaderTaskIndex.
    void imageLoaderTaskFinished(ImageLoaderManager* manager, QVariant variant);

private:
    void OnLoaded(const QString& key, const QImage& image);

    QCache<QString, QPixmap> m_cache;
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
    QSet<QString> m_failed;
    struct Loading {
        QList<ImageLoaderTaskIndex> indexes;
        QString path;
        int type = 0;
        int diskId = -1;
    };
    QHash<QString, Loading> m_loading;
    QThreadPool m_pool;
};

Q_DECLARE_METATYPE(ImageLoaderManager*)
