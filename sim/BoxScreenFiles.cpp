#include "BoxScreenFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <limits>
#include <memory>

namespace {
// Ours: how long a refused sender may go on sending before the connection is closed.
constexpr int kDrainMs = 2000;
constexpr int kMaxBoundary = 70;
constexpr int kMaxNameBytes = 255;

// The last part of a name, without control characters, never "." or "..": a name from a
// request never leaves its folder.
QString PlainName(const QString& name) {
    QString plain = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    for (int i = plain.size() - 1; i >= 0; --i)
        if (plain.at(i).unicode() < 0x20 || plain.at(i).unicode() == 0x7f) plain.remove(i, 1);
    plain = plain.trimmed();
    while (plain.toUtf8().size() > kMaxNameBytes) plain.chop(1);
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        plain = QStringLiteral("file");
    return plain;
}

QByteArray Header(const QByteArray& head, const QByteArray& name) {
    for (const QByteArray& line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name) return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

// A parameter of a header value (boundary=..., name="...", filename="..."), quotes removed.
QByteArray Parameter(const QByteArray& value, const QByteArray& name) {
    for (QByteArray item : value.split(';')) {
        item = item.trimmed();
        const int eq = item.indexOf('=');
        if (eq <= 0 || item.left(eq).trimmed().toLower() != name) continue;
        QByteArray v = item.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
        return v;
    }
    return QByteArray();
}

void Answer(QTcpSocket* socket, int status, int code, const QString& message, const QJsonObject& data = {}) {
    const QByteArray body =
        QJsonDocument(QJsonObject{{"code", code}, {"message", message}, {"data", data}}).toJson(QJsonDocument::Compact);
    socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
                  "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
}
}  // namespace

BoxScreenFiles::BoxScreenFiles(BoxSimulator* box) : QObject(box) {
    setObjectName(QStringLiteral("BoxScreenFiles"));
    qRegisterMetaType<BoxScreenFiles::Upload>("BoxScreenFiles::Upload");
    m_root = box->GetOptions().sandbox.isEmpty() ? m_ownFolder.path() : box->GetOptions().sandbox;
    QDir().mkpath(Folder());
    box->AddHttpUploadHandler([this](QTcpSocket* s, const QByteArray& received) { return TakeUpload(s, received); });
}

BoxScreenFiles* BoxScreenFiles::Of(BoxSimulator* box) {
    return box->findChild<BoxScreenFiles*>(QStringLiteral("BoxScreenFiles"), Qt::FindDirectChildrenOnly);
}

QString BoxScreenFiles::Folder() const { return QDir(m_root).filePath(QStringLiteral("cast-files")); }

QStringList BoxScreenFiles::SetSnapshotFiles(BoxSimulator* box, const QByteArray& first, const QByteArray& second) {
    const QString sandbox = box->GetOptions().sandbox;
    if (sandbox.isEmpty()) return {};
    const QString folder = QDir(sandbox).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    QStringList paths;
    QJsonObject state;
    const QList<QByteArray> pictures{first, second};
    for (int i = 0; i < pictures.size(); ++i) {
        if (pictures.at(i).isEmpty()) continue;
        QFile file(QDir(folder).filePath(QStringLiteral("screen_%1.png").arg(i + 1)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pictures.at(i)) != pictures.at(i).size())
            return {};
        paths << file.fileName();
        state.insert(i == 0 ? QStringLiteral("FilePath") : QStringLiteral("FilePathSec"), file.fileName());
    }
    box->SetState(QStringLiteral("snapshot"), state, false);
    return paths;
}

void BoxScreenFiles::Refuse(QTcpSocket* socket, int status, int code, const QString& message) {
    emit refused(status);
    Answer(socket, status, code, message);
    // Closing with unread bytes would reset the connection before the sender reads the answer.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->read(socket->bytesAvailable()); });
    QTimer::singleShot(kDrainMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

bool BoxScreenFiles::TakeUpload(QTcpSocket* socket, const QByteArray& received) {
    const int headEnd = received.indexOf("\r\n\r\n");
    const QByteArray head = received.left(headEnd);
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    if (line.size() < 2 || line[0] != "POST") return false;
    if (QUrl(QString::fromLatin1(line[1])).path() != QLatin1String("/upload")) return false;
    socket->setParent(this);

    bool ok = false;
    const qint64 length = Header(head, "content-length").toLongLong(&ok);
    if (!ok || length < 0) {
        Refuse(socket, 411, kResultBadRequest, QStringLiteral("length required"));
        return true;
    }
    if (length > m_maxUpload || length > std::numeric_limits<int>::max()) {
        Refuse(socket, 413, kResultTooLarge, QStringLiteral("file too large"));
        return true;
    }
    const QByteArray type = Header(head, "content-type");
    const QByteArray boundary = Parameter(type, "boundary");
    if (!type.toLower().startsWith("multipart/form-data") || boundary.isEmpty() || boundary.size() > kMaxBoundary) {
        Refuse(socket, 400, kResultBadRequest, QStringLiteral("multipart form expected"));
        return true;
    }

    struct State {
        QTemporaryFile file;
        qint64 received = 0;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    if (!state->file.open()) {
        Refuse(socket, 500, kResultBadRequest, QStringLiteral("cannot store"));
        return true;
    }
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(kIdleTimeoutMs);
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    deadline->setInterval(kMaxUploadMs);
    // An upload that stops, stalls or runs too long leaves nothing behind.
    auto give_up = [state, socket] {
        if (state->done) return;
        state->done = true;
        state->file.close();
        socket->abort();
        socket->deleteLater();
    };
    auto take = [this, state, socket, idle, deadline, boundary, length, give_up](const QByteArray& bytes) {
        if (state->done) return;
        idle->start();
        if (state->received + bytes.size() > length || state->file.write(bytes) != bytes.size()) {
            give_up();
            return;
        }
        state->received += bytes.size();
        if (state->received < length) return;
        state->done = true;
        idle->stop();
        deadline->stop();
        state->file.flush();
        uchar* body = length > 0 ? state->file.map(0, length) : nullptr;
        Upload upload;
        QString message;
        const int status = length > 0 && body ? Store(boundary, body, length, &upload, &message) : 400;
        if (body) state->file.unmap(body);
        state->file.close();
        if (status != 200) {
            Refuse(socket, status, kResultBadRequest, message.isEmpty() ? QStringLiteral("bad upload") : message);
            return;
        }
        m_uploads << upload;
        while (m_uploads.size() > kMaxRecords) m_uploads.removeFirst();
        Answer(socket, 200, 0, QString(),
               QJsonObject{{"Position", upload.position},
                           {"SingleFile", upload.singleFile},
                           {"FileList", QJsonArray::fromStringList(upload.names)}});
        socket->disconnectFromHost();
        emit uploaded(upload);
    };
    connect(idle, &QTimer::timeout, this, give_up);
    connect(deadline, &QTimer::timeout, this, give_up);
    connect(socket, &QTcpSocket::readyRead, this, [socket, take] { take(socket->readAll()); });
    connect(socket, &QTcpSocket::disconnected, this, give_up);
    idle->start();
    deadline->start();
    const QByteArray rest = received.mid(headEnd + 4);
    if (!rest.isEmpty()) take(rest);
    if (socket->bytesAvailable() > 0) take(socket->readAll());
    if (length == 0) take(QByteArray());
    return true;
}

int BoxScreenFiles::Store(const QByteArray& boundary, const uchar* bytes, qint64 size, Upload* upload,
                          QString* message) {
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), int(size));
    const QByteArray delimiter = "\r\n--" + boundary;
    struct Part {
        QString name;
        int from = 0;
        int length = 0;
    };
    QList<Part> files;
    // The first delimiter may open the body without its line break.
    int pos = body.startsWith("--" + boundary) ? boundary.size() + 2 : -1;
    if (pos < 0) {
        const int first = body.indexOf(delimiter);
        if (first < 0) return 400;
        pos = first + delimiter.size();
    }
    for (;;) {
        if (body.mid(pos, 2) == "--") break;  // the closing delimiter
        if (body.mid(pos, 2) != "\r\n") return 400;
        pos += 2;
        const int headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0 || headEnd - pos > kMaxPartHeadBytes) return 400;
        const QByteArray partHead = body.mid(pos, headEnd - pos);
        const int from = headEnd + 4;
        const int next = body.indexOf(delimiter, from);
        if (next < 0) return 400;
        const QByteArray disposition = Header(partHead, "content-disposition");
        const QByteArray field = Parameter(disposition, "name");
        const bool isFile = disposition.contains("filename=");
        if (isFile) {
            if (files.size() >= kMaxFiles) {
                *message = QStringLiteral("too many files");
                return 400;
            }
            files << Part{PlainName(QString::fromUtf8(Parameter(disposition, "filename"))), from, next - from};
        } else if (field == "SingleFile") {
            upload->singleFile = body.mid(from, qMin(next - from, 16)).trimmed().toInt();
        } else if (field == "Position") {
            upload->position = body.mid(from, qMin(next - from, 16)).trimmed().toInt();
        }
        pos = next + delimiter.size();
    }
    if (files.isEmpty()) {
        *message = QStringLiteral("no file");
        return 400;
    }
    const QString folder = QFileInfo(Folder()).canonicalFilePath();
    const QString root = QFileInfo(m_root).canonicalFilePath();
    if (folder.isEmpty() || !folder.startsWith(root + QLatin1Char('/'))) {
        *message = QStringLiteral("cannot store");
        return 500;
    }
    for (const Part& part : files) {
        const QString target = QDir(folder).filePath(part.name);
        // A file of that name is replaced; a link there is removed, never followed.
        if (QFileInfo(target).isDir()) {
            *message = QStringLiteral("cannot store");
            return 500;
        }
        QFile::remove(target);
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            out.write(body.constData() + part.from, part.length) != part.length) {
            out.remove();
            *message = QStringLiteral("cannot store");
            return 500;
        }
        upload->names << part.name;
    }
    return 200;
}

void InstallScreenFilesBehaviour(BoxSimulator* box) { new BoxScreenFiles(box); }
