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
    connect(m_socket, &QUdpSocket::readyRead, this, &DeviceFinder::OnReadyRead);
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

void DeviceFinder::OnReadyRead() {
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(kMaxDatagram);
        const QJsonDocument doc = KRJsonReader::Parse(datagram.data());
        if (!doc.isObject()) continue;
        Device device;
        device.SetPropertyWithJsonObject(doc.object());
        const QHostAddress announced(device.GetIpv4());
        bool ok = false;
        const quint32 sender = datagram.senderAddress().toIPv4Address(&ok);
        if (device.GetHWId().isEmpty() || announced.isNull() || !ok || sender != announced.toIPv4Address()) {
            continue;  // a box announces itself, from its own address
        }
        const QHostAddress local = datagram.destinationAddress();
        device.SetLocalIpv4(local.isNull() || local.toIPv4Address() == 0 ? QString() : QHostAddress(local.toIPv4Address()).toString());
        const QString id = device.GetHWId();
        auto it = m_devices.find(id);
        if (it == m_devices.end()) {
            m_devices.insert(id, Entry{device, m_clock.elapsed()});
            m_order.append(id);
            emit DeviceAppear(device);
            continue;
        }
        it->lastSeen = m_clock.elapsed();
        if (it->device != device) {
            it->device = device;
            emit DeviceUpdate(device);
        }
    }
}

void DeviceFinder::CheckVanished() {
    const qint64 now = m_clock.elapsed();
    const QStringList order = m_order;
    for (const QString& id : order) {
        const auto it = m_devices.find(id);
        if (it == m_devices.end() || now - it->lastSeen <= m_vanishMs) continue;
        const Device gone = it->device;
        m_devices.erase(it);
        m_order.removeAll(id);
        emit DeviceDismiss(gone);
    }
}
