#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QUdpSocket;

// A faulty network for discovery tests: announcements of boxes that each carry a new hardware id,
// sent by unicast to a loopback port from several loopback addresses (each announcement names
// the address it comes from). Bounded: count announcements in all, perTick every tick.
class AnnouncementFlood : public QObject {
    Q_OBJECT
public:
    struct Options {
        QStringList sources;        // loopback addresses to send from
        quint16 port = 0;           // discovery port on 127.0.0.1
        int count = 3000;
        int perTick = 30;
        int tickMs = 10;
    };

    explicit AnnouncementFlood(const Options& options, QObject* parent = nullptr);
    ~AnnouncementFlood() override;

    bool Start(QString* error = nullptr);
    int Sent() const { return m_sent; }
    bool IsDone() const { return m_sent >= m_options.count; }

signals:
    void finished();

private:
    void Tick();

    Options m_options;
    QList<QUdpSocket*> m_sockets;
    QTimer m_timer;
    int m_sent = 0;
};
