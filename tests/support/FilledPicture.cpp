/*
 * Paints a QImage in one colour and encodes it through a QBuffer, so the picture never touches the
 * disk.
 */
#include "FilledPicture.h"

#include <QBuffer>
#include <QImage>

namespace test_pictures {

QByteArray Filled(const QSize& size, const QColor& colour, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace test_pictures
