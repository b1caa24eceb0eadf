#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class ContentReader;
class Server;
struct Request;
struct Response;
}  // namespace httplib

// The box's file service (port 9072) on cpp-httplib. GET /file?path=<path> answers a file of the
// sandbox (or a test's FileAnswer for that path); the areas add upload routes. Requests are served
// on the library's threads, the box's state stays on the thread of the object given at
// construction: a route is asked there what to do with a request once its head has arrived, and
// is handed the whole body there. Bodies are read by the library, bounded in size and time, into
// memory or temporary files (multipart forms part by part), with their MD5.
class BoxFileService : public QObject {
    Q_OBJECT
public:
    static constexpr int kIdleTimeoutMs = 30000;   // ours: a connection silent this long is dropped
    static constexpr int kDrainMs = 2000;          // ours: a refused body is read this long at most
    static constexpr int kMaxHttpLog = 1000;
    static constexpr int kThreads = 16;            // connections served at once
    static constexpr int kMaxFieldBytes = 1024;    // ours: what is kept of a form field's value

    // An answer for one path in place of the file (faults and odd pictures).
    struct FileAnswer {
        enum Kind { Body, Redirect, Trickle };
        Kind kind = Body;
        QByteArray body;                    // Body and Trickle
        QByteArray contentType = "application/octet-stream";
        qint64 declaredLength = -1;         // Content-Length sent: -1 the body's size, -2 none
        QString location;                   // Redirect: the Location header (a 302 answer)
        int bytesPerSecond = 1024;          // Trickle
    };

    // What a route sees of a request before its body.
    struct Head {
        QByteArray method;
        QString path;
        QUrlQuery query;
        qint64 length = -1;                 // Content-Length; -1 none
        QByteArray contentType;
    };
    // One part of a multipart form: a file (kept in a temporary file) or a field.
    struct Part {
        QString field;
        QString fileName;                   // as sent: never a path to use as it stands
        QString filePath;                   // files: where it is kept until the answer leaves
        QByteArray value;                   // fields: at most kMaxFieldBytes
        qint64 size = 0;
        bool IsFile() const { return !filePath.isEmpty(); }
    };
    struct Body {
        QByteArray bytes;                   // Memory
        QString filePath;                   // File: kept until the answer leaves (a route may move it)
        QByteArray md5;                     // hex, of the whole body (Memory and File)
        qint64 size = 0;
        QList<Part> parts;                  // Form
        int droppedFiles = 0;               // Form: files over the route's count, not kept
    };
    // A JSON answer {"code", "message", "data"}; status 0 closes the connection without one.
    struct Answer {
        Answer() = default;
        Answer(int status_, int code_, const QString& message_, const QJsonValue& data_ = {},
               std::function<void()> then_ = {})
            : status(status_), code(code_), message(message_), data(data_), then(std::move(then_)) {}
        int status = 200;
        int code = 0;
        QString message;
        QJsonValue data;
        std::function<void()> then;         // on the box's thread once the answer has left
    };
    // What a route makes of a request.
    struct Take {
        enum Kind { Refuse, Memory, File, Form, Hold };
        Kind kind = Refuse;
        Answer refusal;                     // Refuse: answered after reading the body a short while
        qint64 maxBytes = 0;                // the body's bound (the connection closes past it)
        qint64 cutAfter = -1;               // a fault: the connection closes after this many bytes
        int maxMs = 0;                      // the whole body's time; 0: only the idle limit
        QString folder;                     // File, Form: where the temporary files grow
        int maxFiles = 0;                   // Form: files kept
        Answer malformed{400, 1, QStringLiteral("bad upload"), {}};  // Form: a body that is no form
        // On the box's thread with the whole body; the answer goes back to the sender.
        std::function<Answer(const Body&)> done;
        // On the box's thread when done is not called: status is the answer sent (0: none).
        std::function<void(int status)> broken;
    };
    // Asked on the box's thread with the head of each request of its method and path.
    using Route = std::function<Take(const Head&)>;
    // A GET path beside /file: names the sandbox file that answers a request's query (asked on the
    // box's thread; empty: 404). The file is served as /file serves its own, inside the sandbox.
    using FileRoute = std::function<QString(const QUrlQuery& query)>;
    // A body of declared length up to maxBytes taken as kind; others refused (413).
    static Take Sized(const Head& head, qint64 maxBytes, Take::Kind kind);

    explicit BoxFileService(QObject* box);
    ~BoxFileService() override;

    // Routes are added before Start.
    void AddRoute(const QByteArray& method, const QString& path, Route route);
    void AddFileRoute(const QString& path, FileRoute route);
    bool Start(const QString& address, quint16 port, const QString& sandbox, QString* error = nullptr);
    // Closes the service and every connection.
    void Stop();
    bool IsRunning() const { return m_server != nullptr; }

    void SetFileAnswer(const QString& path, const FileAnswer& answer);
    void ClearFileAnswers();
    // Request lines received ("GET /file?path=..."), at most kMaxHttpLog.
    QStringList Requests() const;

    // Requests held by a route (Take::Hold): neither read nor answered until released; a released
    // request's connection is closed.
    int Held() const { return m_held; }
    void ReleaseHeld() { ++m_releases; }

private:
    struct RouteEntry {
        QByteArray method;
        QString path;
        Route route;
    };
    // Runs work on the box's thread and waits for it; false when the service stops first (work
    // then never runs).
    bool OnBox(const std::function<void()>& work);
    void ServeFile(const httplib::Request& req, httplib::Response& res);
    void ServePath(const QString& path, httplib::Response& res);
    void ServeAnswer(const FileAnswer& answer, httplib::Response& res);
    void Upload(const Route& route, const httplib::Request& req, httplib::Response& res,
                const httplib::ContentReader& reader);
    // Sleeps ms unless the service stops first (false then).
    bool Wait(int ms);
    // Closes the request's connection at once: no answer reaches the sender.
    static void Cut(const httplib::Request& req);

    QList<RouteEntry> m_routes;
    QList<QPair<QString, FileRoute>> m_fileRoutes;
    QString m_sandbox;
    std::unique_ptr<httplib::Server> m_server;
    QString m_address;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_held{0};
    std::atomic<int> m_releases{0};
    mutable std::mutex m_mutex;             // guards the answers and the log
    QHash<QString, FileAnswer> m_answers;
    QStringList m_log;
};
