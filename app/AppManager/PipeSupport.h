#pragma once

#include <QByteArray>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The most one read of the local pipe takes; anything beyond it in the same read is dropped.
constexpr qint64 kPipeMessageLimit = 4096;

// Listens on the name for this user only. A stale socket file left by a dead process is removed
// first; a name that a live server answers on is left alone (false).
bool ListenUserOnly(QLocalServer* server, const QString& name);

// True when the process at the other end of the socket runs as this user.
bool IsSameUserPeer(const QLocalSocket* socket);

// Text of received bytes for the log: control characters become \n, \r, \t or \xNN.
QString EscapeForLog(const QByteArray& bytes);
