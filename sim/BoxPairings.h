#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>

// The stations a simulated box was paired with by a PIN login: one pairing secret per station.
// The box proves itself with it and checks the station's proof; the box keeps them across its
// restarts (BoxSimulator seals them in its folder).
class BoxPairings {
public:
    // Ours: the oldest pairing is forgotten beyond this many stations.
    static constexpr int kMaxStations = 64;

    // Keeps secret for a new station and returns the station's id.
    QString Add(const QByteArray& secret);
    bool Knows(const QString& station) const { return m_falseProofs || m_secrets.contains(station); }
    QByteArray Secret(const QString& station) const { return m_secrets.value(station); }
    // The box's answer to the station's challenge (a false one while SetFalseProofs is on).
    QByteArray Prove(const QString& station, const QByteArray& challenge, const QString& hwid) const;
    // Whether given is the station's answer to the box's challenge.
    bool Check(const QString& station, const QByteArray& challenge, const QString& hwid, const QByteArray& given) const;
    void Forget(const QString& station);
    void Clear();
    int Count() const { return m_secrets.size(); }
    // The fault of a box that claims to know the station: it answers with a key of its own.
    void SetFalseProofs(bool on) { m_falseProofs = on; }

    // The pairings as [{station, secret}] (secrets in clear: the caller seals them), oldest first.
    QJsonArray ToJson() const;
    void FromJson(const QJsonArray& list);

private:
    QHash<QString, QByteArray> m_secrets;
    QList<QString> m_order;  // oldest first
    bool m_falseProofs = false;
};
