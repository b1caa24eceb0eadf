/*
 * Blocking HTTP requests to a loopback cloud, with a bearer token obtained on demand. Call and
 * CallBytes go through WithToken, which makes sure a token is held, runs the request and repeats
 * it after one new login if the answer is 401. Send and LogIn skip that step, and the requests all
 * end in SendBody, which opens a client of its own, attaches the token and parses the JSON answer.
 * The mutex guards the token and is held just long enough to read or replace it, never across a
 * request.
 */
#include "CloudLink.h"

#include <httplib.h>

#include <QHostAddress>
#include <QJsonDocument>
#include <QUrl>

CloudLink::CloudLink(const Options& options) : m_options(options) {
    const QUrl url(options.baseUrl);
    // setAddress takes literal IP addresses, so a host name such as localhost leaves the link
    // invalid. The port must be written out too, as QUrl::port() gives -1 without one.
    QHostAddress host;
    // Only plain HTTP to a loopback address: the simulated box never talks to anything else.
    m_valid = url.isValid() && url.scheme() == QLatin1String("http") && host.setAddress(url.host()) &&
              host.isLoopback() && url.port() > 0 && url.userInfo().isEmpty() && url.query().isEmpty();
    if (m_valid) {
        m_host = url.host();
        m_port = url.port();
        m_basePath = url.path();
        // Paths passed in begin with a slash: a base path of "/api/" becomes "/api", and
        // "/auth/login" then gives "/api/auth/login".
        if (m_basePath.endsWith(QLatin1Char('/')))
            m_basePath.chop(1);
    }
}

void CloudLink::ForgetToken() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_token.clear();
}

CloudLink::Result CloudLink::Send(const QByteArray& method, const QString& path, const QUrlQuery& query,
                                  const QJsonObject& body, bool withToken) {
    return SendBody(method, path, query, method != "GET" ? QJsonDocument(body).toJson(QJsonDocument::Compact) : QByteArray(),
                    "application/json", withToken);
}

CloudLink::Result CloudLink::SendBody(const QByteArray& method, const QString& path, const QUrlQuery& query,
                                      const QByteArray& body, const char* contentType, bool withToken) {
    Result result;
    if (!m_valid)
        return result;
    httplib::Client client(m_host.toStdString(), m_port);
    // Whole seconds and the rest in microseconds: 1500 ms gives 1 s and 500000 µs.
    const time_t seconds = m_options.timeoutMs / 1000;
    const time_t micros = (m_options.timeoutMs % 1000) * 1000;
    client.set_connection_timeout(seconds, micros);
    client.set_read_timeout(seconds, micros);
    client.set_write_timeout(seconds, micros);
    client.set_follow_location(false);

    httplib::Request req;
    req.method = method.toStdString();
    QString target = m_basePath + path;
    if (!query.isEmpty())
        target += QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
    req.path = target.toStdString();
    if (withToken) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_token.isEmpty())
            req.headers.emplace("Authorization", ("Bearer " + m_token).toStdString());
    }
    if (method != "GET") {
        req.body = body.toStdString();
        req.headers.emplace("Content-Type", contentType);
    }
    QByteArray answer;
    bool tooLong = false;
    req.content_receiver = [&answer, &tooLong](const char* data, size_t length, uint64_t, uint64_t) {
        // Checked before appending, so exactly kMaxAnswerBytes still passes. Returning false makes
        // httplib abort the request, and the caller gets the default Result with status 0.
        if (answer.size() + qint64(length) > kMaxAnswerBytes) {
            tooLong = true;
            return false;
        }
        answer.append(data, int(length));
        return true;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    if (!client.send(req, res, error) || tooLong)
        return result;
    result.httpStatus = res.status;
    result.body = answer;
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        // A missing or non-numeric code stays -1, so Ok() is false even with status 200.
        if (o.value(QStringLiteral("code")).isDouble())
            result.code = o.value(QStringLiteral("code")).toInt();
        result.message = o.value(QStringLiteral("message")).toString();
        result.data = o.value(QStringLiteral("data"));
    }
    return result;
}

bool CloudLink::LogIn() {
    const Result result = Send("POST", QStringLiteral("/auth/login"), {},
                               QJsonObject{{"account", m_options.account}, {"password", m_options.password}}, false);
    // Counts attempts, failed ones included.
    ++m_logins;
    const QByteArray token = result.data.toObject().value(QStringLiteral("token")).toString().toLatin1();
    if (!result.Ok() || token.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_token = token;
    return true;
}

// send must take the token itself when it runs, as SendBody does, so that the second run carries
// the new one. The mutex isn't recursive, hence the inner scope: LogIn and send lock it again.
template <class SendFn> CloudLink::Result CloudLink::WithToken(SendFn send) {
    bool haveToken = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        haveToken = !m_token.isEmpty();
    }
    if (!haveToken && !LogIn())
        return Result{401, 401, QStringLiteral("cloud login failed"), {}, {}};
    Result result = send();
    if (result.httpStatus == 401) {
        ForgetToken();
        // With no new token the caller gets the cloud's own 401 answer. A second 401 after a good
        // login is returned as it is, so there is no loop.
        if (!LogIn())
            return result;
        result = send();
    }
    return result;
}

CloudLink::Result CloudLink::Call(const QByteArray& method, const QString& path, const QUrlQuery& query,
                                  const QJsonObject& body) {
    return WithToken([&] { return Send(method, path, query, body, true); });
}

CloudLink::Result CloudLink::CallBytes(const QByteArray& method, const QString& path, const QUrlQuery& query,
                                       const QByteArray& bytes) {
    return WithToken([&] { return SendBody(method, path, query, bytes, "application/octet-stream", true); });
}
