/*
 * Sends numbered JSON announcements over loopback UDP in timed bursts. Start binds one socket for
 * each source address and starts the timer; Tick then sends up to perTick datagrams, going round
 * the sockets, until m_sent reaches count, when it stops the timer and emits finished.
 */
#include "AnnouncementFlood.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUdpSocket>

AnnouncementFlood::AnnouncementFlood(const Options& options, QObject* parent) : QObject(parent), m_options(options) {
    connect(&m_timer, &QTimer::timeout, this, &AnnouncementFlood::Tick);
}

// The sockets are created without a parent, so they are deleted here, also those bound before a
// failed Start.
AnnouncementFlood::~AnnouncementFlood() { qDeleteAll(m_sockets); }

bool AnnouncementFlood::Start(QString* error) {
    for (const QString& source : m_options.sources) {
        const QHostAddress address(source);
        if (!address.isLoopback()) {
            if (error) *error = source + QStringLiteral(" is not a loopback address");
            return false;
        }
        auto* socket = new QUdpSocket();
        // Port 0 lets the system pick a free sending port.
        if (!socket->bind(address, 0)) {
            if (error) *error = socket->errorString();
            delete socket;
            return false;
        }
        m_sockets << socket;
    }
    if (m_sockets.isEmpty() || m_options.port == 0) {
        if (error) *error = QStringLiteral("no source or no port");
        return false;
    }
    m_timer.start(m_options.tickMs);
    return true;
}

void AnnouncementFlood::Tick() {
    // m_sent outlives the tick, so numbering goes on in the next one: 3000 announcements at 30 a
    // tick take 100 ticks.
    for (int i = 0; i < m_options.perTick && m_sent < m_options.count; ++i, ++m_sent) {
        QUdpSocket* socket = m_sockets.at(m_sent % m_sockets.size());
        // The same index picks socket and address, so Ipv4 names the real sender: with two
        // sources, number 5 uses entry 1 of both lists.
        const QString source = m_options.sources.at(m_sent % m_sockets.size());
        const QJsonObject device{{QStringLiteral("HWId"), QStringLiteral("FLOOD-%1").arg(m_sent)},
                                 {QStringLiteral("FriendName"), QStringLiteral("Flood %1").arg(m_sent)},
                                 {QStringLiteral("Ipv4"), source},
                                 {QStringLiteral("Status"), 2},
                                 {QStringLiteral("ClassTeacherId"), QStringLiteral("flood-teacher-%1").arg(m_sent)}};
        socket->writeDatagram(QJsonDocument(device).toJson(QJsonDocument::Compact), QHostAddress::LocalHost,
                              m_options.port);
    }
    if (IsDone()) {
        m_timer.stop();
        emit finished();
    }
}
