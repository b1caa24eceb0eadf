/*
 * Keeps pairing secrets under random station ids and uses them to answer challenges and check the
 * answers of others. The hash serves lookups and the list holds the pairing order; both must hold
 * the same ids, because eviction and saving walk the list. Prove and Check share one computation
 * and differ in the role word, "box" or "station".
 */
#include "BoxPairings.h"

#include <QJsonObject>

#include "BoxProof.h"

QString BoxPairings::Add(const QByteArray& secret) {
    const QString station = QString::fromLatin1(BoxProof::RandomBytes(16).toHex());
    while (m_order.size() >= kMaxStations) m_secrets.remove(m_order.takeFirst());
    m_secrets.insert(station, secret);
    m_order.append(station);
    return station;
}

QByteArray BoxPairings::Prove(const QString& station, const QByteArray& challenge, const QString& hwid) const {
    const QByteArray secret = m_falseProofs ? BoxProof::RandomBytes(BoxProof::kSecretBytes) : m_secrets.value(station);
    return BoxProof::Answer(secret, challenge, hwid, "box");
}

bool BoxPairings::Check(const QString& station, const QByteArray& challenge, const QString& hwid,
                        const QByteArray& given) const {
    const auto it = m_secrets.constFind(station);
    // Without a challenge there is nothing to answer, so an empty one fails even for a known
    // station.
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

QJsonArray BoxPairings::ToJson() const {
    QJsonArray list;
    for (const QString& station : m_order) {
        list.append(QJsonObject{{QStringLiteral("station"), station},
                                {QStringLiteral("secret"), QString::fromLatin1(m_secrets.value(station).toHex())}});
    }
    return list;
}

// Replaces the whole store, and of two entries with the same id the first stays. From 70 usable
// entries the 6 oldest are dropped on the way, leaving 64.
void BoxPairings::FromJson(const QJsonArray& list) {
    Clear();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        const QString station = o.value(QStringLiteral("station")).toString();
        const QByteArray secret = BoxProof::FromHex(o.value(QStringLiteral("secret")), BoxProof::kSecretBytes);
        if (station.isEmpty() || station.size() > BoxProof::kMaxStationLength || secret.isEmpty() ||
            m_secrets.contains(station)) {
            continue;
        }
        while (m_order.size() >= kMaxStations) m_secrets.remove(m_order.takeFirst());
        m_secrets.insert(station, secret);
        m_order.append(station);
    }
}
