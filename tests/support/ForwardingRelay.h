#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace shell {

// A device that answers at an address of its own and forwards every byte to a box and back,
// keeping a copy of all that passed: what a relay on the network reads. Loopback only.
class ForwardingRelay : public QObject {
    Q_OBJECT
public:
    ForwardingRelay(const QString& address, quint16 port, const QString& boxAddress, quint16 boxPort,
                    QObject* parent = nullptr);
    ~ForwardingRelay() override;
    bool Start();
    // Everything that passed either way.
    QByteArray Seen() const { return m_seen; }
    // Bytes the box sent back since the last Inject.
    QByteArray FromBoxSinceInject() const { return m_fromBoxSinceInject; }
    int Connections() const { return m_connections; }
    // Writes bytes of its own to the box on the latest connection.
    bool Inject(const QByteArray& bytes);

private:
    QString m_address;
    quint16 m_port;
    QString m_boxAddress;
    quint16 m_boxPort;
    QTcpServer* m_server = nullptr;
    QPointer<QTcpSocket> m_latestToBox;
    QByteArray m_seen;
    QByteArray m_fromBoxSinceInject;
    int m_connections = 0;
};

}  // namespace shell
