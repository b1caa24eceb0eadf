#include "BoxCloudFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "BoxCloudStorage.h"
#include "CloudLink.h"

namespace {
constexpr int kActionAdd = 1;
constexpr int kResultBadRequest = 1;
constexpr int kResultTooLarge = 22;
constexpr int kStatusWaiting = 0;
constexpr int kStatusReceiving = 1;
constexpr int kStatusSending = 2;
constexpr int kStatusFinished = 5;

QString NewId() {
    return QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
}

// The last part of a name, never "." or "..": a name from a request never leaves its folder.
QString PlainName(const QString& name) {
    QString plain = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        plain = QStringLiteral("file");
    return plain;
}

void Answer(QTcpSocket* socket, int status, int code, const QString& message, const QJsonObject& data = {}) {
    const QByteArray body =
        QJsonDocument(QJsonObject{{"code", code}, {"message", message}, {"data", data}}).toJson(QJsonDocument::Compact);
    socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
                  "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
}  // namespace

BoxCloudFiles::BoxCloudFiles(BoxSimulator* box) : QObject(box), m_box(box) {
    setObjectName(QStringLiteral("BoxCloudFiles"));
    const BoxSimulator::Options& options = box->GetOptions();
    m_folder = options.sandbox.isEmpty() ? m_ownFolder.path() : options.sandbox;
    QDir().mkpath(UploadFolder());
    QDir().mkpath(DownloadFolder());
    if (!options.cloudUrl.isEmpty())
        m_link = std::make_shared<CloudLink>(CloudLink::Options{options.cloudUrl, options.cloudAccount,
                                                                options.cloudPassword, CloudLink::kTimeoutMs});
    box->SetHandler(QStringLiteral("CloudUploadOpt"), [this](const QJsonObject& r) { return Register(r); });
    box->SetHandler(QStringLiteral("CloudDownloadOpt"), [this](const QJsonObject& r) { return Download(r); });
    box->AddHttpUploadHandler([this](QTcpSocket* s, const QByteArray& received) { return TakeUpload(s, received); });
}

BoxCloudFiles::~BoxCloudFiles() {
    m_stopping = true;
    std::lock_guard<std::mutex> lock(m_workersMutex);
    for (std::thread& worker : m_workers)
        if (worker.joinable())
            worker.join();
}

BoxCloudFiles* BoxCloudFiles::Of(BoxSimulator* box) {
    return box->findChild<BoxCloudFiles*>(QStringLiteral("BoxCloudFiles"), Qt::FindDirectChildrenOnly);
}

QString BoxCloudFiles::UploadFolder() const { return QDir(m_folder).filePath(QStringLiteral("cloud-uploads")); }
QString BoxCloudFiles::DownloadFolder() const { return QDir(m_folder).filePath(QStringLiteral("cloud-downloads")); }

QStringList BoxCloudFiles::WaitingUploads() const {
    QStringList ids;
    for (const Upload& upload : m_uploads)
        if (upload.status == kStatusWaiting)
            ids << upload.id;
    return ids;
}

QJsonArray BoxCloudFiles::UploadList() const {
    QJsonArray list;
    for (const Upload& upload : m_uploads) {
        const QJsonObject record{{"ID", upload.id},   {"Name", upload.name}, {"Size", double(upload.size)},
                                 {"Md5", upload.md5}, {"MarkId", upload.markId}, {"Status", upload.status}};
        if (m_newestFirst)
            list.prepend(record);
        else
            list.append(record);
    }
    return list;
}

BoxSimulator::Reply BoxCloudFiles::Register(const QJsonObject& request) {
    if (request.value(QStringLiteral("Action")).toInt() != kActionAdd)
        return {0, QString(), QJsonObject{{"UploadingList", UploadList()}}};
    if (!m_link || !m_link->IsValid())
        return {kResultNoCloud, QStringLiteral("no cloud"), {}};
    const QJsonArray files = request.value(QStringLiteral("Files")).toArray();
    if (files.isEmpty() || files.size() > kMaxFilesPerRequest || m_uploads.size() + files.size() > kMaxRegistered)
        return {kResultBadRequest, QStringLiteral("no files, or too many"), {}};
    QList<Upload> added;
    for (const QJsonValue& value : files) {
        const QJsonObject file = value.toObject();
        Upload upload;
        upload.id = NewId();
        upload.name = PlainName(file.value(QStringLiteral("Name")).toString());
        upload.size = qint64(file.value(QStringLiteral("Size")).toDouble(-1));
        upload.md5 = file.value(QStringLiteral("Md5")).toString().toLower();
        upload.markId = file.value(QStringLiteral("MarkId")).toString();
        upload.directoryId = request.value(QStringLiteral("DirectoryId")).toString();
        if (upload.size < 0 || upload.md5.size() != 32)
            return {kResultBadRequest, QStringLiteral("size and md5 needed"), {}};
        if (upload.size > m_maxUpload)
            return {kResultTooLarge, QStringLiteral("file too large"), {}};
        added << upload;
    }
    m_uploads += added;
    return {0, QString(), QJsonObject{{"UploadingList", UploadList()}}};
}

BoxSimulator::Reply BoxCloudFiles::Download(const QJsonObject& request) {
    if (request.value(QStringLiteral("Action")).toInt() != kActionAdd)
        return {0, QString(), {}};
    if (!m_link || !m_link->IsValid())
        return {kResultNoCloud, QStringLiteral("no cloud"), {}};
    const QJsonArray files = request.value(QStringLiteral("Files")).toArray();
    if (files.isEmpty() || files.size() > kMaxFilesPerRequest)
        return {kResultBadRequest, QStringLiteral("no files, or too many"), {}};
    QJsonArray done;
    for (const QJsonValue& value : files) {
        QJsonObject file = value.toObject();
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("id"), file.value(QStringLiteral("ID")).toString());
        const CloudLink::Result r = m_link->Call("GET", QStringLiteral("/files/content"), query);
        if (r.httpStatus != 200)
            return {r.code > 0 ? r.code : kResultCloudUnreachable, r.message, {}};
        QFile out(QDir(DownloadFolder()).filePath(PlainName(file.value(QStringLiteral("Name")).toString())));
        if (!out.open(QIODevice::WriteOnly) || out.write(r.body) != r.body.size())
            return {kResultBadRequest, QStringLiteral("cannot store"), {}};
        file.insert(QStringLiteral("Path"), out.fileName());
        file.insert(QStringLiteral("Transferred"), double(r.body.size()));
        file.insert(QStringLiteral("Status"), kStatusFinished);
        done.append(file);
    }
    return {0, QString(), QJsonObject{{"DownloadingList", done}}};
}

bool BoxCloudFiles::TakeUpload(QTcpSocket* socket, const QByteArray& received) {
    const int headEnd = received.indexOf("\r\n\r\n");
    const QByteArray head = received.left(headEnd);
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    if (line.size() < 2 || line[0] != "PUT")
        return false;
    const QUrl url(QString::fromLatin1(line[1]));
    if (url.path() != QLatin1String("/upload"))
        return false;
    socket->setParent(this);
    // The sender waits while the file catches up, instead of the box buffering the whole body.
    socket->setReadBufferSize(kRangeBytes);
    qint64 length = -1;
    for (const QByteArray& header : head.split('\n')) {
        const int colon = header.indexOf(':');
        if (colon > 0 && header.left(colon).trimmed().toLower() == "content-length") {
            bool ok = false;
            length = header.mid(colon + 1).trimmed().toLongLong(&ok);
            if (!ok)
                length = -1;
        }
    }
    const QString id = QUrlQuery(url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
    int index = -1;
    for (int i = 0; i < m_uploads.size(); ++i)
        if (m_uploads.at(i).id == id && m_uploads.at(i).status == kStatusWaiting)
            index = i;
    if (index < 0) {
        Answer(socket, 404, 404, QStringLiteral("no such upload"));
        return true;
    }
    if (length != m_uploads.at(index).size) {
        Answer(socket, 400, kResultBadRequest, QStringLiteral("length differs from the registered size"));
        return true;
    }
    m_uploads[index].status = kStatusReceiving;
    struct State {
        Upload upload;
        std::unique_ptr<QTemporaryFile> file;
        QCryptographicHash hash{QCryptographicHash::Md5};
        qint64 received = 0;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    state->upload = m_uploads.at(index);
    state->file = std::make_unique<QTemporaryFile>(QDir(UploadFolder()).filePath(QStringLiteral("incoming-XXXXXX")));
    if (!state->file->open()) {
        m_uploads[index].status = kStatusWaiting;
        Answer(socket, 500, kResultBadRequest, QStringLiteral("cannot store"));
        return true;
    }
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(kIdleTimeoutMs);
    // Whatever ends the connection early leaves nothing: the temporary file goes with the state.
    auto give_up = [this, state, socket]() {
        if (state->done)
            return;
        state->done = true;
        state->file.reset();
        for (Upload& upload : m_uploads)
            if (upload.id == state->upload.id)
                upload.status = kStatusWaiting;
        socket->abort();
        socket->deleteLater();
    };
    auto take = [this, state, socket, idle, give_up](const QByteArray& bytes) {
        if (state->done)
            return;
        idle->start();
        qint64 usable = bytes.size();
        if (m_closeAfter >= 0 && state->received + usable > m_closeAfter) {
            give_up();
            return;
        }
        if (state->received + usable > state->upload.size) {
            give_up();
            return;
        }
        if (state->file->write(bytes) != usable) {
            give_up();
            return;
        }
        state->hash.addData(bytes);
        state->received += usable;
        if (state->received < state->upload.size)
            return;
        state->done = true;
        idle->stop();
        const QString md5 = QString::fromLatin1(state->hash.result().toHex());
        if (md5 != state->upload.md5) {
            state->file.reset();
            for (Upload& upload : m_uploads)
                if (upload.id == state->upload.id)
                    upload.status = kStatusWaiting;
            Answer(socket, 400, kResultBadRequest, QStringLiteral("md5 differs from the registered one"));
            return;
        }
        const QString kept = QDir(UploadFolder()).filePath(state->upload.id);
        state->file->flush();
        if (!state->file->rename(kept)) {
            state->file.reset();
            Answer(socket, 500, kResultBadRequest, QStringLiteral("cannot store"));
            return;
        }
        state->file->setAutoRemove(false);
        state->file.reset();
        for (int i = 0; i < m_uploads.size(); ++i)
            if (m_uploads.at(i).id == state->upload.id)
                m_uploads.removeAt(i--);
        Answer(socket, 200, 0, QString(),
               QJsonObject{{"ID", state->upload.id}, {"FilePath", kept}, {"Size", double(state->upload.size)}});
        PushToCloud(state->upload, kept);
    };
    connect(idle, &QTimer::timeout, this, give_up);
    connect(socket, &QTcpSocket::readyRead, this, [socket, take] { take(socket->readAll()); });
    connect(socket, &QTcpSocket::disconnected, this, [state, give_up, socket] {
        if (!state->done)
            give_up();
        else
            socket->deleteLater();
    });
    idle->start();
    const QByteArray rest = received.mid(headEnd + 4);
    if (!rest.isEmpty())
        take(rest);
    if (socket->bytesAvailable() > 0)
        take(socket->readAll());
    return true;
}

void BoxCloudFiles::PushToCloud(const Upload& upload, const QString& path) {
    if (!m_link || !m_push)
        return;
    std::shared_ptr<CloudLink> link = m_link;
    std::lock_guard<std::mutex> lock(m_workersMutex);
    m_workers.emplace_back([this, link, upload, path] {
        const CloudLink::Result session =
            link->Call("POST", QStringLiteral("/files/uploads"), {},
                       QJsonObject{{"parentId", upload.directoryId}, {"name", upload.name},
                                   {"size", double(upload.size)}, {"md5", upload.md5}});
        const QString sessionId = session.data.toObject().value(QStringLiteral("uploadId")).toString();
        if (!session.Ok() || sessionId.isEmpty()) {
            ++m_cloudFailed;
            return;
        }
        const QString base = QStringLiteral("/files/uploads/") + sessionId;
        QFile file(path);
        bool ok = file.open(QIODevice::ReadOnly);
        qint64 offset = 0;
        // Bounded by the file's size in ranges; a refused range asks the cloud where it stands.
        for (int tries = 0; ok && offset < upload.size && !m_stopping; ++tries) {
            if (tries > upload.size / kRangeBytes + 8) {
                ok = false;
                break;
            }
            file.seek(offset);
            const QByteArray range = file.read(kRangeBytes);
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("offset"), QString::number(offset));
            const CloudLink::Result put = link->CallBytes("PUT", base, query, range);
            if (put.Ok()) {
                offset += range.size();
                continue;
            }
            const CloudLink::Result where = link->Call("GET", base);
            if (!where.Ok()) {
                ok = false;
                break;
            }
            offset = qint64(where.data.toObject().value(QStringLiteral("offset")).toDouble());
        }
        ok = ok && !m_stopping && link->Call("POST", base + QStringLiteral("/complete")).Ok();
        if (!ok) {
            link->Call("DELETE", base);
            ++m_cloudFailed;
            return;
        }
        ++m_cloudDone;
    });
}

void InstallCloudFilesBehaviour(BoxSimulator* box) { new BoxCloudFiles(box); }
