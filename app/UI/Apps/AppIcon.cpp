#include "AppIcon.h"

#include <QByteArray>

#include "PictureReader.h"

namespace {
// Ours: the largest place an icon is shown is the running-app window's 96-pixel label, drawn
// sharp on a display scaled up to 2x.
constexpr int kMaxIconSide = 256;
}  // namespace

QPixmap DecodeAppIcon(const QString& base64) {
    if (base64.isEmpty()) return QPixmap();
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return QPixmap();
    const QImage image = PictureReader::Read(*decoded, QSize(kMaxIconSide, kMaxIconSide));
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
