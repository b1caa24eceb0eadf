/*
 * Simulates the box's pen service by registering handlers for receiver settings, the teacher pen
 * list, U disk listings and class templates. The teacher list lives in the box's state, so changes
 * read a copy, edit it and write it back through PushTeachers, while receivers, the pairing code
 * and imported class pens are kept in this object. Requests that name a disk path go through
 * Resolve, whose empty result means the path is refused. Handlers report failure as a code with a
 * message.
 */
#include "BoxPens.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextCodec>

#include "BoxDisks.h"
#include "BoxNetwork.h"
#include "FileInfo.h"

namespace {
const char kTeachersState[] = "wqlbteachers";
const int kTypes[] = {1, 2, 3};
constexpr int kFirstPort = 8001;
constexpr int kMaxPort = 65535;
// Pens of the teacher list are shown online (1) or offline (anything else); new pens are offline.
constexpr int kOffline = 0;
// The import's source and flags that this box understands.
constexpr int kSourceUDisk = 1;
constexpr int kTemplateColumns = 3;
const char kTemplateHeader[] = "class,name,pen id\n";

// A flag counts as set only when it is the number 1; a JSON true or the string "1" reads as 0.
bool On(const QJsonObject& request, const char* flag) { return request.value(QLatin1String(flag)).toInt() == 1; }

bool ValidPenId(const QString& id) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z]{1,30}$"));
    return pattern.match(id).hasMatch();
}

bool ValidName(const QString& name) { return !name.isEmpty() && name.size() <= BoxPens::kMaxTextLength; }

// Ids are compared case-sensitively, so "ab1" and "AB1" are two pens. The -1 result serves both
// the unknown-pen and the duplicate checks.
int IndexOf(const QJsonArray& pens, const QString& id) {
    for (int i = 0; i < pens.size(); ++i)
        if (pens.at(i).toObject().value("UUID").toString() == id) return i;
    return -1;
}

// One CSV line: fields split at commas, double quotes around a field (with "" inside) honoured.
QStringList CsvFields(const QString& line) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                field.append(c);
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field.append(c);
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field.trimmed());
            field.clear();
        } else {
            field.append(c);
        }
    }
    // The last field has no comma after it, so it is added here. An empty line therefore gives one
    // empty field, not zero.
    fields.append(field.trimmed());
    return fields;
}

BoxSimulator::Reply Refusal(int code, const char* message) { return {code, QString::fromLatin1(message), {}}; }
}  // namespace

// The box becomes the parent and deletes this object with itself. The handlers capture this, and
// Of finds the object by the name set here, so the name must match the one there.
BoxPens::BoxPens(BoxSimulator* box) : QObject(box), m_box(box) {
    setObjectName(QStringLiteral("BoxPens"));
    // The receivers start as type 1 on port 8001, type 2 on 8002 and type 3 on 8003.
    for (int i = 0; i < 3; ++i) m_configs.append(QJsonObject{{"Type", kTypes[i]}, {"Port", kFirstPort + i}});
    // Answered when the box has no network to follow.
    m_wired = box->GetOptions().address;
    m_wireless = QStringLiteral("0.0.0.0");
    box->SetState(kTeachersState, {{"TeacherList", QJsonArray()}}, false);
    box->SetHandler("WQLBConfigGet", [this](const QJsonObject&) { return GetConfig(); });
    box->SetHandler("WQLBConfigSet", [this](const QJsonObject& r) { return SetConfig(r); });
    box->SetHandler("WQLBTeacherSet", [this](const QJsonObject& r) { return ChangeTeachers(r); });
    box->SetHandler("WQLBFileListGet", [this](const QJsonObject& r) { return ListFiles(r); });
    box->SetHandler("WQLBClassTempletImport", [this](const QJsonObject& r) { return Import(r); });
    box->SetHandler("WQLBClassTempletSave", [this](const QJsonObject& r) { return SaveTemplate(r); });
}

BoxPens* BoxPens::Of(BoxSimulator* box) {
    return box->findChild<BoxPens*>(QStringLiteral("BoxPens"), Qt::FindDirectChildrenOnly);
}

// From this call on, GetConfig reports these addresses and no longer asks BoxNetwork.
void BoxPens::SetAddresses(const QString& wired, const QString& wireless, int addressMode) {
    m_wired = wired;
    m_wireless = wireless;
    m_addressMode = addressMode;
    m_ownAddresses = true;
}

QJsonArray BoxPens::Teachers() const { return m_box->State(kTeachersState).value("TeacherList").toArray(); }

void BoxPens::SetTeachers(const QJsonArray& pens) { PushTeachers(pens); }

void BoxPens::PushTeachers(const QJsonArray& pens) { m_box->SetState(kTeachersState, {{"TeacherList", pens}}, true); }

BoxSimulator::Reply BoxPens::GetConfig() const {
    // The pointer is null when addresses were set by hand or the box has no BoxNetwork; the stored
    // addresses are reported in both cases.
    const BoxNetwork* network = m_ownAddresses ? nullptr : BoxNetwork::Of(m_box);
    return {0, QString(),
            {{"ConfigList", m_configs},
             {"WiredIP", network ? network->WiredAddress() : m_wired},
             {"WirelessIP", network ? network->WirelessAddress() : m_wireless},
             {"AQ", m_aq},
             {"AddressMode", m_addressMode}}};
}

// A request for a new code is handled first and returns, so a Config sent along with it is not
// applied. With neither flag set the request succeeds and changes nothing.
BoxSimulator::Reply BoxPens::SetConfig(const QJsonObject& request) {
    if (On(request, "UpdateAQFlag")) {
        // The receivers pair anew: another four-digit code.
        m_aq = 1000 + (m_aq - 1000 + 3271) % 9000;
        return {0, QString(), {{"UpdateAQ", 1}, {"AQ", m_aq}}};
    }
    if (!On(request, "SetConfigFlag")) return {0, QString(), {{"UpdateAQ", 0}}};
    const QJsonObject config = request.value("Config").toObject();
    const int type = config.value("Type").toInt();
    const int port = config.value("Port").toInt();
    if (type < 1 || type > 3) return Refusal(kErrorBadFields, "no receiver of this type");
    if (port < 1 || port > kMaxPort) return Refusal(kErrorBadPort, "the port must be 1 to 65535");
    // Built from the two checked numbers, so other fields of the request's Config are not stored.
    const QJsonObject taken{{"Type", type}, {"Port", port}};
    bool found = false;
    for (int i = 0; i < m_configs.size(); ++i) {
        if (m_configs.at(i).toObject().value("Type").toInt() != type) continue;
        m_configs.replace(i, taken);
        found = true;
    }
    if (!found) m_configs.append(taken);
    return {0, QString(), {{"Config", taken}}};
}

// The edits are made on a local copy. A refusal returns before PushTeachers, which leaves the
// stored list as it was. The default of -1 keeps a request without a Type from being taken for
// type 0, an addition.
BoxSimulator::Reply BoxPens::ChangeTeachers(const QJsonObject& request) {
    QJsonArray pens = Teachers();
    switch (request.value("Type").toInt(-1)) {
        case 0: {
            const QString id = request.value("UUID").toString().trimmed();
            const QString name = request.value("Name").toString().trimmed();
            if (!ValidPenId(id) || !ValidName(name)) return Refusal(kErrorBadFields, "a pen needs a name and an id");
            if (IndexOf(pens, id) >= 0) return Refusal(kErrorDuplicateId, "a pen with this id exists");
            if (pens.size() >= kMaxTeachers) return Refusal(kErrorListFull, "the list of teacher pens is full");
            pens.append(QJsonObject{{"UUID", id}, {"Name", name}, {"State", kOffline}});
            break;
        }
        case 1: {
            const QJsonArray ids = request.value("DeleteUUIDList").toArray();
            if (ids.size() > kMaxTeachers) return Refusal(kErrorBadFields, "too many pens");
            // Every id is checked before anything is deleted.
            for (const QJsonValue& v : ids)
                if (IndexOf(pens, v.toString()) < 0) return Refusal(kErrorUnknownPen, "no such pen");
            for (const QJsonValue& v : ids) pens.removeAt(IndexOf(pens, v.toString()));
            break;
        }
        case 2: {
            const int at = IndexOf(pens, request.value("UUID").toString());
            if (at < 0) return Refusal(kErrorUnknownPen, "no such pen");
            const QString id = request.value("NewUUID").toString().trimmed();
            const QString name = request.value("NewName").toString().trimmed();
            if (!ValidPenId(id) || !ValidName(name)) return Refusal(kErrorBadFields, "a pen needs a name and an id");
            const int other = IndexOf(pens, id);
            // A pen may keep its own id while its name changes: for the pen at index 2, other is
            // then 2 as well and the edit passes. An id found at a different index is refused.
            if (other >= 0 && other != at) return Refusal(kErrorDuplicateId, "a pen with this id exists");
            // Starting from the stored object keeps the pen's State through the edit.
            QJsonObject pen = pens.at(at).toObject();
            pen.insert("UUID", id);
            pen.insert("Name", name);
            pens.replace(at, pen);
            break;
        }
        default: return Refusal(kErrorBadFields, "unknown change");
    }
    PushTeachers(pens);
    return {};
}

QString BoxPens::UDiskFolder() const {
    BoxDisks* disks = BoxDisks::Of(m_box);
    return disks ? disks->Folder(BoxDisks::kUDiskId) : QString();
}

// Both kinds of slash are accepted: "\a\b" and "/a/b" both become "a/b". Leading slashes must go,
// or the path would count as absolute instead of relative to the disk's folder.
QString BoxPens::Resolve(const QString& diskPath) const {
    BoxDisks* disks = BoxDisks::Of(m_box);
    if (!disks || !disks->IsDiskPresent(BoxDisks::kUDiskId)) return QString();
    // Disk paths are the disk's own: "/a/b" is "a/b" under its folder.
    QString relative = QString(diskPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (relative.startsWith(QLatin1Char('/'))) relative.remove(0, 1);
    return ResolveInsideFolder(UDiskFolder(), relative);
}

BoxSimulator::Reply BoxPens::ListFiles(const QJsonObject& request) const {
    if (request.value("Source").toInt() != kSourceUDisk) return Refusal(kErrorBadFields, "unknown source");
    if (!BoxDisks::Of(m_box) || !BoxDisks::Of(m_box)->IsDiskPresent(BoxDisks::kUDiskId))
        return Refusal(kErrorNoUDisk, "no U disk");
    const QString folder = Resolve(request.value("FilePath").toString());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return Refusal(kErrorBadPath, "the folder cannot be listed");
    const QString root = Resolve(QStringLiteral("/"));
    // For the disk's root the relative path is ".", which gives "/." and is turned into "/" below;
    // a folder a/b gives "/a/b".
    QString shown = QStringLiteral("/") + QDir(root).relativeFilePath(folder);
    if (shown == QLatin1String("/.")) shown = QStringLiteral("/");
    QJsonArray files;
    // Folders come first, then names in order, so when the limit on entries cuts the list it is
    // the tail of this order that is left out.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (files.size() >= kMaxEntries) break;
        const QString canonical = entry.canonicalFilePath();
        // The canonical path follows links, so an entry leading out of the disk is left out, as is
        // a broken link, whose canonical path is empty. The added slash keeps a sibling such as
        // /x/usb2 from passing as inside /x/usb.
        if (canonical.isEmpty() || !(canonical + QLatin1Char('/')).startsWith(root + QLatin1Char('/'))) continue;
        const QString path = (shown == QLatin1String("/") ? shown : shown + QLatin1Char('/')) + entry.fileName();
        files.append(QJsonObject{{"Path", path},
                                 {"IsDir", entry.isDir()},
                                 {"FileType", entry.isDir() ? 0 : FileInfo::KindOfPath(entry.fileName())},
                                 {"ModifyTime", double(entry.lastModified().toMSecsSinceEpoch())}});
    }
    return {0, QString(), {{"FilePath", shown}, {"FileList", files}}};
}

// Checks the file as a whole first, then takes it row by row: a bad row is listed in FailedTips
// and does not stop the others. The reply has code 0 even if no row was accepted.
BoxSimulator::Reply BoxPens::Import(const QJsonObject& request) {
    if (!On(request, "FormUSBDiskFlag") || request.value("FormControllerFlag").toInt() != 0)
        return Refusal(kErrorBadFields, "templates are read from the U disk only");
    if (!BoxDisks::Of(m_box) || !BoxDisks::Of(m_box)->IsDiskPresent(BoxDisks::kUDiskId))
        return Refusal(kErrorNoUDisk, "no U disk");
    const QString path = Resolve(request.value("FilePath").toString());
    if (path.isEmpty() || !QFileInfo(path).isFile()) return Refusal(kErrorBadPath, "no such file");
    QFile file(path);
    if (QFileInfo(path).size() > kMaxTemplateBytes || !file.open(QIODevice::ReadOnly))
        return Refusal(kErrorNotTemplate, "the file is not a class template");
    // One byte more than the limit is requested, so a file that grew after the size check is still
    // noticed below.
    const QByteArray bytes = file.read(kMaxTemplateBytes + 1);
    QTextCodec::ConverterState state;
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (bytes.size() > kMaxTemplateBytes || state.invalidChars > 0 || bytes.contains('\0'))
        return Refusal(kErrorNotTemplate, "the file is not a class template");
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // Lines are split before quotes are looked at, so a quoted field cannot contain a line break.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The header's words are not compared, only its column count. An empty file gives one line
    // with one field and is refused here.
    if (lines.size() > kMaxTemplateRows + 1 || CsvFields(lines.value(0).trimmed()).size() < kTemplateColumns)
        return Refusal(kErrorNotTemplate, "the file is not a class template");

    QJsonArray pens;
    QJsonArray failed;
    QSet<QString> ids;
    QString className;
    for (int i = 1; i < lines.size(); ++i) {
        // Trimming also removes the carriage return that Windows line ends leave behind.
        const QString line = lines.at(i).trimmed();
        // Blank lines are skipped but still counted: after a header and a blank line, a bad row is
        // reported as row 3.
        if (line.isEmpty()) continue;
        const int row = i + 1;  // the header is row 1, as a spreadsheet numbers it
        const QStringList f = CsvFields(line);
        int code = 0;
        // The column count must be tested first because the later tests read fields 1 and 2. A row
        // reports the first problem found, and columns after the third are ignored.
        if (f.size() < kTemplateColumns) code = kRowMissingColumns;
        else if (!ValidName(f.at(1))) code = kRowEmptyName;
        else if (!ValidPenId(f.at(2))) code = kRowBadPenId;
        else if (ids.contains(f.at(2))) code = kRowDuplicatePenId;
        if (code != 0) {
            failed.append(QJsonObject{{"Row", row}, {"ErrorCode", code}});
            continue;
        }
        // The id is recorded only once its row is accepted. If row 2 has id p1 but no name, a
        // correct row 3 with p1 is still imported.
        ids.insert(f.at(2));
        // The class reported is the first non-empty one among accepted rows; the class field
        // itself is not checked, and pens keep their own.
        if (className.isEmpty()) className = f.at(0);
        pens.append(QJsonObject{{"Class", f.at(0)}, {"Name", f.at(1)}, {"UUID", f.at(2)}});
    }
    // An import replaces the previous class pens as a whole, but one without a single accepted row
    // leaves them in place.
    if (!pens.isEmpty()) m_classPens = pens;
    return {0,
            QString(),
            {{"ImportClassResultData",
              QJsonObject{{"WQLBClassName", className}, {"ImportedCount", pens.size()}, {"FailedCount", failed.size()}}},
             {"FailedTips", failed}}};
}

BoxSimulator::Reply BoxPens::SaveTemplate(const QJsonObject& request) const {
    if (!BoxDisks::Of(m_box) || !BoxDisks::Of(m_box)->IsDiskPresent(BoxDisks::kUDiskId))
        return Refusal(kErrorNoUDisk, "no U disk");
    const QString folder = Resolve(request.value("FilePath").toString());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return Refusal(kErrorBadPath, "the folder cannot be written");
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves an existing template untouched.
    QSaveFile file(QDir(folder).filePath(QString::fromLatin1(kTemplateName)));
    // The header alone is written. Its three columns satisfy the first-line check in Import, so
    // the saved file can be read back, with zero pens until rows are added.
    if (!file.open(QIODevice::WriteOnly) || file.write(kTemplateHeader) < 0 || !file.commit())
        return Refusal(kErrorBadPath, "the template cannot be written");
    return {};
}

// The pointer need not be kept: the box owns the object as its parent, and Of finds it again.
void InstallPensBehaviour(BoxSimulator* box) { new BoxPens(box); }
