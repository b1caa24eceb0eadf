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
// not heard for the vanish time (default 3500 ms) is dismissed. The network is shared, so what one
// peer can make it hold is bounded: at most kMaxDevices boxes (the one unheard longest makes room
// for a new one) and kMaxAnnouncementsPerSecond announcements taken from one address per second.
class COMMON_EXPORT DeviceFinder : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 9075;
    // Ours: far more boxes than a school's network holds, few enough to list at once.
    static constexpr int kMaxDevices = 256;
    // Ours: a box announces once a second; anything faster from one address is a fault.
    static constexpr int kMaxAnnouncementsPerSecond = 20;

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
    void ReadTurn();
    void CheckVanished();
    // Counts one announcement from sender; false once the sender has used up this second's share.
    bool TakeAnnouncement(quint32 sender);
    void Forget(const QString& id);
    void MakeRoom();

    struct Entry {
        Device device;
        qint64 lastSeen = 0;
    };
    QUdpSocket* m_socket = nullptr;
    quint16 m_port = kDefaultPort;
    int m_vanishMs = 3500;
    QHash<QString, Entry> m_devices;  // by hardware id
    QStringList m_order;
    bool m_turnQueued = false;
    // Announcements per sender address in the present one-second window.
    QHash<quint32, int> m_senderCounts;
    qint64 m_windowStart = 0;
    QTimer m_vanishTimer;
    QElapsedTimer m_clock;
};
