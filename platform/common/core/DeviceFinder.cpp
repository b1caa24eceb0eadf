#include "DeviceFinder.h"
#include "KRJsonReader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

namespace {
constexpr int kMaxDatagram = 65536;
constexpr qint64 kRateWindowMs = 1000;
// Ours: datagrams read in one turn; the rest wait for the next turn, after other events.
constexpr int kMaxDatagramsPerTurn = 256;
// Ours: distinct senders tracked in one window; beyond that a flood of forged addresses is dropped.
constexpr int kMaxSendersPerWindow = 4096;
}

DeviceFinder* DeviceFinder::ShareInstance() {
    static DeviceFinder* instance = [] {
        auto* f = new DeviceFinder;
        if (QCoreApplication* app = QCoreApplication::instance()) f->moveToThread(app->thread());
        return f;
    }();
    return instance;
}

DeviceFinder::DeviceFinder() {
    qRegisterMetaType<Device>("Device");
    m_clock.start();
    m_vanishTimer.setInterval(250);
    connect(&m_vanishTimer, &QTimer::timeout, this, &DeviceFinder::CheckVanished);
}

bool DeviceFinder::IsListening() const { return m_socket && m_socket->state() == QAbstractSocket::BoundState; }

bool DeviceFinder::Start() {
    if (IsListening()) return true;
    delete m_socket;
    m_socket = new QUdpSocket(this);
    if (!m_socket->bind(QHostAddress::AnyIPv4, m_port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        qWarning() << "device discovery cannot listen on port" << m_port << m_socket->errorString();
        delete m_socket;
        m_socket = nullptr;
        return false;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &DeviceFinder::ReadTurn);
    m_vanishTimer.start();
    return true;
}

void DeviceFinder::Stop() {
    m_vanishTimer.stop();
    delete m_socket;
    m_socket = nullptr;
    const QStringList order = m_order;
    const auto devices = m_devices;
    m_devices.clear();
    m_order.clear();
    for (const QString& id : order) emit DeviceDismiss(devices.value(id).device);
}

bool DeviceFinder::ReStart() {
    Stop();
    return Start();
}

QList<Device> DeviceFinder::GetDevices() const {
    QList<Device> list;
    for (const QString& id : m_order) list.append(m_devices.value(id).device);
    return list;
}

QStringList DeviceFinder::AvailableIps() const {
    QStringList ips;
    QStringList loopback;
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
        (a.isLoopback() ? loopback : ips).append(a.toString());
    }
    return ips + loopback;
}

// Every readyRead reads a turn, whether or not a later turn is queued: the socket reports new data
// only once it has been read after the last report. A turn that ends at its bound queues the next,
// and the vanish timer reads whatever a lost report left behind, so reading never stops for good.
void DeviceFinder::ReadTurn() {
    for (int n = 0; m_socket && m_socket->hasPendingDatagrams(); ++n) {
        if (n == kMaxDatagramsPerTurn) {
            if (!m_turnQueued) {
                m_turnQueued = true;
                QMetaObject::invokeMethod(this, [this] {
                    m_turnQueued = false;
                    ReadTurn();
                }, Qt::QueuedConnection);
            }
            return;
        }
        const QNetworkDatagram datagram = m_socket->receiveDatagram(kMaxDatagram);
        bool ok = false;
        const quint32 sender = datagram.senderAddress().toIPv4Address(&ok);
        if (!ok || !TakeAnnouncement(sender)) continue;
        const QJsonDocument doc = KRJsonReader::Parse(datagram.data());
        if (!doc.isObject()) continue;
        Device device;
        device.SetPropertyWithJsonObject(doc.object());
        const QHostAddress announced(device.GetIpv4());
        if (device.GetHWId().isEmpty() || announced.isNull() || sender != announced.toIPv4Address()) {
            continue;  // a box announces itself, from its own address
        }
        // When this computer last connected to the box is ours to know, never the box's to say.
        device.SetConnectTime(0);
        const QHostAddress local = datagram.destinationAddress();
        device.SetLocalIpv4(local.isNull() || local.toIPv4Address() == 0 ? QString() : QHostAddress(local.toIPv4Address()).toString());
        const QString id = device.GetHWId();
        auto it = m_devices.find(id);
        if (it == m_devices.end()) {
            MakeRoom();
            m_devices.insert(id, Entry{device, m_clock.elapsed()});
            m_order.append(id);
            emit DeviceAppear(device);
            continue;
        }
        it->lastSeen = m_clock.elapsed();
        // Every announced field counts, the card's menu value and lesson time too.
        if (it->device.JsonObject() != device.JsonObject()) {
            it->device = device;
            emit DeviceUpdate(device);
        }
    }
}

bool DeviceFinder::TakeAnnouncement(quint32 sender) {
    const qint64 now = m_clock.elapsed();
    if (now - m_windowStart >= kRateWindowMs) {
        m_windowStart = now;
        m_senderCounts.clear();
    }
    auto it = m_senderCounts.find(sender);
    if (it == m_senderCounts.end()) {
        if (m_senderCounts.size() >= kMaxSendersPerWindow) return false;
        it = m_senderCounts.insert(sender, 0);
    }
    return ++*it <= kMaxAnnouncementsPerSecond;
}

void DeviceFinder::Forget(const QString& id) {
    const auto it = m_devices.find(id);
    if (it == m_devices.end()) return;
    const Device gone = it->device;
    m_devices.erase(it);
    m_order.removeOne(id);
    emit DeviceDismiss(gone);
}

void DeviceFinder::MakeRoom() {
    while (m_devices.size() >= kMaxDevices && !m_order.isEmpty()) {
        QString oldest = m_order.first();
        qint64 oldestSeen = m_devices.value(oldest).lastSeen;
        for (const QString& id : qAsConst(m_order)) {
            const qint64 seen = m_devices.value(id).lastSeen;
            if (seen < oldestSeen) {
                oldest = id;
                oldestSeen = seen;
            }
        }
        Forget(oldest);
    }
}

void DeviceFinder::CheckVanished() {
    if (!m_turnQueued) ReadTurn();
    const qint64 now = m_clock.elapsed();
    const QStringList order = m_order;
    for (const QString& id : order) {
        const auto it = m_devices.find(id);
        if (it == m_devices.end() || now - it->lastSeen <= m_vanishMs) continue;
        Forget(id);
    }
}
