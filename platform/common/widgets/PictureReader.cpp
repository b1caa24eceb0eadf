#include "PictureReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {

bool KnownFormat(const QByteArray& format) {
    static const QList<QByteArray> known{"png", "jpeg", "jpg", "gif", "bmp", "webp"};
    return known.contains(format.toLower());
}

// JPEG and 8-bit RGB(A) PNG are decoded line by line straight to the scaled size.
bool ScalesWhileDecoding(QImageReader& reader) {
    const QByteArray format = reader.format().toLower();
    if (format == "jpeg" || format == "jpg") return true;
    const QImage::Format pixels = reader.imageFormat();
    return format == "png" && (pixels == QImage::Format_RGB32 || pixels == QImage::Format_ARGB32);
}

// The declared size of a picture that may be decoded, or an invalid size.
QSize CheckedSize(QImageReader& reader) {
    if (!KnownFormat(reader.format())) return QSize();
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return QSize();
    const qint64 limit = ScalesWhileDecoding(reader) ? PictureReader::kMaxSourcePixels : PictureReader::kMaxPixelsDecodedWhole;
    return qint64(size.width()) * size.height() <= limit ? size : QSize();
}

}  // namespace

bool PictureReader::IsPicture(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return CheckedSize(reader).isValid();
}

namespace {

QImage ReadDevice(QIODevice* device, const QSize& bound) {
    QImageReader reader(device);
    const QSize size = CheckedSize(reader);
    if (!size.isValid() || bound.isEmpty()) return QImage();
    if (size.width() > bound.width() || size.height() > bound.height()) {
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    return reader.read();
}

}  // namespace

QImage PictureReader::Read(const QByteArray& data, const QSize& bound) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return ReadDevice(&buffer, bound);
}

QImage PictureReader::ReadFile(const QString& path, const QSize& bound) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    return ReadDevice(&file, bound);
}
