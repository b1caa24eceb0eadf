#pragma once

#include <QByteArray>
#include <QString>

// One live write-board thumbnail as the box sends it on the stream channel (little-endian):
// int32 kind (2), class id (64 bytes of UTF-16, ended by the first zero unit), device id (76 bytes
// likewise), int32 picture length n, then the n bytes of an encoded picture.
struct WriteBoardThumbnailMessage {
    static constexpr int kKindThumbnail = 2;
    static constexpr int kClassIdOffset = 4;
    static constexpr int kClassIdSize = 64;
    static constexpr int kDeviceIdOffset = 68;
    static constexpr int kDeviceIdSize = 76;
    static constexpr int kLengthOffset = 144;
    static constexpr int kHeaderSize = 148;

    QString classId;
    QString deviceId;
    QByteArray picture;

    // False for a message that is too short, of another kind, or whose picture length is negative
    // or runs past its end.
    static bool Parse(const char* data, unsigned length, WriteBoardThumbnailMessage* out);
    // The cache key of a class and device: the two texts with a separator that neither can hold
    // (each ends at its first zero unit), so that "12" + "3" and "1" + "23" stay apart.
    static QString Key(const QString& classId, const QString& deviceId);
};
