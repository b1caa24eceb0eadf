#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "common_export.h"

// Reads pictures that came over the network. Only the header is trusted at first: the format must
// be one of ours and the declared size within bounds before a pixel is decoded, and the picture is
// decoded at most at the size it will be shown, never first at full size.
class COMMON_EXPORT PictureReader {
public:
    // Ours: more than any camera's photo (6000 x 4000), far less than a picture bomb.
    static constexpr qint64 kMaxSourcePixels = 25000000;
    // Ours: kinds of picture that Qt decodes whole before scaling (grey, palette, one-bit and
    // 16-bit PNG) cost 4 bytes a pixel on the way: 16 MB at most.
    static constexpr qint64 kMaxPixelsDecodedWhole = 4000000;

    // A picture of a known format whose declared size is within bounds (the header only).
    static bool IsPicture(const QByteArray& data);
    // The picture scaled down to fit bound (keeping its aspect); a null image when data is no
    // picture, declares too large a size, or does not decode.
    static QImage Read(const QByteArray& data, const QSize& bound);
    // The same for a picture file (one saved from the box), read from the disk as it decodes.
    static QImage ReadFile(const QString& path, const QSize& bound);
};
