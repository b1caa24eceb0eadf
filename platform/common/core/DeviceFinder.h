#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "api_login.h"
#include "common_export.h"

class QUdpSocket;

// Box discovery: listens (only) for the boxes' UDP announcements on one port (default 9075) on any
// local address. An announcement counts only when it comes from the address it announces. A box
// not heard for the vanish time (default 3500 ms) is dismissed.
class COMMON_EXPORT DeviceFinder : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 9075;

    static DeviceFinder* ShareInstance();

    void SetPort(quint16 port) { m_port = port; }
    quint16 GetPort() const { return m_port; }
    void SetVanishTime(int ms) { m_vanishMs = ms; }
    bool Start();
    void Stop();
    // Forgets every box (each is dismissed) and listens again.
    bool ReStart();
    bool IsListening() const;

    QList<Device> GetDevices() const;
    // The IPv4 addresses of this computer, loopback last.
    QStringList AvailableIps() const;

signals:
    void DeviceAppear(Device device);
    void DeviceUpdate(Device device);
    void DeviceDismiss(Device device);

private:
    DeviceFinder();
    void OnReadyRead();
    void CheckVanished();

    struct Entry {
        Device device;
        qint64 lastSeen = 0;
    };
    QUdpSocket* m_socket = nullptr;
    quint16 m_port = kDefaultPort;
    int m_vanishMs = 3500;
    QHash<QString, Entry> m_devices;  // by hardware id
    QStringList m_order;
    QTimer m_vanishTimer;
    QElapsedTimer m_clock;
};
