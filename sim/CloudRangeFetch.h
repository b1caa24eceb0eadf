#pragma once

#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>

class QFile;

// One ranged read of a cloud link into a part file, on the caller's (worker) thread: it asks for
// the bytes from the part's end, appends them as they come and stops as soon as stop() says so.
// Only plain HTTP to the host and port given as allowed: a link never leads the box elsewhere.
class CloudRangeFetch {
public:
    enum Outcome { Whole, Stopped, Failed };

    struct Request {
        QUrl url;
        QString allowedHost;
        int allowedPort = 0;
        qint64 size = 0;          // what the cloud said the file holds; more is refused
        int timeoutMs = 5000;     // connect and each read
    };

    // part is open for appending; done follows its size (read from another thread).
    static Outcome Fetch(const Request& request, QFile& part, std::atomic<qint64>& done,
                         const std::function<bool()>& stop, QString* error);
    // Whether url stays on host:port, over plain HTTP.
    static bool Allowed(const QUrl& url, const QString& host, int port);
};
