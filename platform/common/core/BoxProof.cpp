#include "BoxProof.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace BoxProof {

QByteArray RandomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator* generator = QRandomGenerator::system();
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<char>(generator->generate() & 0xFF);
    return bytes;
}

QByteArray Answer(const QByteArray& secret, const QByteArray& challenge, const QString& hwid, const char* role) {
    QByteArray message = challenge;
    message += '|';
    message += hwid.toUtf8();
    message += '|';
    message += role;
    return QMessageAuthenticationCode::hash(message, secret, QCryptographicHash::Sha256);
}

bool Matches(const QByteArray& expected, const QByteArray& given) {
    if (expected.isEmpty() || expected.size() != given.size()) return false;
    unsigned char difference = 0;
    for (int i = 0; i < expected.size(); ++i) {
        difference |= static_cast<unsigned char>(expected[i] ^ given[i]);
    }
    return difference == 0;
}

QByteArray FromHex(const QJsonValue& value, int bytes) {
    if (!value.isString()) return QByteArray();
    const QString text = value.toString();
    if (text.size() != bytes * 2) return QByteArray();
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return QByteArray();
        }
    }
    return QByteArray::fromHex(text.toLatin1());
}

}  // namespace BoxProof
