/*
 * Turns dotted IPv4 texts into 32-bit numbers, checks them and derives missing settings by mask
 * arithmetic. Parse() and IsMask() come before that arithmetic in both autoComplete() and valid(),
 * so neither computes a subnet from a broken address or mask. autoComplete() changes the stored
 * texts, while valid() only reads them and returns the first fault it meets.
 */
#include "KRIpCalculator.h"

#include <QStringList>

namespace {
// The mask autoComplete() gives: the usual one of a small local network.
constexpr quint32 kDefaultMask = 0xFFFFFF00u;
}  // namespace

bool KRIpCalculator::Parse(const QString& text, quint32* value) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    quint32 v = 0;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3) return false;
        if (part.size() > 1 && part.startsWith(QLatin1Char('0'))) return false;
        // toInt() alone would also accept a sign or surrounding spaces.
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        const int n = part.toInt();
        if (n > 255) return false;
        v = (v << 8) | quint32(n);
    }
    if (value) *value = v;
    return true;
}

QString KRIpCalculator::Format(quint32 v) {
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

bool KRIpCalculator::IsMask(quint32 mask) {
    if (mask == 0 || mask == 0xFFFFFFFFu) return false;
    const quint32 hosts = ~mask;
    // The host part is a run of ones from the bottom: adding one gives a power of two.
    return (hosts & (hosts + 1)) == 0;
}

void KRIpCalculator::autoComplete() {
    quint32 ip = 0;
    if (!Parse(m_ip, &ip)) return;
    quint32 mask = 0;
    if (!Parse(m_mask, &mask) || !IsMask(mask)) {
        mask = kDefaultMask;
        m_mask = Format(mask);
    }
    const quint32 network = ip & mask;
    const quint32 broadcast = network | ~mask;
    if (m_gateway.isEmpty() && broadcast - network >= 2) {
        quint32 gateway = network + 1;
        if (gateway == ip) gateway = broadcast - 1;
        if (gateway != ip) m_gateway = Format(gateway);
    }
    // Runs after the gateway step so that a gateway just derived serves here too.
    if (m_dns.isEmpty() && !m_gateway.isEmpty()) m_dns = m_gateway;
}

bool KRIpCalculator::IsUnicast(quint32 address) {
    const quint32 first = address >> 24;
    return first != 0 && first != 127 && first < 224;
}

int KRIpCalculator::valid() const {
    quint32 ip = 0;
    if (!Parse(m_ip, &ip)) return BadAddress;
    if (!IsUnicast(ip)) return NotUnicast;
    quint32 mask = 0;
    if (!Parse(m_mask, &mask) || !IsMask(mask)) return BadMask;
    const quint32 network = ip & mask;
    const quint32 broadcast = network | ~mask;
    // A /31 or /32 has no network or broadcast address of its own to avoid.
    const bool small = broadcast - network < 2;
    if (!small && ip == network) return NetworkAddress;
    if (!small && ip == broadcast) return BroadcastAddress;
    if (!m_gateway.isEmpty()) {
        quint32 gateway = 0;
        if (!Parse(m_gateway, &gateway)) return BadGateway;
        if ((gateway & mask) != network || (!small && (gateway == network || gateway == broadcast)) ||
            !IsUnicast(gateway))
            return GatewayOutside;
    }
    if (!m_dns.isEmpty() && !Parse(m_dns, nullptr)) return BadDns;
    if (!m_sparedDns.isEmpty() && !Parse(m_sparedDns, nullptr)) return BadSparedDns;
    // Tested last, so Incomplete means that everything which was entered passed.
    if (m_gateway.isEmpty() || m_dns.isEmpty()) return Incomplete;
    return Valid;
}
