/*
 * Runs a small file cloud on a loopback HTTP server, with accounts, a folder tree per account,
 * resumable uploads, photo shares, school logins and a few web pages, and can spoil its answers on
 * demand. A request enters at Serve, which holds m_mutex while Route picks a handler and the log
 * line is written; the answer is then sent by Deliver with the lock released. Route and the
 * handlers below it therefore rely on the caller's lock, while the public methods for seeding,
 * inspecting and setting faults take m_mutex themselves and must not be called from a handler. The
 * tree lives in memory and file contents lie on disk under the sandbox, named by node id. Start
 * must have succeeded before BaseUrl and the links built from it name the port in use.
 */
#include "CloudSimulator.h"

#include "SchoolDay.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QPainter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <chrono>
#include <mutex>

#include "BoxPictures.h"

namespace {

// These codes go into the envelope's "code" field and are separate from the HTTP status. Many
// refusals, such as a taken name or a full store, travel with a code here but leave the HTTP
// status at 200, so a client has to read both.
constexpr int kCodeOk = 0;
constexpr int kCodeBadRequest = 1;
constexpr int kCodeUnauthorized = 401;
constexpr int kCodeNotFound = 404;
constexpr int kCodeBadName = 2;
constexpr int kCodeNameTaken = 3;
constexpr int kCodeMoveIntoItself = 4;
constexpr int kCodeFixed = 5;
constexpr int kCodeFull = 6;
constexpr int kSaltBytes = 16;
// Used for the PBKDF2 output of a password and also for the length of the random key that signs
// links.
constexpr int kDigestBytes = 32;
constexpr int kTokenBytes = 32;
// Sixteen bytes become 32 hex digits in NewId. The patterns in ContentPath and Uploads demand
// exactly 32 digits, so this number and those patterns have to change together.
constexpr int kIdBytes = 16;
constexpr int kChunkBytes = 4096;         // piece of a streamed body under a rate limit
// Bounds the account name in AddAccount and also the length of a new password in Edu.
constexpr int kMaxAccountLength = 128;
const char kApiPrefix[] = "/api";
// Pages and pictures sit beside /api, not under it, and Route answers them without a token. The
// /messenger, /edu and /files paths are compared after /api has been cut off.
const char kPagesPrefix[] = "/pages/";
const char kVisitorTokenPath[] = "/messenger/visitor/token";
constexpr int kCodeTokenInvalid = 4042;
const char kEduPrefix[] = "/edu/";
const char kEduLoginPath[] = "/edu/login";
const char kPicturesPrefix[] = "/pictures/";
constexpr int kPictureSide = 64;
constexpr int kMaxLessonNameLength = 64;
// The demo photos (a blackboard, a field trip), so the viewer has real pictures to show.
constexpr int kDemoPictureWidth = 800;
constexpr int kDemoPictureHeight = 450;

// The cloud's web pages as the program shows them: a title and a link to a second page.
QByteArray PageHtml(const QString& title, const QString& next) {
    // Both places marked %1 take the same escaped title, since arg replaces each occurrence of the
    // lowest marker. A title such as "A<B" is shown as text and cannot open a tag.
    QString html = QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                  "<body style=\"font-family:sans-serif\"><h2>%1</h2><p id=\"where\"></p>")
                       .arg(title.toHtmlEscaped());
    if (!next.isEmpty()) html += QStringLiteral("<a id=\"next\" href=\"%1\">next</a>").arg(next.toHtmlEscaped());
    // The script writes the page's own path into the "where" paragraph, so that someone looking at
    // the window can tell which address was loaded even when two titles are alike.
    html += QStringLiteral("<script>document.getElementById('where').textContent = location.pathname;</script>"
                           "</body></html>");
    return html.toUtf8();
}

qint64 NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Draws one byte per call from the system's generator, with values 0 to 255. Salts, tokens, ids
// and the link key come from here, so a seeded or repeatable generator would make them
// predictable.
QByteArray RandomBytes(int count) {
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

QByteArray Sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// Goes through the whole length without stopping at the first difference, so the time taken does
// not depend on how many leading bytes agree. Differences are gathered by OR into diff, which
// stays 0 just when the arrays are equal. Password digests and link signatures are compared with
// it.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= uchar(a[i]) ^ uchar(b[i]);
    return diff == 0;
}

// Builds the one shape JSON answers share: code, message and data. Refusals pass a null for data,
// so the key is present in both outcomes.
QByteArray Envelope(int code, const QString& message, const QJsonValue& data) {
    QJsonObject o{{"code", code}, {"message", message}, {"data", data}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A missing parameter and an empty one look the same to callers. Numeric parameters then turn into
// 0 through toInt, which Page replaces with its defaults.
QString Param(const httplib::Request& req, const char* key) {
    return req.has_param(key) ? QString::fromStdString(req.get_param_value(key)) : QString();
}

// Matches a piece of the key anywhere and in any case, so "LoginToken", "NewPassword",
// "Credential" and "signature" are all caught. Serve uses it to keep such values out of the
// request log; a new secret field needs a name that one of these pieces matches.
bool SecretKey(const QString& key) {
    static const QRegularExpression secret(QStringLiteral("pass|token|sign|secret|auth|credential"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(key).hasMatch();
}

}  // namespace

// The link key is drawn anew for each simulator object and is not stored, so a link signed by one
// instance is refused by another, even with the same sandbox and port.
CloudSimulator::CloudSimulator(const Options& options) : m_options(options), m_linkKey(RandomBytes(kDigestBytes)) {}

// A std::thread that is still joinable when destroyed ends the program, so the server thread has
// to be stopped and joined here.
CloudSimulator::~CloudSimulator() { Stop(); }

// Checks the address and the sandbox, binds the port and only then starts the listening thread. On
// failure it returns false, puts the reason into error if the caller gave one, and leaves no
// server behind from this call. With a server already running it returns true and does not bind
// again.
bool CloudSimulator::Start(QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QHostAddress address;
    if (!address.setAddress(m_options.address) || !address.isLoopback())
        return fail(QStringLiteral("not a loopback address: %1").arg(m_options.address));
    if (m_options.sandbox.isEmpty() || !QDir().mkpath(m_options.sandbox))
        return fail(QStringLiteral("no sandbox folder"));
    // canonicalFilePath gives an empty string for a folder that does not exist, so mkpath has to
    // come first. Account folders are built on this resolved path.
    m_options.sandbox = QFileInfo(m_options.sandbox).canonicalFilePath();
    if (m_server)
        return true;
    m_stopping = false;
    m_server = std::make_unique<httplib::Server>();
    // A range of an upload is the longest body; JSON bodies are held to kMaxBodyBytes in Route.
    m_server->set_payload_max_length(kMaxRangeBytes + kMaxBodyBytes);
    // One handler takes every path of the four methods. Telling paths apart is Route's work, so
    // that faults, logging and the token check apply in one place.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    m_server->Delete(".*", handler);
    const std::string host = m_options.address.toStdString();
    // Port 0 asks the system for a free port, and the number it chose is kept in m_port for
    // BaseUrl. Tests can thus run side by side without agreeing on ports.
    if (m_options.port == 0) {
        const int port = m_server->bind_to_any_port(host);
        if (port <= 0) {
            m_server.reset();
            return fail(QStringLiteral("cannot bind %1").arg(m_options.address));
        }
        m_port = quint16(port);
    } else {
        if (!m_server->bind_to_port(host, m_options.port)) {
            m_server.reset();
            return fail(QStringLiteral("cannot bind %1:%2").arg(m_options.address).arg(m_options.port));
        }
        m_port = m_options.port;
    }
    // Binding is done before the thread starts, so a client may connect as soon as Start returns
    // and a bind error can still be reported. The thread holds a plain pointer to the server; that
    // holds good because Stop joins the thread before it resets m_server.
    httplib::Server* server = m_server.get();
    m_thread = std::thread([server] { server->listen_after_bind(); });
    return true;
}

// Calling it twice, or without a Start, does nothing. The order matters: wake the sleeping
// handlers, stop the server, join the thread, and only then destroy the server that the thread
// uses.
void CloudSimulator::Stop() {
    if (!m_server)
        return;
    {
        std::lock_guard<std::mutex> lock(m_sleepMutex);
        // Set under m_sleepMutex, so that a handler cannot test the flag, miss the wake-up and
        // then sleep its full time. Without the wake-up a rate-limited or delayed answer would
        // hold up the join below.
        m_stopping = true;
    }
    m_sleepWake.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
}

QString CloudSimulator::BaseUrl() const {
    return QStringLiteral("http://%1:%2%3").arg(m_options.address).arg(m_port.load()).arg(QLatin1String(kApiPrefix));
}

// Refuses an empty name, an overlong name or an empty password. A name that is already there is
// replaced as a whole, its tree and profile included, since insert overwrites the entry.
bool CloudSimulator::AddAccount(const QString& account, const QString& password) {
    if (account.isEmpty() || account.size() > kMaxAccountLength || password.isEmpty())
        return false;
    Account store;
    store.salt = RandomBytes(kSaltBytes);
    // The slow key derivation and the folder's creation run before the lock is taken, so requests
    // on other accounts are not held up. The salt is stored beside the digest because Login has to
    // repeat the same derivation.
    store.digest = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), store.salt,
                                                      kPbkdf2Iterations, kDigestBytes);
    // The folder is named by the first 32 hex digits of the account name's SHA-256. A name with
    // slashes, dots or characters the file system refuses therefore still gives a plain folder
    // name, and the same account gets the same folder on each run.
    store.folder = QDir(m_options.sandbox).filePath(QString::fromLatin1(Sha256(account.toUtf8()).toHex().left(32)));
    QDir().mkpath(store.folder);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accounts.insert(account, store);
    return true;
}

// Leaves the entries in place with an expiry in the past. The next request that brings such a
// token finds it expired in AccountOfToken, which erases it and so has the client log in again.
// Visitor tokens are kept apart and are not touched.
void CloudSimulator::ExpireTokens() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& token : m_tokens)
        token.expiresMs = 0;
}

QString CloudSimulator::NewId() { return QString::fromLatin1(RandomBytes(kIdBytes).toHex()); }

// Judges by the text after the last dot, in lower case. "Photo.JPG" looks up "jpg" and is a
// picture; "a.tar.gz" looks up "gz" and falls to KindOther, as does a name with no dot. The
// contents are not looked at.
int CloudSimulator::KindOfName(const QString& name) {
    // Built once at the first call; the language makes that initialisation run once even when
    // threads race for it.
    static const QHash<QString, int> kinds = [] {
        QHash<QString, int> k;
        for (auto e : {"jpg", "jpeg", "png", "bmp", "gif", "webp"})
            k.insert(QLatin1String(e), KindPicture);
        for (auto e : {"mp4", "mkv", "avi", "mov", "wmv", "flv", "webm"})
            k.insert(QLatin1String(e), KindVideo);
        for (auto e : {"mp3", "wav", "aac", "flac", "m4a", "ogg", "wma"})
            k.insert(QLatin1String(e), KindAudio);
        for (auto e : {"pdf", "doc", "docx", "ppt", "pptx", "xls", "xlsx", "txt"})
            k.insert(QLatin1String(e), KindDocument);
        return k;
    }();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return KindOther;
    return kinds.value(name.mid(dot + 1).toLower(), KindOther);
}

// Returns an empty string for a name that may be used, otherwise the reason. The trimmed copy
// serves only the emptiness test: "  " is refused, while " a " passes and keeps its spaces.
QString CloudSimulator::NameError(const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("empty name");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return QStringLiteral("a name holds no slash");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("reserved name");
    if (name.size() > kMaxNameLength)
        return QStringLiteral("name too long");
    return {};
}

// Ids also arrive from clients, and this is where one turns into a file name. The pattern keeps
// separators and dots out of it, so the path stays inside the account's folder. An id of another
// form gives an empty path.
QString CloudSimulator::ContentPath(const Account& store, const QString& id) const {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    if (!hex.match(id).hasMatch())
        return {};
    return QDir(store.folder).filePath(id);
}

// Adds one file or folder and returns its new id, or an empty string on failure. The caller must
// hold m_mutex. It checks the account, the node limit, the name and the parent, but not whether a
// sibling has the same name and not the quota; Files and Uploads test those for requests where
// they apply.
QString CloudSimulator::AddNode(const QString& account, Node node, const QByteArray& contents) {
    auto it = m_accounts.find(account);
    if (it == m_accounts.end() || it->nodes.size() >= kMaxNodesPerAccount)
        return {};
    if (!NameError(node.name).isEmpty())
        return {};
    // An empty parentId means the top of the tree. The contains test comes first because
    // operator[] would otherwise insert an empty node under an unknown id.
    if (!node.parentId.isEmpty() && (!it->nodes.contains(node.parentId) || !it->nodes[node.parentId].folder))
        return {};
    node.id = NewId();
    node.account = account;
    if (node.mtimeMs == 0)
        node.mtimeMs = NowMs();
    if (!node.folder) {
        // The contents reach the disk before the node enters the tree, so a listed file has its
        // bytes. QSaveFile writes to a temporary file and puts it in place on commit, so a failed
        // write leaves no half file under the id.
        QSaveFile file(ContentPath(*it, node.id));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
            return {};
        node.size = contents.size();
        node.md5 = QCryptographicHash::hash(contents, QCryptographicHash::Md5).toHex();
        node.kind = KindOfName(node.name);
    } else {
        node.kind = KindFolder;
    }
    it->nodes.insert(node.id, node);
    return node.id;
}

// An mtimeMs of 0 is replaced by the current time in AddNode. The fixed flag can be set only here:
// folders made by a request are not fixed, and requests cannot move, rename or delete a fixed one.
QString CloudSimulator::AddFolder(const QString& account, const QString& parentId, const QString& name,
                                  bool fixed, qint64 mtimeMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Node node;
    node.parentId = parentId;
    node.name = name;
    node.folder = true;
    node.fixed = fixed;
    node.mtimeMs = mtimeMs;
    return AddNode(account, node, {});
}

QString CloudSimulator::AddFile(const QString& account, const QString& parentId, const QString& name,
                                const QByteArray& contents, qint64 mtimeMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Node node;
    node.parentId = parentId;
    node.name = name;
    node.mtimeMs = mtimeMs;
    return AddNode(account, node, contents);
}

namespace {

// The MD5 of head followed by zeros up to size bytes, worked out once per head and size.
QByteArray ZeroPaddedMd5(const QByteArray& head, qint64 size) {
    static std::mutex mutex;
    static QHash<QByteArray, QByteArray> known;
    // The digest always fills the first 16 bytes and the size follows as decimal digits, so two
    // different pairs of head and size cannot run together into one key.
    const QByteArray key = QCryptographicHash::hash(head, QCryptographicHash::Md5) + QByteArray::number(size);
    // Held through the hashing as well, so a second caller with the same file waits for the result
    // and does not work it out again. This mutex is separate from m_mutex, which callers do not
    // hold at this point.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = known.constFind(key);
    if (found != known.constEnd()) return *found;
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(head);
    const QByteArray zeros(1 << 20, '\0');
    // Feeds the zeros in pieces of 1 MiB and cuts the last one. For a head of 1024 bytes and a
    // size of 3 MiB, 3144704 zeros are left: two pieces of 1048576 and a last one of 1047552. A
    // size equal to the head's adds none.
    for (qint64 left = size - head.size(); left > 0; left -= zeros.size())
        hash.addData(zeros.constData(), int(qMin<qint64>(left, zeros.size())));
    return *known.insert(key, hash.result().toHex());
}

}  // namespace

// Makes a file of a given length without holding its bytes in memory: AddNode stores the head,
// resize stretches the file with zeros, and the node's size and MD5 are then replaced by those of
// the full length. A size shorter than the head is refused.
QString CloudSimulator::AddLargeFile(const QString& account, const QString& parentId, const QString& name,
                                     const QByteArray& head, qint64 size, qint64 mtimeMs) {
    if (size < head.size()) return {};
    // Worked out before m_mutex is taken, because hashing a long recording would hold up requests
    // for as long as it runs.
    const QByteArray md5 = ZeroPaddedMd5(head, size);
    std::lock_guard<std::mutex> lock(m_mutex);
    Node node;
    node.parentId = parentId;
    node.name = name;
    node.mtimeMs = mtimeMs;
    const QString id = AddNode(account, node, head);
    auto it = m_accounts.find(account);
    if (id.isEmpty() || it == m_accounts.end()) return {};
    QFile file(ContentPath(*it, id));
    // If the file cannot grow, the node is taken out again, so the tree does not list a file whose
    // size and contents disagree.
    if (!file.resize(size)) {
        it->nodes.remove(id);
        return {};
    }
    Node& added = it->nodes[id];
    added.size = size;
    added.md5 = md5;
    return id;
}

// Reads the source twice, first to hash it and then to copy it, so a large file is never held in
// memory whole. The hashing runs before the lock; the copy runs under it. The source must not
// change between the two, or the stored MD5 would not match the copy.
QString CloudSimulator::AddFileFromPath(const QString& account, const QString& parentId, const QString& name,
                                        const QString& localPath) {
    QFile source(localPath);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!source.open(QIODevice::ReadOnly) || !hash.addData(&source))
        return {};
    std::lock_guard<std::mutex> lock(m_mutex);
    // Puts an empty file in the tree first, to get the checks and the id from AddNode. Size and
    // MD5 are those of an empty file until they are overwritten below, which requests cannot see
    // because the lock is held.
    const QString id = AddNode(account, Node{QString(), parentId, name}, QByteArray());
    auto it = m_accounts.find(account);
    if (id.isEmpty() || it == m_accounts.end())
        return {};
    const QString target = ContentPath(*it, id);
    // QFile::copy does not overwrite, so the empty file that AddNode made has to go first.
    QFile::remove(target);
    if (!QFile::copy(localPath, target)) {
        it->nodes.remove(id);
        return {};
    }
    Node& node = it->nodes[id];
    node.size = QFileInfo(target).size();
    node.md5 = hash.result().toHex();
    return id;
}

namespace {

// A photo of this scene in the given format, padded with zeros to exactly `size` bytes (readers
// stop at the picture's end), so the demo tree's sizes stay as written.
QByteArray DemoPicture(box_pictures::Scene scene, const char* format, int size) {
    QByteArray bytes = box_pictures::ScenePicture(scene, kDemoPictureWidth, kDemoPictureHeight, format);
    // Only ever adds bytes: a picture that already comes out longer than size is left as it is,
    // since cutting it would spoil it.
    if (bytes.size() < size) bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// The demo tree's photos by name, with the scene each shows.
struct DemoPhoto {
    const char* name;
    box_pictures::Scene scene;
};
// DemoDownloadBytes finds a photo by exact name, and SeedDemoTree writes the same names out as
// literals. A renamed photo has to change in both, or its download turns into plain filler.
constexpr DemoPhoto kDemoPhotos[] = {{"Blackboard.png", box_pictures::Scene::Blackboard},
                                     {"Field trip.jpg", box_pictures::Scene::FieldTrip},
                                     {"Sunset.png", box_pictures::Scene::Sunset}};

}  // namespace

// Gives a downloaded demo file the bytes its name calls for: a photo's scene in the format of its
// ending, or else kib KiB of the letter x. For a photo in the list, kib is the size it is padded
// to, so 96 gives at least 98304 bytes.
QByteArray CloudSimulator::DemoDownloadBytes(const DemoDownload& download) {
    const QString name = QString::fromLatin1(download.name);
    for (const DemoPhoto& photo : kDemoPhotos)
        if (name == QLatin1String(photo.name))
            return DemoPicture(photo.scene, name.endsWith(QLatin1String(".jpg")) ? "JPG" : "PNG", download.kib * 1024);
    return QByteArray(1024, 'x').repeated(download.kib);
}

// The time is local and counted back from today, so the demo list looks recent on whatever day it
// is built.
qint64 CloudSimulator::DemoDownloadMs(const DemoDownload& download) {
    return QDateTime(QDate::currentDate().addDays(-download.daysAgo), QTime(download.hour, download.minute))
        .toMSecsSinceEpoch();
}

// Fills an account with a demo tree through the public Add methods, which take the lock one by
// one, so it must be called without m_mutex held. The ids returned for the three folders serve as
// parents of what follows, hence folders come first. Running it twice adds a second set, because
// AddNode does not look for equal names.
void CloudSimulator::SeedDemoTree(const QString& account) {
    // Saved over the last weeks at the hours a teacher works, each of the size its kind has; a
    // folder changed last when its newest file came.
    const auto at = [](int daysAgo, int hour, int minute) {
        return QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(hour, minute)).toMSecsSinceEpoch();
    };
    // The folder times are chosen to equal those of their newest files: this one has the time of
    // "Lesson 6", "Unit 3.1" that of its animation, and "Worksheets" that of the worksheet. Change
    // a file's time and its folder's together. Adding a file here works although the folder is
    // fixed, since only Uploads refuses that.
    const QString fixed = AddFolder(account, {}, QStringLiteral("Lesson recordings"), true, at(1, 10, 56));
    const QString unit = AddFolder(account, {}, QStringLiteral("Unit 3.1"), false, at(3, 11, 18));
    const QString sub = AddFolder(account, unit, QStringLiteral("Worksheets"), false, at(4, 16, 2));
    const QByteArray filler(1024, 'x');
    const auto kib = [&filler](int count) { return filler.repeated(count); };
    AddFile(account, {}, QStringLiteral("Blackboard.png"), DemoPicture(box_pictures::Scene::Blackboard, "PNG", 96 * filler.size()),
            at(1, 14, 5));
    AddFile(account, {}, QStringLiteral("Field trip.jpg"), DemoPicture(box_pictures::Scene::FieldTrip, "JPG", 180 * filler.size()),
            at(5, 10, 42));
    AddFile(account, {}, QStringLiteral("Sunset.png"), DemoPicture(box_pictures::Scene::Sunset, "PNG", 640 * filler.size()),
            at(8, 17, 36));
    // Short clips: an animation and a class's experiment, filmed in a lesson.
    AddLargeFile(account, unit, QStringLiteral("Evaporation animation.mp4"), kib(1), kDemoClipBytes[0], at(3, 11, 18));
    AddLargeFile(account, fixed, QStringLiteral("Cloud in a jar.mp4"), kib(1), kDemoClipBytes[1], at(1, 10, 52));
    // The last lessons' recordings, 45 minutes each.
    AddLargeFile(account, fixed, QStringLiteral("Lesson 6 - Rivers.mp4"), kib(1), kDemoRecordingBytes[0], at(1, 10, 56));
    AddLargeFile(account, fixed, QStringLiteral("Lesson 5 - Clouds.mp4"), kib(1), kDemoRecordingBytes[1], at(6, 10, 57));
    AddLargeFile(account, fixed, QStringLiteral("Lesson 4 - Weather.mp4"), kib(1), kDemoRecordingBytes[2], at(8, 10, 55));
    AddFile(account, {}, QString::fromLatin1(kDemoAudio[0].name), kib(kDemoAudio[0].kib), at(12, 8, 15));
    AddFile(account, {}, QString::fromLatin1(kDemoAudio[1].name), kib(kDemoAudio[1].kib), at(9, 13, 30));
    AddFile(account, sub, QStringLiteral("Rain gauge worksheet.pdf"), kib(120), at(4, 16, 2));
    // Uploaded from this computer to the top of the tree a few minutes before the box's clock, as the
    // transfer list has them.
    const QTime sheetUploaded = school_day::Clock().addSecs(-6 * 60);
    AddFile(account, {}, QStringLiteral("Water cycle.pdf"), kib(180),
            at(0, sheetUploaded.hour(), sheetUploaded.minute()));
    const QTime uploaded = school_day::Clock().addSecs(-4 * 60);
    AddFile(account, {}, QStringLiteral("Timetable.xlsx"), kib(24), at(0, uploaded.hour(), uploaded.minute()));
}

// Turns a node into the JSON that clients see. It takes no lock, so the caller must hold m_mutex.
// For a file it also signs a fresh download link, so two records of one file differ in GetUrl, and
// a client that keeps a record too long needs a new one.
QJsonObject CloudSimulator::RecordOf(const Node& node) const {
    QJsonObject record{{"Id", node.id},         {"ParentId", node.parentId}, {"Name", node.name},
                       {"IsDir", node.folder},  {"IsFixed", node.fixed},     {"Type", node.kind},
                       {"Size", node.size},     {"ModifyTime", node.mtimeMs}};
    if (!node.folder) {
        const qint64 expires = NowMs() + m_options.linkLifetimeMs;
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("id"), node.id);
        // Encoded by hand before it goes into the query: QUrlQuery leaves a plus sign as it is,
        // and the server would read that as a space. An account "a+b" goes in as "a%2Bb" and comes
        // back whole.
        query.addQueryItem(QStringLiteral("account"), QString::fromLatin1(QUrl::toPercentEncoding(node.account)));
        query.addQueryItem(QStringLiteral("expires"), QString::number(expires));
        query.addQueryItem(QStringLiteral("signature"), QString::fromLatin1(Signature(node.account, node.id, expires)));
        record.insert(QStringLiteral("GetUrl"), BaseUrl() + QStringLiteral("/files/link?") + query.toString(QUrl::FullyEncoded));
        record.insert(QStringLiteral("Md5"), QString::fromLatin1(node.md5));
    }
    return record;
}

// An HMAC-SHA256 over account, id and expiry, in hex. Link works it out again from the values in
// the request, so changing one of them, for instance to a later expiry, makes the signature fail.
// The line breaks keep the fields apart, so that "ab" with "c" does not sign like "a" with "bc".
QByteArray CloudSimulator::Signature(const QString& account, const QString& id, qint64 expires) const {
    const QByteArray message = account.toUtf8() + '\n' + id.toLatin1() + '\n' + QByteArray::number(expires);
    return QMessageAuthenticationCode::hash(message, m_linkKey, QCryptographicHash::Sha256).toHex();
}

// The same link as in a record but with a lifetime the caller picks; a lifetime of 0 or less gives
// one that has already run out. The id is not checked here, and a link to a missing file is
// refused when it is opened.
QString CloudSimulator::SignedLink(const QString& account, const QString& id, qint64 lifetimeMs) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 expires = NowMs() + lifetimeMs;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id);
    query.addQueryItem(QStringLiteral("account"), QString::fromLatin1(QUrl::toPercentEncoding(account)));
    query.addQueryItem(QStringLiteral("expires"), QString::number(expires));
    query.addQueryItem(QStringLiteral("signature"), QString::fromLatin1(Signature(account, id, expires)));
    return BaseUrl() + QStringLiteral("/files/link?") + query.toString(QUrl::FullyEncoded);
}

// An empty result can mean an unknown account or id, a folder, an unreadable file or a file of no
// bytes; callers that care have to tell these apart by Record.
QByteArray CloudSimulator::Contents(const QString& account, const QString& id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_accounts.find(account);
    if (it == m_accounts.end() || !it->nodes.contains(id) || it->nodes.value(id).folder)
        return {};
    QFile file(ContentPath(*it, id));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares the name exactly, case included, unlike the name checks for requests. An empty parentId
// searches the top. If siblings share a name, the first one in the container's order is returned.
QString CloudSimulator::FindChild(const QString& account, const QString& parentId, const QString& name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_accounts.find(account);
    if (it == m_accounts.end())
        return {};
    for (const Node& node : it->nodes)
        if (node.parentId == parentId && node.name == name)
            return node.id;
    return {};
}

int CloudSimulator::UploadSessionCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessions.size();
}

// The record is built while the lock is held, because RecordOf reads the node without locking.
QJsonObject CloudSimulator::Record(const QString& account, const QString& id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_accounts.find(account);
    if (it == m_accounts.end() || !it->nodes.contains(id))
        return {};
    return RecordOf(it->nodes.value(id));
}

// Sorted, because the container's own order says nothing about names; tests can compare the list
// directly.
QStringList CloudSimulator::ChildNames(const QString& account, const QString& parentId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList names;
    auto it = m_accounts.find(account);
    if (it == m_accounts.end())
        return names;
    for (const Node& node : it->nodes)
        if (node.parentId == parentId)
            names << node.name;
    names.sort();
    return names;
}

QList<QJsonObject> CloudSimulator::RequestLog() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

void CloudSimulator::ClearRequestLog() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.clear();
}

// A positive count is used up one answer at a time. A negative one is never counted down in
// Deliver, so it drops answers until ClearFaults or another call sets it. The requests themselves
// are still carried out.
void CloudSimulator::DropAnswers(int count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_drop = count;
}

// Clamped to between 0 and kMaxDelayMs. The value holds for later requests until it is changed; it
// is not counted down.
void CloudSimulator::DelayAnswers(int ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delayMs = qBound(0, ms, kMaxDelayMs);
}

// Keyed by the full path as the client sends it, /api included and without the query, for whatever
// method. A matching request gets this answer in place of Route, so nothing is carried out and no
// token is checked. With once set, the entry goes after its first use.
void CloudSimulator::FailPath(const QString& path, int httpStatus, int code, const QString& message, bool once) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.insert(path, Failure{httpStatus, code, message, once});
}

// Puts the answers back to plain delivery, the delay and rate limit included. m_dropPrefix keeps
// its text, but a count of 0 switches it off. Accounts, tokens, sessions and the log stay.
void CloudSimulator::ClearFaults() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.clear();
    m_drop = m_delayMs = m_truncate = m_closeMid = m_encode = 0;
    m_rate = 0;
    m_dropPrefixCount = 0;
}

void CloudSimulator::TruncateBodies(int count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_truncate = count;
}

// Touches only answers that send a file, such as /files/content and signed links; JSON answers
// neither change nor use up the count.
void CloudSimulator::EncodeBodies(int count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_encode = count;
}

void CloudSimulator::CloseMidBody(int count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closeMid = count;
}

// 0 means no limit, and a negative value is taken as 0. Deliver reads it once for each answer, so
// a change does not affect a body already under way.
void CloudSimulator::SetRateLimit(qint64 bytesPerSecond) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rate = qMax<qint64>(0, bytesPerSecond);
}

// Drops the answers to paths with this prefix, after the request has been carried out and logged.
// This shows how a client copes when its change took effect but it never heard so. An empty prefix
// matches nothing.
void CloudSimulator::DropAnswersTo(const QString& pathPrefix, int count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropPrefix = pathPrefix;
    m_dropPrefixCount = qMax(0, count);
}

// Waits for ms milliseconds and returns true, or returns false early once Stop has been called.
// wait_for yields the flag's value, hence the negation. Callers take false as the order to give up
// their answer.
bool CloudSimulator::Sleep(int ms) {
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    return !m_sleepWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping.load(); });
}

// Returns the account behind an Authorization header, or an empty string for a missing, unknown or
// expired token. The caller must hold m_mutex. userId is written only on success, so it keeps its
// old value otherwise.
QString CloudSimulator::AccountOfToken(const QByteArray& header, QString* userId) {
    static const QByteArray kBearer = "Bearer ";
    if (!header.startsWith(kBearer))
        return {};
    // The table is keyed by the SHA-256 of the token and not by the token itself, so the token's
    // text is not kept. Login and EduLogin insert under the same digest.
    const QByteArray digest = Sha256(header.mid(kBearer.size()).trimmed());
    auto it = m_tokens.find(digest);
    if (it == m_tokens.end())
        return {};
    if (it->expiresMs <= NowMs()) {
        m_tokens.erase(it);
        return {};
    }
    if (userId)
        *userId = it->userId;
    return it->account;
}

// Carries a request through four steps: a planned failure or Route, the log line, a drop by path,
// then the delay and Deliver. The first three happen under one lock, so requests change the store
// one after another and the log has the order in which they did.
void CloudSimulator::Serve(const httplib::Request& req, httplib::Response& res) {
    const QString path = QString::fromStdString(req.path);
    QString account;
    Answer answer;
    int delay = 0;
    bool dropOwn = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        delay = m_delayMs;
        auto failure = m_failures.find(path);
        // A planned failure goes before Route, so the request has no effect on the store. It is
        // still logged, with an empty account because no token was looked at.
        if (failure != m_failures.end()) {
            answer.status = failure->httpStatus;
            answer.body = Envelope(failure->code, failure->message, QJsonValue::Null);
            if (failure->once)
                m_failures.erase(failure);
        } else {
            answer = Route(req, path, &account);
        }
        // Only the address's own query is logged (a form body's fields land in params too).
        QJsonObject query;
        const QString target = QString::fromStdString(req.target);
        const int mark = target.indexOf(QLatin1Char('?'));
        const QUrlQuery urlQuery(mark < 0 ? QString() : target.mid(mark + 1));
        for (const auto& item : urlQuery.queryItems(QUrl::FullyDecoded))
            query.insert(item.first, SecretKey(item.first) ? QStringLiteral("<redacted>") : item.second);
        // "bytes" is the length of a body held in memory. An answer that sends a file has its
        // length in fileSize, so its line shows 0. "account" is filled by the login handlers and
        // by the token check.
        QJsonObject line{{"method", QString::fromStdString(req.method)}, {"path", path}, {"query", query},
                         {"account", account}, {"status", answer.status}, {"bytes", answer.body.size()}};
        // A ranged read names its range, so that tests see where a transfer went on from.
        if (req.has_header("Range"))
            line.insert("range", QString::fromStdString(req.get_header_value("Range")));
        // The fields of a JSON body, secrets redacted (a secret sent empty stays empty).
        const QJsonDocument bodyDoc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
        if (bodyDoc.isObject()) {
            QJsonObject fields;
            const QJsonObject body = bodyDoc.object();
            for (auto it = body.begin(); it != body.end(); ++it) {
                const bool hide = SecretKey(it.key()) && !it.value().toString().isEmpty();
                fields.insert(it.key(), hide ? QJsonValue(QStringLiteral("<redacted>")) : it.value());
            }
            line.insert("fields", fields);
        }
        WriteLog(line);
        // Tested after Route has run, so the change is already made. This way out returns before
        // Deliver and so uses up none of the counts kept there, nor the delay.
        if (m_dropPrefixCount > 0 && !m_dropPrefix.isEmpty() && path.startsWith(m_dropPrefix)) {
            --m_dropPrefixCount;
            dropOwn = true;
        }
    }
    if (dropOwn) {
        // Carried out, never answered: the connection closes before the first byte.
        res.set_content_provider(1, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    }
    // Sleeps with m_mutex released, so other requests go on during the delay. False means that the
    // simulator is stopping.
    if (delay > 0 && !Sleep(delay))
        return;
    Deliver(std::move(answer), req, res);
}

// Needs m_mutex held. In memory the oldest line goes once kMaxLogLines are kept; the log file is
// not cut and gets one compact JSON object per line. A file that cannot be opened is passed over
// without an error.
void CloudSimulator::WriteLog(const QJsonObject& line) {
    if (m_log.size() >= kMaxLogLines)
        m_log.removeFirst();
    m_log << line;
    if (!m_options.requestLogPath.isEmpty()) {
        QFile file(m_options.requestLogPath);
        if (file.open(QIODevice::Append | QIODevice::WriteOnly))
            file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }
}

// Chooses what goes wrong with this answer, then sends it from a file or from memory. At most one
// cut applies: drop before truncate before close. With one truncation and one close planned, the
// first answer is truncated, the second closed midway and the third goes out whole.
void CloudSimulator::Deliver(Answer answer, const httplib::Request& req, httplib::Response& res) {
    enum class Cut { None, Drop, Truncate, CloseMid };
    Cut cut = Cut::None;
    bool encode = false;
    qint64 rate = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        rate = m_rate;
        // Any value but 0 drops, and only a positive one is counted down; that is what makes a
        // negative count last.
        if (m_drop != 0) {
            cut = Cut::Drop;
            if (m_drop > 0)
                --m_drop;
        } else if (m_truncate > 0) {
            cut = Cut::Truncate;
            --m_truncate;
        } else if (m_closeMid > 0) {
            cut = Cut::CloseMid;
            --m_closeMid;
        }
        // Encoding waits for an answer that is not cut, so its count is not lost on a body that
        // would never arrive whole.
        if (cut == Cut::None && m_encode > 0 && !answer.filePath.isEmpty()) {
            encode = true;
            --m_encode;
        }
    }
    res.status = answer.status;
    if (encode) {
        QFile file(answer.filePath);
        QByteArray plain;
        // A file over the limit or one that cannot be opened goes out plain through DeliverFile.
        // The whole file is held in memory for compressing, which is why there is a limit. An
        // encoded answer ignores the rate limit.
        if (answer.fileSize <= kMaxEncodedFileBytes && file.open(QIODevice::ReadOnly))
            plain = file.read(kMaxEncodedFileBytes);
        else
            encode = false;
        if (encode) {
            // qCompress: a 4-byte length, then a zlib stream (HTTP's "deflate").
            const QByteArray deflated = qCompress(plain).mid(4);
            res.set_header("Content-Encoding", "deflate");
            res.set_content(deflated.toStdString(), answer.contentType.toStdString());
            return;
        }
    }
    if (!answer.filePath.isEmpty()) {
        // The cut is given as a position from the file's start: 0 for a drop, the full size for
        // none, half for the other two. For a file of 1000 bytes, truncating stops at 500, so a
        // ranged read that begins at 600 gets nothing.
        DeliverFile(answer, cut == Cut::Drop ? 0 : cut == Cut::None ? answer.fileSize : answer.fileSize / 2, rate, res);
        return;
    }
    if (cut == Cut::None && rate == 0) {
        res.set_content(answer.body.toStdString(), answer.contentType.toStdString());
        return;
    }
    Q_UNUSED(req);
    // The provider runs after this function has returned, so the body is shared with the lambda
    // and not borrowed from answer.
    auto body = std::make_shared<QByteArray>(answer.body);
    qint64 sendUpTo = body->size();
    if (cut == Cut::Drop)
        sendUpTo = 0;
    else if (cut == Cut::Truncate || cut == Cut::CloseMid)
        sendUpTo = body->size() / 2;
    // At least one byte is promised even for an empty body, so that the provider is called and can
    // close the connection. The full length is promised for a cut body as well, which lets the
    // client notice that bytes are missing.
    const size_t declared = size_t(qMax<qint64>(body->size(), 1));
    res.set_content_provider(
        declared, answer.contentType.toStdString(),
        [this, body, sendUpTo, rate](size_t offset, size_t length, httplib::DataSink& sink) {
            if (qint64(offset) >= sendUpTo)
                return false;  // closes the connection before the promised end
            const qint64 chunk = std::min<qint64>({qint64(length), sendUpTo - qint64(offset), qint64(kChunkBytes)});
            // Waits before each piece for as long as it should take at this rate: 4096 bytes at
            // 8192 bytes per second wait 500 ms. The quotient is 0 for fast rates and is raised to
            // 1 ms, so a limit above about 4 MB per second has no further effect. If the simulator
            // stops, the transfer ends.
            if (rate > 0 && !Sleep(int(qMax<qint64>(1, chunk * 1000 / rate))))
                return false;
            return sink.write(body->constData() + offset, size_t(chunk));
        });
}

// Runs with m_mutex held and goes from open paths to guarded ones: pages, pictures, signed links
// and the three logins are answered before the token check, everything after it needs a valid
// token. A new path placed above that check is open to callers without a login.
CloudSimulator::Answer CloudSimulator::Route(const httplib::Request& req, const QString& path, QString* account) {
    Answer answer;
    const QString prefix = QLatin1String(kApiPrefix);
    if (req.method == "GET" && path.startsWith(QLatin1String(kPagesPrefix)))
        return WebPage(path);
    if (req.method == "GET" && path.startsWith(QLatin1String(kPicturesPrefix)))
        return Picture(path);
    if (!path.startsWith(prefix + QLatin1Char('/'))) {
        answer.status = 404;
        answer.body = Envelope(kCodeNotFound, QStringLiteral("no such path"), QJsonValue::Null);
        return answer;
    }
    const QString sub = path.mid(prefix.size());
    // Needs no token, because the link's signature stands for it. A downloader can thus fetch the
    // address without sending headers. The log line has no account for it.
    if (sub == QLatin1String("/files/link") && req.method == "GET")
        return Link(req);
    // The body of a PUT is a piece of a file, so it is neither held to the JSON limit nor parsed;
    // Uploads checks its length against the session.
    const bool rawBody = req.method == "PUT";
    if (!rawBody && req.body.size() > size_t(kMaxBodyBytes)) {
        answer.status = 413;
        answer.body = Envelope(kCodeBadRequest, QStringLiteral("body too long"), QJsonValue::Null);
        return answer;
    }
    QJsonObject body;
    // A request without a body goes on with an empty object, so handlers find their fields missing
    // and answer with their own refusal. A JSON array or a bare value is refused here.
    if (!req.body.empty() && !rawBody) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            answer.status = 400;
            answer.body = Envelope(kCodeBadRequest, QStringLiteral("malformed body"), QJsonValue::Null);
            return answer;
        }
        body = doc.object();
    }
    if (sub == QLatin1String("/auth/login") && req.method == "POST")
        return Login(body, account);
    if (sub == QLatin1String(kVisitorTokenPath) && req.method == "POST")
        return VisitorToken(body, account);
    // Has to come before the /edu/ test below: "/edu/login" starts with that prefix too and would
    // otherwise ask for the token it is meant to hand out.
    if (sub == QLatin1String(kEduLoginPath) && req.method == "POST")
        return EduLogin(body, account);
    QString userId;
    *account = AccountOfToken(QByteArray::fromStdString(req.get_header_value("Authorization")), &userId);
    // The handlers below fetch the account with operator[], which would create an unknown one.
    // This test makes sure that it exists. Clearing the name keeps a refused request from being
    // logged under an account.
    if (account->isEmpty() || !m_accounts.contains(*account)) {
        account->clear();
        answer.status = 401;
        answer.body = Envelope(kCodeUnauthorized, QStringLiteral("log in first"), QJsonValue::Null);
        return answer;
    }
    if (sub.startsWith(QLatin1String(kEduPrefix)) && req.method == "POST")
        return Edu(*account, userId, sub, body);
    if (sub == QLatin1String("/files/uploads") || sub.startsWith(QLatin1String("/files/uploads/")))
        return Uploads(*account, sub, req, body);
    if (sub == QLatin1String("/shares") || sub.startsWith(QLatin1String("/shares/")))
        return Shares(*account, sub, req, body);
    // Takes whatever is left, so it has to stay last. Uploads share the /files start and would end
    // in its 404 if they were not picked out before.
    return Files(*account, sub, req, body);
}

// Answers a fixed set of pages, each made on the spot. A share's page exists as long as its share
// does: "share/" is six characters long, and what follows is looked up in m_shares. Unknown pages
// get a 404 with a body in HTML, not an envelope.
CloudSimulator::Answer CloudSimulator::WebPage(const QString& path) {
    Answer answer;
    answer.contentType = "text/html; charset=utf-8";
    const QString page = path.mid(int(qstrlen(kPagesPrefix)));
    if (page == QLatin1String("statistics")) {
        answer.body = PageHtml(QStringLiteral("Lesson statistics"), QStringLiteral("/pages/statistics-detail"));
    } else if (page == QLatin1String("statistics-detail")) {
        answer.body = PageHtml(QStringLiteral("Lesson statistics detail"), QString());
    } else if (page.startsWith(QLatin1String("share/")) && m_shares.contains(page.mid(6))) {
        answer.body = PageHtml(QStringLiteral("Shared photos"), QString());
    } else if (page == QLatin1String("front")) {
        answer.body = PageHtml(QStringLiteral("Forgot password"), QString());
    } else if (page == QLatin1String("personal")) {
        answer.body = PageHtml(QStringLiteral("Personal centre"), QString());
    } else {
        answer.status = 404;
        answer.body = PageHtml(QStringLiteral("Not found"), QString());
    }
    return answer;
}

// Trades a login token, sent in the body, for a visitor token. The login token is put behind
// "Bearer " so that AccountOfToken can judge it like a header, expiry included. A missing UserId
// or a bad token gets kCodeTokenInvalid in the envelope.
CloudSimulator::Answer CloudSimulator::VisitorToken(const QJsonObject& body, QString* account) {
    Answer answer;
    const QByteArray loginToken = body.value(QStringLiteral("LoginToken")).toString().toUtf8();
    const QString userId = body.value(QStringLiteral("UserId")).toString();
    *account = loginToken.isEmpty() ? QString() : AccountOfToken("Bearer " + loginToken);
    if (account->isEmpty() || userId.isEmpty()) {
        account->clear();
        answer.body = Envelope(kCodeTokenInvalid, QStringLiteral("token invalid"), QJsonValue::Null);
        return answer;
    }
    // URL-safe Base64, so the token can be put into an address without escaping. As with login
    // tokens, only its digest is stored.
    const QByteArray visitor = RandomBytes(kTokenBytes).toBase64(QByteArray::Base64UrlEncoding);
    const qint64 expires = NowMs() + m_options.tokenLifetimeMs;
    m_visitorTokens.insert(Sha256(visitor), Token{*account, expires});
    const QJsonObject tokenData{{"Token", QString::fromLatin1(visitor)}, {"ExpireTime", expires}};
    // The token is sent twice, once at the top of data and once inside LoginToken along with its
    // expiry, so a client may read either place.
    answer.body = Envelope(kCodeOk, QString(), QJsonObject{{"Token", QString::fromLatin1(visitor)}, {"LoginToken", tokenData}});
    return answer;
}

// An expired token counts as unknown but stays in the table, because this method is const.
bool CloudSimulator::IsVisitorToken(const QString& token) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_visitorTokens.constFind(Sha256(token.toUtf8()));
    return it != m_visitorTokens.constEnd() && it->expiresMs > NowMs();
}

// Derives the digest again with the stored salt and compares it. An unknown account, an empty
// password and a wrong password get the same answer. On success *account is set, so that the log
// line names the account.
CloudSimulator::Answer CloudSimulator::Login(const QJsonObject& body, QString* account) {
    Answer answer;
    const QString name = body.value(QStringLiteral("account")).toString();
    const QByteArray password = body.value(QStringLiteral("password")).toString().toUtf8();
    auto it = m_accounts.constFind(name);
    bool ok = false;
    if (it != m_accounts.constEnd() && !password.isEmpty()) {
        const QByteArray digest = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, it->salt,
                                                                     kPbkdf2Iterations, kDigestBytes);
        ok = SameBytes(digest, it->digest);
    }
    if (!ok) {
        answer.status = 401;
        answer.body = Envelope(kCodeUnauthorized, QStringLiteral("wrong account or password"), QJsonValue::Null);
        return answer;
    }
    *account = name;
    const QByteArray token = RandomBytes(kTokenBytes).toHex();
    // Expired tokens go when a login comes, so that the table stays bounded by live sessions.
    const qint64 now = NowMs();
    // erase returns the iterator after the removed entry; stepping on from an erased iterator
    // would be undefined.
    for (auto t = m_tokens.begin(); t != m_tokens.end();)
        t = t->expiresMs <= now ? m_tokens.erase(t) : t + 1;
    // Kept in milliseconds as a point in time, while the client is told a duration in seconds: a
    // lifetime of 3600000 ms is sent as 3600.
    m_tokens.insert(Sha256(token), Token{name, now + m_options.tokenLifetimeMs});
    answer.body = Envelope(kCodeOk, QString(),
                           QJsonObject{{"token", QString::fromLatin1(token)},
                                       {"expiresIn", m_options.tokenLifetimeMs / 1000}});
    return answer;
}

// Walks from id up through its parents and reports whether it meets ancestor. With A holding B and
// B holding a file, the file is inside A by the steps file, B, A. An unknown id gives a default
// node with no parent, which ends the walk.
bool CloudSimulator::InsideOrSelf(const Account& store, const QString& id, const QString& ancestor) const {
    QString at = id;
    // Bounded by the node count: a parent chain never loops, but a bound costs nothing.
    for (int steps = 0; !at.isEmpty() && steps <= store.nodes.size(); ++steps) {
        if (at == ancestor)
            return true;
        at = store.nodes.value(at).parentId;
    }
    return false;
}

// Sorts folders before files, then by name without regard to case, and returns one page of
// records. *total is the count before cutting, so a client can work out how many pages there are.
QJsonArray CloudSimulator::Page(QList<Node> nodes, const httplib::Request& req, int* total) const {
    std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
        if (a.folder != b.folder)
            return a.folder;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    *total = nodes.size();
    // Pages count from 1, and a missing or smaller number gives the first. With current 3 and size
    // 20, first is 40 and the items at 40 to 59 are returned. A missing size means kMaxPageSize,
    // which is also the upper limit. A page past the end is an empty list, not an error.
    const int current = qMax(1, Param(req, "current").toInt());
    int size = Param(req, "size").toInt();
    size = size <= 0 ? kMaxPageSize : qMin(size, kMaxPageSize);
    QJsonArray records;
    // Worked out in 64 bits, since a very large page number times the size would overflow an int.
    const qint64 first = qint64(current - 1) * size;
    for (qint64 i = first; i < nodes.size() && i < first + size; ++i)
        records.append(RecordOf(nodes.at(int(i))));
    return records;
}

// Handles the tree's paths: reading with GET, changing with POST. Missing items get a 404 in the
// GET part, while the changes below refuse with status 200 and a code in the envelope. Route has
// checked the account, so operator[] finds it and adds nothing.
CloudSimulator::Answer CloudSimulator::Files(const QString& account, const QString& path, const httplib::Request& req,
                                             const QJsonObject& body) {
    Account& store = m_accounts[account];
    Answer answer;
    // Both this and ok write into the one answer that they capture by reference. changeable relies
    // on that: it calls fail without using the result, and its caller then returns answer.
    auto fail = [&answer](int status, int code, const QString& message) {
        answer.status = status;
        answer.body = Envelope(code, message, QJsonValue::Null);
        return answer;
    };
    auto ok = [&answer](const QJsonValue& data) {
        answer.body = Envelope(kCodeOk, QString(), data);
        return answer;
    };
    auto list = [&](const std::function<bool(const Node&)>& keep) {
        QList<Node> nodes;
        for (const Node& node : store.nodes)
            if (keep(node))
                nodes << node;
        int total = 0;
        const QJsonArray records = Page(nodes, req, &total);
        return ok(QJsonObject{{"records", records}, {"total", total}});
    };
    auto idsOf = [&body]() {
        QStringList ids;
        for (const QJsonValue& v : body.value(QStringLiteral("ids")).toArray())
            ids << v.toString();
        return ids;
    };
    // Every id exists and none is fixed; otherwise answer holds the refusal.
    auto changeable = [&](const QStringList& ids) {
        for (const QString& id : ids) {
            if (!store.nodes.contains(id)) {
                fail(200, kCodeNotFound, QStringLiteral("no such item"));
                return false;
            }
            if (store.nodes.value(id).fixed) {
                fail(200, kCodeFixed, QStringLiteral("a fixed folder stays"));
                return false;
            }
        }
        return true;
    };
    const bool get = req.method == "GET";

    if (get && path == QLatin1String("/files/children")) {
        const QString parent = Param(req, "parentId");
        // An unknown id gives a default node, which is no folder, so unknown ids and files are
        // refused by the same test. An empty id stands for the top, which has no node.
        if (!parent.isEmpty() && !store.nodes.value(parent).folder)
            return fail(404, kCodeNotFound, QStringLiteral("no such folder"));
        return list([&parent](const Node& n) { return n.parentId == parent; });
    }
    if (get && path == QLatin1String("/files/kind")) {
        const int kind = Param(req, "type").toInt();
        return list([kind](const Node& n) { return !n.folder && n.kind == kind; });
    }
    if (get && path == QLatin1String("/files/search")) {
        const QString key = Param(req, "key");
        // An empty key is held back explicitly, because contains is true for an empty string and
        // would list the whole tree.
        return list([&key](const Node& n) { return !key.isEmpty() && n.name.contains(key, Qt::CaseInsensitive); });
    }
    if (get && path == QLatin1String("/files/usage")) {
        qint64 used = 0;
        for (const Node& node : store.nodes)
            used += node.size;
        return ok(QJsonObject{{"used", used}, {"total", m_options.quotaBytes}});
    }
    if (get && path == QLatin1String("/files/info")) {
        const Node node = store.nodes.value(Param(req, "id"));
        if (node.id.isEmpty())
            return fail(404, kCodeNotFound, QStringLiteral("no such item"));
        return ok(RecordOf(node));
    }
    if (get && path == QLatin1String("/files/content")) {
        const Node node = store.nodes.value(Param(req, "id"));
        if (node.id.isEmpty() || node.folder)
            return fail(404, kCodeNotFound, QStringLiteral("no such file"));
        const QFileInfo file(ContentPath(store, node.id));
        if (!file.isFile())
            return fail(404, kCodeNotFound, QStringLiteral("no such file"));
        // Only the path and size are noted here; the bytes are read later by DeliverFile, after
        // the lock is released. A file deleted in between gets a 404 from there.
        answer.filePath = file.filePath();
        answer.fileSize = file.size();
        answer.etag = node.md5;
        answer.contentType = "application/octet-stream";
        return answer;
    }
    if (req.method != "POST")
        return fail(404, kCodeNotFound, QStringLiteral("no such path"));

    const QString name = body.value(QStringLiteral("name")).toString();
    // Compares without regard to case, so "Notes" and "notes" cannot be made side by side here.
    // except leaves the item itself out, which lets a rename change only the case of its own name.
    auto nameTaken = [&store](const QString& parent, const QString& name, const QString& except) {
        for (const Node& n : store.nodes)
            if (n.parentId == parent && n.id != except && n.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (path == QLatin1String("/files/dir")) {
        const QString parent = body.value(QStringLiteral("parentId")).toString();
        const QString error = NameError(name);
        if (!error.isEmpty())
            return fail(200, kCodeBadName, error);
        if (!parent.isEmpty() && !store.nodes.value(parent).folder)
            return fail(200, kCodeNotFound, QStringLiteral("no such folder"));
        if (nameTaken(parent, name, {}))
            return fail(200, kCodeNameTaken, QStringLiteral("name taken"));
        Node node;
        node.parentId = parent;
        node.name = name;
        node.folder = true;
        const QString id = AddNode(account, node, {});
        // Name and parent were tested above in order to give exact reasons. What AddNode can still
        // refuse here is the node limit, hence "store full".
        if (id.isEmpty())
            return fail(200, kCodeFull, QStringLiteral("store full"));
        return ok(RecordOf(store.nodes.value(id)));
    }
    if (path == QLatin1String("/files/rename")) {
        const QString id = body.value(QStringLiteral("id")).toString();
        if (!store.nodes.contains(id))
            return fail(200, kCodeNotFound, QStringLiteral("no such item"));
        const QString error = NameError(name);
        if (!error.isEmpty())
            return fail(200, kCodeBadName, error);
        Node& node = store.nodes[id];
        if (node.fixed)
            return fail(200, kCodeFixed, QStringLiteral("a fixed folder keeps its name"));
        if (nameTaken(node.parentId, name, id))
            return fail(200, kCodeNameTaken, QStringLiteral("name taken"));
        node.name = name;
        // The kind follows the ending, so renaming "a.txt" to "a.mp3" makes it audio, and
        // /files/kind then lists it there. Contents and MD5 stay, as the file on disk is named by
        // id and not by name.
        if (!node.folder)
            node.kind = KindOfName(name);
        node.mtimeMs = NowMs();
        return ok(RecordOf(node));
    }
    if (path == QLatin1String("/files/move")) {
        const QString target = body.value(QStringLiteral("parentId")).toString();
        if (!target.isEmpty() && !store.nodes.value(target).folder)
            return fail(200, kCodeNotFound, QStringLiteral("no such folder"));
        const QStringList ids = idsOf();
        if (!changeable(ids))
            return answer;
        for (const QString& id : ids) {
            // Moving A into its own child B is caught because the walk from B upwards meets A.
            // Without this test the two would be each other's ancestors, cut off from the top. All
            // ids are tested before the first one is moved, so a refused move changes nothing.
            if (!target.isEmpty() && InsideOrSelf(store, target, id))
                return fail(200, kCodeMoveIntoItself, QStringLiteral("a folder cannot move into itself"));
        }
        for (const QString& id : ids)
            store.nodes[id].parentId = target;
        return ok(QJsonValue::Null);
    }
    if (path == QLatin1String("/files/delete")) {
        const QStringList ids = idsOf();
        if (!changeable(ids))
            return answer;
        // Collects what is to go before removing anything: the tree cannot be altered while it is
        // walked, and InsideOrSelf needs the parents still in place to recognise what lies deep
        // inside a folder. The break keeps an item from being noted twice when both it and its
        // folder were asked for.
        QStringList doomed;
        for (const Node& node : store.nodes)
            for (const QString& id : ids)
                if (InsideOrSelf(store, node.id, id)) {
                    doomed << node.id;
                    break;
                }
        for (const QString& id : doomed) {
            if (!store.nodes.value(id).folder)
                QFile::remove(ContentPath(store, id));
            store.nodes.remove(id);
        }
        return ok(QJsonValue::Null);
    }
    return fail(404, kCodeNotFound, QStringLiteral("no such path"));
}

// Streams a file in pieces, so long recordings are not loaded whole. sendUpTo marks where to stop;
// below the file's size it makes a cut answer. The open file is shared with the provider, which
// runs after this function returns.
void CloudSimulator::DeliverFile(const Answer& answer, qint64 sendUpTo, qint64 rate, httplib::Response& res) {
    auto file = std::make_shared<QFile>(answer.filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        res.status = 404;
        res.set_content(Envelope(kCodeNotFound, QStringLiteral("no such file"), QJsonValue::Null).toStdString(),
                        "application/json");
        return;
    }
    // The ETag is the file's MD5 in quotes, so it changes with the contents and a client can tell
    // whether a part it already has still fits.
    if (!answer.etag.isEmpty())
        res.set_header("ETag", ('"' + answer.etag + '"').toStdString());
    // Left unset, httplib answers 200, or 206 with the asked range.
    if (res.status == 200)
        res.status = -1;
    const qint64 size = answer.fileSize;
    res.set_content_provider(
        size_t(size), answer.contentType.toStdString(),
        [this, file, sendUpTo, rate](size_t offset, size_t length, httplib::DataSink& sink) {
            if (qint64(offset) >= sendUpTo)
                return false;  // closes the connection before the promised end
            // With a rate limit the pieces are small, so that the waits spread the bytes evenly;
            // without one they are larger to save calls.
            const qint64 piece = rate > 0 ? kChunkBytes : kMaxRangeBytes / 8;
            const qint64 chunk = std::min<qint64>({qint64(length), sendUpTo - qint64(offset), piece});
            if (rate > 0 && !Sleep(int(qMax<qint64>(1, chunk * 1000 / rate))))
                return false;
            // The offset is set for each piece, since a ranged request starts in the middle of the
            // file and not where the last read ended.
            if (!file->seek(qint64(offset)))
                return false;
            const QByteArray bytes = file->read(chunk);
            if (bytes.isEmpty())
                return false;
            return sink.write(bytes.constData(), size_t(bytes.size()));
        });
}

CloudSimulator::Answer CloudSimulator::Refusal(int status, int code, const QString& message) {
    Answer answer;
    answer.status = status;
    answer.body = Envelope(code, message, QJsonValue::Null);
    return answer;
}

CloudSimulator::Answer CloudSimulator::Success(const QJsonValue& data) {
    Answer answer;
    answer.body = Envelope(kCodeOk, QString(), data);
    return answer;
}

// Serves a file to the holder of a signed link. Expiry and signature are tested before the store
// is looked at, and each refusal is the same 403, so the answer does not tell whether the file
// exists. A link stops working at the very millisecond given in expires.
CloudSimulator::Answer CloudSimulator::Link(const httplib::Request& req) {
    Answer answer;
    auto refuse = [] { return Refusal(403, kCodeUnauthorized, QStringLiteral("link refused")); };
    const QString id = Param(req, "id");
    const QString account = Param(req, "account");
    bool numeric = false;
    const qint64 expires = Param(req, "expires").toLongLong(&numeric);
    const QByteArray signature = Param(req, "signature").toLatin1();
    if (!numeric || expires <= NowMs() || !SameBytes(signature, Signature(account, id, expires)))
        return refuse();
    auto it = m_accounts.constFind(account);
    if (it == m_accounts.constEnd() || !it->nodes.contains(id) || it->nodes.value(id).folder)
        return refuse();
    const Node node = it->nodes.value(id);
    const QFileInfo file(ContentPath(*it, id));
    if (!file.isFile())
        return refuse();
    answer.filePath = file.filePath();
    answer.fileSize = file.size();
    answer.etag = node.md5;
    answer.contentType = "application/octet-stream";
    return answer;
}

// Runs resumable uploads. POST opens a session with the size and MD5 the file will have, PUT
// appends ranges in order, GET tells how far it got, POST to /complete turns it into a node, and
// DELETE gives it up. Until completion the bytes lie in a file of their own and the tree does not
// show them.
CloudSimulator::Answer CloudSimulator::Uploads(const QString& account, const QString& path,
                                               const httplib::Request& req, const QJsonObject& body) {
    Account& store = m_accounts[account];
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
    if (path == QLatin1String("/files/uploads")) {
        if (req.method != "POST")
            return Refusal(404, kCodeNotFound, QStringLiteral("no such path"));
        const QString parent = body.value(QStringLiteral("parentId")).toString();
        const QString name = body.value(QStringLiteral("name")).toString();
        // A missing or non-numeric size becomes -1 and is refused below; a size of 0 is allowed.
        const qint64 size = qint64(body.value(QStringLiteral("size")).toDouble(-1));
        const QByteArray md5 = body.value(QStringLiteral("md5")).toString().toLower().toLatin1();
        const QString error = NameError(name);
        if (!error.isEmpty())
            return Refusal(200, kCodeBadName, error);
        if (size < 0 || !hex32.match(QString::fromLatin1(md5)).hasMatch())
            return Refusal(200, kCodeBadRequest, QStringLiteral("size and md5 needed"));
        if (!parent.isEmpty() && !store.nodes.value(parent).folder)
            return Refusal(200, kCodeNotFound, QStringLiteral("no such folder"));
        if (!parent.isEmpty() && store.nodes.value(parent).fixed)
            return Refusal(200, kCodeFixed, QStringLiteral("a fixed folder takes no uploads"));
        qint64 used = 0;
        for (const Node& node : store.nodes)
            used += node.size;
        if (used + size > m_options.quotaBytes)
            return Refusal(200, kCodeFull, QStringLiteral("store full"));
        // Counts this account's open sessions. A session leaves the table only by DELETE or by a
        // completion that gets past the checksum read, so a client that abandons uploads reaches
        // this limit in the end.
        int mine = 0;
        for (const Session& session : m_sessions)
            mine += session.account == account ? 1 : 0;
        if (mine >= kMaxSessionsPerAccount)
            return Refusal(200, kCodeFull, QStringLiteral("too many uploads"));
        Session session{account, parent, name, size, md5, 0, {}};
        const QString id = NewId();
        // The "upload-" start sets it apart from finished contents in the same folder, whose names
        // are bare hex ids. Opening it below creates the file, so an upload of 0 bytes also has
        // something to rename.
        session.path = QDir(store.folder).filePath(QStringLiteral("upload-") + id);
        QFile file(session.path);
        if (!file.open(QIODevice::WriteOnly))
            return Refusal(500, kCodeFull, QStringLiteral("cannot store"));
        m_sessions.insert(id, session);
        return Success(QJsonObject{{"uploadId", id}});
    }
    QString rest = path.mid(QStringLiteral("/files/uploads/").size());
    const bool complete = rest.endsWith(QLatin1String("/complete"));
    if (complete)
        rest.chop(QStringLiteral("/complete").size());
    auto it = m_sessions.find(rest);
    // Another account's session gets the same answer as one that does not exist.
    if (!hex32.match(rest).hasMatch() || it == m_sessions.end() || it->account != account)
        return Refusal(404, kCodeNotFound, QStringLiteral("no such upload"));
    Session& session = *it;
    if (req.method == "GET" && !complete)
        return Success(QJsonObject{{"offset", session.offset}, {"size", session.size}});
    if (req.method == "DELETE" && !complete) {
        QFile::remove(session.path);
        m_sessions.erase(it);
        return Success(QJsonValue::Null);
    }
    if (req.method == "PUT" && !complete) {
        bool numeric = false;
        const qint64 offset = Param(req, "offset").toLongLong(&numeric);
        // Ranges must follow each other without gap or overlap. After a first range of 1000 bytes
        // the next offset must be 1000; sending offset 0 again gets a 409 whose message says
        // "offset is 1000". A client that never heard the answer can ask with GET and go on from
        // there.
        if (!numeric || offset != session.offset)
            return Refusal(409, kCodeBadRequest, QStringLiteral("offset is %1").arg(session.offset));
        if (req.body.size() > size_t(kMaxRangeBytes) || offset + qint64(req.body.size()) > session.size)
            return Refusal(413, kCodeBadRequest, QStringLiteral("range too long"));
        QFile file(session.path);
        if (!file.open(QIODevice::Append) || file.write(req.body.data(), qint64(req.body.size())) != qint64(req.body.size()))
            return Refusal(500, kCodeFull, QStringLiteral("cannot store"));
        // Moves on only after the range was written in full, so that GET does not report bytes
        // that were not stored.
        session.offset += qint64(req.body.size());
        return Success(QJsonObject{{"offset", session.offset}});
    }
    if (req.method == "POST" && complete) {
        // The session is kept when bytes are missing, so the client can send the rest and complete
        // again.
        if (session.offset != session.size)
            return Refusal(200, kCodeBadRequest, QStringLiteral("upload incomplete"));
        QFile file(session.path);
        QCryptographicHash hash(QCryptographicHash::Md5);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
            return Refusal(500, kCodeFull, QStringLiteral("cannot read"));
        // Closed before the remove or rename that follows, which Windows can refuse on an open
        // file.
        file.close();
        const QByteArray md5 = hash.result().toHex();
        // A copy is taken because erase makes the session reference invalid. From here the session
        // is gone whatever the outcome, so each later refusal has to remove the file itself, and
        // the client has to begin again.
        const Session done = session;
        m_sessions.erase(it);
        if (md5 != done.md5) {
            QFile::remove(done.path);
            return Refusal(200, kCodeBadRequest, QStringLiteral("md5 mismatch"));
        }
        // Looked up again, because the folder may have been deleted while the upload ran. Without
        // this the file would hang under a parent that no longer exists.
        if (!done.parentId.isEmpty() && !store.nodes.value(done.parentId).folder) {
            QFile::remove(done.path);
            return Refusal(200, kCodeNotFound, QStringLiteral("no such folder"));
        }
        Node node;
        node.id = NewId();
        node.account = account;
        node.parentId = done.parentId;
        node.name = done.name;
        node.size = done.size;
        node.md5 = md5;
        node.kind = KindOfName(done.name);
        node.mtimeMs = NowMs();
        // The limit is tested first, so a full account does not rename. The rename stays within
        // one folder, so the bytes are not copied, and the node is inserted only once its contents
        // have their final name.
        if (store.nodes.size() >= kMaxNodesPerAccount || !QFile::rename(done.path, ContentPath(store, node.id))) {
            QFile::remove(done.path);
            return Refusal(200, kCodeFull, QStringLiteral("store full"));
        }
        store.nodes.insert(node.id, node);
        return Success(RecordOf(node));
    }
    return Refusal(404, kCodeNotFound, QStringLiteral("no such path"));
}

// ---- QR shares ----

namespace {
constexpr int kMaxSharesTotal = 1000;       // ours: shares kept at once
constexpr int kMaxFilesPerShare = 1000;
}  // namespace

int CloudSimulator::ShareCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shares.size();
}

// A file deleted after it was shared leaves its id in the share and shows up here as an empty
// name. An unknown share gives an empty list.
QStringList CloudSimulator::ShareFileNames(const QString& shareId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList names;
    const auto share = m_shares.constFind(shareId);
    if (share == m_shares.constEnd()) return names;
    const Account& store = m_accounts.value(share->account);
    for (const QString& id : share->fileIds) names << store.nodes.value(id).name;
    return names;
}

// Handles photo shares. A share holds file ids and no copies, so a renamed file shows its new name
// and a deleted one drops out of the listing. "/shares" splits into one part, "/shares/<id>" into
// two, and "/shares/<id>/check" or "/files" into three.
CloudSimulator::Answer CloudSimulator::Shares(const QString& account, const QString& path, const httplib::Request& req,
                                              const QJsonObject& body) {
    const QStringList parts = path.mid(1).split(QLatin1Char('/'));  // "shares", id, what
    if (parts.size() == 1 && req.method == "POST") {
        if (m_shares.size() >= kMaxSharesTotal) return Refusal(200, kCodeFull, QStringLiteral("too many shares"));
        const QString id = NewId();
        m_shares.insert(id, Share{account, {}});
        // The link leads to the page that WebPage shows, outside /api, so it opens in a browser
        // without a login.
        return Success(QJsonObject{{"shareId", id}, {"link", QStringLiteral("http://%1:%2/pages/share/%3")
                                                                 .arg(m_options.address).arg(m_port.load()).arg(id)}});
    }
    auto share = parts.size() >= 2 ? m_shares.find(parts.at(1)) : m_shares.end();
    // A share of another account is answered as if it did not exist.
    if (share == m_shares.end() || share->account != account)
        return Refusal(404, kCodeNotFound, QStringLiteral("no such share"));
    Account& store = m_accounts[account];
    if (parts.size() == 2 && req.method == "GET") {
        QJsonArray files;
        for (const QString& id : share->fileIds)
            if (store.nodes.contains(id)) files.append(RecordOf(store.nodes.value(id)));
        return Success(QJsonObject{{"files", files}});
    }
    if (parts.size() == 2 && req.method == "DELETE") {
        m_shares.erase(share);
        return Success(QJsonValue::Null);
    }
    if (parts.size() == 3 && parts.at(2) == QLatin1String("check") && req.method == "POST") {
        QJsonArray found;
        const QJsonArray md5s = body.value(QStringLiteral("md5s")).toArray();
        // Answers which of the given checksums are already in the share, each with a link. A
        // checksum left out of the answer tells the client that this photo still has to be added.
        for (int i = 0; i < md5s.size() && i < kMaxFilesPerShare; ++i) {
            const QByteArray md5 = md5s.at(i).toString().toLatin1().toLower();
            for (const QString& id : share->fileIds) {
                const Node node = store.nodes.value(id);
                // The emptiness test matters: folders and deleted files give a node with an empty
                // md5, which an empty entry in the request would match.
                if (!md5.isEmpty() && node.md5 == md5) {
                    found.append(QJsonObject{{"md5", QString::fromLatin1(md5)},
                                             {"url", RecordOf(node).value(QStringLiteral("GetUrl"))}});
                    break;
                }
            }
        }
        return Success(QJsonObject{{"files", found}});
    }
    if (parts.size() == 3 && parts.at(2) == QLatin1String("files") && req.method == "POST") {
        QString fileId = body.value(QStringLiteral("fileId")).toString();
        const QByteArray md5 = body.value(QStringLiteral("md5")).toString().toLatin1().toLower();
        // With no fileId but an MD5, a file of the account with the same contents is looked for,
        // so a photo that is already stored can be shared without another upload.
        if (fileId.isEmpty() && !md5.isEmpty()) {
            for (auto it = store.nodes.constBegin(); it != store.nodes.constEnd(); ++it)
                if (!it->folder && it->md5 == md5) {
                    fileId = it.key();
                    break;
                }
        }
        if (fileId.isEmpty() || !store.nodes.contains(fileId) || store.nodes.value(fileId).folder)
            return Refusal(200, kCodeNotFound, QStringLiteral("no such file"));
        // Adding a file twice keeps one entry and still succeeds, so a client may repeat the
        // request after a lost answer. The limit therefore counts distinct files.
        if (!share->fileIds.contains(fileId)) {
            if (share->fileIds.size() >= kMaxFilesPerShare) return Refusal(200, kCodeFull, QStringLiteral("share full"));
            share->fileIds.append(fileId);
        }
        return Success(RecordOf(store.nodes.value(fileId)));
    }
    return Refusal(404, kCodeNotFound, QStringLiteral("no such path"));
}

bool CloudSimulator::SetProfile(const QString& account, const Profile& profile) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_accounts.find(account);
    if (it == m_accounts.end())
        return false;
    it->profile = profile;
    return true;
}

// An unknown account gives a default profile, the same as an account whose profile was never set.
CloudSimulator::Profile CloudSimulator::GetProfile(const QString& account) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accounts.value(account).profile;
}

// Ids beyond kMaxLessonsPerAccount are cut off without notice, and an unknown account is passed
// over. The list replaces the earlier one.
void CloudSimulator::SetOpenLessons(const QString& account, const QStringList& lessonIds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_accounts.find(account);
    if (it != m_accounts.end())
        it->lessons = lessonIds.mid(0, kMaxLessonsPerAccount);
}

QStringList CloudSimulator::OpenLessons(const QString& account) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accounts.value(account).lessons;
}

// Repeats the check that Login makes, but hands out no token. It takes the lock and holds it
// through the slow derivation.
bool CloudSimulator::CheckPassword(const QString& account, const QString& password) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_accounts.constFind(account);
    if (it == m_accounts.constEnd() || password.isEmpty())
        return false;
    const QByteArray digest = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                                 it->salt, kPbkdf2Iterations, kDigestBytes);
    return SameBytes(digest, it->digest);
}

// Without an id in the profile, one is made from the account name: "u-" and 12 hex digits of its
// SHA-256, so the same account has the same id on each run. The caller must hold m_mutex.
QString CloudSimulator::UserIdOf(const QString& account) const {
    const Profile profile = m_accounts.value(account).profile;
    if (!profile.id.isEmpty())
        return profile.id;
    return QStringLiteral("u-") + QString::fromLatin1(Sha256(account.toUtf8()).toHex().left(12));
}

QJsonObject CloudSimulator::UserRecord(const QString& account, const QString& userId) const {
    const Profile profile = m_accounts.value(account).profile;
    QJsonObject user{{"Id", userId},
                     {"Name", profile.name.isEmpty() ? account : profile.name},
                     {"UserName", account},
                     {"Org", profile.school}};
    // If userId is one of the children, the child's user name and school replace the account's
    // own. The display name stays that of the profile.
    for (const Child& child : profile.children) {
        if (child.id == userId) {
            user.insert("UserName", child.userName);
            user.insert("Org", child.school);
        }
    }
    const QString root = QStringLiteral("http://%1:%2").arg(m_options.address).arg(m_port.load());
    // Without an address of its own, the user gets one under /pictures/ that Picture draws from
    // the id. It works for an id of letters, digits, "_" and "-", up to 64 characters.
    user.insert("Avatar", profile.avatarUrl.isEmpty() ? root + QLatin1String(kPicturesPrefix) + userId +
                                                            QStringLiteral(".png")
                                                      : profile.avatarUrl);
    return user;
}

// The school login. Unlike Login, it refuses with a code in the envelope and leaves the HTTP
// status alone. An account with children takes two calls: the first, without ChildId, gets the
// list and no token; the second sends the password again along with the chosen child's id.
CloudSimulator::Answer CloudSimulator::EduLogin(const QJsonObject& body, QString* account) {
    Answer answer;
    const QString name = body.value(QStringLiteral("LoginName")).toString();
    const QByteArray password = body.value(QStringLiteral("Credential")).toString().toUtf8();
    const QString childId = body.value(QStringLiteral("ChildId")).toString();
    auto it = m_accounts.constFind(name);
    bool ok = false;
    if (it != m_accounts.constEnd() && !password.isEmpty()) {
        const QByteArray digest = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, it->salt,
                                                                     kPbkdf2Iterations, kDigestBytes);
        ok = SameBytes(digest, it->digest);
    }
    if (!ok) {
        answer.body = Envelope(kCodeWrongLogin, QStringLiteral("wrong account or password"), QJsonValue::Null);
        return answer;
    }
    *account = name;
    const Profile& profile = it->profile;
    QString userId = UserIdOf(name);
    if (!profile.children.isEmpty()) {
        QJsonArray children;
        bool chosen = false;
        for (const Child& child : profile.children) {
            children.append(QJsonObject{{"Id", child.id}, {"UserName", child.userName}, {"Org", child.school},
                                        {"Name", profile.name.isEmpty() ? name : profile.name}});
            // An unknown ChildId counts as none, so the client gets the list again. The empty test
            // keeps a missing ChildId from matching a child whose id is empty.
            chosen = chosen || (!childId.isEmpty() && child.id == childId);
        }
        if (!chosen) {
            answer.body = Envelope(kCodeChooseChild, QStringLiteral("choose an account"),
                                   QJsonObject{{"Children", children}});
            return answer;
        }
        userId = childId;
    }
    const QByteArray token = RandomBytes(kTokenBytes).toHex();
    const qint64 now = NowMs();
    for (auto t = m_tokens.begin(); t != m_tokens.end();)
        t = t->expiresMs <= now ? m_tokens.erase(t) : t + 1;
    // The chosen user is stored with the token. AccountOfToken gives it back on later requests, so
    // Edu knows which child is meant without asking again.
    m_tokens.insert(Sha256(token), Token{name, now + m_options.tokenLifetimeMs, userId});
    answer.body = Envelope(kCodeOk, QString(),
                           QJsonObject{{"Token", QString::fromLatin1(token)},
                                       {"Children", QJsonArray()},
                                       {"NeedModifyPwd", profile.mustChangePassword},
                                       {"LoginType", profile.loginType}});
    return answer;
}

// Serves the school calls for a logged-in user, by POST only as Route sees to it. The paths are
// compared without /api. The refusals inside a known path carry a code; an unknown path gets a
// 404.
CloudSimulator::Answer CloudSimulator::Edu(const QString& account, const QString& userId, const QString& path,
                                           const QJsonObject& body) {
    Answer answer;
    Account& store = m_accounts[account];
    if (path == QLatin1String("/edu/user/info")) {
        answer.body = Envelope(kCodeOk, QString(),
                               QJsonObject{{"User", UserRecord(account, userId)}, {"Enable", store.profile.enabled}});
    } else if (path == QLatin1String("/edu/user/password")) {
        const QByteArray old = body.value(QStringLiteral("Password")).toString().toUtf8();
        const QString fresh = body.value(QStringLiteral("NewPassword")).toString();
        const QByteArray digest = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, old, store.salt,
                                                                     kPbkdf2Iterations, kDigestBytes);
        // The old password has to be right even though the caller has a token.
        if (old.isEmpty() || !SameBytes(digest, store.digest)) {
            answer.body = Envelope(kCodeWrongLogin, QStringLiteral("the old password is wrong"), QJsonValue::Null);
        } else if (fresh.isEmpty() || fresh.size() > kMaxAccountLength) {
            answer.body = Envelope(kCodeBadRequest, QStringLiteral("no new password"), QJsonValue::Null);
        } else {
            // A new password gets a new salt, and both are replaced together, since the digest can
            // only be checked with the salt it was made from. The demand to change the password is
            // lifted here.
            store.salt = RandomBytes(kSaltBytes);
            store.digest = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, fresh.toUtf8(), store.salt,
                                                              kPbkdf2Iterations, kDigestBytes);
            store.profile.mustChangePassword = false;
            answer.body = Envelope(kCodeOk, QString(), QJsonObject());
        }
    } else if (path == QLatin1String("/edu/lessons/open")) {
        QJsonArray lessons;
        for (const QString& id : store.lessons)
            lessons.append(QJsonObject{{"LessonId", id},
                                       {"LessonName", QStringLiteral("Lesson %1").arg(id.left(kMaxLessonNameLength))},
                                       {"StartTime", NowMs()}});
        answer.body = Envelope(kCodeOk, QString(), QJsonObject{{"Lessons", lessons}});
    } else if (path == QLatin1String("/edu/lessons/shut")) {
        const QString id = body.value(QStringLiteral("LessonId")).toString();
        // removeOne tells whether the lesson was open, so shutting it a second time is answered as
        // not found.
        if (!store.lessons.removeOne(id))
            answer.body = Envelope(kCodeNotFound, QStringLiteral("no such lesson"), QJsonValue::Null);
        else
            answer.body = Envelope(kCodeOk, QString(), QJsonObject());
    } else {
        answer.status = 404;
        answer.body = Envelope(kCodeNotFound, QStringLiteral("no such path"), QJsonValue::Null);
    }
    return answer;
}

// Draws a user's portrait from the picture's name alone, without looking up the user, so a
// well-formed name always gets a picture, and the same one each time.
CloudSimulator::Answer CloudSimulator::Picture(const QString& path) {
    Answer answer;
    const QString name = path.mid(int(qstrlen(kPicturesPrefix)));
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]{1,64}\\.png$"));
    if (!valid.match(name).hasMatch()) {
        answer.status = 404;
        answer.body = Envelope(kCodeNotFound, QStringLiteral("no such picture"), QJsonValue::Null);
        return answer;
    }
    // A portrait's outline, head and shoulders, on a ground whose shade follows the user id, so
    // that two users' pictures differ; drawn without fonts (the cloud may run without a GUI).
    const QByteArray digest = Sha256(name.toUtf8());
    // The first three bytes of the digest serve as red, green and blue. Ground and figure are a
    // darker and a lighter shade of that one colour, so the figure stands out whatever the digest
    // gives.
    const QColor ground{uchar(digest[0]), uchar(digest[1]), uchar(digest[2])};
    QImage image(kPictureSide, kPictureSide, QImage::Format_RGB32);
    image.fill(ground.darker(130));
    {
        // The painter lives in a block of its own, so that it has finished with the image before
        // the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ground.lighter(160));
        const qreal side = kPictureSide;
        // On 64 pixels the head is a circle around (32, 25.6) with a radius of 12.16. The
        // shoulders' ellipse starts at 40.96 and would end at 80.64, so the lower edge of the
        // picture cuts it and leaves an arc.
        painter.drawEllipse(QPointF(side / 2, side * 0.40), side * 0.19, side * 0.19);
        painter.drawEllipse(QRectF(side * 0.18, side * 0.64, side * 0.64, side * 0.62));
    }
    // The buffer writes straight into the answer's body, so the PNG needs no temporary file.
    QBuffer buffer(&answer.body);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    answer.contentType = "image/png";
    return answer;
}
