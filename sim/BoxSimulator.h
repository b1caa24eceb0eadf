#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "BoxFileService.h"
#include "BoxPairings.h"

class BoxWebServer;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;

// A simulated classroom box on its own loopback address: discovery announcements, the control
// server (login, the requests of the api tables with a state store, subscriptions and pushes),
// the request log, a fault API, the HTTP file service and the stream port.
class BoxSimulator : public QObject {
    Q_OBJECT
public:
    // The discovery port that the program listens on by default.
    static constexpr quint16 kProgramDiscoveryPort = 9075;
    // Settings changed in a burst are kept together, this long after the first change.
    static constexpr int kKeptSaveDelayMs = 100;
    // The folder inside the sandbox where the box keeps its pairings, sessions and settings; the
    // file service never serves it.
    static QString KeptFolderName() { return QStringLiteral(".box-private"); }

    struct Options {
        QString address = QStringLiteral("127.0.0.2");
        QString name = QStringLiteral("Room 101");
        QString hwid;                       // default: derived from the address
        QString pin;                        // empty: no PIN asked
        int pinLength = 4;
        bool savePassword = false;          // password mode 1: the program may keep the PIN
        quint16 controlPort = 9070;
        quint16 streamPort = 9071;
        quint16 httpPort = 9072;            // 0: no file service
        quint16 webPort = 0;                // the campus-live web server (9074 on a real box); 0: none
        QString announceHost = QStringLiteral("127.0.0.1");
        quint16 announcePort = 0;           // 0: no announcements
        // The program's own discovery port is for orvanta-boxsim only: a test's box never talks to a
        // program that a user runs beside it.
        bool announceToProgram = false;
        int announceInterval = 1000;
        QString sandbox;                    // folder of the file service and of file requests
        QString requestLogPath;             // also write the request log there (one JSON line each)
        int streamWidth = 1280;
        int streamHeight = 720;
        QString classTeacherId;
        QString classTeacherPhoto;
        int status = 0;
        int menu = 0;                       // 1: the card offers its menu
        QString durationString;             // the running lesson's time as the card shows it
        // The cloud the box reaches for its cloud storage (loopback only) and the box's account
        // there. The password is held in memory only.
        QString cloudUrl;                   // http://127.x.x.x:port/api; empty: no cloud
        QString cloudAccount;
        QString cloudPassword;
        // The administrator password (empty: switched off) and its tip. The box keeps only a
        // salted digest: the text is cleared from its options once the box is made.
        QString adminPassword;
        QString adminTip;
        // The teacher of an account's synchronisation reaches the lesson header only once a header
        // has been asked for after it: that first header is empty, whatever the timing.
        bool teacherAfterHeader = false;
    };

    // An answer of the file service for one path, in place of the file (faults and odd pictures).
    using FileAnswer = BoxFileService::FileAnswer;

    explicit BoxSimulator(const Options& options, QObject* parent = nullptr);
    ~BoxSimulator() override;

    // Starts the servers; a box that runs already stays as it is.
    bool Start(QString* error = nullptr);
    // Closes every server and connection (the box is gone).
    void Stop();
    bool IsRunning() const;
    const Options& GetOptions() const { return m_options; }
    QJsonObject DeviceJson() const;

    // Login behaviour: answer the next logins with these codes, one each (0, 1, 2, 3, 4, 11, 12, 13...).
    void QueueLoginCodes(const QList<int>& codes) { m_loginCodes += codes; }
    void SetPin(const QString& pin) { m_options.pin = pin; }
    // Forget every session and pairing (neither a saved session id nor a proof is accepted).
    void DropSessions() {
        m_sessions.clear();
        m_pairings.Clear();
        SaveKept();
    }
    // Forget the pairings only, kept ones included (a box reset to its factory pairings).
    void ForgetPairings() {
        m_pairings.Clear();
        SaveKept();
    }
    // The stations paired with this box by a PIN login (a box that never saw the program has none:
    // with AnnounceAs and the same teacher id it is an impostor of a box that has).
    BoxPairings& Pairings() { return m_pairings; }
    QStringList Sessions() const { return m_sessions.values(); }

    // State store and pushes.
    QJsonObject State(const QString& key) const { return m_state.value(key); }
    void SetState(const QString& key, const QJsonObject& value, bool push = true);
    // Sends a push to every connection subscribed to api (or to all connections when force is set).
    void Push(const QString& api, const QJsonObject& data, bool force = false);
    int SubscriberCount(const QString& api) const;
    // Pushes of api that went to at least one connection since the box was made.
    int PushCount(const QString& api) const { return m_pushCounts.value(api); }
    // Answers held back by DelayAnswers and not yet sent: 0 means every request received so far
    // has its answer on the way.
    int PendingAnswers() const { return m_pendingAnswers; }
    // Live display states (each pushed to its subscribers): one field of the status record (the
    // display, back-channel, linkage, name and question states among them), the surfaces shown
    // and on the extended display, and the media state of one surface.
    void SetStatusField(const QString& field, const QJsonValue& value);
    void SetSurfaces(const QJsonArray& normal, const QJsonArray& extended = {});
    void SetVideoState(int surfaceId, int second, int totalSecond, bool mute, int status, bool loop);

    // The request log: {"api":..., "data":{fields, secrets redacted}} per request. A secret that
    // was sent empty stays empty (in records inside the request too), so that tests see whether
    // one was sent at all.
    QList<QJsonObject> RequestLog() const { return m_log; }
    QStringList LoggedApis() const;
    void ClearRequestLog() { m_log.clear(); }

    // Faults.
    // Pairing faults: a box that lets a paired station in at once without any proof; a box that
    // hands a station id and secret in clear to whoever logs in without a PIN (trust on first
    // use); a box that speaks only the plain login (its PIN question offers no key exchange).
    void SetAnswerWithoutProof(bool on) { m_answerWithoutProof = on; }
    void SetSelfPairing(bool on) { m_selfPairing = on; }
    void SetOffersNoPairing(bool on) { m_offersNoPairing = on; }
    void DropAnswers(int count) { m_dropAnswers = count; }      // -1: every answer
    void DelayAnswers(int ms) { m_delayMs = ms; }
    void SetSilent(bool silent) { m_silent = silent; }          // answer nothing, not even heartbeats
    void CloseConnections();
    void SendMalformedFrame();
    void SendOversizeFrame();
    void SendTruncatedFrame();
    void SendUnknownSeqAnswer();
    void SendBadStreamChunk();
    // The file service answers GET /file?path=<path> with answer (until cleared).
    void SetFileAnswer(const QString& path, const FileAnswer& answer) { m_files->SetFileAnswer(path, answer); }
    void ClearFileAnswers() { m_files->ClearFileAnswers(); }
    // Request lines the file service received ("GET /file?path=..."), at most kMaxHttpLog.
    QStringList HttpRequests() const { return m_files->Requests(); }
    static constexpr int kMaxHttpLog = BoxFileService::kMaxHttpLog;
    // A PNG of the given size that is small on the wire (all black, one-bit grey or 8-bit RGB):
    // a picture bomb.
    static QByteArray BlankPng(int width, int height, bool rgb = false);
    // The generic refusal: answers the requests named api (the manager's name without "Manager",
    // "Login" included) with this result, message and data, once or until cleared.
    void RefuseRequest(const QString& api, int result, const QString& message, const QJsonObject& data = {},
                       bool once = true);
    void ClearRefusals() { m_refusals.clear(); }
    // Answers the next request named api with an answer frame that has no result number.
    void MalformNextAnswer(const QString& api) { m_malformed.insert(api); }
    // A successful login answer names this loopback address and hardware id as the box's own.
    bool NameInLoginAnswer(const QString& address, const QString& hwid);
    // Announces (and answers logins) as the box with this hardware id, from this box's own address.
    void AnnounceAs(const QString& hwid) { m_options.hwid = hwid; }
    // What the next announcements say: the box's name (after a rename), and the card's status
    // value with the running lesson's time.
    void SetFriendName(const QString& name) {
        m_options.name = name;
        ScheduleSave();
    }
    void SetCardStatus(int status, const QString& durationString) {
        m_options.status = status;
        m_options.durationString = durationString;
    }
    // The teacher the card names while a cloud teacher's lesson runs; an empty id: the options' own.
    void SetCardTeacher(const QString& id, const QString& name, int kind) {
        m_cardTeacherId = id;
        m_cardTeacherName = name;
        m_cardTeacherKind = kind;
    }
    // Sends frame as it stands to every logged-in control connection (oversize texts, odd seq values...).
    void SendFrame(const QJsonObject& frame);
    // Writes about bytes of copies of frame (heartbeats by default) at once to every logged-in
    // control connection (at most 64 MiB).
    void FloodHeartbeats(qint64 bytes, const QJsonObject& frame = {{QStringLiteral("type"), QStringLiteral("heartbeat")}});
    // Sends bytes one at a time, one every intervalMs, to every logged-in control connection (at most 64 KiB).
    void TrickleBytes(const QByteArray& bytes, int intervalMs);
    // Stream connections are closed as soon as they open.
    void SetRefuseStreams(bool refuse) { m_refuseStreams = refuse; }
    // Times (ms since the box was made) at which stream connections were opened, refused ones too.
    QList<qint64> StreamOpenTimes() const { return m_streamOpenTimes; }
    // The seq of the last control frame received.
    quint32 LastSeq() const { return m_lastSeq; }

    // Stream: every connected stream client gets the message (at most 1600 bytes) behind its length.
    void SendStreamMessage(const QByteArray& message);
    int StreamClientCount() const { return m_streamClients.size(); }
    // A fault: sends the message behind its length without the 1600-byte check (at most 65535 bytes).
    void SendUncheckedStreamMessage(const QByteArray& message);
    // A source is asked for messages every interval ms while stream clients are connected.
    void SetStreamSource(std::function<QList<QByteArray>()> source, int intervalMs);
    // What the box's screen shows at this moment, as the live picture of its screen draws it; null
    // while no such picture is drawn.
    void SetShownScreen(std::function<QImage()> shown) { m_shownScreen = std::move(shown); }
    QImage ShownScreen() const { return m_shownScreen ? m_shownScreen() : QImage(); }
    // Cuts one frame into stream messages: 16-byte header (type, frame id, offset, frame size, all
    // little-endian int32) and up to 1584 bytes of the frame each.
    static QList<QByteArray> ChunkFrame(int type, int frameId, const QByteArray& frame);

    int ControlClientCount() const { return m_clients.size(); }

    // The campus-live web server (null unless Options::webPort is set and the box runs).
    BoxWebServer* WebServer() const { return m_web.get(); }

    // An area's own box behaviour: answers the requests named api in place of the table's generic
    // answer (refusals and malformed answers still come first; subscriptions stay generic).
    struct Reply {
        int result = 0;
        QString message;
        QJsonObject data;
    };
    using Handler = std::function<Reply(const QJsonObject& data)>;
    void SetHandler(const QString& api, Handler handler) { m_handlers.insert(api, std::move(handler)); }
    // Answers a standing request (request type 3) named api in place of its state's present value;
    // the request subscribes all the same.
    void SetSubscribeHandler(const QString& api, Handler handler) { m_subscribeHandlers.insert(api, std::move(handler)); }
    // The file service (port 9072), where areas add their upload routes (before Start).
    BoxFileService* FileService() const { return m_files; }

signals:
    void requestReceived(const QString& api, const QJsonObject& data);
    void clientConnected();
    // One discovery announcement was sent.
    void announced();
    // The answer to a request named api left the box (after its delay; a dropped answer never does).
    void answerSent(const QString& api, int result);
    // A push of api went to at least one connection.
    void pushSent(const QString& api);
    // A connection subscribed to the pushes of api (its answer has left).
    void subscribed(const QString& api);
    // The state kept under key was set (by SetState or a setting request), whether it changed or not.
    void stateChanged(const QString& key);

private:
    struct Client {
        QByteArray buffer;
        bool loggedIn = false;
        QString session;
        QString station;             // the pairing this connection logged in with
        QString provingStation;      // a paired login waiting for the station's proof
        QByteArray boxChallenge;
        QByteArray provingKey;       // the connection's key once that proof holds
        QByteArray key;              // requests and answers of this connection travel sealed under it
        quint32 lastSealedSeq = 0;
        QSet<QString> subscriptions;
    };
    struct Refusal {
        int result = 0;
        QString message;
        QJsonObject data;
        bool once = true;
    };
    struct Api {
        QString kind;
        QString state;
        QJsonObject fields;
        QSet<QString> flags;
        QJsonObject map;
    };

    void LoadTables();
    void OnNewControl();
    void OnControlData(QTcpSocket* socket);
    void HandleFrame(QTcpSocket* socket, const QJsonObject& frame);
    bool Refused(QTcpSocket* socket, quint32 seq, const QString& api, const QJsonObject& data);
    void HandleLogin(QTcpSocket* socket, quint32 seq, const QJsonObject& data);
    void HandleLoginProof(QTcpSocket* socket, quint32 seq, const QJsonObject& data);
    // The answer of an accepted login (sealed on a connection with a key).
    void AcceptLogin(QTcpSocket* socket, quint32 seq, const QString& session, const QString& station);
    // A PIN login that is also the key exchange; false when the request is no such login.
    bool HandlePinExchange(QTcpSocket* socket, quint32 seq, const QJsonObject& data, bool anyPin);
    // The answer that asks for the PIN (code 2 or 3), with a fresh exchange key.
    void AskForPin(QTcpSocket* socket, quint32 seq, int code);
    // Opens a sealed request in place; false (answered) when it does not open or is replayed.
    bool OpenRequest(QTcpSocket* socket, QJsonObject* frame);
    // What a box keeps across restarts of its process: its pairings, sessions and settings, in
    // its sandbox folder (secrets sealed). Nothing without a sandbox.
    void LoadKept();
    void SaveKept();
    void ScheduleSave();
    void HandleRequest(QTcpSocket* socket, quint32 seq, const QString& api, const QJsonObject& data, int requestType);
    void Answer(QTcpSocket* socket, quint32 seq, int result, const QString& message, const QJsonObject& data);
    void Write(QTcpSocket* socket, const QByteArray& bytes);
    void Log(const QString& api, const QJsonObject& data);
    void PushState(const QString& key);
    void Announce();
    void OnNewStream();

    Options m_options;
    QString m_cardTeacherId;
    QString m_cardTeacherName;
    int m_cardTeacherKind = 0;
    QTcpServer* m_control = nullptr;
    QTcpServer* m_streamServer = nullptr;
    BoxFileService* m_files = nullptr;
    std::unique_ptr<BoxWebServer> m_web;
    QUdpSocket* m_udp = nullptr;
    QTimer m_announceTimer;
    QTimer m_streamTimer;
    QTimer m_trickleTimer;
    QByteArray m_trickle;
    QElapsedTimer m_clock;
    QList<qint64> m_streamOpenTimes;
    bool m_refuseStreams = false;
    quint32 m_lastSeq = 0;
    std::function<QList<QByteArray>()> m_streamSource;
    std::function<QImage()> m_shownScreen;
    QHash<QTcpSocket*, Client> m_clients;
    QList<QTcpSocket*> m_streamClients;
    QHash<QString, Api> m_apis;
    QHash<QString, QJsonObject> m_state;
    QSet<QString> m_sessions;
    BoxPairings m_pairings;
    // Exchange keys offered with PIN questions, each used once (oldest first).
    struct Offered {
        QByteArray publicKey;
        QByteArray secretKey;
        qint64 at = 0;
    };
    QList<Offered> m_offered;
    bool m_answerWithoutProof = false;
    bool m_selfPairing = false;
    bool m_offersNoPairing = false;
    QTimer m_saveTimer;
    bool m_loadingKept = false;
    QList<int> m_loginCodes;
    QHash<QString, Refusal> m_refusals;
    QHash<QString, Handler> m_handlers;
    QHash<QString, Handler> m_subscribeHandlers;
    QSet<QString> m_malformed;
    QJsonObject m_loginAnswerDevice;  // fields that override DeviceJson() in a login answer
    QList<QJsonObject> m_log;
    int m_dropAnswers = 0;
    QString m_answering;  // the request whose answer is being made
    int m_pendingAnswers = 0;
    QHash<QString, int> m_pushCounts;
    int m_delayMs = 0;
    bool m_silent = false;
};
