/*
 * Turns JSON objects into length-prefixed frames and back, and prepares text for logs. DecodeAt
 * holds the parsing rules: Decode applies it to a caller's buffer, while Reader keeps its own
 * buffer and offset, fed by Append and emptied by calling Next until NeedMore. Redacted and
 * RedactValue call each other to mask nested secrets.
 */
#include "ControlFraming.h"

#include <QRegularExpression>
#include "KRJsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ControlFraming {

// The length leaves out the header: {"a":1} is 7 bytes, so the frame starts 00 00 00 07 and is 11
// bytes long.
QByteArray Encode(const QJsonObject& object) {
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QByteArray frame(kHeaderSize, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
    frame.append(body);
    return frame;
}

Status DecodeAt(const QByteArray& buffer, int* offset, QJsonObject* object, QString* error) {
    const int start = *offset;
    if (buffer.size() - start < kHeaderSize) {
        return Status::NeedMore;
    }
    const quint32 length = qFromBigEndian<quint32>(buffer.constData() + start);
    // Checked before waiting for the body, so a huge length is refused from the header alone.
    if (length > kMaxFrameSize) {
        if (error) *error = QStringLiteral("frame of %1 bytes is over the limit").arg(length);
        return Status::Oversize;
    }
    // The header check above keeps this difference from going negative, which the cast would turn
    // into a huge number.
    if (static_cast<quint32>(buffer.size() - start - kHeaderSize) < length) {
        return Status::NeedMore;
    }
    // Parsed in place: no copy of the frame's bytes.
    const QByteArray body = QByteArray::fromRawData(buffer.constData() + start + kHeaderSize, static_cast<int>(length));
    QJsonParseError parseError;
    // body borrows the buffer's bytes. The offset moves before the result is judged, so a
    // malformed frame is consumed too.
    const QJsonDocument doc = KRJsonReader::Parse(body, &parseError);
    *offset = start + kHeaderSize + static_cast<int>(length);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error) *error = QStringLiteral("frame is not a JSON object: %1").arg(parseError.errorString());
        return Status::Malformed;
    }
    if (object) *object = doc.object();
    return Status::Frame;
}

Status Decode(QByteArray& buffer, QJsonObject* object, QString* error) {
    int offset = 0;
    const Status status = DecodeAt(buffer, &offset, object, error);
    // offset is still 0 after NeedMore and Oversize, so nothing is removed then.
    buffer.remove(0, offset);
    return status;
}

void Reader::Append(const QByteArray& bytes) {
    if (m_offset > 0) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes);
}

Status Reader::Next(QJsonObject* object, QString* error) { return DecodeAt(m_buffer, &m_offset, object, error); }

void Reader::Clear() {
    m_buffer.clear();
    m_offset = 0;
}

QString ForLog(const QString& text) {
    if (text.size() <= kMaxLoggedText) {
        return text;
    }
    // A text of 250 characters gives its first 200 and a note saying 250.
    return text.left(kMaxLoggedText) + QStringLiteral("... (%1 characters)").arg(text.size());
}

bool IsSecretKey(const QString& key) {
    const QString k = key.toLower();
    // Fields that only describe a secret (its kind, length or whether it is set) are not secret.
    for (const char* tail : {"flag", "mode", "length", "type"}) {
        // Runs before the secret words, so passwordLength is not secret though it contains
        // password.
        if (k.endsWith(QLatin1String(tail))) return false;
    }
    for (const char* part : {"password", "pwd", "credential", "session", "token", "secret", "pincode"}) {
        if (k.contains(QLatin1String(part))) return true;
    }
    // Only the end is matched: userPin is secret, pinned is not.
    return k == QLatin1String("pin") || k.endsWith(QLatin1String("pin"));
}

static QJsonValue RedactValue(const QJsonValue& v);

QJsonObject Redacted(const QJsonObject& object) {
    QJsonObject out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // An object or array under a secret name is walked instead, its inner keys judged by their
        // own names.
        if (IsSecretKey(it.key()) && !it.value().isObject() && !it.value().isArray()) {
            // Flags that only say whether a secret is set are not secrets.
            out.insert(it.key(), it.value().isBool() ? it.value() : QJsonValue(QStringLiteral("***")));
        } else {
            out.insert(it.key(), RedactValue(it.value()));
        }
    }
    return out;
}

static QJsonValue RedactValue(const QJsonValue& v) {
    if (v.isObject()) {
        return Redacted(v.toObject());
    }
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue& e : v.toArray()) a.append(RedactValue(e));
        return a;
    }
    if (v.isString() && v.toString().contains(QLatin1String("signature="), Qt::CaseInsensitive)) {
        // A signed link works for anyone who holds it: its signature never reaches a log.
        static const QRegularExpression signature(QStringLiteral("(signature=)[^&#\\s\"]*"),
                                                  QRegularExpression::CaseInsensitiveOption);
        // The match ends at the next separator: signature=abc&x=1 loses only abc.
        return QString(v.toString()).replace(signature, QStringLiteral("\\1<redacted>"));
    }
    return v;
}

bool AppendPrivate(const QString& path, const QByteArray& text) {
    const QByteArray native = path.toLocal8Bit();
    // The mode given to open counts only on creation, so fchmod also narrows a file that already
    // existed.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::fchmod(fd, 0600);
    qint64 done = 0;
    bool ok = true;
    // write may take fewer bytes than asked, so the loop resumes at done. Bytes written before a
    // failure stay in the file.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, static_cast<size_t>(text.size() - done));
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
    }
    ::close(fd);
    return ok;
}

}  // namespace ControlFraming
