#include "CommonTool.h"

#include <QPainter>
#include <QPainterPath>

QString CommonTool::readableText(const QString& text)
{
    if (text.size() <= kMaxShownTextLength)
        return text;
    int keep = kMaxShownTextLength - 1;
    if (text.at(keep).isLowSurrogate())
        --keep;  // never half a character
    return text.left(keep) + QChar(0x2026);
}

QPixmap CommonTool::roundAvatar(const QPixmap& picture, int diameter)
{
    if (picture.isNull())
        return QPixmap();
    const int size = diameter > 0 ? diameter : qMin(picture.width(), picture.height());
    if (size <= 0)
        return QPixmap();
    const QPixmap scaled = picture.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap result(size, size);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, size, size));
    painter.setClipPath(circle);
    painter.drawPixmap((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return result;
}
