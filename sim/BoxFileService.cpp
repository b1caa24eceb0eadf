/*
 * Runs an HTTP server that hands out sandbox files and takes uploads, while the decisions about
 * them are made on the thread of the owning object. Start copies the added routes into library
 * handlers and launches the listening thread; library threads then run ServePath for downloads and
 * Upload for bodies. Those threads reach the owner only through OnBox, which queues a call and
 * waits for it. The prepared answers and the request log are shared under m_mutex, the stop, hold
 * and release counters are atomics. Stop raises m_stopping first, so that each waiting loop ends
 * before the threads are joined.
 */
#include "BoxFileService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QUrl>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <vector>

namespace {
// With 250 ms ticks and a 120000 ms limit a trickle sends at most 480 pieces.
constexpr int kTrickleTickMs = 250;     // ours: a trickle sends a piece every tick
constexpr int kMaxTrickleMs = 120000;   // ours: and gives up after a while, whatever is left
constexpr int kPollMs = 50;
constexpr int kMaxFields = 64;          // ours: form fields kept
constexpr qint64 kFilePiece = 64 * 1024;
constexpr int kResultBadRequest = 1;
constexpr int kQuietMs = 200;           // ours: a refused sender that sends nothing this long is done

// The address and port of a socket's own end (or its peer's), as text.
bool EndOf(int fd, bool peer, std::string* address, int* port) {
    sockaddr_storage storage{};
    socklen_t size = sizeof storage;
    auto* any = reinterpret_cast<sockaddr*>(&storage);
    // Both calls fail on a descriptor that is no socket, and getpeername also on a socket without
    // a peer, so ConnectionsOf can try any descriptor. The outputs are left untouched on failure.
    if ((peer ? getpeername(fd, any, &size) : getsockname(fd, any, &size)) != 0) return false;
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        *port = ntohs(v4->sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        *port = ntohs(v6->sin6_port);
    } else {
        return false;
    }
    *address = text;
    return true;
}

// This process's connections whose own end is local (and whose peer is remote, when given). The
// library keeps its sockets to itself: they are found by their ends.
std::vector<int> ConnectionsOf(const std::string& localAddress, int localPort, const std::string& remoteAddress = {},
                               int remotePort = -1) {
    std::vector<int> found;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return found;
    // The directory listing holds a descriptor of its own, which shows up in the list and is
    // skipped.
    const int own = dirfd(fds);
    while (const dirent* entry = readdir(fds)) {
        bool number = false;
        const int fd = QByteArray(entry->d_name).toInt(&number);
        if (!number || fd == own) continue;
        std::string address;
        int port = 0;
        // The own end is compared before the next call overwrites address and port with the
        // peer's.
        if (!EndOf(fd, false, &address, &port) || address != localAddress || port != localPort) continue;
        if (!EndOf(fd, true, &address, &port)) continue;  // the listening socket
        // The default port of -1 matches any peer, which is how Stop finds all the service's
        // connections at once.
        if (remotePort >= 0 && (address != remoteAddress || port != remotePort)) continue;
        found.push_back(fd);
    }
    closedir(fds);
    return found;
}

// The two ends together identify one TCP connection. A client socket in the same process has the
// same ends the other way round and does not match.
std::vector<int> ConnectionOf(const httplib::Request& req) {
    return ConnectionsOf(req.local_addr, req.local_port, req.remote_addr, req.remote_port);
}

QUrl TargetOf(const httplib::Request& req) { return QUrl(QString::fromStdString(req.target)); }

// after runs once the answer has been written (the library releases the body then).
void Json(httplib::Response& res, const BoxFileService::Answer& answer, std::function<void()> after = {}) {
    res.status = answer.status;
    const QJsonObject envelope{{"code", answer.code}, {"message", answer.message}, {"data", answer.data}};
    // The text is shared with the provider, which the library calls only after the handler and
    // this function have returned.
    const auto body = std::make_shared<std::string>(QJsonDocument(envelope).toJson(QJsonDocument::Compact).toStdString());
    if (!after) return res.set_content(*body, "application/json");
    res.set_content_provider(
        body->size(), "application/json",
        [body](size_t offset, size_t length, httplib::DataSink& sink) {
            return sink.write(body->data() + offset, std::min(length, body->size() - offset));
        },
        [after](bool) { after(); });
}

void Plain(httplib::Response& res, int status) {
    res.status = status;
    res.set_content(std::string(), "text/plain");
}

// The declared body length; -1 when none or unreadable.
qint64 LengthOf(const httplib::Request& req) {
    if (!req.has_header("Content-Length")) return -1;
    bool ok = false;
    // The whole value must be a number: "12abc" and "-5" both end as -1, just like a missing
    // header.
    const qint64 length = QByteArray::fromStdString(req.get_header_value("Content-Length")).trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

// A path as a pattern of the library's routing that matches only itself.
std::string Literal(const QString& path) {
    std::string pattern;
    // For example "/a.b" becomes "/a\.b", so the dot no longer matches any other character.
    for (const char c : path.toStdString()) {
        if (std::string(".^$|()[]{}*+?\\").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// Whether the sender closed its end (or the connection is gone).
bool SenderGone(const httplib::Request& req) {
    const std::vector<int> fds = ConnectionOf(req);
    if (fds.size() != 1) return true;
    char byte = 0;
    // Peeking leaves the byte in the socket and does not wait. A result of 0 means the sender
    // closed, 1 that unread data is there, and EAGAIN that the connection is open but quiet.
    const ssize_t n = recv(fds.front(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// Reads what a refused sender still sends, for a short while, so that it is done sending when the
// answer comes: a close with unread bytes would reset the connection before the sender reads it.
// Ends when the sender closes, pauses or has sent for kDrainMs.
void Drain(const httplib::Request& req) {
    const std::vector<int> fds = ConnectionOf(req);
    if (fds.size() != 1) return;
    QElapsedTimer clock;
    clock.start();
    char sink[64 * 1024];
    for (;;) {
        const int left = int(BoxFileService::kDrainMs - clock.elapsed());
        if (left <= 0) return;
        pollfd wait{fds.front(), POLLIN, 0};
        // Waits for the quiet time or for what is left of the total, whichever is shorter: after
        // 1900 of 2000 ms the wait is 100 ms, not 200.
        if (poll(&wait, 1, qMin(left, kQuietMs)) <= 0) return;
        if (recv(fds.front(), sink, sizeof sink, MSG_DONTWAIT) <= 0) return;
    }
}
}  // namespace

BoxFileService::BoxFileService(QObject* box) : QObject(box) { setObjectName(QStringLiteral("BoxFileService")); }

BoxFileService::~BoxFileService() { Stop(); }

BoxFileService::Take BoxFileService::Sized(const Head& head, qint64 maxBytes, Take::Kind kind) {
    Take take;
    // A missing length arrives as -1 and is refused too. The early return leaves kind at its
    // default, Refuse, so Upload drains the body and sends the 413.
    if (head.length < 0 || head.length > maxBytes) {
        take.refusal = Answer{413, kResultBadRequest, QStringLiteral("length missing or too large"), {}};
        return take;
    }
    take.kind = kind;
    // The bound shrinks to the declared length: with a limit of 1000 and a declared 300, byte 301
    // already ends the upload. The caller still has to fill in folder, done and the other fields.
    take.maxBytes = head.length;
    return take;
}

void BoxFileService::AddRoute(const QByteArray& method, const QString& path, Route route) {
    m_routes.append(RouteEntry{method, path, std::move(route)});
}

void BoxFileService::AddFileRoute(const QString& path, FileRoute route) {
    m_fileRoutes.append(qMakePair(path, std::move(route)));
}

// Replaces an earlier answer for the same path. It may be called while the service runs and counts
// from the next lookup in ServePath; the key must equal the decoded path exactly.
void BoxFileService::SetFileAnswer(const QString& path, const FileAnswer& answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.insert(path, answer);
}

void BoxFileService::ClearFileAnswers() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.clear();
}

QStringList BoxFileService::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

bool BoxFileService::Start(const QString& address, quint16 port, const QString& sandbox, QString* error) {
    // A second Start keeps the running server and ignores the new address, port and sandbox.
    if (m_server) return true;
    // Stop leaves this flag set; unless it is cleared, OnBox and Wait would give up at once after
    // a restart.
    m_stopping = false;
    m_sandbox = sandbox;
    m_address = address;
    m_port = port;
    m_server = std::make_unique<httplib::Server>();
    httplib::Server& server = *m_server;
    // Another process's box on the same address and port is refused, as by any server.
    server.set_socket_options([](int fd) {
        // Lets a restarted service bind while old connections of the port still linger in
        // TIME_WAIT.
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    // One request per connection, so Cut can shut the connection down without hitting a later
    // request.
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(kIdleTimeoutMs / 1000);
    server.set_read_timeout(kIdleTimeoutMs / 1000);
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The log keeps the first requests and drops later ones once it is full. It is not emptied
        // by Stop or Start.
        if (m_log.size() < kMaxHttpLog) m_log << QString::fromStdString(req.method + ' ' + req.target);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get("/file", [this](const httplib::Request& req, httplib::Response& res) { ServeFile(req, res); });
    for (const auto& entry : m_fileRoutes) {
        // The handler owns a copy of the route and does not depend on the list it came from.
        const FileRoute route = entry.second;
        server.Get(Literal(entry.first), [this, route](const httplib::Request& req, httplib::Response& res) {
            const QUrlQuery query(TargetOf(req));
            QString path;
            if (!OnBox([&] { path = route(query); })) return Plain(res, 503);
            ServePath(path, res);
        });
    }
    // The library tries patterns in the order they were added and takes the first match, so this
    // catch-all has to follow /file and the file routes. The same holds for the refusing handlers
    // after the upload routes.
    server.Get(".*", [](const httplib::Request&, httplib::Response& res) { Plain(res, 404); });
    for (const RouteEntry& entry : m_routes) {
        const std::string pattern = Literal(entry.path);
        const Route route = entry.route;
        auto handler = [this, route](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& reader) { Upload(route, req, res, reader); };
        if (entry.method == "POST") server.Post(pattern, handler);
        else if (entry.method == "PUT") server.Put(pattern, handler);
        else if (entry.method == "PATCH") server.Patch(pattern, handler);
        else if (entry.method == "DELETE") server.Delete(pattern, handler);
    }
    auto refuse = [](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader&) {
        Drain(req);
        Plain(res, 405);
    };
    server.Post(".*", refuse);
    server.Put(".*", refuse);
    server.Patch(".*", refuse);
    server.Delete(".*", refuse);
    server.Options(".*", [](const httplib::Request&, httplib::Response& res) { Plain(res, 405); });
    if (!server.bind_to_port(address.toStdString(), port)) {
        // Without this reset IsRunning would report true and a later Start would return early
        // without binding.
        m_server.reset();
        if (error) *error = QStringLiteral("cannot bind %1:%2").arg(address).arg(port);
        return false;
    }
    // The thread uses the server by reference; Stop joins it before m_server is reset.
    m_thread = std::thread([&server] {
        // A write to a connection that its peer closed fails instead of ending the process; the
        // library's threads are made here and keep this mask.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        server.listen_after_bind();
    });
    // A stop before the library runs would be lost: the service is running once Start returns.
    QElapsedTimer clock;
    clock.start();
    while (!server.is_running() && clock.elapsed() < kIdleTimeoutMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void BoxFileService::Stop() {
    if (!m_server) return;
    // Has to come before the join: a handler waiting in OnBox for the box's thread would otherwise
    // wait for the very thread that is blocked here. It sees the flag within kPollMs.
    m_stopping = true;
    m_server->stop();
    // Reads that wait for a sender end now, not at the idle limit.
    for (const int fd : ConnectionsOf(m_address.toStdString(), m_port)) shutdown(fd, SHUT_RDWR);
    if (m_thread.joinable()) m_thread.join();
    m_server.reset();
    m_held = 0;
}

bool BoxFileService::Wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    // Sleeps in slices of at most kPollMs, so a stop is noticed soon even during a long wait.
    while (!m_stopping) {
        const qint64 left = ms - clock.elapsed();
        if (left <= 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(qMin<qint64>(left, kPollMs)));
    }
    return false;
}

void BoxFileService::Cut(const httplib::Request& req) {
    for (const int fd : ConnectionOf(req)) shutdown(fd, SHUT_RDWR);
}

// Must not be called on the box's own thread: the queued call could not run while that thread
// waits here for it.
bool BoxFileService::OnBox(const std::function<void()>& work) {
    struct Call {
        std::mutex mutex;
        std::condition_variable wake;
        bool done = false;
        bool cancelled = false;
    };
    // Shared, because the queued call may still sit in the event queue after a cancelled OnBox has
    // returned.
    auto call = std::make_shared<Call>();
    const std::function<void()>* job = &work;  // alive until this returns; cancelled before that
    QMetaObject::invokeMethod(
        this,
        [call, job] {
            // The lock is held while the job runs, so the waiting side cannot cancel halfway: the
            // job either runs to its end or does not start, and then the job pointer is not
            // touched.
            std::lock_guard<std::mutex> lock(call->mutex);
            if (call->cancelled) return;
            (*job)();
            call->done = true;
            call->wake.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(call->mutex);
    while (!call->done) {
        if (m_stopping) {
            call->cancelled = true;
            return false;
        }
        // Stop does not signal wake, hence the timed wait that looks at m_stopping again.
        call->wake.wait_for(lock, std::chrono::milliseconds(kPollMs));
    }
    return true;
}

void BoxFileService::ServeFile(const httplib::Request& req, httplib::Response& res) {
    // Decoding turns "a%20b" into "a b", and that form is looked up among the prepared answers and
    // in the sandbox.
    ServePath(QUrlQuery(TargetOf(req)).queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded), res);
}

void BoxFileService::ServePath(const QString& path, httplib::Response& res) {
    {
        // Prepared answers come first, before the path checks, so they work for paths that do not
        // exist or lie outside the sandbox. The entry is copied so that sending it does not hold
        // the lock.
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto answer = m_answers.constFind(path);
        if (answer != m_answers.constEnd()) {
            const FileAnswer copy = *answer;
            lock.unlock();
            ServeAnswer(copy, res);
            return;
        }
    }
    const QString sandbox = QFileInfo(m_sandbox).canonicalFilePath();
    // Every path stays inside the sandbox: no ".." parts; absolute paths only inside it.
    const QStringList parts = QString(path).replace('\\', '/').split('/');
    if (sandbox.isEmpty() || path.isEmpty() || parts.contains(QStringLiteral(".."))) return Plain(res, 403);
    const QString full = QDir::isAbsolutePath(path) ? path : sandbox + '/' + path;
    // Resolves symbolic links, so a link inside the sandbox that points outside gets 403. It is
    // empty when the file does not exist.
    const QString canonical = QFileInfo(full).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != sandbox && !canonical.startsWith(sandbox + '/')) return Plain(res, 403);
    // The box's own kept pairings and settings are never served.
    if (!canonical.isEmpty() && canonical.startsWith(sandbox + QStringLiteral("/.box-private"))) return Plain(res, 403);
    // A missing absolute path has no canonical form, so its cleaned text is compared instead:
    // outside the sandbox it gets 403, inside it goes on to the 404 below.
    if (QDir::isAbsolutePath(path) && canonical.isEmpty() && !QDir::cleanPath(path).startsWith(sandbox + '/'))
        return Plain(res, 403);
    auto file = std::make_shared<QFile>(canonical);
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile() || !file->open(QIODevice::ReadOnly)) return Plain(res, 404);
    const qint64 size = file->size();
    res.status = 200;
    // The provider below takes an empty read for a failure, so an empty file is answered without
    // it.
    if (size == 0) return res.set_content(std::string(), "application/octet-stream");
    res.set_content_provider(size_t(size), "application/octet-stream",
                             [file](size_t offset, size_t length, httplib::DataSink& sink) {
                                 if (!file->seek(qint64(offset))) return false;
                                 // The library calls again with a higher offset until size bytes
                                 // are sent: 150 KiB go as 64, 64 and 22.
                                 const QByteArray piece = file->read(qMin<qint64>(qint64(length), kFilePiece));
                                 return !piece.isEmpty() && sink.write(piece.constData(), size_t(piece.size()));
                             });
}

void BoxFileService::ServeAnswer(const FileAnswer& answer, httplib::Response& res) {
    if (answer.kind == FileAnswer::Redirect) {
        res.status = 302;
        res.set_header("Location", answer.location.toStdString());
        res.set_content(std::string(), "text/plain");
        return;
    }
    res.status = 200;
    const std::string type = answer.contentType.toStdString();
    const auto body = std::make_shared<QByteArray>(answer.body);
    // Here -1 turns into the body's size, while -2 stays negative and selects the provider without
    // a length further down.
    const qint64 declared = answer.declaredLength == -1 ? body->size() : answer.declaredLength;
    if (answer.kind == FileAnswer::Body && answer.declaredLength == -1) return res.set_content(body->toStdString(), type);
    if (declared == 0) return res.set_content(std::string(), type);
    // A trickle sends a piece every tick; a body goes at once. Either closes the connection once
    // the body or the trickle's time is over, whatever length it declared.
    const bool trickle = answer.kind == FileAnswer::Trickle;
    // 1024 bytes per second give 256 bytes per tick. The minimum of 1 keeps rates under 4 from
    // giving a piece of zero, which the next line divides by.
    const qint64 piece = trickle ? qMax(1, answer.bytesPerSecond * kTrickleTickMs / 1000) : qint64(body->size());
    // The division rounds up: 1000 bytes in pieces of 256 take four, the last one 232 bytes long.
    const qint64 pieces = trickle ? qMin<qint64>(kMaxTrickleMs / kTrickleTickMs, (body->size() + piece - 1) / piece) : 1;
    auto send = [this, body, piece, pieces, trickle](size_t offset, httplib::DataSink& sink) {
        const qint64 sent = qint64(offset);
        // Returning false makes the library end the connection. The size test has to come first:
        // for an empty body that is no trickle, piece is 0 and must not be divided by.
        if (sent >= body->size() || sent / piece >= pieces) return false;
        if (trickle && !Wait(kTrickleTickMs)) return false;
        const qint64 n = qMin(piece, body->size() - sent);
        return sink.write(body->constData() + sent, size_t(n));
    };
    if (declared < 0) {
        res.set_content_provider(type, [send, body](size_t offset, httplib::DataSink& sink) {
            // The end is checked before send, which would report it as a failure; done marks the
            // body as complete.
            if (qint64(offset) >= body->size()) {
                sink.done();
                return true;
            }
            return send(offset, sink);
        });
        return;
    }
    res.set_content_provider(size_t(declared), type, [send](size_t offset, size_t, httplib::DataSink& sink) {
        return send(offset, sink);
    });
}

// The route sees the head on the box's thread before any of the body is read. The body is then
// collected on this library thread, and done gets it back on the box's thread. When done is not
// called after reading has begun, broken is told the status sent, or 0 for a cut connection.
void BoxFileService::Upload(const Route& route, const httplib::Request& req, httplib::Response& res,
                            const httplib::ContentReader& reader) {
    const QUrl target = TargetOf(req);
    Head head;
    head.method = QByteArray::fromStdString(req.method);
    head.path = target.path();
    head.query = QUrlQuery(target);
    head.length = LengthOf(req);
    head.contentType = QByteArray::fromStdString(req.get_header_value("Content-Type"));
    Take take;
    if (!OnBox([&] { take = route(head); })) return Cut(req);
    auto broken = [&](int status) {
        if (take.broken) OnBox([&] { take.broken(status); });
    };
    switch (take.kind) {
    case Take::Refuse:
        Drain(req);
        return Json(res, take.refusal);
    case Take::Hold: {
        // Read before m_held goes up, so whoever sees the request in Held and then calls
        // ReleaseHeld is sure to release it. One release frees all requests held at that moment.
        const int releases = m_releases;
        ++m_held;
        QElapsedTimer held;
        held.start();
        while (m_releases == releases && held.elapsed() < kIdleTimeoutMs && Wait(kPollMs)) {
        }
        --m_held;
        return Cut(req);
    }
    default:
        break;
    }

    Body body;
    QElapsedTimer clock;
    clock.start();
    bool over = false;
    // Every byte counts against the route's bounds: size, time and the fault's cut.
    auto within = [&](size_t n) {
        const qint64 total = body.size + qint64(n);
        over = total > take.maxBytes || (take.cutAfter >= 0 && total > take.cutAfter) ||
               (take.maxMs > 0 && clock.elapsed() > take.maxMs);
        if (!over) body.size = total;
        return !over;
    };
    bool failed = false;
    bool ok = false;
    std::vector<std::unique_ptr<QTemporaryFile>> files;  // removed when this returns, after done
    auto newFile = [&]() -> QTemporaryFile* {
        files.push_back(std::make_unique<QTemporaryFile>(QDir(take.folder).filePath(QStringLiteral("incoming-XXXXXX"))));
        return files.back()->open() ? files.back().get() : nullptr;
    };
    if (take.kind == Take::Form) {
        QTemporaryFile* file = nullptr;
        int part = -1;
        int kept = 0;
        ok = reader(
            [&](const httplib::MultipartFormData& form) {
                // Forgets the previous part, so the bytes of a part that is not kept are counted
                // by within but stored nowhere.
                file = nullptr;
                part = -1;
                Part next;
                next.field = QString::fromStdString(form.name);
                if (!form.filename.empty()) {
                    if (kept >= take.maxFiles) {
                        ++body.droppedFiles;
                        return true;
                    }
                    file = newFile();
                    // Sets failed and returns false in one step, which stops the reader and marks
                    // the cause as storage, not the sender.
                    if (!file) return !(failed = true);
                    ++kept;
                    next.fileName = QString::fromStdString(form.filename);
                    next.filePath = file->fileName();
                } else if (body.parts.size() - kept >= kMaxFields) {
                    return true;
                }
                body.parts.append(next);
                // An index is kept, not a pointer, because appending to the list may move its
                // elements.
                part = body.parts.size() - 1;
                return true;
            },
            [&](const char* data, size_t n) {
                if (!within(n)) return false;
                if (part < 0) return true;
                Part& current = body.parts[part];
                current.size += qint64(n);
                if (file) return file->write(data, qint64(n)) == qint64(n) || !(failed = true);
                // Only the start of a value is kept while size counts all of it: chunks of 1000
                // and 500 bytes store 1000 and then 24, with a size of 1500.
                current.value.append(data, int(qMin<qint64>(qint64(n), kMaxFieldBytes - current.value.size())));
                return true;
            });
        // Closing flushes the files, so that done finds them complete under their paths.
        for (const auto& kept : files) kept->close();
    } else {
        QTemporaryFile* file = take.kind == Take::File ? newFile() : nullptr;
        if (take.kind == Take::File && !file) {
            broken(500);
            return Json(res, Answer{500, kResultBadRequest, QStringLiteral("cannot store"), {}});
        }
        QCryptographicHash md5(QCryptographicHash::Md5);
        ok = reader([&](const char* data, size_t n) {
            if (!within(n)) return false;
            // Hashed as the bytes arrive, so a stored file need not be read again.
            md5.addData(data, int(n));
            if (!file) {
                body.bytes.append(data, int(n));
                return true;
            }
            return file->write(data, qint64(n)) == qint64(n) || !(failed = true);
        });
        // A body shorter than declared counts as broken off. Without a declared length there is
        // nothing to compare.
        ok = ok && (head.length < 0 || body.size == head.length);
        body.md5 = md5.result().toHex();
        if (file) {
            file->close();
            body.filePath = file->fileName();
        }
    }
    // A storage error is the box's own failure and gets a 500, whereas a body over its bounds is
    // cut further down.
    if (failed && !over) {
        broken(500);
        return Json(res, Answer{500, kResultBadRequest, QStringLiteral("cannot store"), {}});
    }
    if (!ok || over) {
        // A form that the library could not read to its end is answered (the sender may be
        // waiting for that); anything else ends without an answer, as a dropped connection.
        if (take.kind == Take::Form && !over && !SenderGone(req)) {
            broken(take.malformed.status);
            return Json(res, take.malformed);
        }
        broken(0);
        return Cut(req);
    }
    // This answer is sent as it stands when the route has set no done.
    Answer answer{500, kResultBadRequest, QStringLiteral("cannot store"), {}};
    if (take.done && !OnBox([&] { answer = take.done(body); })) return Cut(req);
    if (answer.status == 0) return Cut(req);
    if (!answer.then) return Json(res, answer);
    const std::function<void()> then = answer.then;
    // The follow-up is only queued, not waited for, since the library thread has nothing left to
    // do with it.
    Json(res, answer, [this, then] { QMetaObject::invokeMethod(this, then, Qt::QueuedConnection); });
}
