#include "PictureReader.h"

#include <QBuffer>
#include <QImageReader>

namespace {

bool KnownFormat(const QByteArray& format) {
    static const QList<QByteArray> known{"png", "jpeg", "jpg", "gif", "bmp", "webp"};
    return known.contains(format.toLower());
}

// The declared size of a picture that may be decoded, or an invalid size.
QSize CheckedSize(QImageReader& reader) {
    if (!KnownFormat(reader.format())) return QSize();
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > PictureReader::kMaxSourcePixels) {
        return QSize();
    }
    return size;
}

}  // namespace

bool PictureReader::IsPicture(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return CheckedSize(reader).isValid();
}

QImage PictureReader::Read(const QByteArray& data, const QSize& bound) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = CheckedSize(reader);
    if (!size.isValid() || bound.isEmpty()) return QImage();
    if (size.width() > bound.width() || size.height() > bound.height()) {
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    return reader.read();
}
