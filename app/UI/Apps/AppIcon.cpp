#include "AppIcon.h"

#include <QByteArray>
#include <QColor>
#include <QPainter>

#include "PictureReader.h"

namespace {
// Ours: the largest place an icon is shown is the running-app window's 96-pixel label, drawn
// sharp on a display scaled up to 2x.
constexpr int kMaxIconSide = 256;
const QColor kNoIconColor(0x23, 0x23, 0x23);
}  // namespace

QPixmap DecodeAppIcon(const QString& base64) {
    if (base64.isEmpty()) return QPixmap();
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return QPixmap();
    const QImage image = PictureReader::Read(*decoded, QSize(kMaxIconSide, kMaxIconSide), PictureReader::Shown::Small);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QPixmap NoAppIcon(int side) {
    QPixmap picture(side, side);
    picture.fill(kNoIconColor);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawPixmap(picture.rect(), QPixmap(QStringLiteral(":/app_no_icon.png")));
    return picture;
}
