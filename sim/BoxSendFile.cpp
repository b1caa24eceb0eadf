#include "BoxSendFile.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

#include "BoxShare.h"

namespace {
constexpr int kResultBadRequest = 1;
constexpr int kStatusBegins = 1;
constexpr int kStatusNews = 2;
constexpr int kStatusDone = 3;
constexpr int kStatusFailures = 4;
constexpr int kMemberSending = 1;
constexpr int kMemberFinished = 2;
constexpr int kMaxHeadBytes = 16384;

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
    box->AddHttpUploadHandler([this](QTcpSocket* s, const QByteArray& received) { return TakeHttp(s, received); });
}

BoxSendFile* BoxSendFile::Of(BoxSimulator* box) {
    return box->findChild<BoxSendFile*>(QStringLiteral("BoxSendFile"), Qt::FindDirectChildrenOnly);
}

void BoxSendFile::SetGroups(const QList<QPair<QString, int>>& groups) {
    QJsonArray list;
    for (int i = 0; i < groups.size() && i < kMaxGroups; ++i) {
        list.append(QJsonObject{{"Id", 1000 + i}, {"UUID", GroupUuid(i)}, {"Name", groups.at(i).first},
                                {"Type", kGroupType}, {"State", groups.at(i).second}});
    }
    QJsonObject data = m_box->State(QStringLiteral("surfaces")).value(QStringLiteral("Data")).toObject();
    data.insert(QStringLiteral("GroupList"), list);
    m_box->SetState(QStringLiteral("surfaces"), QJsonObject{{QStringLiteral("Data"), data}});
}

int BoxSendFile::HeldUploads() const {
    int n = 0;
    for (const QPointer<QTcpSocket>& socket : m_held) n += socket && socket->state() == QAbstractSocket::ConnectedState;
    return n;
}

QString BoxSendFile::Folder(int sendId) const { return QDir(m_folder).filePath(QString::number(sendId)); }

QStringList BoxSendFile::Received(int sendId) const {
    return QDir(Folder(sendId)).entryList(QDir::Files, QDir::Name);
}

BoxSimulator::Reply BoxSendFile::Start(const QJsonObject& request) {
    const QStringList uuids = request.value(QStringLiteral("UUIDList")).toVariant().toStringList();
    const QStringList names = request.value(QStringLiteral("NameList")).toVariant().toStringList();
    const QStringList paths = request.value(QStringLiteral("PathList")).toVariant().toStringList();
    const int count = request.value(QStringLiteral("FileCount")).toInt();
    const int fileFrom = request.value(QStringLiteral("FileFrom")).toInt();
    if (uuids.isEmpty() || uuids.size() > kMaxGroups || count <= 0 || count > kMaxFiles || names.size() != count ||
        paths.size() != count || fileFrom < 1 || fileFrom > 3) {
        return {kResultBadRequest, QStringLiteral("nothing to send"), {}};
    }
    int id = request.value(QStringLiteral("SendFileToMemberId")).toInt();
    if (id <= 0) id = m_nextId++;
    Send send;
    send.id = id;
    send.fileFrom = fileFrom;
    send.uuids = uuids;
    for (const QString& name : names) send.names << PlainName(name);
    // A retry starts the send again: what arrived before is received again.
    QDir(Folder(id)).removeRecursively();
    m_sends.insert(id, send);
    // The send begins once its answer, which names it, has left (held answers too).
    auto begin = std::make_shared<QMetaObject::Connection>();
    *begin = connect(m_box, &BoxSimulator::answerSent, this, [this, id, begin](const QString& api, int) {
        if (api != QLatin1String("SendFileToMember")) return;
        disconnect(*begin);
        QTimer::singleShot(0, this, [this, id] {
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
    m_sends.remove(id);
    for (const QPointer<QTcpSocket>& socket : m_held)
        if (socket) socket->abort();
    m_held.clear();
    if (id > 0) QDir(Folder(id)).removeRecursively();
    return {};
}

void BoxSendFile::PushMember(const Send& send, const QString& uuid, int status, int code, int progress) {
    QJsonArray files;
    for (int i = 0; i < send.names.size(); ++i) {
        const int p = status == kMemberFinished ? 100 : i < send.arrived ? 100 : progress;
        files.append(QJsonObject{{"FileName", send.names.at(i)}, {"Progress", p}});
    }
    m_box->Push(QStringLiteral("SendFileToMemberNotify"),
                QJsonObject{{"Status", kStatusNews},
                            {"MemberInfo", QJsonObject{{"UUID", uuid}, {"Status", status}, {"Code", code}, {"FileList", files}}}});
}

void BoxSendFile::Progress(int sendId) {
    const Send send = m_sends.value(sendId);
    for (const QString& uuid : send.uuids) PushMember(send, uuid, kMemberSending, 0, 0);
    if (send.arrived >= send.names.size()) Finish(sendId);
}

void BoxSendFile::Finish(int sendId) {
    if (!m_sends.contains(sendId)) return;
    const Send send = m_sends.take(sendId);
    bool failures = false;
    for (const QString& uuid : send.uuids) {
        const int code = m_codes.value(uuid, 0);
        failures = failures || code != 0;
        PushMember(send, uuid, kMemberFinished, code, 100);
    }
    m_box->Push(QStringLiteral("SendFileToMemberNotify"), QJsonObject{{"Status", failures ? kStatusFailures : kStatusDone}});
}

bool BoxSendFile::TakeHttp(QTcpSocket* socket, const QByteArray& received) {
    const QByteArray head = received.left(received.indexOf("\r\n\r\n"));
    if (head.size() > kMaxHeadBytes || BoxHttpBody::Method(head) != "PUT" ||
        BoxHttpBody::Target(head).path() != QLatin1String("/sendfile/upload")) {
        return false;
    }
    const QUrlQuery query(BoxHttpBody::Target(head));
    const int id = query.queryItemValue(QStringLiteral("id")).toInt();
    if (!m_sends.contains(id) || m_sends.value(id).fileFrom != 2) {
        socket->setParent(this);
        BoxHttpBody::Answer(socket, 404, kResultBadRequest, QStringLiteral("no such send"));
        return true;
    }
    if (m_hold) {
        socket->setParent(this);
        socket->setReadBufferSize(64 * 1024);
        m_held << socket;
        return true;
    }
    QDir().mkpath(Folder(id));
    BoxHttpBody::Receive(socket, received, kMaxUploadBytes, Folder(id), this,
                         [this, id](QTcpSocket* s, const BoxHttpBody::Result& result) {
                             const QUrlQuery q(BoxHttpBody::Target(result.head));
                             const QString name = PlainName(q.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded));
                             auto send = m_sends.find(id);
                             if (send == m_sends.end()) {
                                 BoxHttpBody::Answer(s, 404, kResultBadRequest, QStringLiteral("send stopped"));
                                 return;
                             }
                             const QString kept = QDir(Folder(id)).filePath(name);
                             QFile::remove(kept);
                             if (!QFile::copy(result.filePath, kept)) {
                                 BoxHttpBody::Answer(s, 500, kResultBadRequest, QStringLiteral("cannot store"));
                                 return;
                             }
                             ++send->arrived;
                             BoxHttpBody::Answer(s, 200, 0, QString(),
                                                 QJsonObject{{"ID", QString::number(id)}, {"FilePath", kept},
                                                             {"Size", double(result.size)}});
                             Progress(id);
                         });
    return true;
}

void InstallSendFileBehaviour(BoxSimulator* box) { new BoxSendFile(box); }
