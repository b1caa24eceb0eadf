#include "BoxPairings.h"

#include "BoxProof.h"

BoxPairings::Pairing BoxPairings::Issue() {
    Pairing pairing{QString::fromLatin1(BoxProof::RandomBytes(16).toHex()), BoxProof::RandomBytes(BoxProof::kSecretBytes)};
    while (m_order.size() >= kMaxStations) m_secrets.remove(m_order.takeFirst());
    m_secrets.insert(pairing.station, pairing.secret);
    m_order.append(pairing.station);
    return pairing;
}

QByteArray BoxPairings::Prove(const QString& station, const QByteArray& challenge, const QString& hwid) const {
    const QByteArray secret = m_falseProofs ? BoxProof::RandomBytes(BoxProof::kSecretBytes) : m_secrets.value(station);
    return BoxProof::Answer(secret, challenge, hwid, "box");
}

bool BoxPairings::Check(const QString& station, const QByteArray& challenge, const QString& hwid,
                        const QByteArray& given) const {
    const auto it = m_secrets.constFind(station);
    if (it == m_secrets.constEnd() || challenge.isEmpty()) return false;
    return BoxProof::Matches(BoxProof::Answer(it.value(), challenge, hwid, "station"), given);
}

void BoxPairings::Forget(const QString& station) {
    m_secrets.remove(station);
    m_order.removeAll(station);
}

void BoxPairings::Clear() {
    m_secrets.clear();
    m_order.clear();
}
