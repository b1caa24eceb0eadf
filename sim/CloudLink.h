#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrlQuery>
#include <mutex>

// The simulated box's blocking HTTP link to its cloud (loopback only): logs in with its account,
// keeps the bearer token in memory only and logs in again once when the cloud answers 401.
class CloudLink {
public:
    static constexpr int kTimeoutMs = 5000;                  // connect, read and write, each
    static constexpr int kMaxAnswerBytes = 8 * 1024 * 1024;  // a longer answer is cut off and refused

    struct Options {
        QString baseUrl;      // http://127.x.x.x:port/api
        QString account;
        QString password;
        int timeoutMs = kTimeoutMs;
    };
    struct Result {
        int httpStatus = 0;   // 0: no answer (refused, timed out, closed, cut off)
        int code = -1;        // the answer's "code"; -1 when it had none
        QString message;
        QJsonValue data;
        QByteArray body;
        bool Ok() const { return httpStatus == 200 && code == 0; }
    };

    explicit CloudLink(const Options& options);
    bool IsValid() const { return m_valid; }
    // The time-out of the requests that follow (not to be changed while another thread calls).
    void SetTimeout(int timeoutMs) { m_options.timeoutMs = timeoutMs; }

    // A call with the token (logging in first when there is none, and again once on 401).
    Result Call(const QByteArray& method, const QString& path, const QUrlQuery& query = {},
                const QJsonObject& body = {});
    // One request as it stands, with the token only when withToken is set (tests of the cloud's rules).
    Result Send(const QByteArray& method, const QString& path, const QUrlQuery& query, const QJsonObject& body,
                bool withToken);
    // A call whose body is raw bytes (a range of an upload), with the token as Call gives it.
    Result CallBytes(const QByteArray& method, const QString& path, const QUrlQuery& query, const QByteArray& bytes);
    bool LogIn();
    void ForgetToken();
    int LoginCount() const { return m_logins; }

private:
    Result SendBody(const QByteArray& method, const QString& path, const QUrlQuery& query, const QByteArray& body,
                    const char* contentType, bool withToken);
    template <class SendFn> Result WithToken(SendFn send);

    Options m_options;
    bool m_valid = false;
    QString m_host;
    int m_port = 0;
    QString m_basePath;
    std::mutex m_mutex;
    QByteArray m_token;
    int m_logins = 0;
};
