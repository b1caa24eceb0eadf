/*
 * Moves files between a simulated box and its cloud in both directions. An upload is registered by
 * request, arrives as the body of a PUT to /upload, is checked against its md5, and is then sent
 * on to the cloud in ranges; a download is queued by request, fetched into a part file, checked
 * and renamed into the download folder. The cloud traffic runs on worker threads, which use copies
 * of a record and a shared Job and leave the record lists alone. A worker's result returns through
 * a queued call, which updates the record and, for downloads, starts the next one in line.
 */
#include "BoxCloudFiles.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "BoxCloudStorage.h"
#include "CloudLink.h"
#include "CloudRangeFetch.h"
#include "CloudSimulator.h"

namespace {
// Register adds files for this Action only; with another value it just answers with the list of
// uploads.
constexpr int kActionAdd = 1;
constexpr int kResultBadRequest = 1;
constexpr int kResultTooLarge = 22;
constexpr int kResultTooMany = 23;
constexpr int kStatusWaiting = BoxCloudFiles::kStatusWaiting;
// Uploads share the running number while their body comes in from the sender; the later leg to the
// cloud has its own status, kStatusSending.
constexpr int kStatusReceiving = BoxCloudFiles::kStatusRunning;
constexpr int kStatusFinished = BoxCloudFiles::kStatusFinished;
constexpr int kMaxPathLength = 4096;  // ours: a sender's path is only shown back
constexpr char kDownloadPush[] = "CloudDownloadNotify";
constexpr char kUploadPush[] = "CloudUploadNotify";

// 64 random bits as exactly 16 hex digits, zeros in front: 0x1f becomes 000000000000001f. The ids
// also serve as file names, so they must hold nothing a path could trip over.
QString NewId() {
    return QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
}

// The last part of a name, never "." or "..": a name from a request never leaves its folder.
QString PlainName(const QString& name) {
    // Backslashes turn into slashes first, so that both kinds separate: C:\docs\a.txt gives a.txt.
    // A name that ends in a separator, such as docs/, leaves an empty last part and becomes
    // "file".
    QString plain = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        plain = QStringLiteral("file");
    return plain;
}

}  // namespace

// The box is the QObject parent and so owns this object; Of finds it again by the object name set
// here.
BoxCloudFiles::BoxCloudFiles(BoxSimulator* box) : QObject(box), m_box(box) {
    setObjectName(QStringLiteral("BoxCloudFiles"));
    const BoxSimulator::Options& options = box->GetOptions();
    // Must be set before the folders are made, since all three paths are built from m_folder.
    m_folder = options.sandbox.isEmpty() ? m_ownFolder.path() : options.sandbox;
    QDir().mkpath(UploadFolder());
    QDir().mkpath(DownloadFolder());
    QDir().mkpath(PartFolder());
    m_clock.start();
    // Without a cloud address m_link stays null: registering uploads and adding downloads are then
    // refused with kResultNoCloud.
    if (!options.cloudUrl.isEmpty()) {
        m_link = std::make_shared<CloudLink>(CloudLink::Options{options.cloudUrl, options.cloudAccount,
                                                                options.cloudPassword, CloudLink::kTimeoutMs});
        const QUrl cloud(options.cloudUrl);
        m_cloudHost = cloud.host();
        // QUrl gives -1 here when the address names no port. Host and port go along with each
        // download as the allowed origin of its GetUrl.
        m_cloudPort = cloud.port();
    }
    m_progress = new QTimer(this);
    // PushProgress skips a record whose last push is younger than the interval. A coarse timer may
    // fire a little early, which would put such a push off by a whole further tick.
    m_progress->setTimerType(Qt::PreciseTimer);
    m_progress->setInterval(kProgressIntervalMs);
    connect(m_progress, &QTimer::timeout, this, &BoxCloudFiles::PushProgress);
    box->SetHandler(QStringLiteral("CloudUploadOpt"), [this](const QJsonObject& r) { return UploadOpt(r); });
    box->SetHandler(QStringLiteral("CloudDownloadOpt"), [this](const QJsonObject& r) { return DownloadOpt(r); });
    box->SetHandler(QStringLiteral("CloudDownloadsGet"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"DownloadingList", DownloadList(false)},
                                                             {"DownloadedList", DownloadList(true)}}};
    });
    box->SetHandler(QStringLiteral("CloudUploadsGet"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"UploadingList", UploadRecords(false)},
                                                             {"UploadedList", UploadRecords(true)}}};
    });
    box->FileService()->AddRoute("PUT", QStringLiteral("/upload"),
                                 [this](const BoxFileService::Head& head) { return TakeUpload(head); });
}

// Workers use this object through their captured pointer, so all of them must be joined before its
// members go. The stop flags are raised first, for every job, so that the workers wind down side
// by side and not one after another.
BoxCloudFiles::~BoxCloudFiles() {
    m_stopping = true;
    for (Download& download : m_downloads)
        if (download.job)
            download.job->stop = true;
    for (Upload& upload : m_uploads)
        if (upload.job)
            upload.job->stop = true;
    // A join can last as long as the network call its worker is in. Results that workers still
    // queue for this object are dropped by Qt when it is destroyed.
    std::lock_guard<std::mutex> lock(m_workersMutex);
    for (Worker& worker : m_workers)
        if (worker.thread.joinable())
            worker.thread.join();
}

// Runs the work on a thread of its own and keeps the thread in m_workers, so that it can be joined
// later. The work is copied into the thread and must own or share what it uses.
template <class Work> void BoxCloudFiles::RunWorker(Work work) {
    std::lock_guard<std::mutex> lock(m_workersMutex);
    // Threads that are done are joined here, so that the list stays as long as the work at hand.
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (*it->ended) {
            // Destroying a thread that is still joinable would end the program, so the join comes
            // before the erase. It hardly blocks, because the flag is set after the work has
            // returned.
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
    // Shared by the thread and its entry in the list, so the flag stays valid when the entry moves
    // or is erased.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    m_workers.push_back(Worker{std::thread([work, ended]() mutable {
                                   work();
                                   *ended = true;
                               }),
                               ended});
}

// Null when the box has no such direct child, that is, before InstallCloudFilesBehaviour has run
// for it.
BoxCloudFiles* BoxCloudFiles::Of(BoxSimulator* box) {
    return box->findChild<BoxCloudFiles*>(QStringLiteral("BoxCloudFiles"), Qt::FindDirectChildrenOnly);
}

QString BoxCloudFiles::UploadFolder() const { return QDir(m_folder).filePath(QStringLiteral("cloud-uploads")); }
QString BoxCloudFiles::DownloadFolder() const { return QDir(m_folder).filePath(QStringLiteral("cloud-downloads")); }
QString BoxCloudFiles::PartFolder() const { return QDir(m_folder).filePath(QStringLiteral("cloud-parts")); }
// Named by the record's id and not by the file's name: a resumed download finds its own part
// again, and two downloads of the same name don't write into one file.
QString BoxCloudFiles::PartPath(const QString& id) const { return QDir(PartFolder()).filePath(id + QStringLiteral(".part")); }

// Uploads whose body may be sent now: newly registered ones, and those put back by UploadWaits
// after a broken or mismatched transfer.
QStringList BoxCloudFiles::WaitingUploads() const {
    QStringList ids;
    for (const Upload& upload : m_uploads)
        if (upload.status == kStatusWaiting)
            ids << upload.id;
    return ids;
}

// Lists the uploads that are not finished, failed ones included. m_newestFirst turns the order
// round for this list only; UploadRecords keeps the order of registration.
QJsonArray BoxCloudFiles::UploadList() const {
    QJsonArray list;
    for (const Upload& upload : m_uploads) {
        const QJsonObject record = RecordOf(upload);
        if (m_newestFirst)
            list.prepend(record);
        else
            list.append(record);
    }
    return list;
}

// Registers all files of a request or none: they gather in a local list that joins m_uploads after
// the last check. If the third file has a bad md5, the first two are not registered either.
BoxSimulator::Reply BoxCloudFiles::Register(const QJsonObject& request) {
    if (request.value(QStringLiteral("Action")).toInt() != kActionAdd)
        return {0, QString(), QJsonObject{{"UploadingList", UploadList()}}};
    if (!m_link || !m_link->IsValid())
        return {kResultNoCloud, QStringLiteral("no cloud"), {}};
    const QJsonArray files = request.value(QStringLiteral("Files")).toArray();
    // Failed uploads stay in m_uploads and count towards kMaxRegistered until they are deleted;
    // finished ones have left the list and don't count.
    if (files.isEmpty() || files.size() > kMaxFilesPerRequest || m_uploads.size() + files.size() > kMaxRegistered)
        return {kResultBadRequest, QStringLiteral("no files, or too many"), {}};
    QList<Upload> added;
    for (const QJsonValue& value : files) {
        const QJsonObject file = value.toObject();
        Upload upload;
        upload.id = NewId();
        upload.name = PlainName(file.value(QStringLiteral("Name")).toString());
        // A missing or non-numeric Size reads as -1 and is refused below, while an empty file with
        // size 0 is accepted.
        upload.size = qint64(file.value(QStringLiteral("Size")).toDouble(-1));
        // Store compares this text with the digest of the received body, so the sender's
        // upper-case digits must not make a difference.
        upload.md5 = file.value(QStringLiteral("Md5")).toString().toLower();
        upload.markId = file.value(QStringLiteral("MarkId")).toString();
        // The box files an upload by its name, as the cloud will: a sender says nothing of its kind.
        upload.fileType = CloudSimulator::KindOfName(upload.name);
        upload.path = file.value(QStringLiteral("Path")).toString().left(kMaxPathLength);
        upload.directoryId = request.value(QStringLiteral("DirectoryId")).toString();
        // An MD5 digest written in hex has 32 digits; the length is checked here, the digits
        // themselves are not.
        if (upload.size < 0 || upload.md5.size() != 32)
            return {kResultBadRequest, QStringLiteral("size and md5 needed"), {}};
        if (upload.size > m_maxUpload)
            return {kResultTooLarge, QStringLiteral("file too large"), {}};
        added << upload;
    }
    // The records join the list before the first push, so the list already holds what a push
    // announces.
    m_uploads += added;
    for (const Upload& upload : added)
        PushUpload(upload);
    return {0, QString(), QJsonObject{{"UploadingList", UploadList()}}};
}

// Decides from the request's head alone whether the body is wanted, and if so where it goes and
// what happens after it. Store takes over when the body is whole, UploadWaits when the connection
// breaks.
BoxFileService::Take BoxCloudFiles::TakeUpload(const BoxFileService::Head& head) {
    using Service = BoxFileService;
    const QString id = head.query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
    Upload* upload = FindUpload(id);
    Service::Take take;
    if (!upload || upload->status != kStatusWaiting) {
        take.refusal = {404, 404, QStringLiteral("no such upload"), {}};
        return take;
    }
    // The lengths must match exactly: 999 bytes announced for a registered 1000 are refused before
    // any are read, and the upload goes on waiting.
    if (head.length != upload->size) {
        take.refusal = {400, kResultBadRequest, QStringLiteral("length differs from the registered size"), {}};
        return take;
    }
    // Set before the body comes, so that a second PUT for the same id meets the 404 above and two
    // bodies never compete for one record.
    upload->status = kStatusReceiving;
    PushUpload(*upload);
    // The body is read as the file takes it: the sender waits, the box holds no more than a piece.
    take.kind = Service::Take::File;
    take.maxBytes = upload->size;
    take.cutAfter = m_closeAfter;
    take.folder = UploadFolder();
    // The callbacks hold the id and not the pointer: by the time they run, the record may have
    // moved in the list or been deleted.
    take.done = [this, id](const Service::Body& body) { return Store(id, body); };
    // Whatever ends the connection early leaves nothing: the temporary file goes with it.
    take.broken = [this, id](int) { UploadWaits(id); };
    return take;
}

// Puts an upload back so that the sender can PUT it again under the same id; one deleted in the
// meantime is passed over.
void BoxCloudFiles::UploadWaits(const QString& id) {
    if (Upload* upload = FindUpload(id)) {
        upload->status = kStatusWaiting;
        PushUpload(*upload);
    }
}

// Takes over a received body: checks its digest, moves it from its temporary name to one made of
// the id, and answers the sender. On a failed check or move the upload returns to waiting, so the
// sender may try again.
BoxFileService::Answer BoxCloudFiles::Store(const QString& id, const BoxFileService::Body& body) {
    Upload* upload = FindUpload(id);
    if (!upload) return {404, 404, QStringLiteral("no such upload"), {}};  // deleted while its bytes came
    if (QString::fromLatin1(body.md5) != upload->md5) {
        UploadWaits(id);
        return {400, kResultBadRequest, QStringLiteral("md5 differs from the registered one"), {}};
    }
    const QString kept = QDir(UploadFolder()).filePath(id);
    // QFile::rename does not overwrite, so a file left under this id would make the move fail.
    QFile::remove(kept);
    if (!QFile::rename(body.filePath, kept)) {
        UploadWaits(id);
        return {500, kResultBadRequest, QStringLiteral("cannot store"), {}};
    }
    const qint64 size = upload->size;
    // The way to the cloud is handed over as a callback in the answer and not begun here. It looks
    // the id up again, because a delete may come in between; then the kept file has no record any
    // more and is removed.
    return {200, 0, QString(), QJsonObject{{"ID", id}, {"FilePath", kept}, {"Size", double(size)}}, [this, id, kept] {
                if (Upload* taken = FindUpload(id)) PushToCloud(*taken, kept);
                else QFile::remove(kept);
            }};
}

// The pointer leads into m_uploads and holds only until that list changes. Finished uploads are in
// another list and give null.
BoxCloudFiles::Upload* BoxCloudFiles::FindUpload(const QString& id) {
    for (Upload& upload : m_uploads)
        if (upload.id == id)
            return &upload;
    return nullptr;
}

// Begins the second leg of an upload, from the box to the cloud. The record must be in m_uploads,
// since OnUploadEnded finds it there by its id.
void BoxCloudFiles::PushToCloud(Upload& upload, const QString& path) {
    upload.status = kStatusSending;
    upload.transferred = 0;
    upload.speed = 0;
    // With pushing off the upload counts as finished at once. OnUploadEnded may take the record
    // out of the list, so the reference must not be used after the call.
    if (!m_push) {
        OnUploadEnded(upload.id, true);
        return;
    }
    if (!m_link) {
        OnUploadEnded(upload.id, false);
        return;
    }
    auto job = std::make_shared<Job>();
    upload.job = job;
    PushUpload(upload);
    UpdateProgressTimer();
    std::shared_ptr<CloudLink> link = m_link;
    // The worker gets its own copy, because the record may move or vanish while the transfer runs.
    const Upload copy = upload;
    RunWorker([this, link, job, copy, path] {
        // The job's flag stops this one upload, m_stopping stops all workers when the object is
        // destroyed. Both are looked at between calls, so a call under way runs to its end.
        auto stopped = [this, job] { return job->stop || m_stopping; };
        bool ok = false;
        // Opens an upload session; its id forms the path for the ranges, the query for the offset,
        // the completion and the removal. Without an id the upload fails before the file is
        // opened.
        const CloudLink::Result session =
            link->Call("POST", QStringLiteral("/files/uploads"), {},
                       QJsonObject{{"parentId", copy.directoryId}, {"name", copy.name},
                                   {"size", double(copy.size)}, {"md5", copy.md5}});
        const QString sessionId = session.data.toObject().value(QStringLiteral("uploadId")).toString();
        if (session.Ok() && !sessionId.isEmpty()) {
            const QString base = QStringLiteral("/files/uploads/") + sessionId;
            QFile file(path);
            ok = file.open(QIODevice::ReadOnly);
            qint64 offset = 0;
            // Bounded by the file's size in ranges; a broken or refused range asks the cloud where
            // the session stands and goes on from there.
            for (int tries = 0; ok && offset < copy.size; ++tries) {
                // A file of 10.5 ranges needs 11 tries and gets 19 (0 to 18), which leaves eight
                // for ranges to be repeated. An empty file skips the loop and goes straight to
                // completion.
                if (stopped() || tries > copy.size / kRangeBytes + 8) {
                    ok = false;
                    break;
                }
                // After a refused range the offset comes from the cloud and need not be where the
                // last read ended.
                file.seek(offset);
                const QByteArray range = file.read(kRangeBytes);
                QUrlQuery query;
                query.addQueryItem(QStringLiteral("offset"), QString::number(offset));
                const CloudLink::Result put = link->CallBytes("PUT", base, query, range);
                if (put.Ok()) {
                    // The last range is usually shorter than kRangeBytes, so the bytes really read
                    // are counted.
                    offset += range.size();
                    job->done = offset;
                    continue;
                }
                const CloudLink::Result where = link->Call("GET", base);
                if (!where.Ok()) {
                    ok = false;
                    break;
                }
                // The cloud's word replaces the local count, even when it is lower; progress can
                // therefore step back.
                offset = qint64(where.data.toObject().value(QStringLiteral("offset")).toDouble());
                job->done = offset;
            }
            // The session is completed only if all bytes went out and nobody asked to stop.
            // Otherwise, or when completing fails, the DELETE below asks the cloud to drop it.
            ok = ok && !stopped() && link->Call("POST", base + QStringLiteral("/complete")).Ok();
            if (!ok)
                link->Call("DELETE", base);
        }
        if (ok)
            ++m_cloudDone;
        else
            ++m_cloudFailed;
        job->ended = true;
        const QString id = copy.id;
        // Queued, so that the record lists are changed in this object's thread and not in the
        // worker.
        QMetaObject::invokeMethod(this, [this, id, ok] { OnUploadEnded(id, ok); }, Qt::QueuedConnection);
    });
}

// Closes an upload: a finished record moves to m_uploadsDone, a failed one stays in m_uploads
// until it is deleted. If the record was deleted meanwhile nothing matches, and only the timer is
// brought up to date.
void BoxCloudFiles::OnUploadEnded(const QString& id, bool ok) {
    for (int i = 0; i < m_uploads.size(); ++i) {
        if (m_uploads.at(i).id != id)
            continue;
        Upload upload = m_uploads.at(i);
        upload.job.reset();
        upload.speed = 0;
        if (ok) {
            upload.status = kStatusFinished;
            // Set by hand, since the last progress tick may lag behind, and with pushing off no
            // bytes were counted at all.
            upload.transferred = upload.size;
            m_uploads.removeAt(i);
            m_uploadsDone.append(upload);
            // The oldest finished records make way once there are more than kMaxFinished.
            while (m_uploadsDone.size() > kMaxFinished)
                m_uploadsDone.removeFirst();
        } else {
            upload.status = kStatusFailed;
            m_uploads[i] = upload;
        }
        PushUpload(upload);
        break;
    }
    UpdateProgressTimer();
}

// Works in any state. A sending worker is told to stop and keeps its job alive through its own
// reference; a body still coming in meets the 404 in Store. An unknown id changes nothing.
void BoxCloudFiles::DeleteUpload(const QString& id) {
    for (int i = 0; i < m_uploads.size(); ++i) {
        if (m_uploads.at(i).id != id)
            continue;
        if (m_uploads.at(i).job)
            m_uploads.at(i).job->stop = true;
        m_uploads.removeAt(i);
        QFile::remove(QDir(UploadFolder()).filePath(id));
        m_samples.remove(id);
        return;
    }
    for (int i = 0; i < m_uploadsDone.size(); ++i)
        if (m_uploadsDone.at(i).id == id) {
            m_uploadsDone.removeAt(i);
            m_samples.remove(id);
            return;
        }
}

BoxSimulator::Reply BoxCloudFiles::UploadOpt(const QJsonObject& request) {
    const int action = request.value(QStringLiteral("Action")).toInt(-1);
    // Adding files has its own limits and its own answer, so Register takes the whole request
    // before the checks below.
    if (action == kResume)
        return Register(request);
    const QJsonArray files = request.value(QStringLiteral("Files")).toArray();
    if (files.size() > kMaxFilesPerRequest)
        return {kResultBadRequest, QStringLiteral("too many files"), {}};
    if (action == kDelete) {
        for (const QJsonValue& file : files)
            DeleteUpload(file.toObject().value(QStringLiteral("ID")).toString());
    } else if (action == kClearFinished) {
        for (const Upload& upload : m_uploadsDone)
            m_samples.remove(upload.id);
        m_uploadsDone.clear();
    } else {
        // Uploads are not paused: they go on until they are whole or deleted.
        return {kResultBadRequest, QStringLiteral("no such action for uploads"), {}};
    }
    UpdateProgressTimer();
    return {0, QString(), QJsonObject{{"UploadingList", UploadList()}}};
}

QJsonArray BoxCloudFiles::UploadRecords(bool finished) const {
    QJsonArray list;
    for (const Upload& upload : finished ? m_uploadsDone : m_uploads)
        list.append(RecordOf(upload));
    return list;
}

QJsonObject BoxCloudFiles::RecordOf(const Upload& upload) {
    // Byte counts go out as doubles, JSON's usual number type, which are exact up to 2^53.
    return QJsonObject{{"ID", upload.id},
                       {"Name", upload.name},
                       {"Path", upload.path},
                       {"FileType", upload.fileType},
                       {"Size", double(upload.size)},
                       {"Transferred", double(upload.transferred)},
                       {"Speed", upload.speed},
                       {"Status", upload.status},
                       {"Md5", upload.md5},
                       {"MarkId", upload.markId}};
}

QJsonObject BoxCloudFiles::RecordOf(const Download& download) {
    // The cloud's own id is left out: clients pause, resume and delete a download by the id given
    // in AddDownload.
    return QJsonObject{{"ID", download.id},
                       {"Name", download.name},
                       {"Type", download.type},
                       {"Path", download.path},
                       {"Priority", download.priority},
                       {"Size", double(download.size)},
                       {"FileTime", double(download.fileTime)},
                       {"Transferred", double(download.transferred)},
                       {"Speed", download.speed},
                       {"Status", download.status}};
}

// Each push also notes the bytes and the time as the new starting point for PushProgress, so a
// status push puts the next progress push off by an interval.
void BoxCloudFiles::PushUpload(const Upload& upload) {
    m_samples.insert(upload.id, Sample{upload.transferred, m_clock.elapsed()});
    m_box->Push(QLatin1String(kUploadPush), QJsonObject{{"Data", RecordOf(upload)}});
}

void BoxCloudFiles::PushDownload(const Download& download) {
    m_samples.insert(download.id, Sample{download.transferred, m_clock.elapsed()});
    m_box->Push(QLatin1String(kDownloadPush), QJsonObject{{"Data", RecordOf(download)}});
}

void BoxCloudFiles::PushProgress() {
    const qint64 now = m_clock.elapsed();
    // A record's progress goes out only when it moved, and never sooner than the interval after its
    // last push of any kind.
    auto due = [this, now](const QString& id, qint64 bytes, double* speed) {
        // Speed is the gain since the last push, in bytes per second: from 1,000,000 to 1,500,000
        // bytes in 500 ms is 500,000 * 1000 / 500 = 1,000,000, if the interval is no longer than
        // that.
        const Sample last = m_samples.value(id);
        const qint64 elapsed = now - last.atMs;
        if (bytes == last.bytes || elapsed < kProgressIntervalMs)
            return false;
        *speed = double(bytes - last.bytes) * 1000.0 / double(qMax<qint64>(1, elapsed));
        return true;
    };
    for (Download& download : m_downloads) {
        // A paused download keeps its job until the worker has stopped; the status check keeps it
        // from being reported as moving.
        if (!download.job || download.status != kStatusRunning)
            continue;
        double speed = 0;
        // Read once, because the worker may raise it at any moment and the test and the record
        // should use the same number.
        const qint64 bytes = download.job->done;
        if (due(download.id, bytes, &speed)) {
            download.transferred = bytes;
            download.speed = qMax(0.0, speed);
            PushDownload(download);
        }
    }
    for (Upload& upload : m_uploads) {
        if (!upload.job || upload.status != kStatusSending)
            continue;
        double speed = 0;
        const qint64 bytes = upload.job->done;
        if (due(upload.id, bytes, &speed)) {
            upload.transferred = bytes;
            // The count can drop when the cloud sends an upload back to an earlier offset; the
            // speed then shows as 0 and not as a negative number.
            upload.speed = qMax(0.0, speed);
            PushUpload(upload);
        }
    }
}

// The timer runs as long as some record has a job. A running timer is not started again, since
// that would push its next tick back each time.
void BoxCloudFiles::UpdateProgressTimer() {
    bool busy = false;
    for (const Download& download : m_downloads)
        busy = busy || download.job;
    for (const Upload& upload : m_uploads)
        busy = busy || upload.job;
    if (busy && !m_progress->isActive())
        m_progress->start();
    else if (!busy)
        m_progress->stop();
}

// ---- downloads ----

QJsonArray BoxCloudFiles::DownloadList(bool finished) const {
    QJsonArray list;
    for (const Download& download : finished ? m_downloadsDone : m_downloads)
        list.append(RecordOf(download));
    return list;
}

// Looks through unfinished downloads only, and the pointer holds until m_downloads changes.
BoxCloudFiles::Download* BoxCloudFiles::FindDownload(const QString& id) {
    for (Download& download : m_downloads)
        if (download.id == id)
            return &download;
    return nullptr;
}

// Carries out one action on the listed files, or on all for the actions that name none, then lets
// waiting downloads start. Resuming is checked as a whole before the first record changes, so a
// refused request leaves the list as it was.
BoxSimulator::Reply BoxCloudFiles::DownloadOpt(const QJsonObject& request) {
    const int action = request.value(QStringLiteral("Action")).toInt(-1);
    const QJsonArray files = request.value(QStringLiteral("Files")).toArray();
    if (files.size() > kMaxFilesPerRequest)
        return {kResultBadRequest, QStringLiteral("too many files"), {}};
    auto idOf = [](const QJsonValue& file) { return file.toObject().value(QStringLiteral("ID")).toString(); };
    switch (action) {
    case kDelete:
        for (const QJsonValue& file : files)
            DeleteDownload(idOf(file));
        break;
    case kResume: {
        // A record of the box's own goes on; any other id is a cloud file to fetch.
        int added = 0;
        // Counts the files that would become new records, for the limit below and because only
        // these need the cloud link to be there.
        for (const QJsonValue& file : files)
            added += FindDownload(idOf(file)) ? 0 : 1;
        if (added > 0 && (!m_link || !m_link->IsValid()))
            return {kResultNoCloud, QStringLiteral("no cloud"), {}};
        // Finished downloads count too, so clearing them makes room for new ones.
        if (m_downloads.size() + m_downloadsDone.size() + added > kMaxDownloads)
            return {kResultTooMany, QStringLiteral("too many downloads"), {}};
        if (files.isEmpty())
            return {kResultBadRequest, QStringLiteral("no files"), {}};
        for (const QJsonValue& file : files) {
            // Looked up afresh for each file, because AddDownload appends to the list and may move
            // its records in memory.
            if (Download* download = FindDownload(idOf(file)))
                ResumeDownload(*download);
            else if (!idOf(file).isEmpty())
                AddDownload(file.toObject());
        }
        break;
    }
    case kPause:
        for (const QJsonValue& file : files)
            if (Download* download = FindDownload(idOf(file)))
                PauseDownload(*download);
        break;
    case kResumeAll:
        // Failed downloads are taken up again along with the paused ones; waiting and running ones
        // stay as they are.
        for (Download& download : m_downloads)
            ResumeDownload(download);
        break;
    case kPauseAll:
        for (Download& download : m_downloads)
            PauseDownload(download);
        break;
    case kClearFinished:
        for (const Download& download : m_downloadsDone)
            m_samples.remove(download.id);
        m_downloadsDone.clear();
        break;
    default:
        return {kResultBadRequest, QStringLiteral("no such action"), {}};
    }
    StartWaiting();
    UpdateProgressTimer();
    return {0, QString(), QJsonObject{{"DownloadingList", DownloadList(false)}}};
}

// Queues a cloud file under a new id of the box's own. The size from the request is provisional
// and gives way to the cloud's figure when the worker reports back; the name stays.
void BoxCloudFiles::AddDownload(const QJsonObject& file) {
    Download download;
    download.id = NewId();
    download.cloudId = file.value(QStringLiteral("ID")).toString();
    download.name = PlainName(file.value(QStringLiteral("Name")).toString());
    download.type = file.value(QStringLiteral("Type")).toInt();
    download.priority = file.value(QStringLiteral("Priority")).toInt();
    download.size = qMax<qint64>(0, qint64(file.value(QStringLiteral("Size")).toDouble()));
    download.status = kStatusWaiting;
    m_downloads.append(download);
    PushDownload(download);
}

void BoxCloudFiles::PauseDownload(Download& download) {
    // A failed download pauses too: paused, it can be resumed from where it broke off.
    if (download.status != kStatusWaiting && download.status != kStatusRunning && download.status != kStatusFailed)
        return;
    // The job is not cleared here: until the worker has really ended it still owns the part file,
    // and OnDownloadEnded clears it then.
    if (download.job) {
        download.job->stop = true;
        download.transferred = download.job->done;
    }
    download.status = kStatusPaused;
    download.speed = 0;
    PushDownload(download);
}

void BoxCloudFiles::ResumeDownload(Download& download) {
    if (download.status != kStatusPaused && download.status != kStatusFailed)
        return;
    // It waits for its turn (and for a worker that is still stopping): StartWaiting starts it.
    download.status = kStatusWaiting;
    PushDownload(download);
}

void BoxCloudFiles::DeleteDownload(const QString& id) {
    for (int i = 0; i < m_downloads.size(); ++i) {
        if (m_downloads.at(i).id != id)
            continue;
        // Copied out first, because removing the record destroys its own reference to the job.
        const std::shared_ptr<Job> job = m_downloads.at(i).job;
        m_downloads.removeAt(i);
        m_samples.remove(id);
        // A worker still writing removes the part when it ends (OnDownloadEnded finds no record).
        if (job)
            job->stop = true;
        else
            QFile::remove(PartPath(id));
        return;
    }
    // For a finished download only the record goes; the file in the download folder is not
    // touched.
    for (int i = 0; i < m_downloadsDone.size(); ++i)
        if (m_downloadsDone.at(i).id == id) {
            m_downloadsDone.removeAt(i);
            m_samples.remove(id);
            return;
        }
}

// Fills the free places in list order. Jobs are counted and not statuses, so a paused download
// whose worker is still stopping keeps its place until OnDownloadEnded.
void BoxCloudFiles::StartWaiting() {
    int running = 0;
    for (const Download& download : m_downloads)
        running += download.job ? 1 : 0;
    for (Download& download : m_downloads) {
        if (running >= kMaxRunningDownloads)
            break;
        // A record resumed while its old worker winds down waits and still has a job; starting it
        // now would put two workers on one part file.
        if (download.status == kStatusWaiting && !download.job) {
            StartDownload(download);
            ++running;
        }
    }
    UpdateProgressTimer();
}

// Starts one worker that asks the cloud about the file, fetches what is lacking and checks the
// digest. The record must have no job, because the new one replaces it.
void BoxCloudFiles::StartDownload(Download& download) {
    auto job = std::make_shared<Job>();
    // The job also tells one run from the next: OnDownloadEnded drops a result whose job is not
    // the record's current one.
    download.job = job;
    download.status = kStatusRunning;
    download.speed = 0;
    PushDownload(download);
    std::shared_ptr<CloudLink> link = m_link;
    const QString id = download.id;
    const QString cloudId = download.cloudId;
    const QString partPath = PartPath(id);
    const QString host = m_cloudHost;
    const int port = m_cloudPort;
    RunWorker([this, link, job, id, cloudId, partPath, host, port] {
        auto stopped = [this, job] { return job->stop || m_stopping; };
        int outcome = CloudRangeFetch::Failed;
        qint64 size = -1;
        qint64 fileTime = 0;
        QString error;
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("id"), cloudId);
        // Asked anew at every start, a resumed one included, so that address, size and digest are
        // the current ones.
        const CloudLink::Result info = link ? link->Call("GET", QStringLiteral("/files/info"), query) : CloudLink::Result();
        const QJsonObject record = info.data.toObject();
        const QString md5 = record.value(QStringLiteral("Md5")).toString();
        // A file without a digest is refused as well, since the finished part could not be checked
        // against anything.
        if (!info.Ok() || record.value(QStringLiteral("IsDir")).toBool() || md5.isEmpty()) {
            error = info.message.isEmpty() ? QStringLiteral("no such file in the cloud") : info.message;
        } else {
            size = qint64(record.value(QStringLiteral("Size")).toDouble(-1));
            fileTime = qint64(record.value(QStringLiteral("ModifyTime")).toDouble()) / 1000;
            QFile part(partPath);
            // Append keeps the bytes of an earlier run, so a resumed download goes on behind them;
            // a missing part is created empty.
            if (size < 0 || !part.open(QIODevice::WriteOnly | QIODevice::Append)) {
                error = QStringLiteral("cannot store");
            } else {
                CloudRangeFetch::Request fetch;
                fetch.url = QUrl(record.value(QStringLiteral("GetUrl")).toString());
                fetch.allowedHost = host;
                fetch.allowedPort = port;
                fetch.size = size;
                fetch.timeoutMs = CloudLink::kTimeoutMs;
                outcome = CloudRangeFetch::Fetch(fetch, part, job->done, stopped, &error);
                // Closing writes out what is still buffered, so that the hash below reads the
                // complete file from its start, earlier runs included.
                part.close();
                if (outcome == CloudRangeFetch::Whole) {
                    // Whole means the cloud's own digest, not only its length.
                    QCryptographicHash hash(QCryptographicHash::Md5);
                    if (!part.open(QIODevice::ReadOnly) || !hash.addData(&part) ||
                        QString::fromLatin1(hash.result().toHex()) != md5.toLower()) {
                        part.close();
                        // Bytes that don't match must not stay: the next run would append to them
                        // and could never reach the right digest.
                        QFile::remove(partPath);
                        job->done = 0;
                        outcome = CloudRangeFetch::Failed;
                        error = QStringLiteral("md5 differs from the cloud's");
                    }
                }
            }
        }
        job->ended = true;
        // The job goes along with the id, so that the result can be matched to the run it belongs
        // to.
        QMetaObject::invokeMethod(
            this, [this, id, job, outcome, size, fileTime, error] { OnDownloadEnded(id, job, outcome, size, fileTime, error); },
            Qt::QueuedConnection);
    });
}

// Settles a download after its worker has ended: whole, it moves to the download folder and to
// m_downloadsDone; failed, it stays in the list and may be resumed; stopped, it keeps the status
// it was given meanwhile.
void BoxCloudFiles::OnDownloadEnded(const QString& id, const std::shared_ptr<Job>& job, int outcome, qint64 size,
                                    qint64 fileTime, const QString& error) {
    const QString partPath = PartPath(id);
    Download* found = FindDownload(id);
    if (!found || found->job != job) {
        if (!found)
            QFile::remove(partPath);  // deleted while its worker ran
        StartWaiting();
        return;
    }
    Download& download = *found;
    download.job.reset();
    download.speed = 0;
    // The size is still -1 when the cloud gave no information; the earlier figure then stays.
    if (size >= 0)
        download.size = size;
    if (fileTime > 0)
        download.fileTime = fileTime;
    // Taken from the disk and not from the job, so it is what a later run finds; a removed part
    // counts as 0.
    download.transferred = QFileInfo(partPath).size();
    if (outcome == CloudRangeFetch::Whole) {
        // A name of its own in the download folder: an earlier file of that name stays.
        const QFileInfo name(download.name);
        QString target = QDir(DownloadFolder()).filePath(download.name);
        // Numbers go before the last suffix: a.tar.gz becomes a.tar (1).gz, and README becomes
        // README (1). If every name tried is taken, the download fails below and its part stays.
        for (int n = 1; QFileInfo::exists(target) && n <= kMaxDownloads; ++n)
            target = QDir(DownloadFolder()).filePath(
                QStringLiteral("%1 (%2)%3").arg(name.completeBaseName()).arg(n).arg(
                    name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix()));
        if (QFileInfo::exists(target) || !QFile::rename(partPath, target)) {
            download.status = kStatusFailed;
            PushDownload(download);
        } else {
            download.status = kStatusFinished;
            download.path = target;
            download.transferred = download.size;
            // The reference points into m_downloads and dies with the removal below, so the copy
            // serves from here on.
            const Download done = download;
            for (int i = 0; i < m_downloads.size(); ++i)
                if (m_downloads.at(i).id == id)
                    m_downloads.removeAt(i--);
            m_downloadsDone.append(done);
            // Only the oldest records are dropped, not their files.
            while (m_downloadsDone.size() > kMaxFinished)
                m_downloadsDone.removeFirst();
            PushDownload(done);
        }
    } else if (outcome == CloudRangeFetch::Failed) {
        qWarning() << "[BoxCloudFiles] download" << id << "failed:" << error;
        download.status = kStatusFailed;
        PushDownload(download);
    } else if (download.status == kStatusPaused) {
        PushDownload(download);  // where it stopped
    }
    // The ended worker has freed a place. A download resumed while it was stopping is already
    // waiting and matches no case above; with its job cleared it can start here.
    StartWaiting();
}

// The pointer need not be kept: the box, as parent, deletes the object.
void InstallCloudFilesBehaviour(BoxSimulator* box) { new BoxCloudFiles(box); }
