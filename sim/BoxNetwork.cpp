/*
 * Keeps the network of a simulated box as JSON objects and answers the requests that read or
 * change it. Reads are put together in GetNetwork; writes go through SetNetwork, which runs the
 * operations a request flags in a fixed order and hands the larger ones to Connect,
 * ApplyWorkingMode and ApplyAPConfig. Joining a Wi-Fi network takes two steps: Connect checks the
 * request and stores it as pending, then the m_settle timer runs Settle, which decides the outcome
 * and pushes it. SetNetwork compares StationAddress before and after its work to tell the program
 * whether it has to log in again.
 */
#include "BoxNetwork.h"

#include <QJsonArray>

#include "BoxSimulator.h"
#include "KRIpCalculator.h"

namespace {
// Values of the result fields in a SetNetwork answer; the reason for a 0 travels separately, in
// the reply's message.
constexpr int kDone = 1;
constexpr int kNotDone = 0;
// Wi-Fi states of a list entry.
constexpr int kNotSaved = 0;
constexpr int kConnected = 1;
constexpr int kSaved = 2;
constexpr int kConnecting = 3;
constexpr int kWrongPassword = 6;
// Password lengths the box takes for WEP (security 1) and WPA (2).
constexpr int kWepMin = 5;
constexpr int kWpaMin = 8;
constexpr int kMaxPassword = 64;
constexpr int kMaxSsid = 32;
// Addresses the Wi-Fi networks' DHCP servers hand out: 192.168.50.(100 + network id).
constexpr int kLeaseBase = 100;

// APStatus as GetNetwork answers it: a box without an access point reads 2, not 0.
constexpr int kNoAccessPoint = 2;
constexpr int kHasAccessPoint = 1;
// Bounds the mode number and the loop that stores the port addresses, so it has to equal the
// length of the field list in ApplyWorkingMode.
constexpr int kModes = 3;
constexpr int kSwitchMode = 1;
constexpr int kTerminalMode = 2;
constexpr int kMinApPassword = 8;
constexpr int kMaxApPassword = 64;

// A bandwidth mode ("HT40", "VHT80", "20") as its code: 0 20 MHz, 1 40 MHz, 2 80 MHz, else -1.
int BandwidthCode(QString mode) {
    // "VHT" has to go before "HT": the other way round "VHT80" would become "V80", which is not a
    // number and would give -1.
    mode.remove(QStringLiteral("VHT"));
    mode.remove(QStringLiteral("HT"));
    bool ok = false;
    const int mhz = mode.toInt(&ok);
    if (!ok) return -1;
    return mhz == 20 ? 0 : mhz == 40 ? 1 : mhz == 80 ? 2 : -1;
}

// A value that is not an array gives an empty list, so a capability missing from the tree reads as
// "nothing listed".
QStringList Strings(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& e : v.toArray()) out.append(e.toString());
    return out;
}

// A flag counts when it is the number 1. A missing flag reads as 0, and so does a JSON true,
// because toInt() does not convert booleans.
bool On(const QJsonObject& request, const char* flag) { return request.value(QLatin1String(flag)).toInt() == 1; }

QJsonObject Detail(const QString& ip, const QString& gateway, const QString& mask, const QStringList& dns) {
    return {{"Ip", ip}, {"Gateway", gateway}, {"SubNetmask", mask}, {"DNSServers", QJsonArray::fromStringList(dns)}};
}

// The half of an IpConfig that UseDHCP selects. Without UseDHCP the manual half is taken, and a
// missing half gives an empty object whose Ip reads as an empty string.
QJsonObject InUse(const QJsonObject& ipConfig) {
    return ipConfig.value(ipConfig.value("UseDHCP").toBool() ? "DHCPIp" : "ManualIp").toObject();
}

// Whether a manual address is one the box can use.
bool Usable(const QJsonObject& detail) {
    KRIpCalculator c;
    c.setIp(detail.value("Ip").toString());
    c.setMask(detail.value("SubNetmask").toString());
    c.setGateway(detail.value("Gateway").toString());
    // The list may hold fewer than two servers: at() past the end gives an undefined value, which
    // reads as an empty string.
    const QJsonArray dns = detail.value("DNSServers").toArray();
    c.setDns(dns.at(0).toString());
    c.setSparedDns(dns.at(1).toString());
    // Incomplete passes as well as Valid, so callers must not take a usable address for a fully
    // filled one.
    const int v = c.valid();
    return v == KRIpCalculator::Valid || v == KRIpCalculator::Incomplete;
}
}  // namespace

// Sets the starting state first and then registers the handlers. They capture this object, which
// the box owns as its QObject parent.
BoxNetwork::BoxNetwork(BoxSimulator* box) : QObject(box), m_box(box) {
    // Of() looks the object up by this name, so the two strings have to stay equal.
    setObjectName(QStringLiteral("box-network"));
    m_wired = {{"UseDHCP", true},
               {"DHCPIp", Detail("192.168.1.57", "192.168.1.1", "255.255.255.0", {"192.168.1.1", "8.8.8.8"})},
               {"ManualIp", Detail(QString(), QString(), QString(), {})},
               {"EnthMacAddress", "00:1e:c2:9a:33:b4"}};
    // The fields are name, security, signal and key. The set covers open, WEP and WPA networks,
    // and the key of "Guest" has exactly the five characters kWepMin asks for.
    m_inRange = {{"Classroom", 2, 4, "classroom-key"}, {"Library", 0, 3, QString()}, {"Staff", 2, 2, "staff-key-1"},
                 {"Guest", 1, 1, "guest"}};
    // The first network saved gets id 1, and with it the leased address 192.168.50.101.
    SaveNetwork(QStringLiteral("Classroom"), QStringLiteral("classroom-key"), true);
    const QJsonObject none = Detail(QString(), QString(), QString(), {});
    // The keys are the working modes: 0 route, 1 switch, 2 terminal. Route mode starts with a
    // manual address, the other two with DHCP.
    m_ports.insert(0, {{"UseDHCP", false}, {"ManualIp", Detail("192.168.1.57", "192.168.1.1", "255.255.255.0", {"192.168.1.1"})},
                       {"DHCPIp", none}});
    m_ports.insert(1, {{"UseDHCP", true}, {"ManualIp", none}, {"DHCPIp", none}});
    m_ports.insert(2, {{"UseDHCP", true}, {"ManualIp", none}, {"DHCPIp", none}});
    // The range ends are strings because ApplyWorkingMode reads them with toString(); a JSON
    // number there would read as 0. The server's own .1 lies outside .100 to .200, as that check
    // demands.
    m_localDhcp = {{"IpAddress", "192.168.10.1"}, {"SubnetMask", "255.255.255.0"}, {"DHCPStart", "100"}, {"DHCPEnd", "200"}};
    // This start configuration meets the rules of ApplyAPConfig: channel 36 and 11AC belong to the
    // 5G band, and bandwidth 2 is VHT80, which neither of them filters out.
    m_ap = {{"APBand", "5G"}, {"APBandWidth", 2}, {"APChannel", "36"}, {"APEncryptionMode", "psk2+ccmp"},
            {"APPassword", "room-101-ap"}, {"APSsid", "Room 101"}, {"APWorkMode", "11AC"}, {"APNameMode", 1},
            {"APBroadCastSsid", 1}};
    m_apSupport = DefaultAPSupport();
    // Two groups of stations, with addresses inside the local DHCP range set above.
    m_stations = QJsonArray{
        QJsonObject{{"StaList", QJsonArray{QJsonObject{{"Name", "Teacher laptop"}, {"IP", "192.168.10.101"}, {"Mac", "a4:83:e7:2c:19:5b"}},
                                           QJsonObject{{"Name", "Table 2 tablet"}, {"IP", "192.168.10.102"}, {"Mac", "f0:18:98:6d:c2:0e"}}}}},
        QJsonObject{{"StaList", QJsonArray{QJsonObject{{"Name", "Document camera"}, {"IP", "192.168.10.131"}, {"Mac", "5c:e9:1e:47:a3:d2"}}}}}};
    // A join settles once. Starting the timer again while it runs restarts the wait, so a newer
    // join replaces the older one.
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &BoxNetwork::Settle);

    box->SetHandler(QStringLiteral("GetNetwork"), [this](const QJsonObject& request) {
        BoxSimulator::Reply r;
        r.data = GetNetwork(request);
        return r;
    });
    box->SetHandler(QStringLiteral("GetNetworkModeInfo"), [this](const QJsonObject&) {
        BoxSimulator::Reply r;
        r.data = {{"LocalDHCPConfig", m_localDhcp}, {"RouteConfig", m_ports.value(0)},
                  {"SwitchConfig", m_ports.value(1)}, {"TerminalConfig", m_ports.value(2)}};
        return r;
    });
    box->SetHandler(QStringLiteral("GetNetworkAPSupportConfig"), [this](const QJsonObject&) {
        BoxSimulator::Reply r;
        r.data = {{"APSupportConfig", m_apSupport}};
        return r;
    });
    box->SetHandler(QStringLiteral("GetAssociateList"), [this](const QJsonObject&) {
        BoxSimulator::Reply r;
        // The access point is off in terminal mode, so nothing is joined to it then.
        const bool apOn = m_hasAp && m_workingMode != kTerminalMode;
        r.data = {{"AssociateList", apOn ? m_stations : QJsonArray()}};
        return r;
    });
    box->SetHandler(QStringLiteral("SetNetwork"), [this](const QJsonObject& request) {
        BoxSimulator::Reply r;
        // A refused operation shows in the result fields and the message; the handler sets no
        // error code for it.
        r.data = SetNetwork(request, &r.message);
        return r;
    });
}

// The capability tree ApplyAPConfig checks against. The bandwidths allowed are SupportHtmode minus
// the Filter lists of the chosen work mode and channel. With 11AC on channel 149, VHT80 drops out
// and HT20, HT40, VHT20 and VHT40 stay, so bandwidth codes 0 and 1 pass and 2 is refused.
QJsonObject BoxNetwork::DefaultAPSupport() {
    auto band = [](const char* name, const QJsonArray& channels, const QJsonArray& modes, const QJsonObject& defaults) {
        return QJsonObject{{"Band", name}, {"ChannelList", channels}, {"WorkModeList", modes}, {"DefaultConfig", defaults}};
    };
    return {{"BandSupportList",
             QJsonArray{band("2.4G", {"auto", "1", "6", "11"}, {"11BGN"}, {{"Channel", "auto"}, {"WorkMode", "11BGN"}, {"Htmode", "HT20"}}),
                        band("5G", {"auto", "36", "44", "149"}, {"11N", "11AC"},
                             {{"Channel", "36"}, {"WorkMode", "11AC"}, {"Htmode", "VHT80"}})}},
            {"SupportHtmode", QJsonArray{"HT20", "HT40", "VHT20", "VHT40", "VHT80"}},
            {"WorkModeFilterList", QJsonArray{QJsonObject{{"WorkMode", "11N"}, {"Filter", QJsonArray{"VHT20", "VHT40", "VHT80"}}},
                                              QJsonObject{{"WorkMode", "11BGN"}, {"Filter", QJsonArray{"VHT20", "VHT40", "VHT80"}}}}},
            {"ChannelFilterList", QJsonArray{QJsonObject{{"Channel", "149"}, {"Filter", QJsonArray{"VHT80"}}},
                                             QJsonObject{{"Channel", "11"}, {"Filter", QJsonArray{"HT40"}}}}},
            {"BaseConfig", QJsonObject{{"HideSsid", true}, {"Encryption", QJsonArray{"none", "psk2+ccmp", "psk-mixed+ccmp"}}}}};
}

// Stores the port address of a mode without applying it: m_wired keeps its value even when this is
// the current mode. ApplyWorkingMode is what carries a port address over to the wired port.
void BoxNetwork::SetPortConfig(int mode, const QJsonObject& ipConfig) { m_ports.insert(mode, ipConfig); }

BoxNetwork* BoxNetwork::Of(BoxSimulator* box) { return box->findChild<BoxNetwork*>(QStringLiteral("box-network")); }

// Leaves saved networks and the current connection alone. A connected network that drops out of
// the list is then answered as an empty WifiConnected, and a pending one ends in Settle without a
// push.
void BoxNetwork::SetNetworksInRange(const QList<InRange>& networks) { m_inRange = networks; }

void BoxNetwork::ResetWifi() {
    m_wifiOn = true;
    m_saved.clear();
    // Ids can start again at 1 because the saved networks were just cleared, so none can clash;
    // "Classroom" gets id 1 and its first address back.
    m_nextId = 1;
    m_connected.clear();
    m_failedSsid.clear();
    m_pendingSsid.clear();
    m_settle.stop();
    SaveNetwork(QStringLiteral("Classroom"), QStringLiteral("classroom-key"), true);
}

// Switching off drops the connection and a pending join but keeps the saved networks. Switching on
// joins nothing by itself; that takes a new connect.
void BoxNetwork::SetWifiEnabled(bool on) {
    m_wifiOn = on;
    if (!on) {
        m_connected.clear();
        m_pendingSsid.clear();
        m_settle.stop();
    }
}

// Replaces the whole object, so an ipConfig without EnthMacAddress leaves the wired answer without
// one too.
void BoxNetwork::SetWired(const QJsonObject& ipConfig) { m_wired = ipConfig; }

void BoxNetwork::SaveNetwork(const QString& ssid, const QString& password, bool connected) {
    // operator[] adds an entry with id 0 for a new name. Id 0 means "not numbered yet", so a
    // network that is saved again keeps its id, and below also its address settings, while its
    // password is replaced.
    Saved& s = m_saved[ssid];
    if (s.id == 0) s.id = m_nextId++;
    s.password = password;
    if (s.ipConfig.isEmpty()) s.ipConfig = LeasedWifiConfig({{"UseDHCP", true}}, ssid);
    if (connected) m_connected = ssid;
}

// Sends the record as given and leaves the model unchanged, so a pushed state may differ from what
// a later list request answers.
void BoxNetwork::PushWifi(const QJsonObject& wifi) {
    m_box->Push(QStringLiteral("NetworkNotify"), {{"WifiInfo", wifi}});
}

// The pointer leads into m_inRange and holds until SetNetworksInRange replaces that list; do not
// keep it beyond the call. Names compare case-sensitively, and null means out of range.
const BoxNetwork::InRange* BoxNetwork::Find(const QString& ssid) const {
    for (const InRange& n : m_inRange)
        if (n.ssid == ssid) return &n;
    return nullptr;
}

QJsonObject BoxNetwork::LeasedWifiConfig(const QJsonObject& requested, const QString& ssid) const {
    QJsonObject config = requested;
    // A network that is not saved is shown with the address it would get if it were saved next.
    // After the start "Classroom" has id 1 and the next id is 2, so the unsaved networks all show
    // 192.168.50.102.
    const int id = m_saved.value(ssid).id > 0 ? m_saved.value(ssid).id : m_nextId;
    // The remainder keeps the last number between 100 and 199: id 7 gives .107, and id 107 gives
    // .107 again. A DHCPIp sent in the request is overwritten, since the lease is the server's to
    // give.
    config.insert("DHCPIp", Detail(QStringLiteral("192.168.50.%1").arg(kLeaseBase + id % 100), "192.168.50.1",
                                   "255.255.255.0", {"192.168.50.1"}));
    if (!config.contains("ManualIp")) config.insert("ManualIp", Detail(QString(), QString(), QString(), {}));
    return config;
}

QJsonObject BoxNetwork::WifiRecord(const InRange& n) const {
    // The order of the tests decides when several apply: rejoining the current network still reads
    // as connected, and a saved network whose last password was wrong reads as 6 rather than as
    // saved.
    int status = kNotSaved;
    if (n.ssid == m_connected) status = kConnected;
    else if (n.ssid == m_pendingSsid) status = kConnecting;
    else if (n.ssid == m_failedSsid) status = kWrongPassword;
    else if (m_saved.contains(n.ssid)) status = kSaved;
    // value() gives a default entry for an unsaved name, so NetworkId 0 stands for "not saved".
    // The password in the entry stays out of the record.
    const Saved saved = m_saved.value(n.ssid);
    return {{"NetworkId", saved.id},
            {"SignalLevel", n.signal},
            {"Status", status},
            {"Security", n.security},
            {"SSID", n.ssid},
            {"IpConfig", saved.id > 0 ? saved.ipConfig : LeasedWifiConfig({{"UseDHCP", true}}, n.ssid)}};
}

// With Wi-Fi off the list is empty but the field is still there.
QJsonObject BoxNetwork::WifiList() const {
    QJsonArray list;
    if (m_wifiOn)
        for (const InRange& n : m_inRange) list.append(WifiRecord(n));
    return {{"WifiList", list}};
}

// The two Wi-Fi basics are in every answer; the remaining fields come when their flag is set, so
// one request can ask for several parts.
QJsonObject BoxNetwork::GetNetwork(const QJsonObject& request) const {
    QJsonObject answer{{"WifiEnable", m_wifiOn}, {"WifiMacAddress", m_wifiMac}};
    if (On(request, "EthernetConfigFlag")) {
        answer.insert("WiredIpConfig", m_wired);
        answer.insert("WiredLinked", m_wiredLinked);
    }
    if (On(request, "WifiListFlag")) answer.insert("WifiList", WifiList().value("WifiList"));
    if (On(request, "WorkingModeFlag")) {
        answer.insert("WorkingMode", m_workingMode);
        answer.insert("LocalDHCPConfig", m_localDhcp);
    }
    if (On(request, "APConfigFlag")) {
        answer.insert("APStatus", m_hasAp ? kHasAccessPoint : kNoAccessPoint);
        if (m_hasAp) answer.insert("APConfig", m_ap);
    }
    if (On(request, "WifiConnectedFlag")) {
        // The connected network also has to be in range, as the record needs its signal and
        // security; otherwise the field is an empty object.
        const InRange* n = m_wifiOn && !m_connected.isEmpty() ? Find(m_connected) : nullptr;
        answer.insert("WifiConnected", n ? WifiRecord(*n) : QJsonObject());
    }
    return answer;
}

QString BoxNetwork::WiredAddress() const {
    const QString ip = m_wiredLinked ? InUse(m_wired).value("Ip").toString() : QString();
    return ip.isEmpty() ? QStringLiteral("0.0.0.0") : ip;
}

QString BoxNetwork::WirelessAddress() const {
    // In route and switch mode the access point's address wins, even while the Wi-Fi client is
    // connected.
    if (m_hasAp && m_workingMode != kTerminalMode) return m_localDhcp.value("IpAddress").toString();
    const QString ip = m_wifiOn && !m_connected.isEmpty() ? InUse(m_saved.value(m_connected).ipConfig).value("Ip").toString()
                                                          : QString();
    return ip.isEmpty() ? QStringLiteral("0.0.0.0") : ip;
}

// A key for comparing, not always an address: SetNetwork takes it before and after a request, and
// any difference means the station has lost its way to the box. The access point case is tested
// first, then the wired port, then Wi-Fi.
QString BoxNetwork::StationAddress() const {
    if (m_stationOnAp) {
        // Joined to the access point: any change of its name, key or radio drops the station.
        QStringList parts;
        for (const char* f : {"APSsid", "APPassword", "APEncryptionMode", "APBand", "APChannel"})
            parts.append(m_ap.value(QLatin1String(f)).toVariant().toString());
        // The working mode closes the key, so a change of mode alone also counts as a move for a
        // station on the access point.
        return parts.join(QLatin1Char('|')) + QStringLiteral("|%1").arg(m_workingMode);
    }
    if (!m_stationOnWifi) return InUse(m_wired).value("Ip").toString();
    // No connection gives an empty string, which differs from the address held before, so losing
    // Wi-Fi logs the station out.
    if (!m_wifiOn || m_connected.isEmpty()) return QString();
    return InUse(m_saved.value(m_connected).ipConfig).value("Ip").toString();
}

// Checks a join and starts it; the outcome comes later from Settle. The pending fields are written
// after the last check, so a refused request leaves an earlier pending join running. The current
// connection stays up until the new one succeeds.
int BoxNetwork::Connect(const QJsonObject& wifi, bool adding, QString* message) {
    const QString ssid = wifi.value("SSID").toString();
    if (ssid.isEmpty() || ssid.size() > kMaxSsid) {
        *message = QStringLiteral("The network name is not valid.");
        return kNotDone;
    }
    const InRange* n = Find(ssid);
    if (!n && !adding) {
        *message = QStringLiteral("The network is out of range.");
        return kNotDone;
    }
    // For a network in range its real security counts, whatever the request says. The request's
    // value is used for an added network that is not in range.
    const int security = n ? n->security : wifi.value("Security").toInt();
    QString password = wifi.value("Password").toString();
    if (password.isEmpty() && m_saved.contains(ssid)) password = m_saved.value(ssid).password;
    // "guest" has five characters: enough for WEP, too short for WPA. Any security other than 0
    // and 1 gets the WPA minimum, and the upper limit holds for open networks too.
    const int minimum = security == 0 ? 0 : (security == 1 ? kWepMin : kWpaMin);
    if (password.size() < minimum || password.size() > kMaxPassword) {
        *message = QStringLiteral("The password does not fit the network's security.");
        return kNotDone;
    }
    QJsonObject ipConfig = wifi.value("IpConfig").toObject();
    // No manual address given: the network's DHCP server gives one.
    if (ipConfig.isEmpty() || InUse(ipConfig).value("Ip").toString().isEmpty()) ipConfig.insert("UseDHCP", true);
    // Reached with DHCP off only when a manual address was given, as the line above turns DHCP on
    // for an empty one.
    if (!ipConfig.value("UseDHCP").toBool() && !Usable(ipConfig.value("ManualIp").toObject())) {
        *message = QStringLiteral("The address is not usable.");
        return kNotDone;
    }
    m_failedSsid.clear();
    m_pendingSsid = ssid;
    m_pendingPassword = security == 0 ? QString() : password;
    // From here a running timer belongs to the older join. It is restarted or stopped below; left
    // alone, it would settle the new network too early.
    m_pendingIpConfig = ipConfig;
    // A network that is not in range never answers: the connection stays pending.
    if (n) m_settle.start(m_settleMs);
    else m_settle.stop();
    // Done means that the join has begun; whether the password was right is told by the later
    // push.
    return kDone;
}

// Ends the pending join when the timer fires. If the network has left the range or Wi-Fi is off,
// it stops without a push.
void BoxNetwork::Settle() {
    const QString ssid = m_pendingSsid;
    const InRange* n = Find(ssid);
    // Cleared before the record is built: WifiRecord tests pending before failed, so a wrong
    // password would otherwise be pushed as 3 instead of 6.
    m_pendingSsid.clear();
    if (!n || !m_wifiOn) return;
    const bool right = n->security == 0 || n->key.isEmpty() || n->key == m_pendingPassword;
    m_pendingPassword.fill(QLatin1Char('\0'));
    m_pendingPassword.clear();
    if (!right) {
        m_failedSsid = ssid;
        PushWifi(WifiRecord(*n));
        return;
    }
    // Reached with an accepted password, so a failed join never adds a saved network.
    Saved& s = m_saved[ssid];
    if (s.id == 0) s.id = m_nextId++;
    // The password comes from the network's own key, because the pending one has already been
    // emptied above.
    if (n->security != 0) s.password = n->key.isEmpty() ? s.password : n->key;
    s.ipConfig = LeasedWifiConfig(m_pendingIpConfig, ssid);
    // Set before the push so that the record in it reads as connected.
    m_connected = ssid;
    PushWifi(WifiRecord(*n));
}

QJsonObject BoxNetwork::SetNetwork(const QJsonObject& request, QString* message) {
    // Taken before any change; the comparison at the end needs the old value.
    const QString before = StationAddress();
    QJsonObject answer{{"LogoutFlag", 0}};
    // SetEthFlag together with WorkModeFlag changes the working mode and its port address;
    // SetEthFlag alone changes the wired address within the current mode.
    if (On(request, "SetEthFlag") && On(request, "WorkModeFlag")) {
        const int modeBefore = m_workingMode;
        answer.insert("EthResult", ApplyWorkingMode(request, message));
        // A new mode logs out a station that is not on Wi-Fi even if the wired address happens to
        // stay the same.
        if (m_workingMode != modeBefore && !m_stationOnWifi) answer.insert("LogoutFlag", 1);
    } else if (On(request, "SetEthFlag")) {
        const QJsonObject config = request.value("EthIpConfig").toObject();
        int result = kDone;
        if (config.value("UseDHCP").toBool()) {
            // The stored lease and manual address are kept, so going back to DHCP brings the
            // former lease back.
            m_wired.insert("UseDHCP", true);
        } else if (Usable(config.value("ManualIp").toObject())) {
            m_wired.insert("UseDHCP", false);
            m_wired.insert("ManualIp", config.value("ManualIp"));
        } else {
            *message = QStringLiteral("The address is not usable.");
            result = kNotDone;
        }
        answer.insert("EthResult", result);
    }
    // Runs ahead of the Wi-Fi operations: one request can switch Wi-Fi on and connect, and a
    // request that switches it off has its connect refused.
    if (On(request, "SetWifiEnableFlag")) {
        SetWifiEnabled(request.value("WifiEnable").toBool());
        answer.insert("WifiEnableResult", kDone);
    }
    if (On(request, "APConfigFlag")) answer.insert("APConfigResult", ApplyAPConfig(request.value("APConfig").toObject(), message));
    const bool wifiOp = On(request, "ConnectWifiFlag") || On(request, "AddWifiFlag") ||
                        On(request, "ModifyWifiFlag") || On(request, "DeleteWifiFlag");
    if (wifiOp && !m_wifiOn) {
        *message = QStringLiteral("Wi-Fi is off.");
        for (const char* f : {"ConnectWifiResult", "AddWifiResult", "ModifyWifiResult", "DeleteWifiResult"})
            answer.insert(QLatin1String(f), kNotDone);
        return answer;
    }
    const QJsonObject wifi = request.value("Wifi").toObject();
    if (On(request, "ConnectWifiFlag")) answer.insert("ConnectWifiResult", Connect(wifi, false, message));
    if (On(request, "AddWifiFlag")) answer.insert("AddWifiResult", Connect(wifi, true, message));
    if (On(request, "ModifyWifiFlag")) {
        const QString ssid = wifi.value("SSID").toString();
        const QJsonObject config = wifi.value("IpConfig").toObject();
        int result = kDone;
        if (!m_saved.contains(ssid)) {
            *message = QStringLiteral("The network is not saved.");
            result = kNotDone;
        } else if (!config.value("UseDHCP").toBool() && !Usable(config.value("ManualIp").toObject())) {
            *message = QStringLiteral("The address is not usable.");
            result = kNotDone;
        } else {
            // Changes the saved entry without joining again. If this is the network in use, its
            // new address takes effect at once and can move the station.
            Saved& s = m_saved[ssid];
            // An empty password keeps the saved one.
            if (!wifi.value("Password").toString().isEmpty()) s.password = wifi.value("Password").toString();
            s.ipConfig = LeasedWifiConfig(config, ssid);
        }
        answer.insert("ModifyWifiResult", result);
    }
    if (On(request, "DeleteWifiFlag")) {
        // A missing NetworkId reads as 0 as well and so cancels the pending join instead of
        // deleting a network.
        const int id = request.value("NetworkId").toInt();
        int result = kDone;
        if (id == 0) {
            m_pendingSsid.clear();
            m_settle.stop();
        } else {
            QString found;
            // The saved networks are keyed by name, so finding an id means walking through them.
            for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
                if (it->id == id) found = it.key();
            if (found.isEmpty()) {
                *message = QStringLiteral("No saved network has this id.");
                result = kNotDone;
            } else {
                m_saved.remove(found);
                if (m_connected == found) m_connected.clear();
            }
        }
        answer.insert("DeleteWifiResult", result);
    }
    // A join started above does not count here, since the connection and its address change later,
    // in Settle.
    if (StationAddress() != before) answer.insert("LogoutFlag", 1);
    return answer;
}

// Checks everything first and stores afterwards, so a refused request leaves the mode, the port
// addresses and the DHCP settings as they were.
int BoxNetwork::ApplyWorkingMode(const QJsonObject& request, QString* message) {
    // The default of -1 makes a request without a mode fail instead of selecting route mode, which
    // is 0.
    const int mode = request.value("WorkMode").toInt(-1);
    if (mode < 0 || mode >= kModes || (mode == kSwitchMode && !m_hasAp)) {
        *message = QStringLiteral("The box has no such working mode.");
        return kNotDone;
    }
    // The position in this list is the mode number, both for picking the address to check and for
    // storing the ports.
    const char* fields[] = {"RouteConfig", "SwitchConfig", "TerminalConfig"};
    for (const char* f : fields) {
        const QJsonObject config = request.value(QLatin1String(f)).toObject();
        // An unusable address refuses the request if it belongs to the mode being chosen.
        // Comparing pointers is enough, as both come from the same array.
        if (!config.value("UseDHCP").toBool() && !Usable(config.value("ManualIp").toObject()) &&
            f == fields[mode]) {
            *message = QStringLiteral("The port address of this mode is not usable.");
            return kNotDone;
        }
    }
    const QJsonObject dhcp = request.value("DHCPConfig").toObject();
    if (mode == 0) {
        quint32 server = 0;
        const int start = dhcp.value("DHCPStart").toString().toInt();
        const int end = dhcp.value("DHCPEnd").toString().toInt();
        const int own = KRIpCalculator::Parse(dhcp.value("IpAddress").toString(), &server) ? int(server & 0xFF) : -1;
        // The range must lie within 1 to 254 and must not contain the server's own number. With
        // 100 to 200 an own number of 1 passes and 150 is refused; missing ends read as 0 and fail
        // too.
        if (own < 0 || start < 1 || end > 254 || start > end || (own >= start && own <= end)) {
            *message = QStringLiteral("The DHCP server's range is not usable.");
            return kNotDone;
        }
    }
    for (int m = 0; m < kModes; ++m) m_ports.insert(m, request.value(QLatin1String(fields[m])).toObject());
    m_localDhcp = dhcp;
    m_workingMode = mode;
    // The wired port takes over the address of the new mode. Its MAC and last lease stay, and a
    // manual address is copied only when the mode uses it.
    m_wired.insert("UseDHCP", m_ports.value(mode).value("UseDHCP").toBool());
    if (!m_ports.value(mode).value("UseDHCP").toBool()) m_wired.insert("ManualIp", m_ports.value(mode).value("ManualIp"));
    return kDone;
}

// Tests the request against the capability tree, from band through channel, work mode and
// bandwidth to encryption, password and name. The first failed test refuses it and the old
// configuration stays.
int BoxNetwork::ApplyAPConfig(const QJsonObject& ap, QString* message) {
    if (!m_hasAp) {
        *message = QStringLiteral("The box has no access point.");
        return kNotDone;
    }
    auto refuse = [message](const QString& why) {
        *message = why;
        return kNotDone;
    };
    QJsonObject band;
    for (const QJsonValue& b : m_apSupport.value("BandSupportList").toArray())
        if (b.toObject().value("Band").toString() == ap.value("APBand").toString()) band = b.toObject();
    if (band.isEmpty()) return refuse(QStringLiteral("The access point has no such band."));
    const QString channel = ap.value("APChannel").toString();
    const QString workMode = ap.value("APWorkMode").toString();
    if (!Strings(band.value("ChannelList")).contains(channel)) return refuse(QStringLiteral("The band has no such channel."));
    // A band that lists no work modes accepts any.
    const QStringList modes = Strings(band.value("WorkModeList"));
    if (!modes.isEmpty() && !modes.contains(workMode)) return refuse(QStringLiteral("The band has no such work mode."));
    // Starts from all bandwidths and takes away what the work mode and then the channel forbid. On
    // 2.4G with 11BGN and channel 11 the VHT modes go first and HT40 after them, leaving HT20.
    QStringList allowed = Strings(m_apSupport.value("SupportHtmode"));
    for (const QJsonValue& f : m_apSupport.value("WorkModeFilterList").toArray())
        if (f.toObject().value("WorkMode").toString() == workMode)
            for (const QString& m : Strings(f.toObject().value("Filter"))) allowed.removeAll(m);
    for (const QJsonValue& f : m_apSupport.value("ChannelFilterList").toArray())
        if (f.toObject().value("Channel").toString() == channel)
            for (const QString& m : Strings(f.toObject().value("Filter"))) allowed.removeAll(m);
    bool bandwidthOk = false;
    // One remaining mode with the requested code is enough, and HT40 and VHT40 share code 1. With
    // 11N the HT modes stay, so 0 and 1 pass on channel 36 and 2 does not.
    for (const QString& m : allowed) bandwidthOk = bandwidthOk || BandwidthCode(m) == ap.value("APBandWidth").toInt(-1);
    if (!bandwidthOk) return refuse(QStringLiteral("The bandwidth is not allowed with this channel and work mode."));
    const QJsonObject base = m_apSupport.value("BaseConfig").toObject();
    const QString encryption = ap.value("APEncryptionMode").toString();
    if (!Strings(base.value("Encryption")).contains(encryption)) return refuse(QStringLiteral("No such encryption."));
    const QString password = ap.value("APPassword").toString();
    bool ascii = true;
    for (const QChar c : password) ascii = ascii && c.unicode() < 0x80;
    if (encryption != QLatin1String("none") &&
        (password.size() < kMinApPassword || password.size() > kMaxApPassword || !ascii))
        return refuse(QStringLiteral("The password must have 8 to 64 plain characters."));
    const QString ssid = ap.value("APSsid").toString();
    // The name is checked when APNameMode is not 0; a name of blanks alone counts as empty.
    if (ap.value("APNameMode").toInt() != 0 && (ssid.trimmed().isEmpty() || ssid.size() > kMaxSsid))
        return refuse(QStringLiteral("The network name must have 1 to 32 characters."));
    // A request that does not mention the broadcast counts as showing the name.
    const int broadcast = ap.value("APBroadCastSsid").toInt(1);
    if (broadcast != 0 && broadcast != 1) return refuse(QStringLiteral("No such name broadcast."));
    if (broadcast == 0 && !base.value("HideSsid").toBool()) return refuse(QStringLiteral("The name cannot be hidden."));
    // Replaces the configuration as a whole: a field the request left out is gone, not kept from
    // the old one.
    m_ap = ap;
    return kDone;
}
