#include "WriteBoardThumbnailMessage.h"

#include <QtEndian>
#include <cstring>

namespace {
qint32 ReadInt(const char* data) {
    qint32 value = 0;
    memcpy(&value, data, sizeof(value));
    return qFromLittleEndian(value);
}

// The text of one fixed field, up to its first zero unit and never past the field.
QString ReadText(const char* field, int bytes) {
    QString text;
    for (int i = 0; i + 1 < bytes; i += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(field[i]) |
                                                    (static_cast<unsigned char>(field[i + 1]) << 8));
        if (unit == 0) break;
        text.append(QChar(unit));
    }
    return text;
}
}  // namespace

bool WriteBoardThumbnailMessage::Parse(const char* data, unsigned length, WriteBoardThumbnailMessage* out) {
    if (!data || length < static_cast<unsigned>(kHeaderSize)) return false;
    if (ReadInt(data) != kKindThumbnail) return false;
    const qint32 size = ReadInt(data + kLengthOffset);
    if (size < 0 || static_cast<quint64>(size) > static_cast<quint64>(length) - kHeaderSize) return false;
    out->classId = ReadText(data + kClassIdOffset, kClassIdSize);
    out->deviceId = ReadText(data + kDeviceIdOffset, kDeviceIdSize);
    out->picture = QByteArray(data + kHeaderSize, size);
    return true;
}

QString WriteBoardThumbnailMessage::Key(const QString& classId, const QString& deviceId) {
    // An answer's ids come as JSON text: cut like the stream's fields, at the first zero unit.
    const auto cut = [](const QString& text) {
        const int zero = text.indexOf(QChar(0));
        return zero < 0 ? text : text.left(zero);
    };
    return cut(classId) + QChar(0) + cut(deviceId);
}
