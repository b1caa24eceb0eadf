#include "PictureReader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace {

// Ours: segments looked through for a JPEG's frame header; real files have a handful.
constexpr int kMaxJpegSegments = 1024;
// Bytes read to tell a kind (the longest signature, WebP's).
constexpr int kSignatureBytes = 12;
// A PNG's header chunk: signature (8), length (4), "IHDR" (4), then width, height, depth, colour
// type, compression, filter and interlace.
constexpr int kPngHeaderBytes = 29;
constexpr int kPngDepthAt = 24;
constexpr int kPngInterlaceAt = 28;
// What Qt holds a pixel in while it decodes a picture whole: 4 bytes; 8 for 16-bit and
// interlaced PNG (the picture read whole, then a copy of it) and for GIF (the frame and the
// picture it is drawn on).
constexpr int kBytesPerPixel = 4;
constexpr int kBytesPerWidePixel = 8;
// A progressive JPEG keeps every coefficient of the picture: 2 bytes a pixel for each component.
constexpr int kCoefficientBytes = 2;

// What the first bytes tell of a picture before Qt looks at it.
struct Header {
    QByteArray format;
    // Bytes a source pixel costs while the picture is decoded whole; 0 for kinds that Qt scales
    // line by line as it decodes (sequential JPEG; 8-bit, non-interlaced PNG, looked at further
    // once Qt has read its header).
    int wholeBytesPerPixel = 0;
};

QByteArray At(QIODevice* device, qint64 pos, int count) {
    if (!device->seek(pos)) return QByteArray();
    return device->read(count);
}

// A JPEG's frame header: sequential frames scale while decoding, every other kind is held whole
// (progressive, lossless, hierarchical).
Header JpegHeader(QIODevice* device) {
    qint64 pos = 2;
    for (int segment = 0; segment < kMaxJpegSegments; ++segment) {
        QByteArray marker = At(device, pos, 2);
        while (marker.size() == 2 && uchar(marker[0]) == 0xFF && uchar(marker[1]) == 0xFF) marker = At(device, ++pos, 2);
        if (marker.size() != 2 || uchar(marker[0]) != 0xFF) return Header();
        const uchar kind = uchar(marker[1]);
        if (kind == 0xD8 || kind == 0xD9 || kind == 0xDA || kind == 0x01 || (kind >= 0xD0 && kind <= 0xD7))
            return Header();  // no frame before the picture data
        const QByteArray body = At(device, pos + 2, 8);
        if (body.size() < 2) return Header();
        const int length = qFromBigEndian<quint16>(body.constData());
        if (length < 2) return Header();
        const bool frame = kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC;
        if (frame) {
            if (body.size() < 8) return Header();
            const int components = qBound(1, int(uchar(body[7])), 4);
            const bool sequential = kind == 0xC0 || kind == 0xC1 || kind == 0xC9;
            return Header{"jpeg", sequential ? 0 : kCoefficientBytes * components};
        }
        pos += 2 + length;
    }
    return Header();
}

Header Sniff(QIODevice* device) {
    const QByteArray head = At(device, 0, kPngHeaderBytes);
    const QByteArray format = PictureReader::FormatOf(head);
    Header header{format, kBytesPerPixel};
    if (format == "jpeg") {
        header = JpegHeader(device);
    } else if (format == "png") {
        if (head.size() < kPngHeaderBytes || head.mid(12, 4) != "IHDR") return Header();
        const bool wide = uchar(head[kPngDepthAt]) == 16;
        const bool interlaced = uchar(head[kPngInterlaceAt]) != 0;
        header.wholeBytesPerPixel = wide || interlaced ? kBytesPerWidePixel : 0;
    } else if (format == "gif") {
        header.wholeBytesPerPixel = kBytesPerWidePixel;
    }
    device->seek(0);
    return header;
}

qint64 MaxPixels(PictureReader::Shown shown) {
    return shown == PictureReader::Shown::Small ? PictureReader::kMaxSmallSourcePixels : PictureReader::kMaxSourcePixels;
}

// A reader for the sniffed kind only (Qt never guesses a kind from the bytes here) whose declared
// size fits where the picture is shown; the size is invalid otherwise.
QSize CheckedSize(QImageReader& reader, const Header& header, PictureReader::Shown shown) {
    if (header.format.isEmpty()) return QSize();
    reader.setAutoDetectImageFormat(false);
    reader.setFormat(header.format);
    if (!reader.canRead()) return QSize();
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return QSize();
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > MaxPixels(shown)) return QSize();
    int wholeBytes = header.wholeBytesPerPixel;
    // Qt scales only 8-bit colour PNG while decoding; grey, palette and one-bit ones go whole.
    if (header.format == "png" && wholeBytes == 0) {
        const QImage::Format pixelsAs = reader.imageFormat();
        if (pixelsAs != QImage::Format_RGB32 && pixelsAs != QImage::Format_ARGB32) wholeBytes = kBytesPerPixel;
    }
    if (wholeBytes > 0 && pixels * wholeBytes > PictureReader::kMaxBytesDecodedWhole) return QSize();
    return size;
}

QImage ReadDevice(QIODevice* device, const QSize& bound, PictureReader::Shown shown) {
    const Header header = Sniff(device);
    QImageReader reader;
    reader.setDevice(device);
    const QSize size = CheckedSize(reader, header, shown);
    if (!size.isValid() || bound.isEmpty()) return QImage();
    if (size.width() > bound.width() || size.height() > bound.height()) {
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    return reader.read();
}

}  // namespace

QByteArray PictureReader::FormatOf(const QByteArray& head) {
    if (head.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8))) return "png";
    if (head.startsWith("\xFF\xD8\xFF")) return "jpeg";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return "gif";
    if (head.startsWith("BM")) return "bmp";
    const bool webp = head.size() >= kSignatureBytes && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
    if (webp && QImageReader::supportedImageFormats().contains("webp")) return "webp";
    return QByteArray();
}

bool PictureReader::IsPicture(const QByteArray& data, Shown shown) { return DeclaredSize(data, shown).isValid(); }

QSize PictureReader::DeclaredSize(const QByteArray& data, Shown shown) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const Header header = Sniff(&buffer);
    QImageReader reader;
    reader.setDevice(&buffer);
    return CheckedSize(reader, header, shown);
}

QImage PictureReader::Read(const QByteArray& data, const QSize& bound, Shown shown) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return ReadDevice(&buffer, bound, shown);
}

QImage PictureReader::ReadFile(const QString& path, const QSize& bound, Shown shown) {
    // Only a plain file: opening a FIFO or a device named here would block the reading thread.
    if (!QFileInfo(path).isFile()) return QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential()) return QImage();
    return ReadDevice(&file, bound, shown);
}
