#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include "common_export.h"

// The pairing and mutual proof of a box and this station. A PIN login is also an X25519 key
// exchange: the PIN travels sealed under the exchanged key and both sides derive the pairing
// secret from the exchange and the login's transcript, so neither crosses the wire. Every later
// login proves, each way, that the peer holds it: the box answers our fresh challenge with
// HMAC-SHA256(secret, challenge | hardware id | "box"), we answer the box's with "station".
// Both then derive a key of the connection under which every request and answer is sealed.
namespace BoxProof {
constexpr int kSecretBytes = 32;
constexpr int kChallengeBytes = 32;
constexpr int kMacBytes = 32;
// Ours: a station id is a short random text; a longer one from a box is not taken.
constexpr int kMaxStationLength = 64;
// The login answer that says: here is my proof, now yours (no session yet).
constexpr int kProofFollows = 14;

constexpr int kPublicKeyBytes = 32;
constexpr int kKeyBytes = 32;

COMMON_EXPORT QByteArray RandomBytes(int count);
COMMON_EXPORT QByteArray Answer(const QByteArray& secret, const QByteArray& challenge, const QString& hwid,
                                const char* role);
// Compares in time that does not depend on where the two differ.
COMMON_EXPORT bool Matches(const QByteArray& expected, const QByteArray& given);
// A hex text of exactly bytes bytes, decoded; anything else is empty.
COMMON_EXPORT QByteArray FromHex(const QJsonValue& value, int bytes);

struct KeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};
// A fresh X25519 key pair.
COMMON_EXPORT KeyPair NewKeyPair();
// The key both sides share after the exchange (the station is the client of the exchange, the
// box its server); empty when the peer's key is unusable.
COMMON_EXPORT QByteArray StationExchange(const KeyPair& station, const QByteArray& boxPublic);
COMMON_EXPORT QByteArray BoxExchange(const KeyPair& box, const QByteArray& stationPublic);

// The parts of a PIN login's exchange, made the same way on both sides.
struct PinExchange {
    QByteArray pinKey;      // seals the PIN
    QByteArray transcript;  // what the PIN's seal is bound to
};
COMMON_EXPORT PinExchange ForPin(const QByteArray& exchanged, const QString& hwid, const QByteArray& boxPublic,
                                 const QByteArray& stationPublic);
// The pairing secret that follows from an accepted PIN login.
COMMON_EXPORT QByteArray PairingSecret(const QByteArray& exchanged, const PinExchange& exchange,
                                       const QByteArray& sealedPin);
// The key of a connection opened by a PIN login, and of one whose peers proved themselves.
COMMON_EXPORT QByteArray PinConnectionKey(const QByteArray& secret, const PinExchange& exchange);
COMMON_EXPORT QByteArray ProvenConnectionKey(const QByteArray& secret, const QByteArray& challenge,
                                             const QByteArray& boxChallenge, const QString& hwid);

// Authenticated sealing (XChaCha20-Poly1305 with a random nonce, which leads the result).
COMMON_EXPORT QByteArray Seal(const QByteArray& key, const QByteArray& plain, const QByteArray& bound);
COMMON_EXPORT bool Open(const QByteArray& key, const QByteArray& sealed, const QByteArray& bound, QByteArray* plain);
// What a sealed request or answer frame is bound to, so that it cannot be moved to another.
COMMON_EXPORT QByteArray RequestBinding(const QString& api, quint32 seq, int requestType);
COMMON_EXPORT QByteArray AnswerBinding(quint32 seq, int result);

// The secretbox of data kept at rest (XSalsa20-Poly1305, nonce first).
COMMON_EXPORT QByteArray SealAtRest(const QByteArray& key, const QByteArray& plain);
COMMON_EXPORT bool OpenAtRest(const QByteArray& key, const QByteArray& sealed, QByteArray* plain);
}  // namespace BoxProof
