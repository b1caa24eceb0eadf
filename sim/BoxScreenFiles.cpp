/*
 * Takes files for casting over the box's file service and keeps them on disk. TakeUpload judges a
 * request by its head and either refuses it or hands back limits, a folder and callbacks for the
 * body; its done callback then runs Store, which moves the temporary files to their final names.
 * Only an upload that was stored whole enters m_uploads and leads to the uploaded signal.
 * SetSnapshotFiles stands apart from this path: it writes screenshots and publishes their paths as
 * state.
 */
#include "BoxScreenFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>
#include <memory>

namespace {
constexpr int kMaxBoundary = 70;
// Counted in UTF-8 bytes, as common file systems limit a name: 200 two-byte letters (400 bytes)
// are cut to 127 letters, 254 bytes.
constexpr int kMaxNameBytes = 255;

// The last part of a name, without control characters, never "." or "..": a name from a
// request never leaves its folder.
QString PlainName(const QString& name) {
    QString plain = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    // Runs from the end, so that a removal doesn't shift the characters still to be looked at.
    for (int i = plain.size() - 1; i >= 0; --i)
        if (plain.at(i).unicode() < 0x20 || plain.at(i).unicode() == 0x7f) plain.remove(i, 1);
    plain = plain.trimmed();
    while (plain.toUtf8().size() > kMaxNameBytes) plain.chop(1);
    // Must come after the steps above, which can produce these cases: "a/" leaves an empty name,
    // and " .. " is trimmed to the parent folder's.
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        plain = QStringLiteral("file");
    return plain;
}

// A parameter of a header value (boundary=..., name="...", filename="..."), quotes removed.
QByteArray Parameter(const QByteArray& value, const QByteArray& name) {
    for (QByteArray item : value.split(';')) {
        item = item.trimmed();
        // Splits at the first '=' alone, as a value may hold more of them; items without a key,
        // such as the media type itself, are passed over.
        const int eq = item.indexOf('=');
        if (eq <= 0 || item.left(eq).trimmed().toLower() != name) continue;
        QByteArray v = item.mid(eq + 1).trimmed();
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
        return v;
    }
    return QByteArray();
}

}  // namespace

BoxScreenFiles::BoxScreenFiles(BoxSimulator* box) : QObject(box) {
    setObjectName(QStringLiteral("BoxScreenFiles"));
    qRegisterMetaType<BoxScreenFiles::Upload>("BoxScreenFiles::Upload");
    // Without a sandbox the files live in a temporary folder, which QTemporaryDir deletes together
    // with this object.
    m_root = box->GetOptions().sandbox.isEmpty() ? m_ownFolder.path() : box->GetOptions().sandbox;
    QDir().mkpath(Folder());
    box->FileService()->AddRoute("POST", QStringLiteral("/upload"),
                                 [this](const BoxFileService::Head& head) { return TakeUpload(head); });
}

// Finds the object by the name its constructor sets; null when the behaviour was not installed on
// this box.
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
        // A short write counts as a failure too. Returning here leaves the snapshot state as it
        // was, though the first picture may already be on disk.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pictures.at(i)) != pictures.at(i).size())
            return {};
        paths << file.fileName();
        state.insert(i == 0 ? QStringLiteral("FilePath") : QStringLiteral("FilePathSec"), file.fileName());
    }
    // Set after the loop, when each QFile has been closed by its destructor, so the announced
    // paths lead to fully written pictures.
    box->SetState(QStringLiteral("snapshot"), state, false);
    return paths;
}

BoxFileService::Answer BoxScreenFiles::Refuse(int status, int code, const QString& message) {
    emit refused(status);
    return {status, code, message, {}};
}

BoxFileService::Take BoxScreenFiles::TakeUpload(const BoxFileService::Head& head) {
    using Service = BoxFileService;
    Service::Take take;
    if (head.length < 0) {
        take.refusal = Refuse(411, kResultBadRequest, QStringLiteral("length required"));
        return take;
    }
    // A length equal to the limit still passes. The int bound holds even where SetMaxUploadBytes
    // has set a higher limit.
    if (head.length > m_maxUpload || head.length > std::numeric_limits<int>::max()) {
        take.refusal = Refuse(413, kResultTooLarge, QStringLiteral("file too large"));
        return take;
    }
    const QByteArray boundary = Parameter(head.contentType, "boundary");
    // Only the media type is compared in lower case; the boundary is taken from the header as
    // sent, because its case matters.
    if (!head.contentType.toLower().startsWith("multipart/form-data") || boundary.isEmpty() ||
        boundary.size() > kMaxBoundary) {
        take.refusal = Refuse(400, kResultBadRequest, QStringLiteral("multipart form expected"));
        return take;
    }
    take.kind = Service::Take::Form;
    take.maxBytes = head.length;
    take.maxMs = kMaxUploadMs;
    take.maxFiles = kMaxFiles;
    take.folder = Folder();
    take.malformed = {400, kResultBadRequest, QStringLiteral("bad upload"), {}};
    take.broken = [this](int status) {
        if (status != 0) emit refused(status);
    };
    take.done = [this](const Service::Body& body) {
        Upload upload;
        QString message;
        const int status = Store(body, &upload, &message);
        if (status != 200) return Refuse(status, kResultBadRequest, message.isEmpty() ? QStringLiteral("bad upload") : message);
        m_uploads << upload;
        while (m_uploads.size() > kMaxRecords) m_uploads.removeFirst();
        // The signal goes along as a callback instead of being emitted here; it holds its own copy
        // of upload, since the local one is gone by then.
        return Service::Answer{200, 0, QString(),
                               QJsonObject{{"Position", upload.position},
                                           {"SingleFile", upload.singleFile},
                                           {"FileList", QJsonArray::fromStringList(upload.names)}},
                               [this, upload] { emit uploaded(upload); }};
    };
    return take;
}

// Files are moved one by one, so a failure midway leaves the earlier ones in the folder; the
// caller then drops the upload and records nothing.
int BoxScreenFiles::Store(const BoxFileService::Body& body, Upload* upload, QString* message) {
    if (body.droppedFiles > 0) {
        *message = QStringLiteral("too many files");
        return 400;
    }
    QList<BoxFileService::Part> files;
    for (const BoxFileService::Part& part : body.parts) {
        // Only the first 16 bytes of a number field are read, and text that is no number gives 0.
        if (part.IsFile()) files << part;
        else if (part.field == QLatin1String("SingleFile")) upload->singleFile = part.value.left(16).trimmed().toInt();
        else if (part.field == QLatin1String("Position")) upload->position = part.value.left(16).trimmed().toInt();
    }
    if (files.isEmpty()) {
        *message = QStringLiteral("no file");
        return 400;
    }
    const QString folder = QFileInfo(Folder()).canonicalFilePath();
    const QString root = QFileInfo(m_root).canonicalFilePath();
    // Both paths have their links resolved, so a cast-files that links elsewhere is refused. The
    // added slash keeps /tmp/box2 from passing as a folder inside /tmp/box. A missing folder
    // resolves to an empty path.
    if (folder.isEmpty() || !folder.startsWith(root + QLatin1Char('/'))) {
        *message = QStringLiteral("cannot store");
        return 500;
    }
    for (const BoxFileService::Part& part : files) {
        const QString name = PlainName(part.fileName);
        const QString target = QDir(folder).filePath(name);
        // A file of that name is replaced; a link there is removed, never followed.
        if (QFileInfo(target).isDir()) {
            *message = QStringLiteral("cannot store");
            return 500;
        }
        // QFile::rename does not overwrite, so the old file has to go first. The result is ignored
        // because usually there is none; a file that could not be removed makes the rename fail.
        // Of two parts with one plain name, the later stays.
        QFile::remove(target);
        if (!QFile::rename(part.filePath, target)) {
            *message = QStringLiteral("cannot store");
            return 500;
        }
        upload->names << name;
    }
    return 200;
}

void InstallScreenFilesBehaviour(BoxSimulator* box) { new BoxScreenFiles(box); }
