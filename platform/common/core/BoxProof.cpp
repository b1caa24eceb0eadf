/*
 * Derives keys, computes proofs and seals data; libsodium does the work except for the HMAC and
 * the hex decoding, which Qt does. A PIN login runs NewKeyPair, StationExchange or BoxExchange,
 * ForPin, Seal, PairingSecret and PinConnectionKey in that order, each fed by earlier results. A
 * later login uses Answer, Matches and ProvenConnectionKey instead. Failure shows as an empty
 * array or false, and an empty key makes the next derivation or seal empty too, so a caller can
 * check once at the end. No state is kept beyond the one-time start of libsodium.
 */
#include "BoxProof.h"

#include <sodium.h>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace BoxProof {

namespace {

bool Ready() {
    // sodium_init gives 0 on the first start, 1 when already started and -1 on failure. The static
    // keeps the outcome, so a failed start is not tried again.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char* Bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }
// The non-const data() detaches a shared array first, so writing through this pointer leaves other
// copies alone.
unsigned char* Bytes(QByteArray& a) { return reinterpret_cast<unsigned char*>(a.data()); }

// BLAKE2b keyed by key over label | message: the one derivation of every key here.
QByteArray Derive(const QByteArray& key, const char* label, const QByteArray& message) {
    // An empty or too short key gives an empty result instead of a weakly keyed one; the callers
    // below pass that on.
    if (!Ready() || key.size() < static_cast<int>(crypto_generichash_KEYBYTES_MIN)) return QByteArray();
    QByteArray input(label);
    // The zero byte ends the label. "orvanta pin" is the beginning of "orvanta pin connection",
    // and without the separator a message starting with " connection" could give both labels the
    // same input.
    input += '\0';
    input += message;
    QByteArray out(kKeyBytes, Qt::Uninitialized);
    crypto_generichash(Bytes(out), static_cast<size_t>(out.size()), Bytes(input), static_cast<unsigned long long>(input.size()),
                       Bytes(key), static_cast<size_t>(key.size()));
    return out;
}

}  // namespace

QByteArray RandomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    // Ends the program rather than return the uninitialized buffer as if it were random.
    if (!Ready()) qFatal("libsodium does not start");
    randombytes_buf(bytes.data(), static_cast<size_t>(count));
    return bytes;
}

// The role keeps the two directions apart: the same secret, challenge and hardware id give
// different answers for "box" and "station", so a peer cannot send back our own answer as its
// proof. The result is 32 raw bytes; callers turn it into hex for the wire.
QByteArray Answer(const QByteArray& secret, const QByteArray& challenge, const QString& hwid, const char* role) {
    QByteArray message = challenge;
    message += '|';
    message += hwid.toUtf8();
    message += '|';
    message += role;
    return QMessageAuthenticationCode::hash(message, secret, QCryptographicHash::Sha256);
}

bool Matches(const QByteArray& expected, const QByteArray& given) {
    // Two empty arrays would compare as equal, so an empty expected value is refused. The sizes
    // must agree before sodium_memcmp, which reads the same count from both.
    if (!Ready() || expected.isEmpty() || expected.size() != given.size()) return false;
    return sodium_memcmp(expected.constData(), given.constData(), static_cast<size_t>(expected.size())) == 0;
}

QByteArray FromHex(const QJsonValue& value, int bytes) {
    if (!value.isString()) return QByteArray();
    const QString text = value.toString();
    if (text.size() != bytes * 2) return QByteArray();
    // QByteArray::fromHex skips characters that are not hex digits, which would yield a shorter
    // array, so each one is checked first. For 32 bytes the text must be exactly 64 digits.
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return QByteArray();
        }
    }
    return QByteArray::fromHex(text.toLatin1());
}

KeyPair NewKeyPair() {
    KeyPair pair;
    if (!Ready()) return pair;
    pair.publicKey.resize(crypto_kx_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_kx_SECRETKEYBYTES);
    crypto_kx_keypair(Bytes(pair.publicKey), Bytes(pair.secretKey));
    return pair;
}

QByteArray StationExchange(const KeyPair& station, const QByteArray& boxPublic) {
    if (!Ready() || boxPublic.size() != crypto_kx_PUBLICKEYBYTES || station.secretKey.size() != crypto_kx_SECRETKEYBYTES)
        return QByteArray();
    // The exchange yields one key per direction. Only the station's sending key is used, which
    // equals the box's receiving key, so both ends hold the same 32 bytes.
    QByteArray rx(crypto_kx_SESSIONKEYBYTES, Qt::Uninitialized);
    QByteArray tx(crypto_kx_SESSIONKEYBYTES, Qt::Uninitialized);
    if (crypto_kx_client_session_keys(Bytes(rx), Bytes(tx), Bytes(station.publicKey), Bytes(station.secretKey),
                                      Bytes(boxPublic)) != 0) {
        return QByteArray();
    }
    return tx;
}

QByteArray BoxExchange(const KeyPair& box, const QByteArray& stationPublic) {
    if (!Ready() || stationPublic.size() != crypto_kx_PUBLICKEYBYTES || box.secretKey.size() != crypto_kx_SECRETKEYBYTES)
        return QByteArray();
    QByteArray rx(crypto_kx_SESSIONKEYBYTES, Qt::Uninitialized);
    QByteArray tx(crypto_kx_SESSIONKEYBYTES, Qt::Uninitialized);
    if (crypto_kx_server_session_keys(Bytes(rx), Bytes(tx), Bytes(box.publicKey), Bytes(box.secretKey),
                                      Bytes(stationPublic)) != 0) {
        return QByteArray();
    }
    return rx;  // the station's tx
}

PinExchange ForPin(const QByteArray& exchanged, const QString& hwid, const QByteArray& boxPublic,
                   const QByteArray& stationPublic) {
    PinExchange out;
    if (exchanged.isEmpty()) return out;
    // Both sides must join these in the same order, box key before station key, or their derived
    // keys differ and the sealed PIN does not open.
    out.transcript = hwid.toUtf8() + '|' + boxPublic + stationPublic;
    out.pinKey = Derive(exchanged, "orvanta pin", out.transcript);
    return out;
}

QByteArray PairingSecret(const QByteArray& exchanged, const PinExchange& exchange, const QByteArray& sealedPin) {
    if (exchanged.isEmpty() || exchange.transcript.isEmpty()) return QByteArray();
    // The sealed PIN carries a random nonce, so the secret depends on this one login and not only
    // on the key exchange.
    return Derive(exchanged, "orvanta pairing", exchange.transcript + sealedPin);
}

QByteArray PinConnectionKey(const QByteArray& secret, const PinExchange& exchange) {
    return Derive(secret, "orvanta pin connection", exchange.transcript);
}

QByteArray ProvenConnectionKey(const QByteArray& secret, const QByteArray& challenge, const QByteArray& boxChallenge,
                               const QString& hwid) {
    // With both challenges fixed at 32 bytes, the hardware id starts at byte 64 of the message and
    // the parts cannot shift into each other.
    if (challenge.size() != kChallengeBytes || boxChallenge.size() != kChallengeBytes) return QByteArray();
    return Derive(secret, "orvanta proven connection", challenge + boxChallenge + hwid.toUtf8());
}

QByteArray Seal(const QByteArray& key, const QByteArray& plain, const QByteArray& bound) {
    if (!Ready() || key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES) return QByteArray();
    // Layout: 24 bytes nonce, the ciphertext, 16 bytes tag. A plain text of 10 bytes gives 50, an
    // empty one 40. The bound bytes are authenticated but not stored, so Open needs the same ones
    // again.
    QByteArray out(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES,
                   Qt::Uninitialized);
    unsigned char* nonce = Bytes(out);
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &length, Bytes(plain),
                                               static_cast<unsigned long long>(plain.size()), Bytes(bound),
                                               static_cast<unsigned long long>(bound.size()), nullptr, nonce, Bytes(key));
    out.resize(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + static_cast<int>(length));
    return out;
}

// Writes plain only on success; on false the caller's array is as it was.
bool Open(const QByteArray& key, const QByteArray& sealed, const QByteArray& bound, QByteArray* plain) {
    constexpr int head = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    if (!Ready() || key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES ||
        sealed.size() < head + static_cast<int>(crypto_aead_xchacha20poly1305_ietf_ABYTES)) {
        return false;
    }
    // Room for the ciphertext with its tag: 50 sealed bytes give a buffer of 26, cut to the 10
    // bytes of plain text once the length is known.
    QByteArray out(sealed.size() - head, Qt::Uninitialized);
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(Bytes(out), &length, nullptr, Bytes(sealed) + head,
                                                   static_cast<unsigned long long>(sealed.size() - head), Bytes(bound),
                                                   static_cast<unsigned long long>(bound.size()), Bytes(sealed),
                                                   Bytes(key)) != 0) {
        return false;
    }
    out.resize(static_cast<int>(length));
    *plain = out;
    return true;
}

QByteArray RequestBinding(const QString& api, quint32 seq, int requestType) {
    // Example: "request|Record|7|0" for a request named Record with seq 7 and type 0. The leading
    // word differs from AnswerBinding's, so a sealed request does not open as an answer under the
    // same key.
    return "request|" + api.toUtf8() + '|' + QByteArray::number(seq) + '|' + QByteArray::number(requestType);
}

QByteArray AnswerBinding(quint32 seq, int result) {
    return "answer|" + QByteArray::number(seq) + '|' + QByteArray::number(result);
}

QByteArray SealAtRest(const QByteArray& key, const QByteArray& plain) {
    if (!Ready() || key.size() != crypto_secretbox_KEYBYTES) return QByteArray();
    // The same 24 + 16 bytes of overhead as Seal, but nothing is bound: the result opens wherever
    // the key is known.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    unsigned char* nonce = Bytes(out);
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, Bytes(plain), static_cast<unsigned long long>(plain.size()),
                          nonce, Bytes(key));
    return out;
}

bool OpenAtRest(const QByteArray& key, const QByteArray& sealed, QByteArray* plain) {
    constexpr int head = crypto_secretbox_NONCEBYTES;
    if (!Ready() || key.size() != crypto_secretbox_KEYBYTES ||
        sealed.size() < head + static_cast<int>(crypto_secretbox_MACBYTES)) {
        return false;
    }
    // Secretbox adds a fixed 16 bytes, so the exact plain size is known beforehand: 50 sealed
    // bytes give 10.
    QByteArray out(sealed.size() - head - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(Bytes(out), Bytes(sealed) + head, static_cast<unsigned long long>(sealed.size() - head),
                                   Bytes(sealed), Bytes(key)) != 0) {
        return false;
    }
    *plain = out;
    return true;
}

}  // namespace BoxProof
