#include "BoxShare.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "BoxDisks.h"
#include "CloudLink.h"

namespace {
constexpr int kResultBadRequest = 1;
constexpr int kResultNoShare = 2;
constexpr int kRangeBytes = 4 * 1024 * 1024;  // one PUT of a cloud upload session
constexpr int kMaxHeadBytes = 16384;
constexpr int kFileKindOther = 0;

QString PlainName(const QString& name) {
    QString plain = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String("..")) plain = QStringLiteral("file");
    return plain;
}

int KindOfName(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (QStringList{"png", "jpg", "jpeg", "bmp", "gif", "webp"}.contains(suffix)) return 2;
    if (QStringList{"mp4", "mov", "avi", "mkv", "ts"}.contains(suffix)) return 3;
    if (QStringList{"mp3", "wav", "m4a", "flac"}.contains(suffix)) return 1;
    return kFileKindOther;
}
}  // namespace

// ---- one request body ----

QByteArray BoxHttpBody::Method(const QByteArray& head) { return head.left(head.indexOf(' ')); }

QUrl BoxHttpBody::Target(const QByteArray& head) {
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    return line.size() >= 2 ? QUrl(QString::fromLatin1(line.at(1))) : QUrl();
}

void BoxHttpBody::Answer(QTcpSocket* socket, int status, int code, const QString& message, const QJsonValue& data) {
    const QByteArray body =
        QJsonDocument(QJsonObject{{"code", code}, {"message", message}, {"data", data}}).toJson(QJsonDocument::Compact);
    socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
                  "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

void BoxHttpBody::Receive(QTcpSocket* socket, const QByteArray& received, qint64 maxBytes, const QString& folder,
                          QObject* owner, Done done) {
    const int headEnd = received.indexOf("\r\n\r\n");
    struct State {
        Result result;
        qint64 length = -1;
        std::unique_ptr<QTemporaryFile> file;
        QCryptographicHash hash{QCryptographicHash::Md5};
        bool finished = false;
    };
    auto state = std::make_shared<State>();
    state->result.head = received.left(headEnd);
    for (const QByteArray& header : state->result.head.split('\n')) {
        const int colon = header.indexOf(':');
        if (colon > 0 && header.left(colon).trimmed().toLower() == "content-length") {
            bool ok = false;
            state->length = header.mid(colon + 1).trimmed().toLongLong(&ok);
            if (!ok) state->length = -1;
        }
    }
    socket->setParent(owner);
    if (state->length < 0 || state->length > maxBytes) {
        Answer(socket, 413, kResultBadRequest, QStringLiteral("length missing or too large"));
        return;
    }
    if (!folder.isEmpty()) {
        state->file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("incoming-XXXXXX")));
        if (!state->file->open()) {
            Answer(socket, 500, kResultBadRequest, QStringLiteral("cannot store"));
            return;
        }
        state->result.filePath = state->file->fileName();
    }
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(kIdleTimeoutMs);
    // Whatever ends the connection early leaves nothing behind.
    auto give_up = [state, socket]() {
        if (state->finished) return;
        state->finished = true;
        state->file.reset();
        socket->abort();
        socket->deleteLater();
    };
    auto take = [state, socket, idle, give_up, done](const QByteArray& bytes) {
        if (state->finished) return;
        idle->start();
        if (state->result.size + bytes.size() > state->length) {
            give_up();
            return;
        }
        if (state->file) {
            if (state->file->write(bytes) != bytes.size()) {
                give_up();
                return;
            }
        } else {
            state->result.body += bytes;
        }
        state->hash.addData(bytes);
        state->result.size += bytes.size();
        if (state->result.size < state->length) return;
        state->finished = true;
        idle->stop();
        if (state->file) state->file->flush();
        state->result.md5 = state->hash.result().toHex();
        state->result.ok = true;
        done(socket, state->result);
        // The temporary file goes with the connection.
        QObject::connect(socket, &QObject::destroyed, [state] { state->file.reset(); });
    };
    QObject::connect(idle, &QTimer::timeout, owner, give_up);
    QObject::connect(socket, &QTcpSocket::readyRead, owner, [socket, take] { take(socket->readAll()); });
    QObject::connect(socket, &QTcpSocket::disconnected, owner, [state, give_up, socket] {
        if (!state->finished) give_up();
        else socket->deleteLater();
    });
    idle->start();
    const QByteArray rest = received.mid(headEnd + 4);
    if (!rest.isEmpty()) take(rest);
    if (!state->finished && state->length == 0) take(QByteArray());
    if (socket->bytesAvailable() > 0) take(socket->readAll());
}

// ---- the share ----

BoxShare::BoxShare(BoxSimulator* box) : QObject(box), m_box(box) {
    setObjectName(QStringLiteral("BoxShare"));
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
    box->SetHandler(QStringLiteral("QRShareSetNetworkMode"), [this](const QJsonObject& r) {
        const int mode = r.value(QStringLiteral("QRShareNetworkMode")).toInt();
        if (mode != 1 && mode != 2) return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no such mode"), {}};
        m_networkMode = mode;
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"QRShareNetworkMode", mode}}};
    });
    box->AddHttpUploadHandler([this](QTcpSocket* s, const QByteArray& received) { return TakeHttp(s, received); });
}

BoxShare::~BoxShare() = default;

BoxShare* BoxShare::Of(BoxSimulator* box) {
    return box->findChild<BoxShare*>(QStringLiteral("BoxShare"), Qt::FindDirectChildrenOnly);
}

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

void BoxShare::PushState(int state) {
    m_state = state;
    m_box->SetState(QStringLiteral("qrshare"), Status());
}

BoxSimulator::Reply BoxShare::Start(const QJsonObject& request) {
    const int type = request.value(QStringLiteral("QRShareType")).toInt();
    const QJsonArray paths = request.value(QStringLiteral("QRSharePath")).toArray();
    const int localTotal = request.value(QStringLiteral("LocalFileTotal")).toInt();
    const bool choice = !m_shareId.isEmpty() && (m_state == 5 || m_state == 4) && (!paths.isEmpty() || localTotal > 0);
    if (choice) {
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
            if (!screenshot.isEmpty() && path == screenshot) m_screenshotChosen = true;
            else if (const QString file = disks ? disks->StorageFile(path) : QString(); !file.isEmpty())
                storageFiles << file;
        }
        m_expected = localTotal;
        m_arrived = 0;
        // The box's own photos go to the share from its storage disk; other paths are not the box's.
        m_sharedStorage = 0;
        for (const QString& file : storageFiles) {
            if (!ShareStorageFile(file)) {
                m_failed = true;
                PushState(2);
                return {0, QString(), QJsonObject{{"QRShareType", m_shareType}}};
            }
            ++m_sharedStorage;
        }
        if (m_expected == 0) Finish();
        else PushState(1);
        return {0, QString(), QJsonObject{{"QRShareType", m_shareType}}};
    }
    // A new share (or the same one again): the box opens it on the cloud and waits for a choice.
    m_shareType = type == 2 ? 1 : type;
    m_files = QJsonArray();
    if (m_failStart || !m_link || !m_link->IsValid()) {
        m_failStart = false;
        PushState(3);
        return {0, QString(), QJsonObject{{"QRShareType", m_shareType}}};
    }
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

bool BoxShare::TakeHttp(QTcpSocket* socket, const QByteArray& received) {
    const QByteArray head = received.left(received.indexOf("\r\n\r\n"));
    if (head.size() > kMaxHeadBytes) return false;
    const QByteArray method = BoxHttpBody::Method(head);
    const QString path = BoxHttpBody::Target(head).path();
    if (method == "POST" && path == QLatin1String("/qrshare/check")) {
        BoxHttpBody::Receive(socket, received, kMaxCheckBytes, QString(), this,
                             [this](QTcpSocket* s, const BoxHttpBody::Result& r) { Check(s, r); });
        return true;
    }
    if (method == "PUT" && path == QLatin1String("/qrshare/upload")) {
        BoxHttpBody::Receive(socket, received, kMaxUploadBytes, m_folder.path(), this,
                             [this](QTcpSocket* s, const BoxHttpBody::Result& r) { Upload(s, r); });
        return true;
    }
    return false;
}

void BoxShare::Check(QTcpSocket* socket, const BoxHttpBody::Result& result) {
    const QJsonArray ids = QJsonDocument::fromJson(result.body).object().value(QStringLiteral("FileIds")).toArray();
    if (m_shareId.isEmpty() || !m_link) {
        BoxHttpBody::Answer(socket, 200, kResultNoShare, QStringLiteral("no share"));
        return;
    }
    QJsonArray md5s;
    for (int i = 0; i < ids.size() && i < kMaxFiles; ++i) md5s.append(ids.at(i).toString().toLower());
    const CloudLink::Result found =
        m_link->Call("POST", QStringLiteral("/shares/%1/check").arg(m_shareId), {}, QJsonObject{{"md5s", md5s}});
    if (!found.Ok()) {
        BoxHttpBody::Answer(socket, 200, kResultNoShare, found.message.isEmpty() ? QStringLiteral("cloud") : found.message);
        return;
    }
    QJsonArray files;
    for (const QJsonValue& value : found.data.toObject().value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = value.toObject();
        files.append(QJsonObject{{"FileId", file.value(QStringLiteral("md5"))}, {"Url", file.value(QStringLiteral("url"))}});
    }
    BoxHttpBody::Answer(socket, 200, 0, QString(), QJsonObject{{"Files", files}});
}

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

void BoxShare::Upload(QTcpSocket* socket, const BoxHttpBody::Result& result) {
    const QUrlQuery query(BoxHttpBody::Target(result.head));
    const QString id = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded).toLower();
    const QString name = PlainName(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded));
    const bool exists = query.queryItemValue(QStringLiteral("exist")) == QLatin1String("1");
    if (m_shareId.isEmpty() || !m_link || m_state != 1) {
        BoxHttpBody::Answer(socket, 409, kResultNoShare, QStringLiteral("no upload awaited"));
        return;
    }
    if (!exists && QString::fromLatin1(result.md5) != id) {
        BoxHttpBody::Answer(socket, 400, kResultBadRequest, QStringLiteral("md5 differs from the id"));
        return;
    }
    bool ok = false;
    if (exists) {
        ok = AddToShare(QJsonObject{{"md5", id}});
    } else {
        const QString fileId = UploadToCloud(name, result.filePath, result.size, result.md5);
        ok = !fileId.isEmpty() && AddToShare(QJsonObject{{"fileId", fileId}});
        if (ok) m_received << name;
    }
    if (!ok) {
        m_failed = true;
        BoxHttpBody::Answer(socket, 200, kResultNoShare, QStringLiteral("the cloud did not take the file"));
        PushState(2);
        return;
    }
    BoxHttpBody::Answer(socket, 200, 0, QString(), QJsonObject{{"ID", id}, {"FilePath", name}, {"Size", double(result.size)}});
    FileArrived();
}

bool BoxShare::ShareStorageFile(const QString& file) {
    QFile in(file);
    if (!m_link || !in.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!md5.addData(&in)) return false;
    const QString fileId = UploadToCloud(QFileInfo(file).fileName(), file, in.size(), md5.result().toHex());
    return !fileId.isEmpty() && AddToShare(QJsonObject{{"fileId", fileId}});
}

bool BoxShare::AddToShare(const QJsonObject& body) {
    return m_link->Call("POST", QStringLiteral("/shares/%1/files").arg(m_shareId), {}, body).Ok();
}

void BoxShare::FileArrived() {
    ++m_arrived;
    m_box->Push(QStringLiteral("QRShareUploadProgressNotify"),
                QJsonObject{{"Progress", m_expected > 0 ? m_arrived * 100 / m_expected : 100}});
    if (m_arrived >= m_expected) Finish();
}

void BoxShare::Finish() {
    m_files = QJsonArray();
    if (m_screenshotChosen) m_files.append(QJsonObject{{"Path", ScreenshotUrl()}, {"FileType", 2}, {"DiskID", -1}});
    if (m_expected > 0 || m_sharedStorage > 0) {
        const CloudLink::Result listed = m_link->Call("GET", QStringLiteral("/shares/") + m_shareId);
        if (!listed.Ok()) {
            PushState(2);
            return;
        }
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

void InstallShareBehaviour(BoxSimulator* box) { new BoxShare(box); }
