#include "AppIcon.h"

#include <QColor>
#include <QPainter>

namespace {
const QColor kNoIconColor(0x23, 0x23, 0x23);
}  // namespace

QPixmap NoAppIcon(int side) {
    QPixmap picture(side, side);
    picture.fill(kNoIconColor);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawPixmap(picture.rect(), QPixmap(QStringLiteral(":/app_no_icon.png")));
    return picture;
}

QPixmap AppIconAt(const QPixmap& icon, int side) {
    if (icon.isNull()) return NoAppIcon(side);
    // Keeps the proportions, so the result can be smaller than the square: 100 x 50 at side 56
    // gives 56 x 28.
    return icon.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
