#pragma once

#include <QString>

#include "common_export.h"

// Checks and completes one IPv4 setting: address, subnet mask, gateway and two DNS servers, as
// texts. The setters store the texts as they are; autoComplete() fills what the address implies.
class COMMON_EXPORT KRIpCalculator {
public:
    // What valid() finds, first fault first.
    enum Result {
        Valid = 0,
        BadAddress = 1,        // the address is not a dotted IPv4 address
        Incomplete = 2,        // only the gateway or the DNS server is missing
        BadMask = 3,           // the mask is not IPv4, or its ones are not contiguous
        NetworkAddress = 4,    // the address is the subnet's own network address
        BroadcastAddress = 5,  // the address is the subnet's broadcast address
        BadGateway = 6,        // the gateway is not an IPv4 address
        GatewayOutside = 7,    // the gateway lies outside the subnet, or is its network or broadcast address
        BadDns = 8,            // the DNS server is not an IPv4 address
        BadSparedDns = 9,      // the spare DNS server is not an IPv4 address
        NotUnicast = 10,       // the address is 0.x, 127.x (loopback) or 224.0.0.0 and above
    };

    void setIp(const QString& ip) { m_ip = ip; }
    void setMask(const QString& mask) { m_mask = mask; }
    void setGateway(const QString& gateway) { m_gateway = gateway; }
    void setDns(const QString& dns) { m_dns = dns; }
    void setSparedDns(const QString& dns) { m_sparedDns = dns; }

    QString ip() const { return m_ip; }
    QString mask() const { return m_mask; }
    QString gateway() const { return m_gateway; }
    QString dns() const { return m_dns; }
    QString sparedDns() const { return m_sparedDns; }

    // From a usable address: an empty or unusable mask becomes 255.255.255.0, an empty gateway the
    // subnet's first host (its last when that is the address itself), an empty DNS server the
    // gateway. Nothing changes for an address that is not IPv4.
    void autoComplete();
    // Result of the five texts; the spare DNS server may be empty. The address and the gateway must
    // be host addresses (IsUnicast) of the subnet.
    int valid() const;

    // A dotted IPv4 address of four numbers 0 to 255 without leading zeros; false otherwise.
    static bool Parse(const QString& text, quint32* value);
    static QString Format(quint32 value);
    // A mask of contiguous ones from the top (0.0.0.0 and 255.255.255.255 excluded).
    static bool IsMask(quint32 mask);
    // Usable as one host's own address: not 0.x, not loopback (127.x), not multicast or reserved
    // (224.0.0.0 and above, the broadcast address included).
    static bool IsUnicast(quint32 address);

private:
    QString m_ip;
    QString m_mask;
    QString m_gateway;
    QString m_dns;
    QString m_sparedDns;
};
