#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "common_export.h"

// Framing of the box's control channel: a 4-byte big-endian length, then a UTF-8 JSON object.
namespace ControlFraming {

constexpr int kHeaderSize = 4;
constexpr quint32 kMaxFrameSize = 8u * 1024u * 1024u;

enum class Status { Frame, NeedMore, Oversize, Malformed };

COMMON_EXPORT QByteArray Encode(const QJsonObject& object);
// Takes one frame off the front of buffer. On Frame, object holds it; on Oversize or Malformed the
// stream can no longer be trusted and error says why; NeedMore leaves the buffer as it is.
COMMON_EXPORT Status Decode(QByteArray& buffer, QJsonObject* object, QString* error);

// The text with every secret (passwords, PINs, session ids, tokens) replaced, for logs.
COMMON_EXPORT QJsonObject Redacted(const QJsonObject& object);
COMMON_EXPORT bool IsSecretKey(const QString& key);

// Writes text to the end of path, creating it with mode 0600 (never readable by others).
COMMON_EXPORT bool AppendPrivate(const QString& path, const QByteArray& text);

}  // namespace ControlFraming
