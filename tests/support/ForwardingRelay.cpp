/*
 * Listens on one loopback address and pairs each accepted connection with a socket of its own to
 * the box. What either side sends is copied into m_seen and passed on; the box's bytes also go
 * into m_fromBoxSinceInject, which Inject empties before it writes.
 */
#include "ForwardingRelay.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace shell {

namespace {
constexpr int kMaxSeenBytes = 64 * 1024 * 1024;  // a copy beyond this is not kept
}

ForwardingRelay::ForwardingRelay(const QString& address, quint16 port, const QString& boxAddress, quint16 boxPort,
                                 QObject* parent)
    : QObject(parent), m_address(address), m_port(port), m_boxAddress(boxAddress), m_boxPort(boxPort) {}

ForwardingRelay::~ForwardingRelay() = default;

bool ForwardingRelay::Start() {
    // An address that does not parse is not loopback either, so it is refused here before a server
    // exists.
    if (!QHostAddress(m_address).isLoopback() || !QHostAddress(m_boxAddress).isLoopback()) return false;
    m_server = new QTcpServer(this);
    if (!m_server->listen(QHostAddress(m_address), m_port)) return false;
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* program = m_server->nextPendingConnection()) {
            ++m_connections;
            // The program's socket owns this one, so deleting it on disconnect removes both and
            // clears m_latestToBox if it pointed here.
            auto* box = new QTcpSocket(program);
            m_latestToBox = box;
            auto keep = [this](const QByteArray& bytes) {
                // The size is tested before appending, so the copy can pass the limit by one read.
                if (m_seen.size() < kMaxSeenBytes) m_seen += bytes;
            };
            connect(program, &QTcpSocket::readyRead, box, [program, box, keep] {
                const QByteArray bytes = program->readAll();
                keep(bytes);
                box->write(bytes);
            });
            connect(box, &QTcpSocket::readyRead, program, [this, program, box, keep] {
                const QByteArray bytes = box->readAll();
                keep(bytes);
                if (m_fromBoxSinceInject.size() < kMaxSeenBytes) m_fromBoxSinceInject += bytes;
                program->write(bytes);
            });
            connect(program, &QTcpSocket::disconnected, program, &QObject::deleteLater);
            connect(box, &QTcpSocket::disconnected, program, [program] { program->disconnectFromHost(); });
            box->connectToHost(m_boxAddress, m_boxPort);
        }
    });
    return true;
}

bool ForwardingRelay::Inject(const QByteArray& bytes) {
    if (!m_latestToBox || m_latestToBox->state() != QAbstractSocket::ConnectedState) return false;
    // Emptied before the write, so that only bytes read from the box after this point are
    // collected.
    m_fromBoxSinceInject.clear();
    m_seen += bytes;
    return m_latestToBox->write(bytes) == bytes.size();
}

}  // namespace shell
