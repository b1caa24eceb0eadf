#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "ControlFraming.h"
#include "common_export.h"

class ApiManager;
class QTcpSocket;

// What a login carries besides its request: the station id and session secret of a pairing, the
// fields that go only once the box has proved itself, and whether the request's password is a PIN
// that the teacher typed (it then goes sealed in a key exchange when the box offers one).
struct LoginProofKey {
    QString station;
    QByteArray secret;
    QJsonObject withheld;
    bool pinTyped = false;
    // This hardware id paired with us: it gets in only by its proof or a new PIN pairing, and a
    // PIN never goes to it in clear.
    bool paired = false;
};

// The control connection to one box (one TCP connection per session) and its stream connection.
// Frames: 4-byte big-endian length + JSON object (at most 8 MiB). A malformed or oversize frame
// closes the connection with one log line. Heartbeats keep the connection alive; a connection that
// sends no whole frame for longer than the silence time-out is lost. A stream connection that closes
// while the session lives is opened again after a growing pause. Losing a logged-in connection (not a Disconnect())
// emits disconnected(). Every pending request is answered, as failed when the connection goes.
class COMMON_EXPORT ConnectManager : public QObject {
    Q_OBJECT
public:
    static ConnectManager* ShareInstance();

    // Settings (milliseconds).
    void SetHeartbeatInterval(int ms);
    int GetHeartbeatInterval() const { return m_heartbeatInterval; }
    void SetSilenceTimeout(int ms) { m_silenceTimeout = ms; }
    int GetSilenceTimeout() const { return m_silenceTimeout; }
    void SetRequestTimeout(int ms) { m_requestTimeout = ms; }
    int GetRequestTimeout() const { return m_requestTimeout; }
    void SetConnectTimeout(int ms) { m_connectTimeout = ms; }

    // 0 control, 1 cast only; set by the login.
    void SetConnectType(int type) { m_connectType = type; }
    int GetConnectType() const { return m_connectType; }

    bool IsConnected() const;
    bool IsLoggedIn() const { return m_loggedIn; }
    QString GetHost() const { return m_host; }
    quint16 GetPort() const { return m_port; }
    QString GetSessionId() const { return m_sessionId; }
    // The hardware id that the last login asked for (the box the user chose).
    QString GetLoginHWId() const { return m_loginHWId; }
    quint16 GetStreamPort() const { return m_streamPort; }
    // The data of the last accepted login answer (LoginResponse fields).
    QJsonObject GetLoginData() const { return m_loginData; }
    // This computer's address on the control connection.
    QString GetLocalAddress() const;

    // Closes both connections on purpose: pending requests fail, disconnected() is not emitted.
    void Disconnect();

    // Opens a fresh connection to host:port and sends data as the login request. Returns its seq.
    // With a pairing in key the request carries a fresh challenge; the box's proof is checked and
    // ours sent (with key.withheld) before the login's answer reaches the manager.
    quint32 Login(ApiManager* manager, const QString& host, quint16 port, const QJsonObject& data,
                  const LoginProofKey& key = LoginProofKey());
    // The box of this logged-in connection proved that it holds our session secret (or was paired
    // in it by the PIN the teacher typed); its requests and answers travel sealed.
    bool IsProven() const { return m_loggedIn && m_proven; }
    // The accepted login carried a PIN that the teacher typed.
    bool IsPinLogin() const { return m_loggedIn && m_proofKey.pinTyped; }
    // The station id and session secret of the pairing that the accepted PIN login made, if any.
    bool GetNewPairing(QString* station, QByteArray* secret) const;
    quint32 SendRequest(ApiManager* manager);
    quint32 Subscribe(ApiManager* manager);
    void Unsubscribe(ApiManager* manager);
    // The raw request path: text is a JSON object, either a whole request frame or {"api":..,"data":..}.
    // The answer frame reaches the manager as the response's JsonString().
    quint32 SendRawText(ApiManager* manager, const QString& text);
    // Stream subscription: the first one opens the stream connection with the session id.
    bool OpenStream(ApiManager* manager);
    void CloseStream(ApiManager* manager);

    // Saving of the exchanged request texts (secrets redacted, file mode 0600).
    bool isSaveReqJson() const { return m_saveReqJson; }
    void startSaveReqJson();
    void stopSaveReqJson();
    void SetSaveReqJsonPath(const QString& path) { m_savePath = path; }
    QString GetSaveReqJsonPath() const;

    // Used by ApiManager.
    void ForgetRequest(quint32 seq);
    void RemoveManager(ApiManager* manager);
    void PostFailure(ApiManager* manager, quint32 seq, int reason, const QString& message);

signals:
    void connected();
    void loggedIn();
    // A logged-in connection was lost (closed by the box, broken, silent or bad data).
    void disconnected();
    // Every push, after the subscribers got it (DataCenter keeps shared state from these).
    void pushReceived(const QString& api, const QJsonObject& data);
    // The stream connection was opened again after it closed within the same session, and its data
    // flow again: it resumes mid-picture, so whoever shows it asks for a full picture.
    void streamReopened();

private:
    // SubscribeRequest: a request that also subscribes (its refusal ends the subscription).
    enum class Kind { Request, Subscribe, SubscribeRequest, Login, Raw };
    struct Pending {
        QPointer<ApiManager> manager;
        Kind kind = Kind::Request;
        QString api;
        qint64 deadline = 0;
    };

    ConnectManager();
    quint32 NextSeq();
    quint32 Send(ApiManager* manager, Kind kind, QJsonObject frame);
    void WriteFrame(const QJsonObject& frame);
    void OnReadyRead();
    void ReceiveControlBytes(const QByteArray& bytes);
    void HandleFrame(const QJsonObject& frame);
    // A login's answer in the pairing and the proof: checks the box's proof and sends ours, takes
    // a PIN login's pairing, and fails a paired box that does not prove itself. False when the
    // answer goes to the manager as it is.
    bool ContinueLogin(quint32 seq, const Pending& pending, const QJsonObject& frame, bool sealed);
    void FailUnproven(quint32 seq, const Pending& pending, const QString& why);
    // Opens a sealed answer in place; false when it does not open (the connection is then lost).
    bool OpenAnswer(quint32 seq, const Pending& pending, QJsonObject* frame, bool* sealed);
    // Counts a frame the box had no reason to send; a stream of them ends the session.
    void Stray(const QString& what);
    // Logs how many stray frames went unlogged since the last line about them.
    void FlushStrayLog();
    void OnStreamReadyRead();
    void ConnectStream();
    void StreamLost(const QString& why);
    // Opens the stream connection again later while the session and a stream subscriber live.
    void RetryStream();
    // Tells the box that nobody here follows api any more (its answer is dropped).
    void SendUnsubscribe(const QString& api);
    void Lost(const QString& why);
    void ArmSilence();
    void CloseSockets();
    void FailAll(int reason, const QString& message);
    void CheckTimeouts();
    void Save(const char* direction, const QJsonObject& frame);

    QTcpSocket* m_socket = nullptr;
    QTcpSocket* m_stream = nullptr;
    ControlFraming::Reader m_reader;
    QByteArray m_streamBuffer;
    QList<QJsonObject> m_outbox;  // frames written once the socket is connected
    QString m_host;
    quint16 m_port = 0;
    QString m_sessionId;
    QString m_loginHWId;
    quint16 m_streamPort = 0;
    QJsonObject m_loginData;
    LoginProofKey m_proofKey;
    QByteArray m_challenge;
    bool m_proofAnswered = false;
    bool m_proven = false;
    QString m_newStation;
    QByteArray m_newSecret;
    // The key under which this connection's requests and answers are sealed, once there is one;
    // a PIN login's pairing secret and key wait for the box's sealed answer.
    QByteArray m_connectionKey;
    QByteArray m_pinSecret;
    QByteArray m_pinKey;
    // The exchange key that a box offered with its last PIN question.
    struct Offer {
        QString hwid;
        QString host;
        QByteArray boxKey;
    } m_offer;
    bool m_loggedIn = false;
    int m_connectType = 0;
    quint32 m_seq = 0;
    QHash<quint32, Pending> m_pending;
    QHash<QString, QList<QPointer<ApiManager>>> m_subscribers;
    QList<QPointer<ApiManager>> m_streamSubscribers;
    QTimer m_heartbeat;
    QTimer m_silence;
    qint64 m_silenceDue = 0;  // m_clock time at which m_silence is due
    QTimer m_timeouts;
    QTimer m_streamRetry;
    int m_streamRetryDelay = 0;
    int m_streamAttempt = 0;
    bool m_streamReopening = false;
    QElapsedTimer m_clock;
    qint64 m_strayWindowStart = 0;
    int m_strayCount = 0;     // stray frames in the present window
    int m_strayUnlogged = 0;  // of those, the ones not logged one by one
    int m_heartbeatInterval = 3000;
    int m_silenceTimeout = 10000;
    int m_requestTimeout = 15000;
    int m_connectTimeout = 5000;
    bool m_saveReqJson = false;
    QString m_savePath;

    friend struct ConnectManagerProbe;  // the control framing fuzzer feeds bytes in directly
};
