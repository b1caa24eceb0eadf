/*
 * Loads pictures from local files, web addresses and a box's file service, and keeps them as
 * pixmaps in memory. AddTask() first looks among the cached and the failed keys, then loads at
 * once or hands a clone of the task to the pool; the worker's QImage comes back to OnLoaded() by a
 * queued call. Cache, failed keys and running loads have no lock, so AddTask() belongs on the
 * manager's thread. Key() ties the steps together: requests with equal keys share one load and one
 * result. Workers see the shared stop flag through Stopped(), which ends waits and fetches early.
 */
#include "ImageLoaderManager.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QSaveFile>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <QWaitCondition>

#include "AppManager.h"
#include "DataCenter.h"
#include "DownloadGuard.h"
#include "FileInfo.h"
#include "IdentityNetworkAccessManager.h"
#include "KRMediaFileDecode.h"
#include "LocalSettings.h"
#include "PictureReader.h"

namespace {
// Ours: how often a running load looks whether its manager is going.
constexpr int kStopCheckMs = 20;

// The first picture of a video, converted from planar YUV 4:2:0.
class FirstFrame : public KRMediaFileDecodeCallback {
public:
    explicit FirstFrame(QSize bound) : m_bound(bound) {}
    // Called by the decoder while Wait() blocks the loading thread. The first usable frame is kept
    // and later ones are ignored.
    void OnReceiveYUVData(unsigned char* data, int size, int width, int height) override {
        QMutexLocker lock(&m_mutex);
        if (!m_image.isNull() || width <= 0 || height <= 0) return;
        // The colour planes have half the size, rounded up: a 5x3 frame has 3x2 colour samples and
        // needs 15 + 2 * 6 = 27 bytes. A shorter buffer is refused, as the loops below would read
        // past its end.
        const int cw = (width + 1) / 2, ch = (height + 1) / 2;
        if (size < width * height + 2 * cw * ch) return;
        const unsigned char* y = data;
        const unsigned char* u = y + width * height;
        const unsigned char* v = u + cw * ch;
        QImage image(width, height, QImage::Format_RGB32);
        for (int row = 0; row < height; ++row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int col = 0; col < width; ++col) {
                // Fixed-point conversion with 8 fraction bits; 128 rounds. With neutral colour (d
                // = e = 0), brightness 16 gives 0 and 235 gives (298 * 219 + 128) >> 8 = 255.
                // qBound catches combinations that fall outside 0 to 255.
                const int c = y[row * width + col] - 16;
                const int d = u[(row / 2) * cw + col / 2] - 128;
                const int e = v[(row / 2) * cw + col / 2] - 128;
                line[col] = qRgb(qBound(0, (298 * c + 409 * e + 128) >> 8, 255),
                                 qBound(0, (298 * c - 100 * d - 208 * e + 128) >> 8, 255),
                                 qBound(0, (298 * c + 516 * d + 128) >> 8, 255));
            }
        }
        // Only shrinks; a frame within the bound keeps its size.
        m_image = image.width() > m_bound.width() || image.height() > m_bound.height()
                      ? image.scaled(m_bound, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                      : image;
        m_ready.wakeAll();
    }
    QImage Wait(int timeoutMs, const ImageLoaderTask& task) {
        QMutexLocker lock(&m_mutex);
        // Waits in short slices so that a stop is noticed soon. The time is counted in slices, so
        // the timeout is approximate; a null image means that no frame came or the task was
        // stopped.
        for (int waited = 0; m_image.isNull() && waited < timeoutMs && !task.Stopped(); waited += kStopCheckMs)
            m_ready.wait(&m_mutex, kStopCheckMs);
        return m_image;
    }

private:
    const QSize m_bound;
    QMutex m_mutex;
    QWaitCondition m_ready;
    QImage m_image;
};

// The cache folder of whole pictures, read from the settings once. The first manager reads it on
// the GUI thread, so that worker threads only ever see the copy.
QString CacheFolder() {
    static const QString folder = [] {
        // An empty answer is kept too: without settings at the first call, the folder stays empty
        // for the life of the process.
        AppManager* app = AppManager::DefaultManager();
        return app && app->GetSettings() ? app->GetSettings()->GetDirectiory(LocalSettings::CacheDirectory) : QString();
    }();
    return folder;
}

QImage VideoFrame(const QString& path, int timeoutMs, const ImageLoaderTask& task) {
    // Declared before the decoder, and so destroyed after it, because the decoder holds a pointer
    // to it.
    FirstFrame frame(ImageLoaderTask::BoundOf(task.ThumbnailType()));
    KRMediaFileDecode decode;
    decode.SetCallback(&frame);
    decode.SetFilePath(path);
    decode.start();
    QImage image = frame.Wait(timeoutMs, task);
    decode.requestInterruption();
    // The decoder must have ended before this function returns, or it could still call into the
    // destroyed frame.
    decode.wait();
    return image;
}
}  // namespace

// ---- tasks ----

ImageLoaderTask::ImageLoaderTask(const QString& path, qint64 value, int thumbnailType, ImageLoaderTaskIndex index,
                                 QRect rect, int priority)
    : m_path(path), m_value(value), m_thumbnailType(thumbnailType), m_index(index), m_rect(rect), m_priority(priority) {}

ImageLoaderTask::~ImageLoaderTask() = default;

QSize ImageLoaderTask::BoundOf(int thumbnailType) {
    switch (thumbnailType) {
    case kThumbnailWhole: return QSize(kMaxWholeSide, kMaxWholeSide);
    case kThumbnailLarge: return QSize(kMaxLargeWidth, kMaxLargeHeight);
    // An unknown type gets the smallest handling, that of an ordinary thumbnail.
    default: return QSize(kMaxThumbnailWidth, kMaxThumbnailHeight);
    }
}

QImage ImageLoaderTask::DecodePicture(const QByteArray& bytes, int thumbnailType) {
    // The file is a whole picture (a photo of the disk) that we make the thumbnail of, on a worker.
    return PictureReader::Read(bytes, BoundOf(thumbnailType), PictureReader::Shown::Whole);
}

LocalImageLoaderTask::LocalImageLoaderTask(bool original, const QString& path, qint64 value, int thumbnailType,
                                           ImageLoaderTaskIndex index, QRect rect, int priority)
    : ImageLoaderTask(path, value, thumbnailType, index, rect, priority), m_original(original) {}

QString LocalImageLoaderTask::Key() const {
    // The path goes in last: chained arg() calls would otherwise replace a "%2" that is part of a
    // file name.
    return QStringLiteral("local:%1:%2:%3").arg(Value()).arg(ThumbnailType()).arg(Path());
}

ImageLoaderTask* LocalImageLoaderTask::Clone() const { return new LocalImageLoaderTask(*this); }

QImage LocalImageLoaderTask::Load() const {
    const QFileInfo info(Path());
    // Also applies to videos, as it comes before the branch below.
    if (!info.isFile() || info.size() > kMaxLocalFileBytes) return QImage();
    if (FileInfo::KindOfPath(Path()) == FileInfo::KindVideo) return VideoFrame(Path(), kVideoFrameTimeoutMs, *this);
    QFile file(Path());
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    // The read is limited again because the file may have grown since its size was checked.
    return DecodePicture(file.read(kMaxLocalFileBytes), ThumbnailType());
}

HttpImageLoaderTask::HttpImageLoaderTask(const QString& path, qint64 value, int thumbnailType, ImageLoaderTaskIndex index,
                                         QRect rect, int priority)
    : ImageLoaderTask(path, value, thumbnailType, index, rect, priority) {}

QString HttpImageLoaderTask::Key() const {
    return QStringLiteral("http:%1:%2:%3").arg(Value()).arg(ThumbnailType()).arg(Path());
}

ImageLoaderTask* HttpImageLoaderTask::Clone() const { return new HttpImageLoaderTask(*this); }

QUrl HttpImageLoaderTask::Url() const { return QUrl(Path()); }

// Shared by the web and wallpaper tasks, which differ in the address Url() gives. Their empty
// address for an unknown host ends here as a null image.
QImage HttpImageLoaderTask::Load() const {
    const QUrl url = Url();
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QImage();
    const QByteArray bytes = Fetch(url, [this] { return Stopped(); });
    return ThumbnailType() == kThumbnailWhole ? KeepWhole(bytes) : DecodePicture(bytes, ThumbnailType());
}

// Stores the bytes as received, not the decoded picture, under the name GetThumbnailPath() gives,
// then decodes them within the whole-picture bound. Without a cache folder, or when writing fails,
// the load fails as well.
QImage HttpImageLoaderTask::KeepWhole(const QByteArray& bytes) const {
    if (!PictureReader::IsPicture(bytes, PictureReader::Shown::Whole)) return QImage();
    const QString file = ImageLoaderManager::GetThumbnailPath(ThumbnailType(), DiskId(), Path(), Value());
    if (file.isEmpty()) return QImage();
    // Written beside the target and renamed on commit, so a reader does not meet a half-written
    // picture.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) return QImage();
    return PictureReader::Read(bytes, BoundOf(kThumbnailWhole), PictureReader::Shown::Whole);
}

// Blocks until the reply ends and returns its body, or nothing on failure. It runs its own event
// loop and network manager, so it works on a pool thread. In a load that is not async the loop
// runs on the caller's thread, where other events are delivered meanwhile.
QByteArray HttpImageLoaderTask::Fetch(const QUrl& url, const std::function<bool()>& stopped) {
    IdentityNetworkAccessManager network;
    QNetworkRequest request(url);
    // Redirects are not followed: a 302 ends the reply with that status and fails the test for 200
    // below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    RefuseEncoded(reply);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // Time limit, size limits and stop check all abort the reply; that makes it finish, which
    // quits the loop, so there is one way out.
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    // The declared size is checked before a byte of the body is taken.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        bool ok = false;
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok) > kMaxFileBytes && ok) reply->abort();
    });
    // Catches a body that came without a declared length, where total is -1, by counting what has
    // arrived.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxFileBytes || total > kMaxFileBytes) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer stopCheck;
    if (stopped) {
        QObject::connect(&stopCheck, &QTimer::timeout, reply, [reply, &stopped] {
            if (stopped()) reply->abort();
        });
        stopCheck.start(kStopCheckMs);
    }
    timer.start(kFetchTimeoutMs);
    // A quit() before exec() has no effect, so a reply that has already finished must not enter
    // the loop.
    if (!reply->isFinished()) loop.exec();
    QByteArray bytes;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status == 200) bytes = reply->read(kMaxFileBytes);
    // The loop has ended, so no handler of the reply is running and it can be deleted directly.
    delete reply;
    return bytes;
}

WebImageLoaderTask::WebImageLoaderTask(int diskId, const QString& path, qint64 value, int thumbnailType,
                                       ImageLoaderTaskIndex index, QRect rect, int priority)
    : HttpImageLoaderTask(path, value, thumbnailType, index, rect, priority), m_diskId(diskId) {
    AppManager* app = AppManager::DefaultManager();
    // The host is fixed when the task is made, and clones copy it. The worker therefore need not
    // ask DataCenter, and Key() and Url() keep naming the same box if the device changes.
    if (app && app->GetDataCenter()) m_host = app->GetDataCenter()->GetDevice().GetIpv4();
}

QString WebImageLoaderTask::Key() const {
    // Host and disk are part of the key because the same path on another box or disk is another
    // picture.
    return QStringLiteral("web:%1:%2:%3:%4:%5").arg(m_host).arg(m_diskId).arg(Value()).arg(ThumbnailType()).arg(Path());
}

ImageLoaderTask* WebImageLoaderTask::Clone() const { return new WebImageLoaderTask(*this); }

QUrl WebImageLoaderTask::BoxFileUrl(const QString& host, const QString& path, int diskId) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(kBoxFilePort);
    url.setPath(QStringLiteral("/file"));
    QUrlQuery query;
    // Encoded beforehand so that the path cannot break up the query: "a&b+c" becomes "a%26b%2Bc".
    query.addQueryItem(QStringLiteral("path"), QString::fromLatin1(QUrl::toPercentEncoding(path)));
    query.addQueryItem(QStringLiteral("disk"), QString::number(diskId));
    url.setQuery(query);
    return url;
}

QUrl WebImageLoaderTask::Url() const { return m_host.isEmpty() ? QUrl() : BoxFileUrl(m_host, Path(), m_diskId); }

// The id takes the place of the path and the value is 0, so a preset is told apart by host, type
// and id.
WallpaperImageLoaderTask::WallpaperImageLoaderTask(const QString& id, int thumbnailType, ImageLoaderTaskIndex index,
                                                   QRect rect, int priority)
    : HttpImageLoaderTask(id, 0, thumbnailType, index, rect, priority) {
    AppManager* app = AppManager::DefaultManager();
    if (app && app->GetDataCenter()) m_host = app->GetDataCenter()->GetDevice().GetIpv4();
}

QString WallpaperImageLoaderTask::Key() const {
    return QStringLiteral("wallpaper:%1:%2:%3").arg(m_host).arg(ThumbnailType()).arg(Path());
}

ImageLoaderTask* WallpaperImageLoaderTask::Clone() const { return new WallpaperImageLoaderTask(*this); }

QString WallpaperImageLoaderTask::PresetPath(const QString& id) { return QStringLiteral("/wallpaper/") + id; }

QUrl WallpaperImageLoaderTask::Url() const {
    // An empty id would ask for the bare "/wallpaper/" path, so it gives no address.
    if (m_host.isEmpty() || Path().isEmpty()) return QUrl();
    return WebImageLoaderTask::BoxFileUrl(m_host, PresetPath(Path()), -1);
}

// ---- manager ----

ImageLoaderManager::ImageLoaderManager(QObject* parent) : QObject(parent), m_cache(kCacheCount) {
    qRegisterMetaType<ImageLoaderManager*>();
    CacheFolder();
    m_pool.setMaxThreadCount(kWorkers);
}

ImageLoaderManager::~ImageLoaderManager() {
    // Loads not begun are dropped; a running one is told to stop (a fetch aborts within a few
    // milliseconds) and joined. Its answer was posted to this object and goes with it.
    *m_stop = true;
    // Cleared before waiting, or the queued loads would still be started and waited for.
    m_pool.clear();
    m_pool.waitForDone();
}

// Returns the picture if it is at hand, otherwise the caller's own pixmap as a placeholder. The
// task stays the caller's. For an async load the signal brings the key and index but no picture; a
// further call with an equal task then finds it in the cache.
QPixmap ImageLoaderManager::AddTask(ImageLoaderTask* task, QRect rect, bool async, bool* failed, QPixmap pixmap) {
    Q_UNUSED(rect);
    if (failed) *failed = false;
    if (!task) return pixmap;
    const QString key = task->Key();
    // Returned as a copy, since the cache may delete its own pixmap at a later insert.
    if (QPixmap* cached = m_cache.object(key)) return *cached;
    // A failed key is not loaded again as long as it is in this set.
    if (m_failed.contains(key)) {
        if (failed) *failed = true;
        return pixmap;
    }
    if (!async) {
        const QImage image = task->Load();
        if (image.isNull()) {
            m_failed.insert(key);
            if (failed) *failed = true;
            return pixmap;
        }
        // The cache takes ownership. Each entry has the default cost of 1, so the limit counts
        // pixmaps, not bytes.
        m_cache.insert(key, new QPixmap(QPixmap::fromImage(image)));
        return *m_cache.object(key);
    }
    auto it = m_loading.find(key);
    if (it != m_loading.end()) {
        // A second request for a running load only adds its index, once, and is answered by the
        // same result.
        if (!it->indexes.contains(task->Index())) it->indexes.append(task->Index());
        return pixmap;
    }
    m_loading.insert(key, {{task->Index()}, task->Path(), task->ThumbnailType(), task->DiskId()});
    // The worker gets its own copy, so the caller may destroy its task once this returns.
    std::shared_ptr<ImageLoaderTask> work(task->Clone());
    work->SetStopFlag(m_stop);
    m_pool.start([this, work, key] {
        const QImage image = work->Load();
        // The worker passes a QImage and OnLoaded() makes the pixmap, because QPixmap belongs on
        // the GUI thread. Being queued, the call is dropped if the manager is destroyed first.
        QMetaObject::invokeMethod(this, [this, key, image] { OnLoaded(key, image); }, Qt::QueuedConnection);
    });
    return pixmap;
}

void ImageLoaderManager::OnLoaded(const QString& key, const QImage& image) {
    // Taken out before the signals, and the result stored, so a slot may call AddTask() for the
    // same key. After CancelAllTasks() a late result finds no entry: it is still cached or marked
    // as failed, but nothing is emitted.
    const Loading loading = m_loading.take(key);
    if (image.isNull()) m_failed.insert(key);
    else m_cache.insert(key, new QPixmap(QPixmap::fromImage(image)));
    for (const ImageLoaderTaskIndex& index : loading.indexes) {
        QVariantMap map;
        // The numeric constants serve as string keys; RowOfVariant() and KeyOfVariant() read the
        // same ones.
        map.insert(QString::number(kIndexKey), QVariant::fromValue(index));
        map.insert(QString::number(kTypeKey), loading.type);
        map.insert(QString::number(kPathKey), loading.path);
        map.insert(QString::number(kDiskKey), loading.diskId);
        map.insert(QString::number(kTaskKey), key);
        emit imageLoaderTaskFinished(this, map);
    }
}

// Loads not begun are dropped and waiting indexes get no signal. A running load is not
// interrupted.
void ImageLoaderManager::CancelAllTasks() {
    m_pool.clear();
    m_loading.clear();
}

QString ImageLoaderManager::GetThumbnailPath(int type, int diskId, const QString& path, qint64 value) {
    const QString folder = CacheFolder();
    if (folder.isEmpty()) return QString();
    // Hashing gives a name of fixed length, 64 hex digits plus ".img", without path separators.
    // Value is part of the input, so a changed value leads to another file.
    const QByteArray name = QStringLiteral("%1\n%2\n%3\n%4").arg(type).arg(diskId).arg(value).arg(path).toUtf8();
    return QDir(folder).filePath(
        QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex()) + QStringLiteral(".img"));
}

int ImageLoaderManager::RowOfVariant(const QVariant& variant) {
    const QVariant index = variant.toMap().value(QString::number(kIndexKey));
    // The row is the second part of the index; -1 means that the variant carries none.
    return index.canConvert<ImageLoaderTaskIndex>() ? index.value<ImageLoaderTaskIndex>().second : -1;
}

QString ImageLoaderManager::KeyOfVariant(const QVariant& variant) {
    // Empty when the variant is not a map or has no key.
    return variant.toMap().value(QString::number(kTaskKey)).toString();
}
