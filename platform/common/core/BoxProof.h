#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include "common_export.h"

// The mutual proof of a box and this station. A PIN login gives both a session secret; every
// later login proves, each way, that the peer holds it: the box answers our fresh challenge with
// HMAC-SHA256(secret, challenge | hardware id | "box"), we answer the box's with "station".
// The secret itself never travels again.
namespace BoxProof {
constexpr int kSecretBytes = 32;
constexpr int kChallengeBytes = 32;
constexpr int kMacBytes = 32;
// Ours: a station id is a short random text; a longer one from a box is not taken.
constexpr int kMaxStationLength = 64;
// The login answer that says: here is my proof, now yours (no session yet).
constexpr int kProofFollows = 14;

COMMON_EXPORT QByteArray RandomBytes(int count);
COMMON_EXPORT QByteArray Answer(const QByteArray& secret, const QByteArray& challenge, const QString& hwid,
                                const char* role);
// Compares in time that does not depend on where the two differ.
COMMON_EXPORT bool Matches(const QByteArray& expected, const QByteArray& given);
// A hex text of exactly bytes bytes, decoded; anything else is empty.
COMMON_EXPORT QByteArray FromHex(const QJsonValue& value, int bytes);
}  // namespace BoxProof
