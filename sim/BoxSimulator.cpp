/*
 * Runs a simulated box: framed JSON on a control port, binary messages on a stream port, and
 * optional file, web and UDP announcement services. A control frame passes from OnControlData
 * through HandleFrame and the login checks to HandleRequest, which answers from a registered
 * handler or from m_state, the state records the API tables describe. State changes are pushed to
 * logged-in subscribers and saved, sealed, under the sandbox folder. A login issues the session id
 * that the stream port demands, so it has to come first. Switches and Send methods produce
 * refusals, delays and broken frames for testing a client.
 */
#include "BoxSimulator.h"
#include "BoxSettings.h"
#include "BoxExtendDisplays.h"
#include "BoxGroups.h"
#include "BoxSources.h"
#include "BoxInspect.h"
#include "BoxApps.h"
#include "BoxHome.h"
#include "BoxGroupSources.h"
#include "BoxCloudStorage.h"
#include "BoxCameraList.h"
#include "BoxCameraSettings.h"
#include "BoxCloudFiles.h"
#include "BoxCameras.h"
#include "BoxCampusLive.h"
#include "BoxNavigation.h"
#include "BoxDisplay.h"
#include "BoxSnapshots.h"
#include "BoxScreenFiles.h"
#include "BoxDisks.h"
#include "BoxShare.h"
#include "BoxSendFile.h"
#include "BoxAdminPassword.h"
#include "BoxClassroom.h"
#include "BoxCourses.h"
#include "BoxRecording.h"
#include "BoxSchoolPlatform.h"
#include "BoxNetwork.h"
#include "BoxQuestions.h"
#include "BoxPens.h"
#include "BoxOnlineRoom.h"
#include "BoxSignIn.h"
#include "BoxPersonal.h"
#include "BoxSystem.h"
#include "BoxServers.h"
#include "BoxWriteBoard.h"
#include "BoxLessonStatistics.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <QtEndian>
#include <memory>

#include "ApiTables.h"
#include "BoxProof.h"
#include "ControlFraming.h"

namespace {
constexpr int kMaxStreamMessage = 1600;
// Part of the message limit, not added to it: a chunk carries at most 1600 - 16 = 1584 bytes of
// frame data.
constexpr int kStreamHeader = 16;
constexpr int kResultNotLoggedIn = 401;
constexpr int kResultBadRequest = 400;
constexpr int kResultUnknownApi = 404;
// FloodHeartbeats builds its whole output in memory, so the amount needs a limit.
constexpr qint64 kMaxFloodBytes = 64ll * 1024 * 1024;
constexpr int kMaxTrickleBytes = 64 * 1024;
// Ours: exchange keys offered with PIN questions, at most this many, each for this long.
constexpr int kMaxOfferedKeys = 16;
constexpr qint64 kOfferedKeyMs = 5 * 60 * 1000;

// Compares a JSON value with the type name from the API table. Number types are not told apart, so
// 1.5 passes as int. A type name not listed here calls for an object.
bool TypeMatches(const QString& type, const QJsonValue& v) {
    if (type.startsWith('[') || type == QLatin1String("QStringList")) return v.isArray();
    if (type == QLatin1String("bool")) return v.isBool();
    if (type == QLatin1String("QString")) return v.isString();
    if (type == QLatin1String("int") || type == QLatin1String("uint") || type == QLatin1String("qlonglong") ||
        type == QLatin1String("double"))
        return v.isDouble();
    return v.isObject();
}

// The generator fills whole 32-bit words, so the byte count has to stay a multiple of four. The 16
// bytes become 32 hex digits.
QString NewSessionId() {
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bytes.data()),
                                         reinterpret_cast<quint32*>(bytes.data() + bytes.size()));
    return QString::fromLatin1(bytes.toHex());
}

// The redacted record with every text that was sent empty left empty, in records inside it too.
QJsonObject KeepEmptyTexts(const QJsonObject& sent, QJsonObject logged) {
    // This lets the log show whether a text was sent empty or filled without showing the filled
    // one. Arrays are not entered and stay as the redaction left them.
    for (auto f = sent.begin(); f != sent.end(); ++f) {
        if (f.value().isString() && f.value().toString().isEmpty()) {
            logged.insert(f.key(), QString());
        } else if (f.value().isObject() && logged.value(f.key()).isObject()) {
            logged.insert(f.key(), KeepEmptyTexts(f.value().toObject(), logged.value(f.key()).toObject()));
        }
    }
    return logged;
}

// Writes a value at a nested path, creating missing levels: path A, B with value 5 turns {} into
// {A: {B: 5}}. Each child is a copy, so it must be put back into its parent after the change. A
// value on the way that is not an object is replaced by one.
void SetPath(QJsonObject& root, const QStringList& path, const QJsonValue& value) {
    if (path.isEmpty()) return;
    if (path.size() == 1) {
        root.insert(path.first(), value);
        return;
    }
    QJsonObject child = root.value(path.first()).toObject();
    SetPath(child, path.mid(1), value);
    root.insert(path.first(), child);
}
}  // namespace

// The order matters: the tables give the first state, the behaviours then add handlers and routes,
// and the kept settings are loaded last so that they win over both.
BoxSimulator::BoxSimulator(const Options& options, QObject* parent) : QObject(parent), m_options(options) {
    if (m_options.hwid.isEmpty()) {
        // Derived from the address alone, so a box at the same address has the same id in each
        // run: "SIM-" and twelve upper-case hex digits.
        m_options.hwid = QStringLiteral("SIM-") +
                         QString::fromLatin1(QCryptographicHash::hash(m_options.address.toUtf8(), QCryptographicHash::Sha1)
                                                 .toHex()
                                                 .left(12))
                             .toUpper();
    }
    m_clock.start();
    LoadTables();
    // Needed before the behaviours are installed, since the share behaviour adds its upload routes
    // to this service in its constructor.
    m_files = new BoxFileService(this);
    // Sends one byte per tick to each logged-in client, so a frame arrives in the smallest pieces.
    // It ends when the bytes run out or nobody is logged in.
    connect(&m_trickleTimer, &QTimer::timeout, this, [this]() {
        bool anyone = false;
        for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
            if (!it->loggedIn) continue;
            Write(it.key(), m_trickle.left(1));
            anyone = true;
        }
        m_trickle.remove(0, 1);
        if (!anyone || m_trickle.isEmpty()) {
            m_trickleTimer.stop();
            m_trickle.clear();
        }
    });
    InstallSettingsBehaviour(this);
    InstallGroupsBehaviour(this);
    InstallExtendDisplayBehaviour(this);
    InstallCloudStorageBehaviour(this);
    InstallCloudFilesBehaviour(this);
    InstallCameraBehaviour(this);
    InstallSourcesBehaviour(this);
    InstallGroupSourcesBehaviour(this);
    InstallNavigationBehaviour(this);
    InstallInspectBehaviour(this);
    InstallAppsBehaviour(this);
    InstallHomeBehaviour(this);
    InstallCameraListBehaviour(this);
    InstallDisplayBehaviour(this);
    InstallSnapshotBehaviour(this);
    InstallCampusLiveBehaviour(this);
    InstallCameraSettingsBehaviour(this);
    InstallScreenFilesBehaviour(this);
    InstallDisksBehaviour(this);
    InstallShareBehaviour(this);
    InstallSendFileBehaviour(this);
    // The behaviour gets a pointer to the password inside m_options, not a copy, so it works on
    // the value this object holds.
    InstallAdminPasswordBehaviour(this, &m_options.adminPassword, m_options.adminTip);
    InstallClassroomBehaviour(this);
    InstallSchoolPlatformBehaviour(this);
    new BoxNetwork(this);
    InstallQuestionsBehaviour(this);
    InstallPensBehaviour(this);
    InstallSignInBehaviour(this);
    InstallOnlineRoomBehaviour(this);
    InstallPersonalBehaviour(this);
    InstallSystemBehaviour(this);
    InstallServersBehaviour(this);
    InstallWriteBoardBehaviour(this);
    InstallCoursesBehaviour(this);
    InstallRecordingBehaviour(this);
    InstallLessonStatisticsBehaviour(this);
    connect(&m_announceTimer, &QTimer::timeout, this, &BoxSimulator::Announce);
    // The source is not asked for messages while nobody watches.
    connect(&m_streamTimer, &QTimer::timeout, this, [this]() {
        if (!m_streamSource || m_streamClients.isEmpty()) return;
        for (const QByteArray& m : m_streamSource()) SendStreamMessage(m);
    });
    // Changes that come close together end in one write, since the timer fires once for all of
    // them.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kKeptSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &BoxSimulator::SaveKept);
    LoadKept();
}

// A save still waiting for its timer is written now, or the last changes would be lost.
BoxSimulator::~BoxSimulator() {
    if (m_saveTimer.isActive()) SaveKept();
    Stop();
}

// Turns each manager entry of the tables into an Api: its kind, the state record it reads or sets,
// its field types, and where each field lands in the state.
void BoxSimulator::LoadTables() {
    for (const QByteArray& source : ApiTables::Sources()) {
        const QJsonObject table = QJsonDocument::fromJson(source).object();
        const QJsonObject managers = table.value(QStringLiteral("managers")).toObject();
        for (auto it = managers.begin(); it != managers.end(); ++it) {
            const QJsonObject m = it.value().toObject();
            Api api;
            api.kind = m.value(QStringLiteral("kind")).toString(QStringLiteral("action"));
            api.state = m.value(QStringLiteral("state")).toString();
            api.fields = m.value(QStringLiteral("fields")).toObject();
            api.map = m.value(QStringLiteral("map")).toObject();
            const QJsonValue flags = m.value(QStringLiteral("flags"));
            // The word "all" makes each field a flagged one: a set request then changes it only
            // with a companion field such as VolumeFlag equal to 1 for a field Volume.
            if (flags.isString() && flags.toString() == QLatin1String("all")) {
                for (auto f = api.fields.begin(); f != api.fields.end(); ++f) api.flags.insert(f.key());
            } else {
                for (const QJsonValue& f : flags.toArray()) api.flags.insert(f.toString());
            }
            QString name = it.key();
            // The last seven characters are cut without a test, so each key in the tables has to
            // end in that word.
            name.chop(7);  // "Manager"
            m_apis.insert(name, api);
            // Several entries may share one state record. The first one with an answer sets its
            // starting value, and later ones do not overwrite it.
            if (!api.state.isEmpty() && m.contains(QStringLiteral("answer")) && !m_state.contains(api.state)) {
                m_state.insert(api.state, m.value(QStringLiteral("answer")).toObject());
            }
        }
    }
}

bool BoxSimulator::IsRunning() const { return m_control && m_control->isListening(); }

// Opens the services one after the other. Any failure goes through fail, which calls Stop to take
// down what was already open and reports which part failed.
bool BoxSimulator::Start(QString* error) {
    // A second start (two restarts asked at once) would leave the running servers behind, unowned.
    if (IsRunning()) return true;
    const QHostAddress address(m_options.address);
    auto fail = [&](const QString& what) {
        if (error) *error = what;
        Stop();
        return false;
    };
    m_control = new QTcpServer(this);
    if (!m_control->listen(address, m_options.controlPort)) return fail(QStringLiteral("control port: ") + m_control->errorString());
    connect(m_control, &QTcpServer::newConnection, this, &BoxSimulator::OnNewControl);
    m_streamServer = new QTcpServer(this);
    if (!m_streamServer->listen(address, m_options.streamPort)) return fail(QStringLiteral("stream port: ") + m_streamServer->errorString());
    connect(m_streamServer, &QTcpServer::newConnection, this, &BoxSimulator::OnNewStream);
    // Port 0 switches the file service off; the web server and the announcements follow the same
    // rule.
    if (m_options.httpPort != 0) {
        QString fileError;
        if (!m_files->Start(m_options.address, m_options.httpPort, m_options.sandbox, &fileError))
            return fail(QStringLiteral("file port: ") + fileError);
    }
    if (m_options.webPort != 0) {
        m_web = std::make_unique<BoxWebServer>(m_options.name);
        QString webError;
        if (!m_web->Start(m_options.address, m_options.webPort, &webError)) return fail(QStringLiteral("web port: ") + webError);
    }
    // The program listens for real announcements on this port, so the box uses it only when the
    // option says so.
    if (m_options.announcePort == kProgramDiscoveryPort && !m_options.announceToProgram) {
        return fail(QStringLiteral("announcements: port %1 belongs to the program").arg(kProgramDiscoveryPort));
    }
    if (m_options.announcePort != 0) {
        // Only a loopback target is accepted, which keeps the announcements on this machine.
        if (!QHostAddress(m_options.announceHost).isLoopback()) return fail(QStringLiteral("announcements: not loopback"));
        m_udp = new QUdpSocket(this);
        // Port 0 lets the system pick any free port to send from.
        if (!m_udp->bind(address, 0)) return fail(QStringLiteral("announcements: ") + m_udp->errorString());
        m_announceTimer.start(m_options.announceInterval);
        // The timer first fires after a full interval, so one announcement goes out at once.
        Announce();
    }
    return true;
}

// Also cleans up after a half-finished start: the servers are tested for null, and deleting a null
// socket does nothing.
void BoxSimulator::Stop() {
    m_announceTimer.stop();
    m_streamTimer.stop();
    m_trickleTimer.stop();
    CloseConnections();
    m_files->Stop();
    // Pointers to the members are walked so that the members themselves become null, which
    // IsRunning and the next Start rely on.
    for (QTcpServer** s : {&m_control, &m_streamServer}) {
        if (*s) {
            (*s)->close();
            delete *s;
            *s = nullptr;
        }
    }
    delete m_udp;
    m_udp = nullptr;
    m_web.reset();
}

// The lists are emptied and the signals cut before each abort, because abort can emit disconnected
// and that handler changes the same lists. With the handler cut off, deleteLater has to be called
// here.
void BoxSimulator::CloseConnections() {
    const auto clients = m_clients.keys();
    m_clients.clear();
    for (QTcpSocket* s : clients) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    const auto streams = m_streamClients;
    m_streamClients.clear();
    for (QTcpSocket* s : streams) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

// Builds the card used both for announcements and for the login answer; the login proofs take the
// box's id from it too.
QJsonObject BoxSimulator::DeviceJson() const {
    QJsonObject card{{QStringLiteral("HWId"), m_options.hwid},
            {QStringLiteral("FriendName"), m_options.name},
            {QStringLiteral("Ipv4"), m_options.address},
            {QStringLiteral("ControlPort"), m_options.controlPort},
            {QStringLiteral("ClassTeacherId"), m_options.classTeacherId},
            {QStringLiteral("ClassTeacherPhoto"), m_options.classTeacherPhoto},
            {QStringLiteral("Status"), m_options.status},
            {QStringLiteral("Menu"), m_options.menu},
            {QStringLiteral("DurationString"), m_options.durationString}};
    // A teacher set for the card replaces the one from the options and adds name and kind. With an
    // empty id the options stand.
    if (!m_cardTeacherId.isEmpty()) {
        card.insert(QStringLiteral("ClassTeacherId"), m_cardTeacherId);
        card.insert(QStringLiteral("ClassTeacherName"), m_cardTeacherName);
        card.insert(QStringLiteral("TeacherKind"), m_cardTeacherKind);
    }
    return card;
}

// Does nothing while no announcement socket is open, which is the case when the announce port is
// 0.
void BoxSimulator::Announce() {
    if (!m_udp) return;
    const QByteArray datagram = QJsonDocument(DeviceJson()).toJson(QJsonDocument::Compact);
    m_udp->writeDatagram(datagram, QHostAddress(m_options.announceHost), m_options.announcePort);
    emit announced();
}

// ---- control server ----

void BoxSimulator::OnNewControl() {
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* s = m_control->nextPendingConnection()) {
        // A pending socket is a child of the server. Taking it over keeps it from being deleted
        // together with the server.
        s->setParent(this);
        m_clients.insert(s, Client());
        connect(s, &QTcpSocket::readyRead, this, [this, s]() { OnControlData(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s]() {
            m_clients.remove(s);
            s->deleteLater();
        });
        emit clientConnected();
    }
}

// Collects bytes until whole frames are there: one read may bring half a frame or several.
void BoxSimulator::OnControlData(QTcpSocket* socket) {
    auto it = m_clients.find(socket);
    if (it == m_clients.end()) return;
    it->buffer.append(socket->readAll());
    // Handling a frame can close the connection, so membership is tested and the client looked up
    // anew in each round.
    while (m_clients.contains(socket)) {
        QJsonObject frame;
        QString error;
        const auto status = ControlFraming::Decode(m_clients[socket].buffer, &frame, &error);
        if (status == ControlFraming::Status::NeedMore) break;
        // After a bad frame the start of the next one cannot be trusted, so the connection ends.
        // Its signals are cut first, which is why removal and deletion happen here.
        if (status != ControlFraming::Status::Frame) {
            qWarning().noquote() << "boxsim: bad frame, connection closed:" << error;
            m_clients.remove(socket);
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
            return;
        }
        // A silent box still takes frames out of the buffer but answers none, not even heartbeats.
        if (!m_silent) HandleFrame(socket, frame);
    }
}

// The order of the checks is the protocol: heartbeats need no login, sealed data is opened before
// anything reads it, planned refusals come before the login test, and everything past the two
// login requests needs a logged-in connection.
void BoxSimulator::HandleFrame(QTcpSocket* socket, const QJsonObject& frame) {
    const QString type = frame.value(QStringLiteral("type")).toString();
    const quint32 seq = static_cast<quint32>(frame.value(QStringLiteral("seq")).toDouble());
    const QString api = frame.value(QStringLiteral("api")).toString();
    // Remembered for Answer, which names the request in its signal but is not given the name.
    m_answering = api;
    if (type != QLatin1String("heartbeat")) m_lastSeq = seq;
    Client& client = m_clients[socket];
    if (type == QLatin1String("heartbeat")) {
        Write(socket, ControlFraming::Encode({{QStringLiteral("type"), QStringLiteral("heartbeat")}}));
        return;
    }
    QJsonObject opened = frame;
    // When a request does not open, OpenRequest has already answered it, so nothing more may be
    // sent here.
    if (type == QLatin1String("request") && !OpenRequest(socket, &opened)) return;
    // Standing before the login handling, this lets a planned refusal hit Login itself and
    // requests from connections not yet logged in.
    if ((type == QLatin1String("request") || type == QLatin1String("subscribe")) &&
        Refused(socket, seq, api, opened.value(QStringLiteral("data")).toObject())) {
        return;
    }
    if (type == QLatin1String("request") && api == QLatin1String("Login")) {
        HandleLogin(socket, seq, opened.value(QStringLiteral("data")).toObject());
        return;
    }
    if (type == QLatin1String("request") && api == QLatin1String("LoginProof")) {
        HandleLoginProof(socket, seq, opened.value(QStringLiteral("data")).toObject());
        return;
    }
    if (!client.loggedIn) {
        Log(api, frame.value(QStringLiteral("data")).toObject());
        Answer(socket, seq, kResultNotLoggedIn, QStringLiteral("log in first"), {});
        return;
    }
    if (type == QLatin1String("subscribe") || type == QLatin1String("unsubscribe")) {
        // Unknown names are answered with 404 and never enter the subscriptions.
        const bool known = m_apis.contains(api);
        if (type == QLatin1String("subscribe") && known) client.subscriptions.insert(api);
        else client.subscriptions.remove(api);
        Log(QStringLiteral("%1:%2").arg(type, api), {});
        Answer(socket, seq, known ? 0 : kResultUnknownApi, known ? QString() : QStringLiteral("unknown name"), {});
        // Emitted after the answer, so that a push sent in response follows it when no answer
        // delay is set.
        if (known && type == QLatin1String("subscribe")) emit subscribed(api);
        return;
    }
    if (type == QLatin1String("request")) {
        HandleRequest(socket, seq, api, opened.value(QStringLiteral("data")).toObject(),
                      opened.value(QStringLiteral("requestType")).toInt());
        return;
    }
    Answer(socket, seq, kResultBadRequest, QStringLiteral("unknown frame type"), {});
}

// Gives true when a planned fault has dealt with the request, and the caller then stops.
bool BoxSimulator::Refused(QTcpSocket* socket, quint32 seq, const QString& api, const QJsonObject& data) {
    // A malformed answer is spent on its first use. It is a proper frame whose result is a text
    // where a number belongs.
    if (m_malformed.remove(api)) {
        Log(api, data);
        Write(socket, ControlFraming::Encode({{QStringLiteral("type"), QStringLiteral("answer")},
                                              {QStringLiteral("seq"), static_cast<qint64>(seq)},
                                              {QStringLiteral("result"), QStringLiteral("fine")}}));
        return true;
    }
    const auto it = m_refusals.find(api);
    if (it == m_refusals.end()) return false;
    // Copied because erasing the entry would leave the iterator invalid, and the answer still
    // needs its contents.
    const Refusal refusal = it.value();
    if (refusal.once) m_refusals.erase(it);
    Log(api, data);
    emit requestReceived(api, data);
    Answer(socket, seq, refusal.result, refusal.message, refusal.data);
    return true;
}

// A second refusal for the same request replaces the first. With once set it serves a single
// request; otherwise it stays in the table.
void BoxSimulator::RefuseRequest(const QString& api, int result, const QString& message, const QJsonObject& data,
                                 bool once) {
    m_refusals.insert(api, {result, message, data, once});
}

// The given address and id are laid over the device card in later login answers. An address that
// is not loopback is turned down, and whatever was set before stays.
bool BoxSimulator::NameInLoginAnswer(const QString& address, const QString& hwid) {
    if (!QHostAddress(address).isLoopback()) return false;
    m_loginAnswerDevice = {{QStringLiteral("Ipv4"), address}, {QStringLiteral("HWId"), hwid}};
    return true;
}

// Replaces a sealed body by its opened data, or answers and gives false. A request in clear passes
// only while no key is in force; during a pending proof that still holds for requests other than
// LoginProof.
bool BoxSimulator::OpenRequest(QTcpSocket* socket, QJsonObject* frame) {
    Client& client = m_clients[socket];
    const bool sealed = frame->contains(QStringLiteral("sealed"));
    // Before the proof has succeeded only the provisional key exists, and the proof itself is
    // sealed with it.
    const QByteArray key = client.key.isEmpty() ? client.provingKey : client.key;
    const quint32 seq = static_cast<quint32>(frame->value(QStringLiteral("seq")).toDouble());
    const QString api = frame->value(QStringLiteral("api")).toString();
    // Only the station's proof of a paired login comes sealed before the connection is.
    if (!sealed && client.key.isEmpty() && (client.provingKey.isEmpty() || api != QLatin1String("LoginProof"))) return true;
    QByteArray plain;
    QJsonParseError error{};
    QJsonDocument doc;
    // The sequence number has to rise: after 7 was accepted, a sealed frame numbered 7 or lower is
    // refused as a repeat. Name, number and request type are bound into the seal, so sealed data
    // does not open under another request.
    if (sealed && seq > client.lastSealedSeq &&
        BoxProof::Open(key, QByteArray::fromBase64(frame->value(QStringLiteral("sealed")).toString().toLatin1()),
                       BoxProof::RequestBinding(api, seq, frame->value(QStringLiteral("requestType")).toInt()), &plain)) {
        doc = QJsonDocument::fromJson(plain, &error);
    }
    // If the seal was not opened, doc is still empty, so this one test covers a failed seal, a
    // repeat and bad JSON.
    if (!doc.isObject() || error.error != QJsonParseError::NoError) {
        // In clear on a sealed connection, sealed under another key, or replayed: nobody's request.
        if (api == QLatin1String("LoginProof")) {
            // A failed proof is no dead end: with empty data the proof handler falls back to the
            // PIN.
            HandleLoginProof(socket, seq, {});
        } else {
            Log(api, {});
            Answer(socket, seq, kResultBadRequest, QStringLiteral("not sealed for this connection"), {});
        }
        return false;
    }
    // Advanced only after the seal opened, so a bad frame with a high number cannot block the good
    // ones after it.
    client.lastSealedSeq = seq;
    frame->remove(QStringLiteral("sealed"));
    frame->insert(QStringLiteral("data"), doc.object());
    return true;
}

// The request counts as answered, with result 0; what is wanted stands in ErrorCode.
void BoxSimulator::AskForPin(QTcpSocket* socket, quint32 seq, int code) {
    QJsonObject answer{{QStringLiteral("ErrorCode"), code},
                       {QStringLiteral("PinLength"), m_options.pinLength},
                       {QStringLiteral("PasswordMode"), m_options.savePassword ? 1 : 0}};
    if (!m_offersNoPairing) {
        // A fresh exchange key for the PIN login that follows (on a connection of its own).
        const qint64 now = m_clock.elapsed();
        // The keys are in order of age, so dropping from the front removes expired ones first and
        // then the oldest, until there is room for one more within the limit of sixteen.
        while (!m_offered.isEmpty() && (m_offered.size() >= kMaxOfferedKeys || now - m_offered.first().at > kOfferedKeyMs)) {
            m_offered.removeFirst();
        }
        const BoxProof::KeyPair pair = BoxProof::NewKeyPair();
        m_offered.append({pair.publicKey, pair.secretKey, now});
        // Only the public half is sent. The secret half waits in m_offered for HandlePinExchange.
        answer.insert(QStringLiteral("PairKey"), QString::fromLatin1(pair.publicKey.toHex()));
    }
    Answer(socket, seq, 0, QString(), answer);
}

// False means the request carries no complete exchange and nothing was answered, so the caller
// goes on. True means an answer has been sent, for a wrong PIN as well.
bool BoxSimulator::HandlePinExchange(QTcpSocket* socket, quint32 seq, const QJsonObject& data, bool anyPin) {
    const QByteArray boxKey = BoxProof::FromHex(data.value(QStringLiteral("PairKey")), BoxProof::kPublicKeyBytes);
    const QByteArray stationKey = BoxProof::FromHex(data.value(QStringLiteral("StationKey")), BoxProof::kPublicKeyBytes);
    const QByteArray sealedPin = QByteArray::fromBase64(data.value(QStringLiteral("SealedPin")).toString().toLatin1());
    if (boxKey.isEmpty() || stationKey.isEmpty() || sealedPin.isEmpty()) return false;
    BoxProof::KeyPair mine;
    for (int i = 0; i < m_offered.size(); ++i) {
        // The key has to be one this box offered and not older than five minutes. It is used up
        // even if the PIN proves wrong; AskForPin then offers a fresh one.
        if (m_offered[i].publicKey == boxKey && m_clock.elapsed() - m_offered[i].at <= kOfferedKeyMs) {
            mine = {m_offered[i].publicKey, m_offered[i].secretKey};
            m_offered.removeAt(i);  // each key serves one PIN login
            break;
        }
    }
    const QString hwid = DeviceJson().value(QStringLiteral("HWId")).toString();
    const QByteArray exchanged = mine.publicKey.isEmpty() ? QByteArray() : BoxProof::BoxExchange(mine, stationKey);
    const BoxProof::PinExchange exchange = BoxProof::ForPin(exchanged, hwid, boxKey, stationKey);
    QByteArray pin;
    // An unknown key, a seal that does not open and a different PIN all end in the same answer,
    // code 3. A box without a PIN accepts any that opens.
    if (exchanged.isEmpty() || !BoxProof::Open(exchange.pinKey, sealedPin, exchange.transcript, &pin) ||
        (!anyPin && !m_options.pin.isEmpty() && QString::fromUtf8(pin) != m_options.pin)) {
        AskForPin(socket, seq, 3);
        return true;
    }
    const QByteArray secret = BoxProof::PairingSecret(exchanged, exchange, sealedPin);
    const QString station = m_pairings.Add(secret);
    SaveKept();
    Client& client = m_clients[socket];
    // The key is set before AcceptLogin because Answer seals with whatever key the client has, and
    // this answer carries the session id and the station.
    client.key = BoxProof::PinConnectionKey(secret, exchange);
    // The login counts as the first number used, so sealed requests must be numbered above it.
    client.lastSealedSeq = seq;
    AcceptLogin(socket, seq, QString(), station);
    return true;
}

// Tries the ways in by rank: the no-proof fault, the proof of a paired station, the PIN exchange,
// a known session, and the plain PIN. A queued login code skips the proof, so that the code is
// what gets answered.
void BoxSimulator::HandleLogin(QTcpSocket* socket, quint32 seq, const QJsonObject& data) {
    Log(QStringLiteral("Login"), data);
    const QString session = data.value(QStringLiteral("SessionId")).toString();
    const QString password = data.value(QStringLiteral("Password")).toString();
    const QString station = data.value(QStringLiteral("Station")).toString();
    const QByteArray challenge = BoxProof::FromHex(data.value(QStringLiteral("Challenge")), BoxProof::kChallengeBytes);
    Client& client = m_clients[socket];
    // A new login drops a proof still under way on this connection, so its challenge cannot be
    // answered any more.
    client.provingStation.clear();
    client.boxChallenge.clear();
    client.provingKey.clear();
    // A connection logs in once; a second try is refused and changes nothing about the login in
    // force.
    if (client.loggedIn || !client.key.isEmpty()) {
        Answer(socket, seq, kResultBadRequest, QStringLiteral("logged in already"), {});
        return;
    }
    if (m_answerWithoutProof && !station.isEmpty()) {
        // The fault: in at once, no proof asked or given.
        AcceptLogin(socket, seq, session, QString());
        return;
    }
    if (m_loginCodes.isEmpty() && !challenge.isEmpty() && m_pairings.Knows(station)) {
        // A paired station: the box proves itself first and waits for the station's proof.
        client.provingStation = station;
        client.boxChallenge = BoxProof::RandomBytes(BoxProof::kChallengeBytes);
        const QString hwid = DeviceJson().value(QStringLiteral("HWId")).toString();
        // Kept as provingKey and not yet as key: Answer looks only at key, so this answer leaves
        // in clear and the station can read the challenge it needs.
        client.provingKey = BoxProof::ProvenConnectionKey(m_pairings.Secret(station), challenge, client.boxChallenge, hwid);
        Answer(socket, seq, 0, QString(),
               {{QStringLiteral("ErrorCode"), BoxProof::kProofFollows},
                {QStringLiteral("BoxProof"), QString::fromLatin1(m_pairings.Prove(station, challenge, hwid).toHex())},
                {QStringLiteral("BoxChallenge"), QString::fromLatin1(client.boxChallenge.toHex())}});
        return;
    }
    // -1 means that no code is queued and the box's own rules decide.
    int code = m_loginCodes.isEmpty() ? -1 : m_loginCodes.takeFirst();
    // A queued 0 lets any PIN in; the pairing is made all the same.
    if ((code == -1 || code == 0) && HandlePinExchange(socket, seq, data, code == 0)) return;
    if (code == -1) {
        // A session id the box still knows logs in without a PIN.
        if (!session.isEmpty() && m_sessions.contains(session)) {
            code = 0;
        } else if (m_options.pin.isEmpty() || (m_offersNoPairing && password == m_options.pin)) {
            // Only a box that speaks the plain login takes its PIN in clear.
            code = 0;
        } else {
            // Code 3 calls a PIN wrong, so it is used only where a plain PIN counts and one was
            // given. An empty PIN, or a box that expects the exchange, gets code 2.
            code = password.isEmpty() || !m_offersNoPairing ? 2 : 3;
        }
    }
    if (code == 0) {
        AcceptLogin(socket, seq, session, QString());
        return;
    }
    // These codes lead to a PIN entry and so come with a fresh exchange key. Other queued codes
    // are sent bare below.
    if (code == 2 || code == 3 || code == 11 || code == 12) {
        AskForPin(socket, seq, code);
        return;
    }
    Answer(socket, seq, 0, QString(),
           {{QStringLiteral("ErrorCode"), code},
            {QStringLiteral("PinLength"), m_options.pinLength},
            {QStringLiteral("PasswordMode"), m_options.savePassword ? 1 : 0}});
}

// Second half of a paired login: checks the station's proof against the challenge HandleLogin gave
// out on this connection.
void BoxSimulator::HandleLoginProof(QTcpSocket* socket, quint32 seq, const QJsonObject& data) {
    Log(QStringLiteral("LoginProof"), data);
    Client& client = m_clients[socket];
    // Copied and then cleared before the check, so one challenge serves one attempt whatever its
    // outcome.
    const QString station = client.provingStation;
    const QByteArray challenge = client.boxChallenge;
    const QByteArray key = client.provingKey;
    client.provingStation.clear();
    client.boxChallenge.clear();
    client.provingKey.clear();
    const QString hwid = DeviceJson().value(QStringLiteral("HWId")).toString();
    const QByteArray given = BoxProof::FromHex(data.value(QStringLiteral("StationProof")), BoxProof::kMacBytes);
    if (client.loggedIn || station.isEmpty() || data.value(QStringLiteral("Station")).toString() != station ||
        !m_pairings.Check(station, challenge, hwid, given)) {
        // No proof of a paired station: the PIN decides, as for a station never seen.
        if (!client.loggedIn && m_options.pin.isEmpty()) {
            AcceptLogin(socket, seq, QString(), QString());
            return;
        }
        AskForPin(socket, seq, 2);
        return;
    }
    // From here the provisional key is the connection's key, and the login answer is the first one
    // sealed with it.
    client.key = key;
    AcceptLogin(socket, seq, data.value(QStringLiteral("SessionId")).toString(), station);
}

// The common end of every way in. It marks the client as logged in and sends session, stream size
// and device card.
void BoxSimulator::AcceptLogin(QTcpSocket* socket, quint32 seq, const QString& session, const QString& station) {
    // An id the client sent is used again only if the box knows it; otherwise a new one is made,
    // so a client cannot choose its own.
    const QString id = (!session.isEmpty() && m_sessions.contains(session)) ? session : NewSessionId();
    if (!m_sessions.contains(id)) {
        m_sessions.insert(id);
        SaveKept();
    }
    Client& client = m_clients[socket];
    client.loggedIn = true;
    client.session = id;
    client.station = station;
    QJsonObject answer{{QStringLiteral("ErrorCode"), 0},
                       {QStringLiteral("PinLength"), m_options.pinLength},
                       {QStringLiteral("PasswordMode"), m_options.savePassword ? 1 : 0}};
    answer.insert(QStringLiteral("SessionId"), id);
    answer.insert(QStringLiteral("StreamPort"), m_options.streamPort);
    answer.insert(QStringLiteral("StreamWidth"), m_options.streamWidth);
    answer.insert(QStringLiteral("StreamHeight"), m_options.streamHeight);
    QJsonObject device = DeviceJson();
    // Fields set by NameInLoginAnswer replace those of the card here only; announcements keep the
    // real ones.
    for (auto f = m_loginAnswerDevice.begin(); f != m_loginAnswerDevice.end(); ++f) device.insert(f.key(), f.value());
    answer.insert(QStringLiteral("Device"), device);
    if (!station.isEmpty()) answer.insert(QStringLiteral("Station"), station);
    if (station.isEmpty() && m_selfPairing) {
        // The fault of a box that pairs itself with whoever comes: a pairing in clear, no PIN.
        const QByteArray secret = BoxProof::RandomBytes(BoxProof::kSecretBytes);
        client.station = m_pairings.Add(secret);
        SaveKept();
        answer.insert(QStringLiteral("Station"), client.station);
        answer.insert(QStringLiteral("SessionSecret"), QString::fromLatin1(secret.toHex()));
    }
    Answer(socket, seq, 0, QString(), answer);
}

// Answers a logged-in request from the first source that fits: an echo for raw requests, a
// registered handler, the subscribe answer for type 3, a set on the state, or the state as it
// stands.
void BoxSimulator::HandleRequest(QTcpSocket* socket, quint32 seq, const QString& api, const QJsonObject& data,
                                 int requestType) {
    Log(api, data);
    emit requestReceived(api, data);
    const auto it = m_apis.constFind(api);
    if (it == m_apis.constEnd()) {
        Answer(socket, seq, kResultUnknownApi, QStringLiteral("unknown request"), {});
        return;
    }
    const Api& spec = it.value();
    if (api == QLatin1String("Logout")) {
        // A logout that ends the lesson ends the session too: it no longer logs in without the PIN
        // nor opens the stream. Stand-by keeps both for the teacher's return. Either way the
        // connection leaving gets no more pushes. The station's pairing stays: it proves the
        // station, it is no session.
        if (data.value(QStringLiteral("EndLesson")).toBool() && m_sessions.remove(m_clients[socket].session)) SaveKept();
        m_clients[socket].subscriptions.clear();
    }
    // Raw requests get their own data back, before any type check.
    if (spec.kind == QLatin1String("raw")) {
        Answer(socket, seq, 0, QString(), data);
        return;
    }
    // Only fields the table names are checked; others pass. One wrong type refuses the whole
    // request before any field is stored.
    for (auto f = data.begin(); f != data.end(); ++f) {
        const QString type = spec.fields.value(f.key()).toString();
        if (!type.isEmpty() && !TypeMatches(type, f.value())) {
            Answer(socket, seq, kResultBadRequest, QStringLiteral("field %1 has the wrong type").arg(f.key()), {});
            return;
        }
    }
    const auto handler = m_handlers.constFind(api);
    // Type 3 must not change anything, so it goes past the normal handlers, which may act on the
    // request.
    if (requestType != 3 && handler != m_handlers.constEnd()) {
        const Reply reply = handler.value()(data);
        Answer(socket, seq, reply.result, reply.message, reply.data);
        return;
    }
    if (requestType == 3) {
        // Subscribes to the request's pushes and answers the present state without changing it.
        m_clients[socket].subscriptions.insert(api);
        const auto present = m_subscribeHandlers.constFind(api);
        if (present != m_subscribeHandlers.constEnd()) {
            const Reply reply = present.value()(data);
            Answer(socket, seq, reply.result, reply.message, reply.data);
            return;
        }
        Answer(socket, seq, 0, QString(), spec.state.isEmpty() ? QJsonObject() : m_state.value(spec.state));
        return;
    }
    // Starts from the stored record, so fields the request leaves out keep their values.
    if (spec.kind == QLatin1String("set") && !spec.state.isEmpty()) {
        QJsonObject state = m_state.value(spec.state);
        for (auto f = spec.fields.begin(); f != spec.fields.end(); ++f) {
            const QString name = f.key();
            if (!data.contains(name)) continue;
            // A flagged field without its flag at 1 is skipped even though its value was sent.
            if (spec.flags.contains(name) && data.value(name + QStringLiteral("Flag")).toInt() != 1) continue;
            // The map moves a field to another place: a target of "A.B" is written as B inside A.
            // Without an entry the field keeps its own name.
            const QString target = spec.map.value(name).toString(name);
            SetPath(state, target.split('.'), data.value(name));
        }
        m_state.insert(spec.state, state);
        ScheduleSave();
        // The answer is written before the push, so without a delay the sender sees its answer
        // first and then the push.
        Answer(socket, seq, 0, QString(), state);
        PushState(spec.state);
        emit stateChanged(spec.state);
        return;
    }
    Answer(socket, seq, 0, QString(), spec.state.isEmpty() ? QJsonObject() : m_state.value(spec.state));
}

// Replaces the whole record, so callers that change one part read it first, as SetStatusField
// does. The signal is emitted even when no push is wanted.
void BoxSimulator::SetState(const QString& key, const QJsonObject& value, bool push) {
    m_state.insert(key, value);
    ScheduleSave();
    if (push) PushState(key);
    emit stateChanged(key);
}

void BoxSimulator::SetStatusField(const QString& field, const QJsonValue& value) {
    QJsonObject state = m_state.value(QStringLiteral("status"));
    QJsonObject status = state.value(QStringLiteral("Status")).toObject();
    status.insert(field, value);
    state.insert(QStringLiteral("Status"), status);
    SetState(QStringLiteral("status"), state);
}

// Other fields inside Data are kept, but anything stored beside Data in this record is dropped.
void BoxSimulator::SetSurfaces(const QJsonArray& normal, const QJsonArray& extended) {
    QJsonObject data = m_state.value(QStringLiteral("surfaces")).value(QStringLiteral("Data")).toObject();
    data.insert(QStringLiteral("NormalList"), normal);
    data.insert(QStringLiteral("ExtendScreenList"), extended);
    SetState(QStringLiteral("surfaces"), QJsonObject{{QStringLiteral("Data"), data}});
}

// Drops the surface's old entry and adds the new one at the end, so a surface has one entry and
// the order follows the latest change.
void BoxSimulator::SetVideoState(int surfaceId, int second, int totalSecond, bool mute, int status, bool loop) {
    QJsonObject state = m_state.value(QStringLiteral("video"));
    QJsonArray list;
    for (const QJsonValue& v : state.value(QStringLiteral("VideoList")).toArray()) {
        if (v.toObject().value(QStringLiteral("SurfaceId")).toInt() != surfaceId) list.append(v);
    }
    list.append(QJsonObject{{QStringLiteral("SurfaceId"), surfaceId}, {QStringLiteral("Second"), second},
                            {QStringLiteral("TotalSecond"), totalSecond}, {QStringLiteral("Mute"), mute},
                            {QStringLiteral("Status"), status}, {QStringLiteral("Loop"), loop}});
    state.insert(QStringLiteral("VideoList"), list);
    SetState(QStringLiteral("video"), state);
}

// Requests that share a state record each get a push under their own name, so a client subscribed
// to two of them hears the change twice.
void BoxSimulator::PushState(const QString& key) {
    const QJsonObject data = m_state.value(key);
    for (auto it = m_apis.constBegin(); it != m_apis.constEnd(); ++it) {
        if (it->state == key) Push(it.key(), data);
    }
}

// Reaches logged-in clients that subscribed to the name, or with force each logged-in client. The
// count and the signal are per push, not per client, and are left out when nobody received it.
void BoxSimulator::Push(const QString& api, const QJsonObject& data, bool force) {
    const QByteArray frame = ControlFraming::Encode(
        {{QStringLiteral("type"), QStringLiteral("push")}, {QStringLiteral("api"), api}, {QStringLiteral("data"), data}});
    bool sent = false;
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (it->loggedIn && (force || it->subscriptions.contains(api))) {
            Write(it.key(), frame);
            sent = true;
        }
    }
    if (!sent) return;
    ++m_pushCounts[api];
    emit pushSent(api);
}

int BoxSimulator::SubscriberCount(const QString& api) const {
    int n = 0;
    for (const Client& c : m_clients) n += c.subscriptions.contains(api) ? 1 : 0;
    return n;
}

// Sends the answer to one request, after applying the fault switches for dropped and delayed
// answers.
void BoxSimulator::Answer(QTcpSocket* socket, quint32 seq, int result, const QString& message, const QJsonObject& data) {
    // A positive number counts down, so 2 swallows the next two answers. A negative one is not
    // counted and goes on dropping.
    if (m_dropAnswers != 0) {
        if (m_dropAnswers > 0) --m_dropAnswers;
        return;
    }
    QJsonObject frame{{QStringLiteral("type"), QStringLiteral("answer")},
                      {QStringLiteral("seq"), static_cast<qint64>(seq)},
                      {QStringLiteral("result"), result},
                      {QStringLiteral("message"), message},
                      {QStringLiteral("data"), data}};
    const auto client = m_clients.constFind(socket);
    // On a keyed connection the data travels sealed in place of the clear field. Number, result
    // and message stay readable, with number and result bound into the seal.
    if (client != m_clients.constEnd() && !client->key.isEmpty()) {
        frame.remove(QStringLiteral("data"));
        frame.insert(QStringLiteral("sealed"),
                     QString::fromLatin1(BoxProof::Seal(client->key, QJsonDocument(data).toJson(QJsonDocument::Compact),
                                                        BoxProof::AnswerBinding(seq, result))
                                             .toBase64()));
    }
    const QByteArray bytes = ControlFraming::Encode(frame);
    // Copied because a later frame overwrites m_answering before a delayed answer leaves.
    const QString api = m_answering;
    if (m_delayMs > 0) {
        // The socket may be gone when the timer fires. The guarded pointer is null once it is
        // deleted, and the list test covers one closed but not yet deleted.
        QPointer<QTcpSocket> s = socket;
        ++m_pendingAnswers;
        QTimer::singleShot(m_delayMs, this, [this, s, bytes, api, result]() {
            --m_pendingAnswers;
            if (!s || !m_clients.contains(s)) return;
            Write(s, bytes);
            emit answerSent(api, result);
        });
        return;
    }
    Write(socket, bytes);
    emit answerSent(api, result);
}

void BoxSimulator::Write(QTcpSocket* socket, const QByteArray& bytes) {
    if (socket && socket->state() == QAbstractSocket::ConnectedState) socket->write(bytes);
}

// Memory and file get the same redacted entry, the file one JSON object per line.
void BoxSimulator::Log(const QString& api, const QJsonObject& data) {
    const QJsonObject logged = KeepEmptyTexts(data, ControlFraming::Redacted(data));
    const QJsonObject entry{{QStringLiteral("api"), api}, {QStringLiteral("data"), logged}};
    m_log.append(entry);
    if (!m_options.requestLogPath.isEmpty()) {
        ControlFraming::AppendPrivate(m_options.requestLogPath, QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    }
}

QStringList BoxSimulator::LoggedApis() const {
    QStringList apis;
    for (const QJsonObject& e : m_log) apis.append(e.value(QStringLiteral("api")).toString());
    return apis;
}

// ---- faults ----

void BoxSimulator::SendMalformedFrame() {
    // The length in the header is right, 9 for these bytes, so the frame arrives whole and only
    // its JSON is broken.
    QByteArray body("{not json");
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
    for (QTcpSocket* s : m_clients.keys()) Write(s, frame + body);
}

void BoxSimulator::SendOversizeFrame() {
    QByteArray frame(4, Qt::Uninitialized);
    // One byte above the limit, with just 64 bytes behind it: a receiver has to refuse on the
    // header, as the body never comes.
    qToBigEndian<quint32>(ControlFraming::kMaxFrameSize + 1, frame.data());
    for (QTcpSocket* s : m_clients.keys()) Write(s, frame + QByteArray(64, 'x'));
}

void BoxSimulator::SendTruncatedFrame() {
    // The header promises more than ever comes; then the connection ends.
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(1000u, frame.data());
    // A copy of the list, because closing a socket can remove it from m_clients during the loop.
    const auto clients = m_clients.keys();
    for (QTcpSocket* s : clients) {
        Write(s, frame + QByteArray("{\"type\":\"answer\""));
        // Pushes the partial frame out before the connection closes, so the client sees it cut off
        // and not missing.
        s->flush();
        s->disconnectFromHost();
    }
}

void BoxSimulator::SendUnknownSeqAnswer() {
    for (QTcpSocket* s : m_clients.keys()) {
        Write(s, ControlFraming::Encode({{QStringLiteral("type"), QStringLiteral("answer")},
                                         {QStringLiteral("seq"), 987654321},
                                         {QStringLiteral("result"), 0},
                                         {QStringLiteral("data"), QJsonObject()}}));
    }
}

void BoxSimulator::SendBadStreamChunk() {
    QByteArray bytes(2, Qt::Uninitialized);
    // Promises 60000 bytes, far above the stream's message limit, and sends 32.
    qToBigEndian<quint16>(60000, bytes.data());
    bytes.append(QByteArray(32, '\xff'));
    for (QTcpSocket* s : m_streamClients) Write(s, bytes);
}

// Sends any record as a well-formed frame to the logged-in clients, without regard to
// subscriptions.
void BoxSimulator::SendFrame(const QJsonObject& frame) {
    const QByteArray bytes = ControlFraming::Encode(frame);
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (it->loggedIn) Write(it.key(), bytes);
    }
}

void BoxSimulator::FloodHeartbeats(qint64 bytes, const QJsonObject& frame) {
    const QByteArray one = ControlFraming::Encode(frame);
    // Only whole frames are sent: 100 bytes asked for with a frame of 30 give three frames, 90
    // bytes.
    const qint64 count = qMin(bytes, kMaxFloodBytes) / one.size();
    QByteArray flood;
    flood.reserve(static_cast<int>(count * one.size()));
    for (qint64 i = 0; i < count; ++i) flood.append(one);
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (it->loggedIn) Write(it.key(), flood);
    }
}

// A new call replaces what was still to be sent. An empty one clears it, and the timer then stops
// at its next tick. The interval is at least 1 ms.
void BoxSimulator::TrickleBytes(const QByteArray& bytes, int intervalMs) {
    m_trickle = bytes.left(kMaxTrickleBytes);
    if (m_trickle.isEmpty()) return;
    m_trickleTimer.start(qMax(1, intervalMs));
}

// ---- stream ----

void BoxSimulator::OnNewStream() {
    while (QTcpSocket* s = m_streamServer->nextPendingConnection()) {
        s->setParent(this);
        // The time is noted before a refusal, so refused attempts are counted too, up to a
        // thousand.
        if (m_streamOpenTimes.size() < 1000) m_streamOpenTimes.append(m_clock.elapsed());
        if (m_refuseStreams) {
            s->abort();
            s->deleteLater();
            continue;
        }
        // Shared with the handler below, so the bytes collected so far live as long as that
        // connection's handler does.
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer]() {
            // Once a viewer is accepted, whatever it sends is read and thrown away, so that it
            // does not pile up.
            if (m_streamClients.contains(s)) {
                s->readAll();
                return;
            }
            buffer->append(s->readAll());
            QJsonObject frame;
            const auto status = ControlFraming::Decode(*buffer, &frame, nullptr);
            if (status == ControlFraming::Status::NeedMore) return;
            const QString session = frame.value(QStringLiteral("session")).toString();
            // The first frame has to name a session that a login issued. A logout that ends the
            // lesson removes the session, and the stream then no longer opens with it.
            if (status != ControlFraming::Status::Frame || !m_sessions.contains(session)) {
                qWarning() << "boxsim: stream opened without a valid session";
                s->abort();
                s->deleteLater();
                return;
            }
            m_streamClients.append(s);
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s]() {
            m_streamClients.removeAll(s);
            s->deleteLater();
        });
    }
}

// Puts a two-byte length, high byte first, before the message. An empty message or one above the
// limit is dropped without notice.
void BoxSimulator::SendStreamMessage(const QByteArray& message) {
    if (message.isEmpty() || message.size() > kMaxStreamMessage) return;
    QByteArray bytes(2, Qt::Uninitialized);
    qToBigEndian<quint16>(static_cast<quint16>(message.size()), bytes.data());
    bytes.append(message);
    for (QTcpSocket* s : m_streamClients) Write(s, bytes);
}

// Skips the box's own message limit to test a client; 0xFFFF is the most the two-byte length can
// express.
void BoxSimulator::SendUncheckedStreamMessage(const QByteArray& message) {
    if (message.isEmpty() || message.size() > 0xFFFF) return;
    QByteArray bytes(2, Qt::Uninitialized);
    qToBigEndian<quint16>(static_cast<quint16>(message.size()), bytes.data());
    bytes.append(message);
    for (QTcpSocket* s : m_streamClients) Write(s, bytes);
}

// An empty function ends the stream timer; any other replaces the source and restarts the timer
// with the new interval.
void BoxSimulator::SetStreamSource(std::function<QList<QByteArray>()> source, int intervalMs) {
    m_streamSource = std::move(source);
    if (m_streamSource) m_streamTimer.start(intervalMs);
    else m_streamTimer.stop();
}

// Cuts a frame into messages that each repeat type, frame id, own offset and total size, low byte
// first. A frame of 4000 bytes gives three, with 1584, 1584 and 832 bytes at offsets 0, 1584 and
// 3168. An empty frame gives one message that is only a header.
QList<QByteArray> BoxSimulator::ChunkFrame(int type, int frameId, const QByteArray& frame) {
    QList<QByteArray> messages;
    const int payload = kMaxStreamMessage - kStreamHeader;
    for (int offset = 0; offset < frame.size() || (offset == 0 && frame.isEmpty()); offset += payload) {
        const int n = qMin(payload, frame.size() - offset);
        QByteArray m(kStreamHeader, Qt::Uninitialized);
        qToLittleEndian<qint32>(type, m.data());
        qToLittleEndian<qint32>(frameId, m.data() + 4);
        qToLittleEndian<qint32>(offset, m.data() + 8);
        qToLittleEndian<qint32>(frame.size(), m.data() + 12);
        m.append(frame.constData() + offset, n);
        messages.append(m);
        if (frame.isEmpty()) break;
    }
    return messages;
}

namespace {
// The CRC-32 that PNG asks for, worked out bit by bit. Subtracting the low bit from 0 gives all
// ones or all zeros, so the polynomial is applied only when that bit was set.
quint32 Crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// The length counts the data alone, while the checksum covers type and data.
QByteArray PngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray out(4, 0);
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), out.data());
    const QByteArray typed = type + data;
    QByteArray crc(4, 0);
    qToBigEndian<quint32>(Crc32(typed), crc.data());
    return out + typed + crc;
}
}  // namespace

// Makes a valid picture of zero pixels that stays small however large it claims to be. The three
// header bytes not set here stay 0: standard compression, standard filtering, no interlacing.
QByteArray BoxSimulator::BlankPng(int width, int height, bool rgb) {
    QByteArray header(13, 0);
    qToBigEndian<quint32>(static_cast<quint32>(width), header.data());
    qToBigEndian<quint32>(static_cast<quint32>(height), header.data() + 4);
    header[8] = rgb ? 8 : 1;  // bit depth
    header[9] = rgb ? 2 : 0;  // RGB or greyscale
    // One filter byte and the row's pixels, all zero: it compresses about a thousand to one.
    const qint64 rowBytes = rgb ? 3 * qint64(width) : (width + 7) / 8;
    // A greyscale row of width 10 takes 2 bytes and its filter byte, so 3 in all. The total is
    // cast to int, which limits the size a caller may ask for.
    const QByteArray raw(static_cast<int>(height * (1 + rowBytes)), 0);
    const QByteArray zlib = qCompress(raw, 9).mid(4);  // qCompress puts the size before the zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", zlib) + PngChunk("IEND", {});
}

namespace {
// What a box forgets when its process ends: the lesson and the live state it was in, and what
// it finds out again at start (disks, discovered devices, downloads, tests of microphone and
// speaker). Everything else of its state store is a setting and kept.
bool KeptAcrossRestart(const QString& key) {
    // A new state key counts as a setting unless it is added here. Saving and loading both ask
    // this function, so a listed key in an older kept file is ignored as well.
    static const QSet<QString> lost{
        QStringLiteral("status"),        QStringLiteral("klstatus"),    QStringLiteral("surfaces"),
        QStringLiteral("thumbnail"),     QStringLiteral("video"),       QStringLiteral("snapshot"),
        QStringLiteral("groupstatus"),   QStringLiteral("upgradedownload"), QStringLiteral("mictest"),
        QStringLiteral("speakertest"),   QStringLiteral("eddiscovered"), QStringLiteral("edreceive"),
        QStringLiteral("disks"),         QStringLiteral("feature"),     QStringLiteral("screenmode")};
    return !lost.contains(key);
}

constexpr qint64 kMaxKeptBytes = 16ll * 1024 * 1024;  // ours: a kept file beyond this is not read
}  // namespace

void BoxSimulator::ScheduleSave() {
    // Nothing is kept without a sandbox folder. A timer already running is not restarted, so
    // steady changes cannot put the save off for ever.
    if (m_loadingKept || m_options.sandbox.isEmpty()) return;
    if (!m_saveTimer.isActive()) m_saveTimer.start();
}

// Reads back what SaveKept wrote. On a first run the files are missing and it returns quietly,
// leaving the starting state.
void BoxSimulator::LoadKept() {
    if (m_options.sandbox.isEmpty()) return;
    const QDir folder(QDir(m_options.sandbox).filePath(KeptFolderName()));
    QFile keyFile(folder.filePath(QStringLiteral("box.key")));
    QFile keptFile(folder.filePath(QStringLiteral("kept.bin")));
    if (!keyFile.open(QIODevice::ReadOnly) || !keptFile.open(QIODevice::ReadOnly) || keptFile.size() > kMaxKeptBytes) return;
    const QByteArray key = QByteArray::fromHex(keyFile.readAll().trimmed());
    QByteArray plain;
    // A damaged file or a key that does not fit gives a warning and a fresh start, not a failure.
    if (!BoxProof::OpenAtRest(key, keptFile.readAll(), &plain)) {
        qWarning() << "boxsim: the kept settings do not open; the box starts anew";
        return;
    }
    const QJsonObject kept = QJsonDocument::fromJson(plain).object();
    // Blocks saving until everything is taken over, so a half-loaded state cannot be written over
    // the kept one.
    m_loadingKept = true;
    m_pairings.FromJson(kept.value(QStringLiteral("pairings")).toArray());
    for (const QJsonValue& v : kept.value(QStringLiteral("sessions")).toArray()) {
        // The number of sessions taken from the file is limited, and entries that are not texts
        // are skipped.
        if (v.isString() && m_sessions.size() < BoxPairings::kMaxStations * 4) m_sessions.insert(v.toString());
    }
    const QJsonObject state = kept.value(QStringLiteral("state")).toObject();
    // Written straight into the state, over the tables' starting values and without pushes or
    // signals.
    for (auto it = state.begin(); it != state.end(); ++it) {
        if (KeptAcrossRestart(it.key()) && it.value().isObject()) m_state.insert(it.key(), it.value().toObject());
    }
    const QJsonObject box = kept.value(QStringLiteral("box")).toObject();
    if (box.value(QStringLiteral("name")).isString()) m_options.name = box.value(QStringLiteral("name")).toString();
    m_loadingKept = false;
}

void BoxSimulator::SaveKept() {
    // This write covers whatever the timer was waiting for.
    m_saveTimer.stop();
    if (m_loadingKept || m_options.sandbox.isEmpty()) return;
    QDir folder(QDir(m_options.sandbox).filePath(KeptFolderName()));
    if (!folder.mkpath(QStringLiteral("."))) return;
    // The folder holds the key next to the file it opens, so only the owner gets access.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString keyPath = folder.filePath(QStringLiteral("box.key"));
    QByteArray key;
    QFile keyFile(keyPath);
    if (keyFile.open(QIODevice::ReadOnly)) key = QByteArray::fromHex(keyFile.readAll().trimmed());
    keyFile.close();
    // A missing key or one of the wrong length is replaced. A kept file sealed under the old key
    // could no longer be opened, but it is rewritten below.
    if (key.size() != BoxProof::kKeyBytes) {
        key = BoxProof::RandomBytes(BoxProof::kKeyBytes);
        // The new content replaces the file only at commit, so an interrupted write leaves the old
        // key whole. The permissions are narrowed before the key is written.
        QSaveFile out(keyPath);
        if (!out.open(QIODevice::WriteOnly)) return;
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        out.write(key.toHex());
        if (!out.commit()) return;
    }
    QJsonObject state;
    for (auto it = m_state.constBegin(); it != m_state.constEnd(); ++it) {
        if (KeptAcrossRestart(it.key())) state.insert(it.key(), it.value());
    }
    const QJsonObject kept{
        {QStringLiteral("pairings"), m_pairings.ToJson()},
        {QStringLiteral("sessions"), QJsonArray::fromStringList(m_sessions.values())},
        {QStringLiteral("state"), state},
        // The PIN and its options are the command line's (no page changes them): not kept.
        {QStringLiteral("box"), QJsonObject{{QStringLiteral("name"), m_options.name}}}};
    // Replaced in one step as well: if anything fails before commit, the previous kept file stays.
    QSaveFile out(folder.filePath(QStringLiteral("kept.bin")));
    if (!out.open(QIODevice::WriteOnly)) return;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(BoxProof::SealAtRest(key, QJsonDocument(kept).toJson(QJsonDocument::Compact)));
    if (!out.commit()) qWarning() << "boxsim: the kept settings were not written";
}
