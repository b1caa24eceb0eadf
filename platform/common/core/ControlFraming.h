#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "common_export.h"

// Framing of the box's control channel: a 4-byte big-endian length, then a UTF-8 JSON object.
namespace ControlFraming {

constexpr int kHeaderSize = 4;
constexpr quint32 kMaxFrameSize = 8u * 1024u * 1024u;
// A text from the box in a log line keeps this many characters; the rest is only counted.
constexpr int kMaxLoggedText = 200;

enum class Status { Frame, NeedMore, Oversize, Malformed };

COMMON_EXPORT QByteArray Encode(const QJsonObject& object);
// Takes one frame off the front of buffer. On Frame, object holds it; on Oversize or Malformed the
// stream can no longer be trusted and error says why; NeedMore leaves the buffer as it is.
COMMON_EXPORT Status Decode(QByteArray& buffer, QJsonObject* object, QString* error);
// The same for the frame that starts at *offset: on Frame and Malformed, *offset moves past it.
COMMON_EXPORT Status DecodeAt(const QByteArray& buffer, int* offset, QJsonObject* object, QString* error);

// The frames of one connection. Frames are taken by moving an offset; the bytes already taken are
// dropped once per Append, so a burst of many small frames costs time linear in its bytes.
class COMMON_EXPORT Reader {
public:
    void Append(const QByteArray& bytes);
    // As Decode, for the next frame not yet taken.
    Status Next(QJsonObject* object, QString* error);
    void Clear();
    // Bytes received and not yet taken as frames.
    int Buffered() const { return m_buffer.size() - m_offset; }

private:
    QByteArray m_buffer;
    int m_offset = 0;
};

// A text that came from the box, fit for a log line: at most kMaxLoggedText characters, and the
// full length noted when it was longer.
COMMON_EXPORT QString ForLog(const QString& text);

// The text with every secret (passwords, PINs, session ids, tokens) replaced, for logs.
COMMON_EXPORT QJsonObject Redacted(const QJsonObject& object);
COMMON_EXPORT bool IsSecretKey(const QString& key);

// Writes text to the end of path, creating it with mode 0600 (never readable by others).
COMMON_EXPORT bool AppendPrivate(const QString& path, const QByteArray& text);

}  // namespace ControlFraming
