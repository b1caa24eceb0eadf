#pragma once

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>

// Draws text left-aligned in rect; text wider than rect ends in an ellipsis 4 pixels short of it.
inline void KLDrawElided(QPainter* painter, const QRect& rect, const QString& text) {
    const QFontMetrics metrics = painter->fontMetrics();
    const QString shown =
        metrics.horizontalAdvance(text) > rect.width() ? metrics.elidedText(text, Qt::ElideRight, rect.width() - 4) : text;
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}
