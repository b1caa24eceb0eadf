#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "common_export.h"

class QIODevice;

// Reads pictures that came over the network. Only the header is trusted at first: the kind is told
// from the first bytes (raster kinds only; never a vector picture, which may name other files), the
// declared size must fit the place that shows it, and the picture is decoded at most at the size it
// will be shown, never first at full size.
class COMMON_EXPORT PictureReader {
public:
    // Where a picture is shown, which sets how large a picture may declare itself.
    enum class Shown {
        Small,  // a thumbnail, tile, icon or avatar
        Whole,  // a picture looked at by itself (a screenshot, a photo, a question's picture)
    };

    // Ours: more than any camera's photo (6000 x 4000), far less than a picture bomb.
    static constexpr qint64 kMaxSourcePixels = 25000000;
    // Ours: a small place never needs more than a picture of a whole 4K screen (8.3 megapixels).
    static constexpr qint64 kMaxSmallSourcePixels = 3840 * 2160;
    // Ours: what a picture that Qt decodes whole before scaling may cost on the way (grey, palette,
    // one-bit, 16-bit and interlaced PNG, progressive JPEG, GIF, BMP, WebP): 16 MB.
    static constexpr qint64 kMaxBytesDecodedWhole = 16 * 1024 * 1024;

    // The raster kind the first bytes name ("png", "jpeg", "gif", "bmp", "webp"), or empty.
    static QByteArray FormatOf(const QByteArray& head);

    // A picture of a known kind whose declared size fits where it is shown (the header only).
    static bool IsPicture(const QByteArray& data, Shown shown);
    // The size such a picture declares; an invalid size for any other data.
    static QSize DeclaredSize(const QByteArray& data, Shown shown);
    // The picture scaled down to fit bound (keeping its aspect); a null image when data is no
    // picture, declares too large a size for where it is shown, or does not decode.
    static QImage Read(const QByteArray& data, const QSize& bound, Shown shown);
    // The same for a picture file (one saved from the box), read from the disk as it decodes.
    static QImage ReadFile(const QString& path, const QSize& bound, Shown shown);
};
