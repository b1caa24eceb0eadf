#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The stations a simulated box was paired with by a PIN login: one session secret per station,
// held in memory only. The box proves itself with it and checks the station's proof.
class BoxPairings {
public:
    // Ours: the oldest pairing is forgotten beyond this many stations.
    static constexpr int kMaxStations = 64;

    struct Pairing {
        QString station;
        QByteArray secret;
    };

    // A new station id and secret, kept for later logins of that station.
    Pairing Issue();
    bool Knows(const QString& station) const { return m_falseProofs || m_secrets.contains(station); }
    // The box's answer to the station's challenge (a false one while SetFalseProofs is on).
    QByteArray Prove(const QString& station, const QByteArray& challenge, const QString& hwid) const;
    // Whether given is the station's answer to the box's challenge.
    bool Check(const QString& station, const QByteArray& challenge, const QString& hwid, const QByteArray& given) const;
    void Forget(const QString& station);
    void Clear();
    int Count() const { return m_secrets.size(); }
    // The fault of a box that claims to know the station: it answers with a key of its own.
    void SetFalseProofs(bool on) { m_falseProofs = on; }

private:
    QHash<QString, QByteArray> m_secrets;
    QList<QString> m_order;  // oldest first
    bool m_falseProofs = false;
};
