/*
 * Drives one QR-code share on a cloud server for the simulated box, from box requests and from two
 * file-service routes. A first start creates the share and waits in state 5 for a choice. A start
 * that names files then uploads those found on the box's storage disk at once and, if local files
 * were announced, waits in state 1 for that many uploads. Each upload counts towards the total,
 * and the last one lists the share and pushes state 4. A failed transfer ends in state 2, a failed
 * opening in state 3. A stop forgets the share, which turns late upload news into nothing.
 */
#include "BoxShare.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

#include "BoxDisks.h"
#include "CloudLink.h"

namespace {
constexpr int kResultBadRequest = 1;
constexpr int kResultNoShare = 2;
constexpr int kRangeBytes = 4 * 1024 * 1024;  // one PUT of a cloud upload session
constexpr int kFileKindOther = 0;

// Keeps the last path section once backslashes are slashes, so "C:\a\b.png" gives "b.png". A name
// ending in a slash has an empty last section and becomes "file", as do "." and "..".
QString PlainName(const QString& name) {
    QString plain = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String("..")) plain = QStringLiteral("file");
    return plain;
}

// Goes by the last suffix in lower case: "A.JPG" gives 2, "x.tar.gz" is looked up as "gz" and
// gives 0, and so does a name without a suffix.
int KindOfName(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (QStringList{"png", "jpg", "jpeg", "bmp", "gif", "webp"}.contains(suffix)) return 2;
    if (QStringList{"mp4", "mov", "avi", "mkv", "ts"}.contains(suffix)) return 3;
    if (QStringList{"mp3", "wav", "m4a", "flac"}.contains(suffix)) return 1;
    return kFileKindOther;
}
}  // namespace

// ---- the share ----

BoxShare::BoxShare(BoxSimulator* box) : QObject(box), m_box(box) {
    // Of() finds this object by exactly this name, so the two texts must change together.
    setObjectName(QStringLiteral("BoxShare"));
    // Without a cloud address m_link stays null. A new start then ends in state 3, and Check and
    // Upload answer that there is no share.
    const BoxSimulator::Options& options = box->GetOptions();
    if (!options.cloudUrl.isEmpty())
        m_link = std::make_shared<CloudLink>(
            CloudLink::Options{options.cloudUrl, options.cloudAccount, options.cloudPassword, CloudLink::kTimeoutMs});
    box->SetHandler(QStringLiteral("QRShareStart"), [this](const QJsonObject& r) { return Start(r); });
    box->SetHandler(QStringLiteral("QRShareStop"), [this](const QJsonObject&) { return Stop(); });
    box->SetHandler(QStringLiteral("QRShareNetworkMode"), [this](const QJsonObject& r) {
        return BoxSimulator::Reply{0, QString(),
                                   QJsonObject{{"QRShareNetworkMode", m_networkMode},
                                               {"ShowPhoto", r.value(QStringLiteral("ShowPhoto")).toBool()}}};
    });
    // A missing mode, or one that is not a number, reads as 0 and is refused; the mode held before
    // stays.
    box->SetHandler(QStringLiteral("QRShareSetNetworkMode"), [this](const QJsonObject& r) {
        const int mode = r.value(QStringLiteral("QRShareNetworkMode")).toInt();
        if (mode != 1 && mode != 2) return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no such mode"), {}};
        m_networkMode = mode;
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"QRShareNetworkMode", mode}}};
    });
    using Service = BoxFileService;
    box->FileService()->AddRoute("POST", QStringLiteral("/qrshare/check"), [this](const Service::Head& head) {
        Service::Take take = Service::Sized(head, kMaxCheckBytes, Service::Take::Memory);
        take.done = [this](const Service::Body& body) { return Check(body); };
        return take;
    });
    // The query is copied into the callback because Upload needs the id, name and exist values
    // once the body has arrived. The body goes to a file in the object's own temporary folder,
    // which UploadToCloud reads back by path.
    box->FileService()->AddRoute("PUT", QStringLiteral("/qrshare/upload"), [this](const Service::Head& head) {
        Service::Take take = Service::Sized(head, kMaxUploadBytes, Service::Take::File);
        take.folder = m_folder.path();
        take.done = [this, query = head.query](const Service::Body& body) { return Upload(query, body); };
        return take;
    });
}

BoxShare::~BoxShare() = default;

// Looks among the box's direct children only and gives null when no share behaviour was installed.
BoxShare* BoxShare::Of(BoxSimulator* box) {
    return box->findChild<BoxShare*>(QStringLiteral("BoxShare"), Qt::FindDirectChildrenOnly);
}

// The path is percent-encoded before it enters the query, so an & inside it cannot start a second
// item. Start compares chosen paths with this exact text, so a change of form here also changes
// what counts as the screenshot.
QString BoxShare::ScreenshotUrl() const {
    if (m_screenshot.isEmpty()) return QString();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_box->GetOptions().address);
    url.setPort(9072);
    url.setPath(QStringLiteral("/file"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("path"), QString::fromLatin1(QUrl::toPercentEncoding(m_screenshot)));
    url.setQuery(query);
    return url.toString();
}

QJsonObject BoxShare::Status() const {
    return QJsonObject{{"Status", QJsonObject{{"Kind", m_kind},
                                              {"State", m_state},
                                              {"ShareType", m_shareType},
                                              {"QRSharePath", m_files},
                                              {"QRShareScreenShotPath", ScreenshotUrl()}}}};
}

// The state is stored first because Status() reads it back when it builds the record.
void BoxShare::PushState(int state) {
    m_state = state;
    m_box->SetState(QStringLiteral("qrshare"), Status());
}

// One request does two jobs. It is a choice only if a share exists, the state is 5 or 4, and paths
// or a positive local total are given; anything else opens the share again. So {LocalFileTotal: 3}
// in state 5 waits for three uploads, while the same request in state 2 only returns the box to
// state 5.
BoxSimulator::Reply BoxShare::Start(const QJsonObject& request) {
    const int type = request.value(QStringLiteral("QRShareType")).toInt();
    const QJsonArray paths = request.value(QStringLiteral("QRSharePath")).toArray();
    const int localTotal = request.value(QStringLiteral("LocalFileTotal")).toInt();
    const bool choice = !m_shareId.isEmpty() && (m_state == 5 || m_state == 4) && (!paths.isEmpty() || localTotal > 0);
    if (choice) {
        // Checked before anything is changed, so a refused choice leaves the earlier files and
        // state as they were.
        if (localTotal < 0 || localTotal > kMaxFiles || paths.size() > kMaxFiles)
            return {kResultBadRequest, QStringLiteral("too many files"), {}};
        m_files = QJsonArray();
        m_failed = false;
        m_screenshotChosen = false;
        const QString screenshot = ScreenshotUrl();
        QStringList storageFiles;
        BoxDisks* disks = BoxDisks::Of(m_box);
        for (const QJsonValue& value : paths) {
            const QString path = value.toObject().value(QStringLiteral("Path")).toString();
            // The screenshot is only marked here, not uploaded: it has an address on the file
            // service already, and Finish adds that to the list.
            if (!screenshot.isEmpty() && path == screenshot) m_screenshotChosen = true;
            else if (const QString file = disks ? disks->StorageFile(path) : QString(); !file.isEmpty())
                storageFiles << file;
        }
        // The counters start over for each choice, before state 1 lets uploads in.
        m_expected = localTotal;
        m_arrived = 0;
        // The box's own photos go to the share from its storage disk; other paths are not the box's.
        m_sharedStorage = 0;
        // The first file that fails ends the choice. The request is still answered with result 0;
        // the failure shows in the pushed state 2.
        for (const QString& file : storageFiles) {
            if (!ShareStorageFile(file)) {
                m_failed = true;
                PushState(2);
                return {0, QString(), QJsonObject{{"QRShareType", m_shareType}}};
            }
            ++m_sharedStorage;
        }
        // With no local files to wait for, the share is complete now. Otherwise state 1 opens the
        // gate that Upload and Awaiting test, and FileArrived calls Finish later.
        if (m_expected == 0) Finish();
        else PushState(1);
        return {0, QString(), QJsonObject{{"QRShareType", m_shareType}}};
    }
    // A new share (or the same one again): the box opens it on the cloud and waits for a choice.
    m_shareType = type == 2 ? 1 : type;
    m_files = QJsonArray();
    // The planned failure is spent by this one start. A request taken as a choice returns earlier
    // and does not use it up.
    if (m_failStart || !m_link || !m_link->IsValid()) {
        m_failStart = false;
        PushState(3);
        return {0, QString(), QJsonObject{{"QRShareType", m_shareType}}};
    }
    // A share that is still open is reused, so starting again keeps its id and link.
    if (m_shareId.isEmpty()) {
        const CloudLink::Result created = m_link->Call("POST", QStringLiteral("/shares"));
        if (!created.Ok()) {
            PushState(3);
            return {0, QString(), QJsonObject{{"QRShareType", m_shareType}}};
        }
        m_shareId = created.data.toObject().value(QStringLiteral("shareId")).toString();
        m_shareLink = created.data.toObject().value(QStringLiteral("link")).toString();
    }
    PushState(5);
    return {0, QString(), QJsonObject{{"QRShareType", m_shareType}}};
}

// The cloud's answer to the delete is not looked at: the share is forgotten here either way.
// Clearing the id also makes Awaiting false for uploads whose answers are still on their way.
BoxSimulator::Reply BoxShare::Stop() {
    if (!m_shareId.isEmpty() && m_link) m_link->Call("DELETE", QStringLiteral("/shares/") + m_shareId);
    m_shareId.clear();
    m_shareLink.clear();
    m_files = QJsonArray();
    m_expected = 0;
    m_arrived = 0;
    PushState(0);
    return {};
}

// Asks the cloud which of the given MD5 sums it already has and returns those with their
// addresses, the sum serving as FileId. Failures keep HTTP status 200 and are told by result 2.
BoxFileService::Answer BoxShare::Check(const BoxFileService::Body& body) {
    const QJsonArray ids = QJsonDocument::fromJson(body.bytes).object().value(QStringLiteral("FileIds")).toArray();
    if (m_shareId.isEmpty() || !m_link) return {200, kResultNoShare, QStringLiteral("no share"), {}};
    QJsonArray md5s;
    // Ids past the first kMaxFiles are left out of the question. Lower case matches what Upload
    // does with its id.
    for (int i = 0; i < ids.size() && i < kMaxFiles; ++i) md5s.append(ids.at(i).toString().toLower());
    const CloudLink::Result found =
        m_link->Call("POST", QStringLiteral("/shares/%1/check").arg(m_shareId), {}, QJsonObject{{"md5s", md5s}});
    if (!found.Ok()) return {200, kResultNoShare, found.message.isEmpty() ? QStringLiteral("cloud") : found.message, {}};
    QJsonArray files;
    for (const QJsonValue& value : found.data.toObject().value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = value.toObject();
        files.append(QJsonObject{{"FileId", file.value(QStringLiteral("md5"))}, {"Url", file.value(QStringLiteral("url"))}});
    }
    return {200, 0, QString(), QJsonObject{{"Files", files}}};
}

// Sends a file in one upload session and returns the cloud's file id, or an empty text on failure.
// Ranges go in order: 10 MiB leaves as 4 MiB at offset 0, 4 MiB at 4194304 and 2 MiB at 8388608.
// If a range or the completion is refused, the session is deleted.
QString BoxShare::UploadToCloud(const QString& name, const QString& path, qint64 size, const QByteArray& md5) {
    const CloudLink::Result session = m_link->Call(
        "POST", QStringLiteral("/files/uploads"), {},
        QJsonObject{{"parentId", QString()}, {"name", name}, {"size", double(size)}, {"md5", QString::fromLatin1(md5)}});
    const QString sessionId = session.data.toObject().value(QStringLiteral("uploadId")).toString();
    if (!session.Ok() || sessionId.isEmpty()) return QString();
    const QString base = QStringLiteral("/files/uploads/") + sessionId;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    for (qint64 offset = 0; offset < size;) {
        const QByteArray range = file.read(kRangeBytes);
        // A file that turns out shorter than size would otherwise keep the loop running without
        // progress. The completion call then decides.
        if (range.isEmpty()) break;
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("offset"), QString::number(offset));
        if (!m_link->CallBytes("PUT", base, query, range).Ok()) {
            m_link->Call("DELETE", base);
            return QString();
        }
        offset += range.size();
    }
    const CloudLink::Result done = m_link->Call("POST", base + QStringLiteral("/complete"));
    if (!done.Ok()) {
        m_link->Call("DELETE", base);
        return QString();
    }
    return done.data.toObject().value(QStringLiteral("Id")).toString();
}

// Puts one local file on the share. With exist=1 the cloud has the content and the MD5 sum is
// enough; otherwise the body is uploaded first and must match the id.
BoxFileService::Answer BoxShare::Upload(const QUrlQuery& query, const BoxFileService::Body& result) {
    const QString id = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded).toLower();
    const QString name = PlainName(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded));
    const bool exists = query.queryItemValue(QStringLiteral("exist")) == QLatin1String("1");
    if (m_shareId.isEmpty() || !m_link || m_state != 1) return {409, kResultNoShare, QStringLiteral("no upload awaited"), {}};
    if (!exists && QString::fromLatin1(result.md5) != id)
        return {400, kResultBadRequest, QStringLiteral("md5 differs from the id"), {}};
    bool ok = false;
    if (exists) {
        ok = AddToShare(QJsonObject{{"md5", id}});
    } else {
        // Both steps have to succeed before the name counts as received. Files announced with
        // exist=1 are not listed there.
        const QString fileId = UploadToCloud(name, result.filePath, result.size, result.md5);
        ok = !fileId.isEmpty() && AddToShare(QJsonObject{{"fileId", fileId}});
        if (ok) m_received << name;
    }
    // The share's id is copied into the callback, so that Awaiting can tell whether that same
    // share is still waiting when the callback runs.
    if (!ok) {
        m_failed = true;
        return {200, kResultNoShare, QStringLiteral("the cloud did not take the file"), {},
                [this, share = m_shareId] { if (Awaiting(share)) PushState(2); }};
    }
    return {200, 0, QString(), QJsonObject{{"ID", id}, {"FilePath", name}, {"Size", double(result.size)}},
            [this, share = m_shareId] { if (Awaiting(share)) FileArrived(); }};
}

// The file is read once for its MD5 sum, which the upload session needs at its start, and again by
// UploadToCloud, which opens it by path.
bool BoxShare::ShareStorageFile(const QString& file) {
    QFile in(file);
    if (!m_link || !in.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!md5.addData(&in)) return false;
    const QString fileId = UploadToCloud(QFileInfo(file).fileName(), file, in.size(), md5.result().toHex());
    return !fileId.isEmpty() && AddToShare(QJsonObject{{"fileId", fileId}});
}

// The body names the file either by "md5", for content the cloud holds, or by "fileId", after an
// upload.
bool BoxShare::AddToShare(const QJsonObject& body) {
    return m_link->Call("POST", QStringLiteral("/shares/%1/files").arg(m_shareId), {}, body).Ok();
}

// An upload's answer may leave after the share was stopped; its news then belongs to no share.
bool BoxShare::Awaiting(const QString& share) const { return m_state == 1 && !share.isEmpty() && m_shareId == share; }

// Progress is a whole percentage rounded down: three expected files give 33, 66 and 100. The test
// for zero avoids a division by it.
void BoxShare::FileArrived() {
    ++m_arrived;
    m_box->Push(QStringLiteral("QRShareUploadProgressNotify"),
                QJsonObject{{"Progress", m_expected > 0 ? m_arrived * 100 / m_expected : 100}});
    if (m_arrived >= m_expected) Finish();
}

// Builds the final file list and pushes state 4. If only the screenshot was chosen, the cloud is
// not asked at all.
void BoxShare::Finish() {
    m_files = QJsonArray();
    if (m_screenshotChosen) m_files.append(QJsonObject{{"Path", ScreenshotUrl()}, {"FileType", 2}, {"DiskID", -1}});
    if (m_expected > 0 || m_sharedStorage > 0) {
        const CloudLink::Result listed = m_link->Call("GET", QStringLiteral("/shares/") + m_shareId);
        if (!listed.Ok()) {
            PushState(2);
            return;
        }
        // The cloud's whole listing is taken, not just the last choice, so files it still lists
        // from an earlier choice appear again.
        for (const QJsonValue& value : listed.data.toObject().value(QStringLiteral("files")).toArray()) {
            const QJsonObject record = value.toObject();
            const QString name = record.value(QStringLiteral("Name")).toString();
            m_files.append(QJsonObject{{"Path", record.value(QStringLiteral("GetUrl"))},
                                       {"FileType", KindOfName(name)},
                                       {"ModifyTime", record.value(QStringLiteral("ModifyTime"))},
                                       {"DiskID", -1}});
        }
    }
    PushState(4);
}

// The box becomes the parent and deletes the object, so no pointer is kept here.
void InstallShareBehaviour(BoxSimulator* box) { new BoxShare(box); }
