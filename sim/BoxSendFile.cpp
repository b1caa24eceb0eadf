/*
 * Plays the sending of files to groups and reports it through SendFileToMemberNotify. Start
 * registers a send under its id and begins the notifications once its answer has left. With
 * fileFrom 2 the files then come in by PUT: TakeUpload admits each one, Store keeps and counts it,
 * and Progress tells the groups until the count reaches the number of names; with other values the
 * send finishes at once. A send stays in m_sends until Finish or Stop takes it out, so code that
 * runs later looks it up again by id.
 */
#include "BoxSendFile.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QUrlQuery>
#include <memory>


namespace {
constexpr int kResultBadRequest = 1;
constexpr int kStatusBegins = 1;
constexpr int kStatusNews = 2;
constexpr int kStatusDone = 3;
constexpr int kStatusFailures = 4;
constexpr int kMemberSending = 1;
constexpr int kMemberFinished = 2;

// Store joins the result to the send's folder, so no separator or dot name may survive:
// "..\notes.txt" becomes notes.txt, and "docs/" becomes file.
QString PlainName(const QString& name) {
    QString plain = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String("..")) plain = QStringLiteral("file");
    return plain;
}
}  // namespace

BoxSendFile::BoxSendFile(BoxSimulator* box) : QObject(box), m_box(box) {
    setObjectName(QStringLiteral("BoxSendFile"));
    const QString sandbox = box->GetOptions().sandbox;
    m_folder = QDir(sandbox.isEmpty() ? m_ownFolder.path() : sandbox).filePath(QStringLiteral("sendfile"));
    QDir().mkpath(m_folder);
    box->SetHandler(QStringLiteral("SendFileToMember"), [this](const QJsonObject& r) { return Start(r); });
    box->SetHandler(QStringLiteral("SendFileStop"), [this](const QJsonObject& r) { return Stop(r); });
    box->FileService()->AddRoute("PUT", QStringLiteral("/sendfile/upload"),
                                 [this](const BoxFileService::Head& head) { return TakeUpload(head); });
}

BoxSendFile* BoxSendFile::Of(BoxSimulator* box) {
    return box->findChild<BoxSendFile*>(QStringLiteral("BoxSendFile"), Qt::FindDirectChildrenOnly);
}

void BoxSendFile::SetGroups(const QList<QPair<QString, int>>& groups) {
    QJsonArray list;
    for (int i = 0; i < groups.size() && i < kMaxGroups; ++i) {
        // Ids follow the position in the list, so the third group gets 1002; groups beyond
        // kMaxGroups are left out.
        list.append(QJsonObject{{"Id", 1000 + i}, {"UUID", GroupUuid(i)}, {"Name", groups.at(i).first},
                                {"Type", kGroupType}, {"State", groups.at(i).second}});
    }
    // Data is written back as a whole, so it is read first and only its GroupList replaced; the
    // other lists in it survive.
    QJsonObject data = m_box->State(QStringLiteral("surfaces")).value(QStringLiteral("Data")).toObject();
    data.insert(QStringLiteral("GroupList"), list);
    m_box->SetState(QStringLiteral("surfaces"), QJsonObject{{QStringLiteral("Data"), data}});
}

int BoxSendFile::HeldUploads() const { return m_box->FileService()->Held(); }

QString BoxSendFile::Folder(int sendId) const { return QDir(m_folder).filePath(QString::number(sendId)); }

// Sorted by name, not by arrival; empty when the send has no folder.
QStringList BoxSendFile::Received(int sendId) const {
    return QDir(Folder(sendId)).entryList(QDir::Files, QDir::Name);
}

BoxSimulator::Reply BoxSendFile::Start(const QJsonObject& request) {
    const QStringList uuids = request.value(QStringLiteral("UUIDList")).toVariant().toStringList();
    const QStringList names = request.value(QStringLiteral("NameList")).toVariant().toStringList();
    const QStringList paths = request.value(QStringLiteral("PathList")).toVariant().toStringList();
    const int count = request.value(QStringLiteral("FileCount")).toInt();
    const int fileFrom = request.value(QStringLiteral("FileFrom")).toInt();
    // FileCount has to agree with both lists: a count of 2 with two names but one path is refused
    // before anything is registered or deleted.
    if (uuids.isEmpty() || uuids.size() > kMaxGroups || count <= 0 || count > kMaxFiles || names.size() != count ||
        paths.size() != count || fileFrom < 1 || fileFrom > 3) {
        return {kResultBadRequest, QStringLiteral("nothing to send"), {}};
    }
    int id = request.value(QStringLiteral("SendFileToMemberId")).toInt();
    // An id given by the caller is kept, which is how a retry reaches its earlier send; only a
    // missing or non-positive one draws a new number.
    if (id <= 0) id = m_nextId++;
    Send send;
    send.id = id;
    send.fileFrom = fileFrom;
    send.uuids = uuids;
    for (const QString& name : names) send.names << PlainName(name);
    // A retry starts the send again: what arrived before is received again.
    QDir(Folder(id)).removeRecursively();
    // Replaces a send of the same id, so its count of arrived files starts over along with the
    // emptied folder.
    m_sends.insert(id, send);
    // The send begins once its answer, which names it, has left (held answers too).
    auto begin = std::make_shared<QMetaObject::Connection>();
    *begin = connect(m_box, &BoxSimulator::answerSent, this, [this, id, begin](const QString& api, int) {
        if (api != QLatin1String("SendFileToMember")) return;
        // The connection serves one answer only. Its handle is shared through a pointer because
        // the lambda is built before connect returns the handle.
        disconnect(*begin);
        // Waits for the event loop, so the pushes come after the code that emitted answerSent has
        // returned.
        QTimer::singleShot(0, this, [this, id] {
            // The send may have been stopped between its answer and this moment.
            if (!m_sends.contains(id)) return;
            m_box->Push(QStringLiteral("SendFileToMemberNotify"), QJsonObject{{"Status", kStatusBegins}});
            for (const QString& uuid : m_sends.value(id).uuids) PushMember(m_sends.value(id), uuid, kMemberSending, 0, 0);
            // Files already on the box or the cloud need no upload.
            if (m_sends.value(id).fileFrom != 2) Finish(id);
        });
    });
    return {0, QString(), QJsonObject{{"Data", id}}};
}

BoxSimulator::Reply BoxSendFile::Stop(const QJsonObject& request) {
    const int id = request.value(QStringLiteral("SendFileToMemberId")).toInt();
    // Goes before the release, so that an upload which ends later finds no send and Store answers
    // 404.
    m_sends.remove(id);
    m_box->FileService()->ReleaseHeld();
    // A request without an id reads as 0 and deletes nothing, but held uploads are released all
    // the same.
    if (id > 0) QDir(Folder(id)).removeRecursively();
    return {};
}

void BoxSendFile::PushMember(const Send& send, const QString& uuid, int status, int code, int progress) {
    QJsonArray files;
    for (int i = 0; i < send.names.size(); ++i) {
        // arrived is a count, so it marks the first names of the list: with three names and one
        // arrived, a sending member shows 100, 0, 0 when progress is 0, and a finished one 100
        // throughout.
        const int p = status == kMemberFinished ? 100 : i < send.arrived ? 100 : progress;
        files.append(QJsonObject{{"FileName", send.names.at(i)}, {"Progress", p}});
    }
    m_box->Push(QStringLiteral("SendFileToMemberNotify"),
                QJsonObject{{"Status", kStatusNews},
                            {"MemberInfo", QJsonObject{{"UUID", uuid}, {"Status", status}, {"Code", code}, {"FileList", files}}}});
}

void BoxSendFile::Progress(int sendId) {
    // A send stopped in the meantime yields an empty Send: there is no group to tell, and Finish
    // returns at its own check.
    const Send send = m_sends.value(sendId);
    for (const QString& uuid : send.uuids) PushMember(send, uuid, kMemberSending, 0, 0);
    if (send.arrived >= send.names.size()) Finish(sendId);
}

void BoxSendFile::Finish(int sendId) {
    if (!m_sends.contains(sendId)) return;
    // Taking the send out before the pushes lets it finish only once; a later upload for this id
    // gets 404.
    const Send send = m_sends.take(sendId);
    bool failures = false;
    for (const QString& uuid : send.uuids) {
        // A group without an entry in m_codes succeeds. One group with another code turns the
        // closing status into kStatusFailures, while each group still gets its own code.
        const int code = m_codes.value(uuid, 0);
        failures = failures || code != 0;
        PushMember(send, uuid, kMemberFinished, code, 100);
    }
    m_box->Push(QStringLiteral("SendFileToMemberNotify"), QJsonObject{{"Status", failures ? kStatusFailures : kStatusDone}});
}

BoxFileService::Take BoxSendFile::TakeUpload(const BoxFileService::Head& head) {
    using Service = BoxFileService;
    const int id = head.query.queryItemValue(QStringLiteral("id")).toInt();
    // Only sends with fileFrom 2 wait for uploads; any other id is answered as unknown.
    if (!m_sends.contains(id) || m_sends.value(id).fileFrom != 2) {
        Service::Take refused;
        refused.refusal = {404, kResultBadRequest, QStringLiteral("no such send"), {}};
        return refused;
    }
    if (m_hold) {
        Service::Take held;
        held.kind = Service::Take::Hold;
        return held;
    }
    // Needed for each upload, since Start removes the folder and does not make it again.
    QDir().mkpath(Folder(id));
    Service::Take take = Service::Sized(head, kMaxUploadBytes, Service::Take::File);
    take.folder = Folder(id);
    // Decoded before PlainName sees it, so an encoded slash counts as a separator: "a%2Fb.txt"
    // gives b.txt.
    const QString name = PlainName(head.query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded));
    take.done = [this, id, name](const Service::Body& body) { return Store(id, name, body); };
    return take;
}

BoxFileService::Answer BoxSendFile::Store(int sendId, const QString& name, const BoxFileService::Body& body) {
    auto send = m_sends.find(sendId);
    // Checked again because Stop can run while the body is still arriving.
    if (send == m_sends.end()) return {404, kResultBadRequest, QStringLiteral("send stopped"), {}};
    const QString kept = QDir(Folder(sendId)).filePath(name);
    // Neither rename nor copy overwrites a file, so an earlier one of this name is removed first.
    QFile::remove(kept);
    if (!QFile::rename(body.filePath, kept) && !QFile::copy(body.filePath, kept))
        return {500, kResultBadRequest, QStringLiteral("cannot store"), {}};
    // Counted only once the file is in place. The count goes by uploads, not names, so a file sent
    // twice counts twice.
    ++send->arrived;
    // Progress is passed as a callback and looks the send up anew, so it sees the raised count and
    // copes with a stop in between.
    return {200, 0, QString(), QJsonObject{{"ID", QString::number(sendId)}, {"FilePath", kept}, {"Size", double(body.size)}},
            [this, sendId] { Progress(sendId); }};
}

// The box is the new object's parent and deletes it; BoxSendFile::Of finds it again.
void InstallSendFileBehaviour(BoxSimulator* box) { new BoxSendFile(box); }
