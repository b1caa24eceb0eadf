/*
 * Lets one process per identity own a file lock and a local socket, while later processes pass it
 * text. The constructor decides the role: a lock held elsewhere sets m_running and creates no
 * server, otherwise this process listens. sendMessage works only in the later role and
 * OnNewConnection answers it in the first. Both sides use the same framing, a four-byte length
 * followed by the payload, and the reply is a frame holding kAck.
 */
#include "KRSingleApplication.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kMaxMessage = 64 * 1024;
const QByteArray kAck("ack");

// Reads one length-prefixed message; false on time-out or an oversized length.
bool ReadFrame(QLocalSocket* socket, QByteArray* out, int timeoutMs) {
    // One deadline covers both waits, so a peer that sends slowly cannot restart the time-out with
    // every few bytes.
    QDeadlineTimer deadline(timeoutMs);
    while (socket->bytesAvailable() < 4) {
        if (!socket->waitForReadyRead(int(deadline.remainingTime()))) {
            return false;
        }
    }
    QDataStream in(socket);
    quint32 size = 0;
    in >> size;
    // Checked before waiting for the body, so the announced length bounds what is buffered: 65536
    // is accepted, 65537 refused.
    if (size > quint32(kMaxMessage)) {
        return false;
    }
    while (socket->bytesAvailable() < qint64(size)) {
        if (!socket->waitForReadyRead(int(deadline.remainingTime()))) {
            return false;
        }
    }
    *out = socket->read(size);
    return true;
}

// The payload is appended raw because streaming a QByteArray would add a second length.
// QDataStream is big-endian by default, so "ack" travels as 00 00 00 03 and then its three
// letters.
void WriteFrame(QLocalSocket* socket, const QByteArray& data) {
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << quint32(data.size());
    frame.append(data);
    socket->write(frame);
}
}  // namespace

KRSingleApplication::KRSingleApplication(int& argc, char** argv, bool guiEnabled, const QString& appId)
    : QApplication(argc, argv, guiEnabled) {
    m_id = appId;
    if (m_id.isEmpty()) {
        const QByteArray key = applicationFilePath().toUtf8() + '-' + QByteArray::number(uint(::getuid()));
        // Hashing turns a path of any length, slashes included, into 16 hex digits that fit in a
        // file and socket name.
        m_id = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
    }
    m_serverName = QStringLiteral("krsingleapp-%1-%2").arg(uint(::getuid())).arg(m_id);
    // flock, not a lock file with a process id in it: nothing is written or synced to take it,
    // and a holder that was killed leaves no stale lock behind.
    const QByteArray lockPath = QFile::encodeName(QDir::temp().filePath(m_serverName + QStringLiteral(".lock")));
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_uid == ::getuid()) {
        // LOCK_NB makes a later instance fail at once instead of blocking until the first one
        // ends.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            m_running = true;
            return;
        }
        // The descriptor stays open for the object's lifetime, since closing it releases the lock.
        m_lockFd = fd;
    } else if (fd >= 0) {
        ::close(fd);  // another user's file under our name: not ours to trust
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A killed process leaves its socket file behind, and listen would fail on the occupied name.
    QLocalServer::removeServer(m_serverName);
    connect(m_server, &QLocalServer::newConnection, this, &KRSingleApplication::OnNewConnection);
    m_server->listen(m_serverName);
}

KRSingleApplication::~KRSingleApplication() {
    // The server closes before the lock is released. In the other order a successor could already
    // be listening when close removes the socket file of that name.
    if (m_server) {
        m_server->close();
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
    }
}

bool KRSingleApplication::sendMessage(const QString& message, int timeout) {
    if (!m_running) {
        return false;
    }
    QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    // The first instance may hold the lock a moment before it listens: retry until the deadline.
    while (true) {
        socket.connectToServer(m_serverName);
        // Each attempt waits at most 500 ms, so the default 5000 ms leaves room for several tries.
        if (socket.waitForConnected(int(qMin<qint64>(deadline.remainingTime(), 500)))) {
            break;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    WriteFrame(&socket, message.toUtf8());
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) {
        return false;
    }
    QByteArray answer;
    const bool ok = ReadFrame(&socket, &answer, int(qMax<qint64>(deadline.remainingTime(), 1))) && answer == kAck;
    socket.disconnectFromServer();
    return ok;
}

void KRSingleApplication::setActivationWindow(QWidget* window, bool activateOnMessage) {
    m_window = window;
    m_activateOnMessage = activateOnMessage;
}

void KRSingleApplication::activateWindow() {
    if (!m_window) {
        return;
    }
    // Clears only the minimized bit, so a maximized window comes back maximized.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void KRSingleApplication::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QByteArray data;
        const bool ok = ReadFrame(socket, &data, 1000);
        if (ok) {
            // Acknowledged before the signal is emitted, so the sender's time-out does not include
            // the work of the connected slots.
            WriteFrame(socket, kAck);
            socket->waitForBytesWritten(1000);
        }
        socket->disconnectFromServer();
        socket->deleteLater();
        if (!ok) {
            continue;
        }
        emit messageReceived(QString::fromUtf8(data));
        if (m_activateOnMessage) {
            activateWindow();
        }
    }
}
