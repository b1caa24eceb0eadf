/*
 * Resumable download of one file over HTTP. The size of the part file is the only record of
 * progress: Fetch asks for the bytes after it, appends them and judges the outcome by the final
 * size. A stopped or failed run leaves its bytes in the part, so a later call goes on from there.
 */
#include "CloudRangeFetch.h"

#include <httplib.h>

#include <QFile>

bool CloudRangeFetch::Allowed(const QUrl& url, const QString& host, int port) {
    return url.isValid() && url.scheme() == QLatin1String("http") && url.userInfo().isEmpty() &&
           url.host() == host && url.port() == port && port > 0;
}

CloudRangeFetch::Outcome CloudRangeFetch::Fetch(const Request& request, QFile& part, std::atomic<qint64>& done,
                                                const std::function<bool()>& stop, QString* error) {
    if (!Allowed(request.url, request.allowedHost, request.allowedPort)) {
        *error = QStringLiteral("link leaves the cloud");
        return Failed;
    }
    // A part longer than the file can't be its beginning, so it is emptied. One of equal length is
    // Whole without a request.
    qint64 offset = part.size();
    if (offset > request.size) {
        part.resize(0);
        offset = 0;
    }
    done = offset;
    if (offset == request.size)
        return Whole;
    httplib::Client client(request.url.host().toStdString(), request.url.port());
    const time_t seconds = request.timeoutMs / 1000;
    const time_t micros = (request.timeoutMs % 1000) * 1000;
    client.set_connection_timeout(seconds, micros);
    client.set_read_timeout(seconds, micros);
    // A redirect could lead off the allowed host; unfollowed, its status is refused below.
    client.set_follow_location(false);
    const std::string target =
        (request.url.path(QUrl::FullyEncoded) +
         (request.url.hasQuery() ? QLatin1Char('?') + request.url.query(QUrl::FullyEncoded) : QString()))
            .toStdString();
    const httplib::Headers headers{{"Range", "bytes=" + std::to_string(offset) + "-"}};
    bool refused = false;
    bool tooLong = false;
    bool writeFailed = false;
    auto answer = [&](const httplib::Response& res) {
        if (res.status == 206) {
            // The answer must go on exactly where the part ends.
            const std::string range = res.get_header_value("Content-Range");
            // With offset 1000 the header must begin "bytes 1000-"; the dash keeps 10000 from
            // matching.
            if (range.rfind("bytes " + std::to_string(offset) + "-", 0) != 0) {
                refused = true;
                return false;
            }
            return true;
        }
        if (res.status == 200) {
            // The whole file came instead of the range: start the part again.
            part.resize(0);
            part.seek(0);
            // offset and done go back with the file, or the size check in receive would count the
            // dropped bytes.
            offset = 0;
            done = 0;
            return true;
        }
        refused = true;
        *error = QStringLiteral("cloud answered %1").arg(res.status);
        return false;
    };
    auto receive = [&](const char* data, size_t length) {
        // stop() is asked as data arrives, so during a silence the read time-out bounds the wait.
        if (stop())
            return false;
        if (done + qint64(length) > request.size) {
            tooLong = true;
            return false;
        }
        if (part.write(data, qint64(length)) != qint64(length)) {
            writeFailed = true;
            return false;
        }
        done += qint64(length);
        return true;
    };
    client.Get(target, headers, answer, receive);
    part.flush();
    // The real size replaces the running count, which misses a partly written block.
    done = part.size();
    // Asked before the size, so a stop wins even over a complete part; the next call then finds it
    // Whole.
    if (stop())
        return Stopped;
    if (refused || tooLong || writeFailed || done != request.size) {
        // A text already in *error is kept, so the caller should pass it in empty.
        if (error->isEmpty())
            *error = tooLong ? QStringLiteral("more bytes than the file holds")
                     : writeFailed ? QStringLiteral("cannot store")
                                   : QStringLiteral("the cloud stopped before the end");
        return Failed;
    }
    return Whole;
}
