/*
 * Keeps a local socket endpoint to one user and makes received bytes printable. ListenUserOnly
 * claims the name before any client connects, IsSameUserPeer then judges each socket it is handed,
 * and EscapeForLog turns a message into a single log line.
 */
#include "PipeSupport.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

bool ListenUserOnly(QLocalServer* server, const QString& name) {
    // Qt puts a user-only socket in place by renaming it over the name, so a live server must be
    // looked for first: it answers, a stale file does not.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(1000)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(name);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    return server->listen(name);
}

bool IsSameUserPeer(const QLocalSocket* socket) {
    const qintptr fd = socket->socketDescriptor();
    // An unconnected socket has descriptor -1 and counts as a stranger.
    if (fd < 0) {
        return false;
    }
    ucred cred{};
    socklen_t size = sizeof(cred);
    if (getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 ||
        size != sizeof(cred)) {
        return false;
    }
    // The kernel recorded these credentials when the connection was made, so nothing the peer
    // sends changes them.
    return cred.uid == getuid();
}

QString EscapeForLog(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes.constData(), bytes.size());
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\n') {
            out += QStringLiteral("\\n");
        } else if (u == '\r') {
            out += QStringLiteral("\\r");
        } else if (u == '\t') {
            out += QStringLiteral("\\t");
        } else if (u == '\\') {
            // Doubling the backslash keeps a typed \n distinct from an escaped line feed.
            out += QStringLiteral("\\\\");
        } else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029) {
            // Two digits is a minimum width: 0x1b gives \x1b, 0x2028 gives \x2028.
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}
