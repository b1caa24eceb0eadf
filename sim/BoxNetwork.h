#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class BoxSimulator;

// The network of the simulated box: its wired address (DHCP with an address of its own, or
// manual), its Wi-Fi client with the networks in range and the saved ones, and the state pushes.
// Only this model changes; nothing here touches the machine's network.
//
// Saved Wi-Fi passwords live in this object's memory only and never go back to the program: a
// list answer carries no password, and a modify with an empty password keeps the saved one.
// A connection is answered at once and settled by a push after SettleMs(): status 1, or 6 for a
// wrong password (the network is then not saved). NetworkId 0 on a delete cancels the pending one.
//
// The newer model also has a working mode (0 route, 1 switch with the access point, 2 terminal)
// with a port address for each mode and its own DHCP server, a built-in access point whose
// capability tree (two bands) bounds every configuration it takes, and the stations joined to it.
//
// The station reaches the box over its wired address (or over its Wi-Fi, SetStationOnWifi, or its
// access point, SetStationOnAccessPoint): a change that moves that address or network answers
// with the log-out flag 1.
class BoxNetwork : public QObject {
    Q_OBJECT
public:
    // The time a connection takes to settle.
    static constexpr int kSettleMs = 300;

    struct InRange {
        QString ssid;
        int security = 0;     // 0 open, 1 WEP, 2 WPA
        int signal = 3;       // 1 to 4
        QString key;          // the network's password; empty: any password of a fit length
    };

    explicit BoxNetwork(BoxSimulator* box);
    // The box's network (made with the box).
    static BoxNetwork* Of(BoxSimulator* box);

    void SetNetworksInRange(const QList<InRange>& networks);
    // Back to the Wi-Fi client the box starts with: on, only "Classroom" saved and connected.
    void ResetWifi();
    void SetWifiEnabled(bool on);
    bool WifiEnabled() const { return m_wifiOn; }
    // IpConfig fields: UseDHCP, ManualIp, DHCPIp, EnthMacAddress.
    void SetWired(const QJsonObject& ipConfig);
    void SetWiredLinked(bool linked) { m_wiredLinked = linked; }
    QJsonObject Wired() const { return m_wired; }
    // Saves a network in range as if the box had joined it once; connected makes it the current one.
    void SaveNetwork(const QString& ssid, const QString& password, bool connected);
    bool IsSaved(const QString& ssid) const { return m_saved.contains(ssid); }
    QString SavedPassword(const QString& ssid) const { return m_saved.value(ssid).password; }
    QJsonObject SavedIpConfig(const QString& ssid) const { return m_saved.value(ssid).ipConfig; }
    QString Connected() const { return m_connected; }
    QString Pending() const { return m_pendingSsid; }
    void SetStationOnWifi(bool onWifi) { m_stationOnWifi = onWifi; }
    void SetStationOnAccessPoint(bool onAp) { m_stationOnAp = onAp; }

    // The newer model.
    void SetWorkingMode(int mode) { m_workingMode = mode; }
    int WorkingMode() const { return m_workingMode; }
    // The box's addresses as devices of the classroom reach it, "0.0.0.0" for none: the wired
    // port's address; the wireless one is its access point's (the local DHCP server's) in route and
    // switch mode, and its Wi-Fi connection's in terminal mode or without an access point.
    QString WiredAddress() const;
    QString WirelessAddress() const;
    // Port addresses (IpConfig) of the modes 0 to 2.
    void SetPortConfig(int mode, const QJsonObject& ipConfig);
    QJsonObject PortConfig(int mode) const { return m_ports.value(mode); }
    // DHCPConfig fields: IpAddress, SubnetMask, DHCPStart, DHCPEnd.
    void SetLocalDhcp(const QJsonObject& config) { m_localDhcp = config; }
    QJsonObject LocalDhcp() const { return m_localDhcp; }
    // false: the box has no access point (its access-point field reads 2).
    void SetHasAccessPoint(bool has) { m_hasAp = has; }
    void SetAPConfig(const QJsonObject& config) { m_ap = config; }
    QJsonObject APConfig() const { return m_ap; }
    void SetAPSupport(const QJsonObject& support) { m_apSupport = support; }
    QJsonObject APSupport() const { return m_apSupport; }
    static QJsonObject DefaultAPSupport();
    // The stations joined to the access point, as groups of {Name, IP, Mac}.
    void SetStationGroups(const QJsonArray& groups) { m_stations = groups; }
    void SetSettleMs(int ms) { m_settleMs = ms; }
    // A Wi-Fi state push of the test's own.
    void PushWifi(const QJsonObject& wifi);

private:
    struct Saved {
        int id = 0;
        QString password;
        QJsonObject ipConfig;
    };

    BoxSimulator* m_box = nullptr;
    QJsonObject GetNetwork(const QJsonObject& request) const;
    QJsonObject SetNetwork(const QJsonObject& request, QString* message);
    QJsonObject WifiRecord(const InRange& network) const;
    QJsonObject WifiList() const;
    const InRange* Find(const QString& ssid) const;
    int Connect(const QJsonObject& wifi, bool adding, QString* message);
    void Settle();
    QString StationAddress() const;
    QJsonObject LeasedWifiConfig(const QJsonObject& requested, const QString& ssid) const;
    int ApplyWorkingMode(const QJsonObject& request, QString* message);
    int ApplyAPConfig(const QJsonObject& config, QString* message);

    bool m_wifiOn = true;
    QJsonObject m_wired;
    QString m_wifiMac = QStringLiteral("00:1e:c2:9a:33:b5");  // the wired port's maker, the next number
    QList<InRange> m_inRange;
    QHash<QString, Saved> m_saved;
    int m_nextId = 1;
    QString m_connected;
    bool m_stationOnWifi = false;
    bool m_stationOnAp = false;
    bool m_wiredLinked = true;
    int m_workingMode = 0;
    QHash<int, QJsonObject> m_ports;
    QJsonObject m_localDhcp;
    bool m_hasAp = true;
    QJsonObject m_ap;
    QJsonObject m_apSupport;
    QJsonArray m_stations;
    int m_settleMs = kSettleMs;
    // The connection being made.
    QString m_pendingSsid;
    QString m_failedSsid;  // the last connection failed on its password
    QString m_pendingPassword;
    QJsonObject m_pendingIpConfig;
    QTimer m_settle;
};
