/*
 * Runs the control connection to one box and a second connection for stream data. Login opens the
 * first and carries out the proof or PIN exchange; only an accepted answer sets m_loggedIn, which
 * requests, subscriptions and the stream need. A request waits in m_pending under its seq until it
 * is answered, forgotten, timed out or the connection ends. Incoming control bytes pass through
 * ReceiveControlBytes, HandleFrame, OpenAnswer and, for a login, ContinueLogin. Answers, pushes
 * and failures reach managers by queued calls, stream data directly. Lost keeps subscriptions for
 * the next login; Disconnect drops them.
 */
#include "ConnectManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QHostAddress>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QtEndian>
#include <cmath>
#include <limits>

#include "ApiManager.h"
#include "ApiResponse.h"
#include "BoxProof.h"
#include "ControlFraming.h"
#include "LoginManager.h"

namespace {
// Upper limit of one stream message's payload in bytes; a longer or an empty one closes the stream
// connection, since the position in the byte stream can no longer be relied on.
constexpr int kMaxStreamMessage = 1600;
constexpr int kStreamRetryFirstMs = 250;  // ours: first pause before a lost stream connection is reopened
constexpr int kStreamRetryMaxMs = 5000;   // ours: the pause doubles up to this
// Ours: frames a box has no reason to send (an unknown type, a push nobody asked for, an answer to a
// request never sent). A few come from a box that is only out of step; more than this in one window
// end the session, as a bad frame does. One line is logged per window, the rest only counted.
// ours: a silence timer this late fired after a stall of this thread, not of the box
constexpr int kLateSilenceMs = 1000;
constexpr int kStrayWindowMs = 5000;
// 50 stray frames in a window are dropped; the 51st ends the connection.
constexpr int kMaxStrayFrames = 50;
const QString kType = QStringLiteral("type");
const QString kSeq = QStringLiteral("seq");
const QString kApi = QStringLiteral("api");
const QString kData = QStringLiteral("data");
// Holds the base64 text of the sealed fields and stands in place of "data" in a sealed frame.
const QString kSealed = QStringLiteral("sealed");

// The login codes of a box that asks for its PIN.
bool AsksForPin(int code) { return code == 2 || code == 3 || code == 11 || code == 12; }

// An answer's seq is a whole number that a quint32 holds; anything else makes the frame malformed.
bool ReadSeq(const QJsonValue& value, quint32* seq) {
    if (!value.isDouble()) return false;
    const double d = value.toDouble();
    // Written as a negated range check so that a NaN is refused too. 7 is taken; -1, 7.5 and
    // 4294967296 are not, the last being one more than a quint32 holds.
    if (!(d >= 0 && d <= std::numeric_limits<quint32>::max()) || std::floor(d) != d) return false;
    *seq = static_cast<quint32>(d);
    return true;
}
}  // namespace

ConnectManager* ConnectManager::ShareInstance() {
    // The first call may come from a worker thread. The object is then moved to the application's
    // thread, so that queued calls to it run there.
    static ConnectManager* instance = [] {
        auto* c = new ConnectManager;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            c->moveToThread(app->thread());
        }
        return c;
    }();
    return instance;
}

ConnectManager::ConnectManager() {
    m_clock.start();
    m_heartbeat.setInterval(m_heartbeatInterval);
    connect(&m_heartbeat, &QTimer::timeout, this, [this]() { WriteFrame({{kType, QStringLiteral("heartbeat")}}); });
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, [this]() {
        // Example with a time-out of 10000 ms: started at 1000, the timer is due at 11000. A frame
        // at 6000 moves m_silenceDue to 16000, so the firing at 11000 only restarts the timer for
        // the remaining 5000. If it then fires at 17500, it is 1500 late, more than
        // kLateSilenceMs, and a full new round starts. Fired at 16010 it ends the connection.
        const qint64 now = m_clock.elapsed();
        // Frames came since it was started: it waits on from the last of them.
        if (now < m_silenceDue) {
            m_silence.start(int(m_silenceDue - now));
            return;
        }
        // Late by far: this thread was busy, so the box's frames may still wait unread. It gets one
        // more round; a box that is really silent is lost when the timer next fires on time.
        if (now - m_silenceDue > kLateSilenceMs) {
            ArmSilence();
            return;
        }
        Lost(QStringLiteral("the box was silent too long"));
    });
    // Deadlines are checked every 200 ms, so a request may be given up that much after its
    // deadline.
    m_timeouts.setInterval(200);
    connect(&m_timeouts, &QTimer::timeout, this, &ConnectManager::CheckTimeouts);
    m_streamRetryDelay = kStreamRetryFirstMs;
    m_streamRetry.setSingleShot(true);
    connect(&m_streamRetry, &QTimer::timeout, this, [this]() {
        // Things may have changed during the pause: the session may have ended, a stream may have
        // been opened by OpenStream, or the subscribers may be gone.
        m_streamSubscribers.removeAll(nullptr);
        if (!m_loggedIn || m_stream || m_streamSubscribers.isEmpty()) return;
        // Remembered until the first whole message arrives, when OnStreamReadyRead reports the
        // stream as reopened. A connection that opens but carries no data does not count.
        m_streamReopening = true;
        ConnectStream();
    });
}

void ConnectManager::SetHeartbeatInterval(int ms) {
    m_heartbeatInterval = ms;
    m_heartbeat.setInterval(ms);
}

QString ConnectManager::GetLocalAddress() const {
    if (!m_socket) return QString();
    bool ok = false;
    // The conversion also succeeds for an IPv4 address mapped into IPv6, so that one is shown in
    // the plain dotted form.
    const quint32 v4 = m_socket->localAddress().toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : m_socket->localAddress().toString();
}

bool ConnectManager::IsConnected() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

quint32 ConnectManager::NextSeq() {
    ++m_seq;
    // 0 is skipped when the counter wraps: after 4294967295 comes 1. Login uses 0 for "no
    // refusal", and HandleFrame treats an answer with seq 0 as one to a request never sent.
    if (m_seq == 0) {
        m_seq = 1;
    }
    return m_seq;
}

// Brings the connection state back to "no connection" without telling the managers: callers follow
// it with FailAll, since m_pending is left untouched here. Subscribers stay listed as well.
void ConnectManager::CloseSockets() {
    m_connectionKey.clear();
    m_pinKey.clear();
    m_pinSecret.clear();
    m_heartbeat.stop();
    m_silence.stop();
    m_streamRetry.stop();
    m_streamReopening = false;
    // Signals are cut before abort(), or the abort would report a disconnect and run Lost or
    // StreamLost again. deleteLater is needed because this often runs inside a signal of the very
    // socket being closed.
    for (QTcpSocket** s : {&m_socket, &m_stream}) {
        if (*s) {
            (*s)->disconnect(this);
            (*s)->abort();
            (*s)->deleteLater();
            *s = nullptr;
        }
    }
    // The count of unlogged strays belongs to the connection that ends here, so it is written out
    // before the window starts afresh.
    FlushStrayLog();
    m_strayCount = 0;
    m_strayWindowStart = m_clock.elapsed();
    m_reader.Clear();
    m_streamBuffer.clear();
    m_outbox.clear();
    m_loggedIn = false;
}

void ConnectManager::FailAll(int reason, const QString& message) {
    // Requests without a manager, such as the unsubscribe of SendUnsubscribe, end silently.
    const auto pending = m_pending;
    m_pending.clear();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->manager) {
            PostFailure(it->manager, it.key(), reason, message);
        }
    }
}

// A deliberate end. Unlike Lost it does not emit disconnected(), and it forgets the subscriptions,
// so the next login does not renew them.
void ConnectManager::Disconnect() {
    CloseSockets();
    FailAll(ApiResponse::ReasonDisconnected, QString());
    for (auto& list : m_subscribers) {
        for (auto& m : list) {
            if (m) m->m_subscribed = false;
        }
    }
    m_subscribers.clear();
    m_sessionId.clear();
    m_streamPort = 0;
}

void ConnectManager::ArmSilence() {
    // Every whole frame moves the due time; the timer itself is not started again for each (a
    // burst of small frames would restart it hundreds of thousands of times).
    m_silenceDue = m_clock.elapsed() + m_silenceTimeout;
    // A running timer is left alone; when it fires too early, its handler waits on until
    // m_silenceDue.
    if (!m_silence.isActive()) m_silence.start(m_silenceTimeout);
}

void ConnectManager::Lost(const QString& why) {
    // Read before CloseSockets clears it. A connection lost during the login emits no
    // disconnected(); the login's manager learns of it through its failure instead.
    const bool wasLoggedIn = m_loggedIn;
    qWarning().noquote() << "box connection lost:" << why;
    CloseSockets();
    FailAll(ApiResponse::ReasonDisconnected, why);
    if (wasLoggedIn) {
        // Queued, so that slots run after the socket handler that called this has returned, and
        // may start a new login from there.
        QMetaObject::invokeMethod(this, [this]() { emit disconnected(); }, Qt::QueuedConnection);
    }
}

quint32 ConnectManager::Login(ApiManager* manager, const QString& host, quint16 port, const QJsonObject& data,
                              const LoginProofKey& key) {
    // A new login replaces whatever was there: the old connection closes and its open requests
    // fail as disconnected. Subscriptions survive and are renewed once the login is accepted.
    CloseSockets();
    FailAll(ApiResponse::ReasonDisconnected, QString());
    m_host = host;
    m_port = port;
    m_loginHWId = data.value(QStringLiteral("HWId")).toString();
    m_sessionId.clear();
    m_streamPort = 0;
    m_proofKey = key;
    m_proven = false;
    m_proofAnswered = false;
    m_newStation.clear();
    m_newSecret.clear();
    QJsonObject request = data;
    m_challenge.clear();
    const QString pin = data.value(QStringLiteral("Password")).toString();
    // The offered exchange key counts only for the same hardware id at the same host that sent it.
    const bool offered = m_offer.hwid == m_loginHWId && m_offer.host == host && !m_offer.boxKey.isEmpty();
    // Three ways in: with a stored secret the box must prove itself first; with a typed PIN and an
    // offered key the PIN goes sealed; otherwise the request stays as the caller built it, subject
    // to the paired check below.
    if (!key.station.isEmpty() && key.secret.size() == BoxProof::kSecretBytes) {
        m_challenge = BoxProof::RandomBytes(BoxProof::kChallengeBytes);
        request.insert(QStringLiteral("Station"), key.station);
        request.insert(QStringLiteral("Challenge"), QString::fromLatin1(m_challenge.toHex()));
    } else if (key.pinTyped && !pin.isEmpty() && offered) {
        // The PIN login is also the key exchange: the PIN goes sealed under the exchanged key, and
        // both sides derive the pairing secret from it, so neither crosses the wire.
        const BoxProof::KeyPair mine = BoxProof::NewKeyPair();
        const QByteArray exchanged = BoxProof::StationExchange(mine, m_offer.boxKey);
        const BoxProof::PinExchange exchange = BoxProof::ForPin(exchanged, m_loginHWId, m_offer.boxKey, mine.publicKey);
        const QByteArray sealedPin = BoxProof::Seal(exchange.pinKey, pin.toUtf8(), exchange.transcript);
        // An unusable box key makes exchanged empty, and that makes the PIN key and the sealed PIN
        // empty too, so this one test covers all the steps before it.
        if (!exchanged.isEmpty() && !sealedPin.isEmpty()) {
            m_pinSecret = BoxProof::PairingSecret(exchanged, exchange, sealedPin);
            m_pinKey = BoxProof::PinConnectionKey(m_pinSecret, exchange);
            // Overwrites the typed PIN that was copied in with data; only SealedPin carries it
            // from here.
            request.insert(QStringLiteral("Password"), QString());
            request.insert(QStringLiteral("PairKey"), QString::fromLatin1(m_offer.boxKey.toHex()));
            request.insert(QStringLiteral("StationKey"), QString::fromLatin1(mine.publicKey.toHex()));
            request.insert(QStringLiteral("SealedPin"), QString::fromLatin1(sealedPin.toBase64()));
        }
    }
    // An offer serves one login. The next PIN login needs a key from a new answer of the box, see
    // ContinueLogin.
    m_offer = Offer();
    const quint32 refusedSeq = m_pinKey.isEmpty() && key.paired && m_challenge.isEmpty() && !pin.isEmpty() ? NextSeq() : 0;
    if (refusedSeq != 0) {
        // A box of a hardware id that paired with us gets no PIN in clear: it offered no exchange.
        qWarning() << "the box offered no pairing: its PIN is not sent";
        PostFailure(manager, refusedSeq, LoginManager::kReasonUnproven, QStringLiteral("the box offered no pairing"));
        return refusedSeq;
    }
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this]() {
        ArmSilence();
        m_heartbeat.start();
        // The outbox is copied and emptied first because WriteFrame appends to it again if the
        // socket is no longer connected.
        const auto outbox = m_outbox;
        m_outbox.clear();
        for (const QJsonObject& f : outbox) WriteFrame(f);
        emit connected();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &ConnectManager::OnReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, [this]() { Lost(QStringLiteral("closed by the box")); });
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // Lost sets m_socket to null, so an error reported after that has nothing left to close.
        if (m_socket) Lost(m_socket->errorString());
    });
    QJsonObject frame{{kType, QStringLiteral("request")}, {kApi, QStringLiteral("Login")}, {kData, request}};
    const quint32 seq = NextSeq();
    frame.insert(kSeq, static_cast<qint64>(seq));
    Pending p;
    p.manager = manager;
    p.kind = Kind::Login;
    p.api = QStringLiteral("Login");
    // The deadline covers connecting as well as the answer, as the frame leaves only once the
    // socket is connected.
    p.deadline = m_clock.elapsed() + m_connectTimeout + m_requestTimeout;
    m_pending.insert(seq, p);
    m_timeouts.start();
    // Frame and pending entry are in place before connectToHost, so whatever the socket reports
    // finds the login waiting in m_pending.
    m_outbox.append(frame);
    m_socket->connectToHost(host, port);
    return seq;
}

quint32 ConnectManager::Send(ApiManager* manager, Kind kind, QJsonObject frame) {
    const quint32 seq = NextSeq();
    // Without a session the manager still gets a seq, and the failure follows under it. As it is
    // posted, it arrives after the caller has received the seq.
    if (!m_loggedIn || !IsConnected()) {
        PostFailure(manager, seq, ApiResponse::ReasonNotConnected, QString());
        return seq;
    }
    frame.insert(kSeq, static_cast<qint64>(seq));
    Pending p;
    p.manager = manager;
    p.kind = kind;
    p.api = frame.value(kApi).toString();
    p.deadline = m_clock.elapsed() + m_requestTimeout;
    m_pending.insert(seq, p);
    m_timeouts.start();
    WriteFrame(frame);
    return seq;
}

quint32 ConnectManager::SendRequest(ApiManager* manager) {
    QJsonObject frame{{kType, QStringLiteral("request")}, {kApi, manager->ApiName()}, {kData, manager->RequestData()}};
    // Left out when 0. WriteFrame reads a missing requestType as 0, so the binding of the sealed
    // request comes out the same either way.
    if (manager->GetRequestType() != 0) {
        frame.insert(QStringLiteral("requestType"), manager->GetRequestType());
    }
    return Send(manager, Kind::Request, frame);
}

quint32 ConnectManager::Subscribe(ApiManager* manager) {
    const QString api = manager->ApiName();
    if (!m_loggedIn || !IsConnected()) {
        const quint32 seq = NextSeq();
        PostFailure(manager, seq, ApiResponse::ReasonNotConnected, QString());
        return seq;
    }
    // The manager is listed before the frame is sent, so a push that follows at once finds its
    // subscriber and is not counted as stray. A refusal or time-out takes it off again.
    auto& list = m_subscribers[api];
    list.removeAll(nullptr);
    if (!list.contains(manager)) {
        list.append(manager);
    }
    manager->m_subscribed = true;
    QJsonObject frame{{kType, QStringLiteral("subscribe")}, {kApi, api}};
    if (manager->GetRequestType() != 0) {
        // A request that also subscribes: the answer carries the present state.
        frame = {{kType, QStringLiteral("request")}, {kApi, api}, {kData, manager->RequestData()},
                 {QStringLiteral("requestType"), manager->GetRequestType()}};
        return Send(manager, Kind::SubscribeRequest, frame);
    }
    return Send(manager, Kind::Subscribe, frame);
}

void ConnectManager::Unsubscribe(ApiManager* manager) {
    manager->m_subscribed = false;
    const QString api = manager->ApiName();
    auto it = m_subscribers.find(api);
    if (it == m_subscribers.end()) {
        return;
    }
    it->removeAll(manager);
    it->removeAll(nullptr);
    // Several managers may follow the same name. The box is told only when the last of them
    // leaves, or the others would lose their pushes.
    if (it->isEmpty()) {
        m_subscribers.erase(it);
        SendUnsubscribe(api);
    }
}

void ConnectManager::SendUnsubscribe(const QString& api) {
    if (!m_loggedIn || !IsConnected()) return;
    const quint32 seq = NextSeq();
    // No manager is set, so answer, refusal and time-out reach nobody. The entry is still needed,
    // as it lets HandleFrame match the answer.
    Pending p;  // answered quietly
    p.kind = Kind::Subscribe;
    p.api = api;
    p.deadline = m_clock.elapsed() + m_requestTimeout;
    m_pending.insert(seq, p);
    m_timeouts.start();
    WriteFrame({{kType, QStringLiteral("unsubscribe")}, {kSeq, static_cast<qint64>(seq)}, {kApi, api}});
}

quint32 ConnectManager::SendRawText(ApiManager* manager, const QString& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.trimmed().toUtf8(), &error);
    // The text must be a JSON object with a text "api"; "type" may be missing and is then
    // "request". Send writes its own seq over one in the text, so it cannot clash with another
    // request.
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value(kApi).isString()) {
        const quint32 seq = NextSeq();
        PostFailure(manager, seq, ApiResponse::ReasonBadRequest, QStringLiteral("not a request object"));
        return seq;
    }
    QJsonObject frame = doc.object();
    if (!frame.contains(kType)) {
        frame.insert(kType, QStringLiteral("request"));
    }
    return Send(manager, Kind::Raw, frame);
}

bool ConnectManager::OpenStream(ApiManager* manager) {
    m_streamSubscribers.removeAll(nullptr);
    if (!m_streamSubscribers.contains(manager)) {
        m_streamSubscribers.append(manager);
    }
    // Registered even without a session: the stream then opens when the next login is accepted.
    // The result only says whether there is a session now, not that the stream is connected.
    manager->m_streaming = true;
    if (m_loggedIn && !m_stream) {
        ConnectStream();
    }
    return m_loggedIn;
}

void ConnectManager::CloseStream(ApiManager* manager) {
    manager->m_streaming = false;
    m_streamSubscribers.removeAll(manager);
    m_streamSubscribers.removeAll(nullptr);
    if (m_streamSubscribers.isEmpty()) {
        // With no subscriber left, a pending reopening must not bring the stream back.
        m_streamRetry.stop();
        m_streamReopening = false;
    }
    if (m_streamSubscribers.isEmpty() && m_stream) {
        m_stream->disconnect(this);
        m_stream->abort();
        m_stream->deleteLater();
        m_stream = nullptr;
        m_streamBuffer.clear();
    }
}

void ConnectManager::ConnectStream() {
    if (m_streamPort == 0) {
        qWarning() << "box named no stream port";
        return;
    }
    m_streamRetry.stop();
    m_stream = new QTcpSocket(this);
    connect(m_stream, &QTcpSocket::connected, this, [this]() {
        // The first message names the session, which ties this separate connection to the login on
        // the control connection. It travels framed as on the control connection, while what comes
        // back uses the two-byte length read in OnStreamReadyRead.
        m_stream->write(ControlFraming::Encode({{kType, QStringLiteral("stream")}, {QStringLiteral("session"), m_sessionId}}));
    });
    connect(m_stream, &QTcpSocket::readyRead, this, &ConnectManager::OnStreamReadyRead);
    connect(m_stream, &QTcpSocket::disconnected, this, [this]() { StreamLost(QStringLiteral("closed by the box")); });
    connect(m_stream, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_stream) StreamLost(m_stream->errorString());
    });
    m_stream->connectToHost(m_host, m_streamPort);
}

void ConnectManager::StreamLost(const QString& why) {
    if (!m_stream) return;
    qWarning().noquote() << "box stream connection closed:" << why;
    QTcpSocket* s = m_stream;
    // Cleared first so that a second report for the same loss, an error and a disconnect for
    // example, stops at the check above.
    m_stream = nullptr;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    m_streamBuffer.clear();
    RetryStream();
}

void ConnectManager::RetryStream() {
    m_streamSubscribers.removeAll(nullptr);
    // One pause at a time: a retry already waiting is not restarted, and its delay is not doubled
    // twice.
    if (!m_loggedIn || m_streamSubscribers.isEmpty() || m_streamRetry.isActive()) return;
    ++m_streamAttempt;
    qWarning() << "box stream: reopening in" << m_streamRetryDelay << "ms, attempt" << m_streamAttempt;
    m_streamRetry.start(m_streamRetryDelay);
    // The pauses run 250, 500, 1000, 2000, 4000 and then 5000 ms, until stream data or a new login
    // sets them back to 250.
    m_streamRetryDelay = qMin(m_streamRetryDelay * 2, kStreamRetryMaxMs);
}

void ConnectManager::OnStreamReadyRead() {
    if (!m_stream) return;
    m_streamBuffer.append(m_stream->readAll());
    int offset = 0;
    // Each message is a big-endian 16-bit length followed by that many bytes: 00 03 and three
    // bytes take 5 in all, and offset moves on by 5. An incomplete message stays in the buffer for
    // the next read.
    while (m_streamBuffer.size() - offset >= 2) {
        const quint16 length = qFromBigEndian<quint16>(m_streamBuffer.constData() + offset);
        if (length == 0 || length > kMaxStreamMessage) {
            StreamLost(QStringLiteral("message of %1 bytes refused").arg(length));
            return;
        }
        if (m_streamBuffer.size() - offset - 2 < length) break;
        // The stream is back once its data flow: the next loss starts over with a short pause.
        m_streamRetryDelay = kStreamRetryFirstMs;
        m_streamAttempt = 0;
        if (m_streamReopening) {
            m_streamReopening = false;
            emit streamReopened();
            if (!m_stream) return;  // closed from a slot
        }
        // A shared copy keeps the bytes alive while a callback closes the stream (which clears the buffer).
        const QByteArray held = m_streamBuffer;
        const char* data = held.constData() + offset + 2;
        // A copy of the list, since a callback may open or close streams and change the member.
        // The m_streaming check leaves out a manager that was closed by an earlier callback in
        // this round.
        const auto subscribers = m_streamSubscribers;
        for (const QPointer<ApiManager>& m : subscribers) {
            if (m && m->m_streaming) m->DeliverRaw(data, length);
            if (!m_stream) return;  // closed from a callback
        }
        offset += 2 + length;
    }
    // Done once after the loop rather than for each message, which would move the rest of the
    // buffer every time.
    m_streamBuffer.remove(0, offset);
}

void ConnectManager::WriteFrame(const QJsonObject& frame) {
    if (!m_socket) return;
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        // Kept until the socket is connected. It is logged only when it is really written, so it
        // does not show up twice.
        m_outbox.append(frame);
        return;
    }
    const QString type = frame.value(kType).toString();
    // Logged before sealing, so the request log gets the readable fields, passed through
    // ControlFraming::Redacted in Save.
    if (type != QLatin1String("heartbeat")) Save("send", frame);
    if (m_connectionKey.isEmpty() || type != QLatin1String("request")) {
        m_socket->write(ControlFraming::Encode(frame));
        return;
    }
    // On a sealed connection a request's fields travel only sealed, bound to its name and seq.
    QJsonObject sealedFrame = frame;
    quint32 seq = 0;
    // The same seq the frame carries must go into the binding. Name, seq and requestType stay
    // readable in the frame, but changing one of them makes the seal fail to open.
    ReadSeq(frame.value(kSeq), &seq);
    const QByteArray plain = QJsonDocument(frame.value(kData).toObject()).toJson(QJsonDocument::Compact);
    const QByteArray box = BoxProof::Seal(
        m_connectionKey, plain,
        BoxProof::RequestBinding(frame.value(kApi).toString(), seq, frame.value(QStringLiteral("requestType")).toInt()));
    sealedFrame.remove(kData);
    sealedFrame.insert(kSealed, QString::fromLatin1(box.toBase64()));
    m_socket->write(ControlFraming::Encode(sealedFrame));
}

void ConnectManager::OnReadyRead() {
    if (!m_socket) return;
    ReceiveControlBytes(m_socket->readAll());
}

void ConnectManager::ReceiveControlBytes(const QByteArray& bytes) {
    m_reader.Append(bytes);
    // HandleFrame can end the connection; m_socket is then null and the remaining frames are not
    // handled.
    while (m_socket) {
        QJsonObject frame;
        QString error;
        const ControlFraming::Status status = m_reader.Next(&frame, &error);
        if (status == ControlFraming::Status::NeedMore) break;
        if (status != ControlFraming::Status::Frame) {
            Lost(QStringLiteral("bad frame from the box: ") + error);
            return;
        }
        // Only whole frames show that the box is alive: a trickle of bytes does not.
        ArmSilence();
        HandleFrame(frame);
    }
}

void ConnectManager::HandleFrame(const QJsonObject& frame) {
    const QString type = frame.value(kType).toString();
    if (type == QLatin1String("heartbeat")) {
        return;
    }
    // Logged as it arrived, so a sealed answer appears in the log still sealed.
    Save("recv", frame);
    if (type == QLatin1String("answer")) {
        quint32 seq = 0;
        if (!ReadSeq(frame.value(kSeq), &seq)) {
            Lost(QStringLiteral("bad frame from the box: answer without a valid seq"));
            return;
        }
        const auto it = m_pending.find(seq);
        if (it == m_pending.end()) {
            // A late answer to a request given up here is normal; one to a request never sent is not.
            if (seq == 0 || seq > m_seq) Stray(QStringLiteral("answer with unknown seq %1").arg(seq));
            return;
        }
        const Pending p = it.value();
        // Removed before anything else happens: if the connection is lost below, FailAll does not
        // report this request a second time, and ContinueLogin can enter the same seq again for
        // the second login step.
        m_pending.erase(it);
        QJsonObject opened = frame;
        bool sealed = false;
        if (!OpenAnswer(seq, p, &opened, &sealed)) return;
        if (p.kind == Kind::Login && ContinueLogin(seq, p, opened, sealed)) return;
        // The login is exempt because ContinueLogin has already judged whether its answer had to
        // be sealed.
        if (p.kind != Kind::Login && !m_connectionKey.isEmpty() && !sealed) {
            // On a sealed connection an answer in clear is nobody's: it may come from whoever
            // stands between.
            if (p.manager) PostFailure(p.manager, seq, ApiResponse::ReasonMalformed, QStringLiteral("an answer in clear"));
            Stray(QStringLiteral("answer in clear on a sealed connection"));
            return;
        }
        const QJsonObject answerData = opened.value(kData).toObject();
        // A missing result or ErrorCode reads as -1, so only an answer that states both as 0 opens
        // the session. A refused login skips this block and still reaches its manager below.
        if (p.kind == Kind::Login && opened.value(QStringLiteral("result")).toInt(-1) == 0 &&
            answerData.value(QStringLiteral("ErrorCode")).toInt(-1) == 0) {
            const QJsonObject& data = answerData;
            m_loggedIn = true;
            m_loginData = data;
            m_sessionId = data.value(QStringLiteral("SessionId")).toString();
            m_streamPort = static_cast<quint16>(data.value(QStringLiteral("StreamPort")).toInt());
            // Subscriptions that outlived a lost connection carry on over the new one.
            for (auto sit = m_subscribers.begin(); sit != m_subscribers.end(); ++sit) {
                sit->removeAll(nullptr);
                if (!sit->isEmpty()) {
                    // Renewed without a manager: these acknowledgements are for nobody, and the
                    // managers simply go on receiving pushes.
                    const quint32 s = NextSeq();
                    Pending q;
                    q.kind = Kind::Subscribe;
                    q.api = sit.key();
                    q.deadline = m_clock.elapsed() + m_requestTimeout;
                    m_pending.insert(s, q);
                    WriteFrame({{kType, QStringLiteral("subscribe")}, {kSeq, static_cast<qint64>(s)}, {kApi, sit.key()}});
                }
            }
            m_streamSubscribers.removeAll(nullptr);
            m_streamRetryDelay = kStreamRetryFirstMs;
            m_streamAttempt = 0;
            // Needs m_streamPort and m_loggedIn set above. As CloseSockets cleared
            // m_streamReopening, a stream opened by a login does not emit streamReopened().
            if (!m_streamSubscribers.isEmpty() && !m_stream) ConnectStream();
            // Emitted directly, while the login's own answer is only queued below, so directly
            // connected slots run before the manager sees the answer.
            emit loggedIn();
        }
        if (p.kind == Kind::Subscribe) {
            // The subscription's own acknowledgement: only a refusal reaches the owner.
            if (opened.value(QStringLiteral("result")).toInt(-1) != 0 && p.manager) {
                QPointer<ApiManager> m = p.manager;
                // The listing goes first, so by the time the refusal is delivered the manager can
                // subscribe again.
                Unsubscribe(m);
                const QJsonObject f = opened;
                QMetaObject::invokeMethod(m, [m, seq, f]() { if (m) m->DeliverAnswer(seq, f, false); }, Qt::QueuedConnection);
            } else if (p.manager) {
                QPointer<ApiManager> m = p.manager;
                // Nothing is delivered for a success, so the manager's own list of open requests
                // is tidied here.
                QMetaObject::invokeMethod(m, [m, seq]() { if (m) m->m_pending.removeOne(seq); }, Qt::QueuedConnection);
            }
            return;
        }
        if (p.kind == Kind::SubscribeRequest && p.manager && opened.value(QStringLiteral("result")).toInt(-1) != 0) {
            Unsubscribe(p.manager);  // refused: the manager is not left marked as subscribed
        }
        if (p.manager) {
            QPointer<ApiManager> m = p.manager;
            const bool raw = p.kind == Kind::Raw;
            QJsonObject delivered = opened;
            delivered.remove(kSealed);
            QMetaObject::invokeMethod(m, [m, seq, delivered, raw]() { if (m) m->DeliverAnswer(seq, delivered, raw); },
                                      Qt::QueuedConnection);
        }
        return;
    }
    if (type == QLatin1String("push")) {
        const QString api = frame.value(kApi).toString();
        const auto it = m_subscribers.constFind(api);
        // Can also happen after an unsubscribe, when a push was already on its way; the limit in
        // Stray leaves room for a few of these.
        if (it == m_subscribers.constEnd() || it->isEmpty()) {
            Stray(QStringLiteral("push for unknown name ") + ControlFraming::ForLog(api));
            return;
        }
        const QJsonObject data = frame.value(kData).toObject();
        for (const QPointer<ApiManager>& m : *it) {
            if (!m) continue;
            QPointer<ApiManager> g = m;
            // Queued for each subscriber, so a handler that unsubscribes cannot change the list
            // while it is walked, and a manager deleted in between is skipped.
            QMetaObject::invokeMethod(g, [g, data]() { if (g) g->DeliverPush(data); }, Qt::QueuedConnection);
        }
        emit pushReceived(api, data);
        return;
    }
    Stray(QStringLiteral("box frame of unknown type ") + ControlFraming::ForLog(type));
}

// Replaces the sealed part of an answer by its opened data. A frame without one passes unchanged
// with sealed false, and the caller decides whether that is acceptable. False means the connection
// is already closed and the failure posted.
bool ConnectManager::OpenAnswer(quint32 seq, const Pending& p, QJsonObject* frame, bool* sealed) {
    *sealed = false;
    if (!frame->contains(kSealed)) return true;
    // A PIN login's answer comes before any connection key is set and uses m_pinKey. After our
    // proof the connection key exists, so the second login answer opens with that. If neither is
    // set the key is empty, and Open refuses it.
    const QByteArray& key = p.kind == Kind::Login && m_connectionKey.isEmpty() ? m_pinKey : m_connectionKey;
    const QByteArray box = QByteArray::fromBase64(frame->value(kSealed).toString().toLatin1());
    QByteArray plain;
    QJsonParseError error;
    QJsonDocument doc;
    // The result code travels in clear but is part of the binding: an answer sealed with result 5
    // and changed to 0 on the way does not open.
    if (BoxProof::Open(key, box, BoxProof::AnswerBinding(seq, frame->value(QStringLiteral("result")).toInt(-1)), &plain)) {
        doc = QJsonDocument::fromJson(plain, &error);
    }
    if (plain.isNull() || error.error != QJsonParseError::NoError || !doc.isObject()) {
        if (p.manager) {
            PostFailure(p.manager, seq, p.kind == Kind::Login ? LoginManager::kReasonUnproven : ApiResponse::ReasonMalformed,
                        QStringLiteral("a sealed answer that does not open"));
        }
        Lost(QStringLiteral("a sealed answer from the box does not open"));
        return false;
    }
    frame->remove(kSealed);
    frame->insert(kData, doc.object());
    *sealed = true;
    return true;
}

void ConnectManager::FailUnproven(quint32 seq, const Pending& p, const QString& why) {
    // The request has already left m_pending, so the FailAll inside Lost would not reach its
    // manager; the reason has to be posted here.
    if (p.manager) PostFailure(p.manager, seq, LoginManager::kReasonUnproven, why);
    Lost(why);
}

// Decides what a login answer means for the proof or the pairing. True means the answer is used
// up, by sending the second step or by failing; false lets HandleFrame treat it as an ordinary
// login answer, accepted or refused.
bool ConnectManager::ContinueLogin(quint32 seq, const Pending& p, const QJsonObject& frame, bool sealed) {
    const QJsonObject data = frame.value(kData).toObject();
    const int result = frame.value(QStringLiteral("result")).toInt(-1);
    const int code = data.value(QStringLiteral("ErrorCode")).toInt(-1);
    // Only remembered here; the key is used when the user has typed the PIN and Login runs again
    // for the same box and host.
    if (!sealed && result == 0 && AsksForPin(code)) {
        // The box's exchange key for the PIN login that follows (none: it speaks the plain login).
        const QByteArray boxKey = BoxProof::FromHex(data.value(QStringLiteral("PairKey")), BoxProof::kPublicKeyBytes);
        if (!boxKey.isEmpty()) m_offer = Offer{m_loginHWId, m_host, boxKey};
    }
    if (!m_challenge.isEmpty()) {
        // The first answer must bring the box's proof. m_proofAnswered then marks that the next
        // one belongs to our LoginProof request.
        if (!m_proofAnswered) {
            if (result == 0 && code == BoxProof::kProofFollows) {
                m_proofAnswered = true;
                const QByteArray boxProof = BoxProof::FromHex(data.value(QStringLiteral("BoxProof")), BoxProof::kMacBytes);
                const QByteArray boxChallenge =
                    BoxProof::FromHex(data.value(QStringLiteral("BoxChallenge")), BoxProof::kChallengeBytes);
                const QByteArray expected = BoxProof::Answer(m_proofKey.secret, m_challenge, m_loginHWId, "box");
                // A malformed or missing proof decodes to an empty array, which Matches refuses by
                // its size.
                if (boxChallenge.isEmpty() || !BoxProof::Matches(expected, boxProof)) {
                    FailUnproven(seq, p, QStringLiteral("the box did not prove itself"));
                    return true;
                }
                // The withheld fields were not part of the first request; they are sent only now
                // that the box has shown it knows the secret.
                QJsonObject ours = m_proofKey.withheld;
                ours.insert(QStringLiteral("Station"), m_proofKey.station);
                ours.insert(QStringLiteral("StationProof"),
                            QString::fromLatin1(BoxProof::Answer(m_proofKey.secret, boxChallenge, m_loginHWId, "station").toHex()));
                // From here on every request goes sealed, our proof and the withheld fields first.
                m_connectionKey = BoxProof::ProvenConnectionKey(m_proofKey.secret, m_challenge, boxChallenge, m_loginHWId);
                // The same seq: the manager waits for the login's answer under it.
                Pending next = p;
                next.deadline = m_clock.elapsed() + m_requestTimeout;
                m_pending.insert(seq, next);
                m_timeouts.start();
                // The connection key must be set before this call, since WriteFrame seals a
                // request only when there is one.
                WriteFrame({{kType, QStringLiteral("request")}, {kSeq, static_cast<qint64>(seq)},
                            {kApi, QStringLiteral("LoginProof")}, {kData, ours}});
                return true;
            }
            // A box that lets us in, or asks for the PIN, with no proof is not the box we paired with
            // (or it was reset): nothing more goes to it.
            if (result == 0 && (code == 0 || AsksForPin(code))) {
                FailUnproven(seq, p, QStringLiteral("the box did not prove itself"));
                return true;
            }
            return false;  // a refusal: nothing is given, the manager reads it
        }
        // The box can seal this answer only with the key derived from the secret and both
        // challenges, so one in clear does not complete the proof.
        if (!sealed) {
            FailUnproven(seq, p, QStringLiteral("the box did not prove itself"));
            return true;
        }
        if (result == 0 && code == 0) m_proven = true;
        return false;
    }
    if (!m_pinKey.isEmpty()) {
        if (sealed) {
            const QString station = data.value(QStringLiteral("Station")).toString();
            // The box names the station in its sealed answer. An id of 1 to 64 characters
            // completes the pairing: it is kept with the secret for GetNewPairing, and the key of
            // this login becomes the key of the connection.
            if (result == 0 && code == 0 && !station.isEmpty() && station.size() <= BoxProof::kMaxStationLength) {
                m_newStation = station;
                m_newSecret = m_pinSecret;
                m_connectionKey = m_pinKey;
                m_proven = true;
            }
        } else if (result == 0 && code == 0) {
            // It took the exchange and let us in without finishing it: no pairing, no login.
            FailUnproven(seq, p, QStringLiteral("the box did not finish the pairing"));
            return true;
        }
        // Both served this login only. A completed pairing has its own copies in m_newSecret and
        // m_connectionKey.
        m_pinKey.clear();
        m_pinSecret.clear();
        return false;
    }
    return false;
}

// Gives the pairing made by the PIN login of the present session, so that the caller can store it.
// False leaves both arguments untouched; it is false after a login by proof, and once the
// connection is lost.
bool ConnectManager::GetNewPairing(QString* station, QByteArray* secret) const {
    if (!m_loggedIn || m_newSecret.isEmpty()) return false;
    *station = m_newStation;
    *secret = m_newSecret;
    return true;
}

void ConnectManager::Stray(const QString& what) {
    const qint64 now = m_clock.elapsed();
    // The window does not slide: it begins anew with the first stray frame that comes 5000 ms or
    // more after the last start.
    if (now - m_strayWindowStart >= kStrayWindowMs) {
        FlushStrayLog();
        m_strayWindowStart = now;
        m_strayCount = 0;
    }
    // Of 51 stray frames in one window the first is logged and 50 are counted. The 51st calls
    // Lost, whose CloseSockets writes "50 more" through FlushStrayLog.
    if (++m_strayCount == 1) {
        qWarning().noquote() << what << "dropped";
    } else {
        ++m_strayUnlogged;
    }
    if (m_strayCount > kMaxStrayFrames) Lost(QStringLiteral("too many stray frames from the box"));
}

void ConnectManager::FlushStrayLog() {
    if (m_strayUnlogged == 0) return;
    qWarning().noquote() << m_strayUnlogged << "more stray frames from the box dropped";
    m_strayUnlogged = 0;
}

void ConnectManager::ForgetRequest(quint32 seq) { m_pending.remove(seq); }

void ConnectManager::RemoveManager(ApiManager* manager) {
    for (auto it = m_subscribers.begin(); it != m_subscribers.end();) {
        it->removeAll(manager);
        it->removeAll(nullptr);
        if (it->isEmpty()) {
            // The name is copied because erase makes the key invalid, and the iterator is moved on
            // before anything is sent.
            const QString api = it.key();
            it = m_subscribers.erase(it);
            SendUnsubscribe(api);
        } else {
            ++it;
        }
    }
    if (m_streamSubscribers.contains(manager)) {
        CloseStream(manager);
    }
}

void ConnectManager::PostFailure(ApiManager* manager, quint32 seq, int reason, const QString& message) {
    QPointer<ApiManager> m = manager;
    // Queued so that a manager never gets its failure while it is still inside the call that
    // returns the seq. The guarded pointer covers a manager deleted before the call runs.
    QMetaObject::invokeMethod(manager, [m, seq, reason, message]() { if (m) m->DeliverFailure(seq, reason, message); },
                              Qt::QueuedConnection);
}

void ConnectManager::CheckTimeouts() {
    const qint64 now = m_clock.elapsed();
    // Collected first, because Unsubscribe below may send an unsubscribe and so insert into
    // m_pending, which must not happen while it is being walked.
    QList<quint32> expired;
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->deadline <= now) expired.append(it.key());
    }
    for (quint32 seq : expired) {
        const Pending p = m_pending.take(seq);
        if (p.manager && (p.kind == Kind::Subscribe || p.kind == Kind::SubscribeRequest)) {
            Unsubscribe(p.manager);  // not confirmed: it may be asked for again
        }
        if (p.manager) {
            qWarning() << "request" << p.api << "timed out";
            PostFailure(p.manager, seq, ApiResponse::ReasonTimeout, QString());
        }
    }
    // The timer runs only while something waits; the senders start it again.
    if (m_pending.isEmpty()) m_timeouts.stop();
}

QString ConnectManager::GetSaveReqJsonPath() const {
    if (!m_savePath.isEmpty()) return m_savePath;
    // Not in the log folder: its "*.txt" files are pruned by count.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/requests/RequestJson.log");
}

void ConnectManager::startSaveReqJson() {
    const QString dir = QFileInfo(GetSaveReqJsonPath()).absolutePath();
    QDir().mkpath(dir);
    // Only the default folder is narrowed to its owner; the folder of a path set from outside
    // keeps its permissions.
    if (m_savePath.isEmpty()) {
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    m_saveReqJson = true;
}

void ConnectManager::stopSaveReqJson() { m_saveReqJson = false; }

void ConnectManager::Save(const char* direction, const QJsonObject& frame) {
    if (!m_saveReqJson) return;
    QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
    line += ' ';
    line += direction;
    line += ' ';
    line += QJsonDocument(ControlFraming::Redacted(frame)).toJson(QJsonDocument::Compact);
    line += '\n';
    // A failed write is only reported and the frame itself still goes its way: logging does not
    // disturb the connection.
    if (!ControlFraming::AppendPrivate(GetSaveReqJsonPath(), line)) {
        qWarning() << "cannot write the request log";
    }
}
