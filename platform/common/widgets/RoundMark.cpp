#include "RoundMark.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "KRTheme.h"

namespace {
constexpr int kMinPixels = 8;
constexpr qreal kRingWidth = 1.5;
}  // namespace

namespace RoundMark {

QRect Square(const QRect& area) {
    const int side = qMin(area.width(), area.height());
    QRect square(0, 0, side, side);
    square.moveCenter(area.center());
    return square;
}

int FittingPixelSize(QFont font, const QString& text, int width, int maxPixels, int minPixels) {
    for (int pixels = maxPixels; pixels > minPixels; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) return pixels;
    }
    return minPixels;
}

void PaintSelection(QPainter* painter, const QRect& area, bool selected) {
    const QRectF circle = QRectF(Square(area)).adjusted(kRingWidth / 2, kRingWidth / 2, -kRingWidth / 2, -kRingWidth / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (!selected) {
        painter->setPen(QPen(KRTheme::Color("text-disabled"), kRingWidth));
        painter->setBrush(KRTheme::Color("white"));
        painter->drawEllipse(circle);
        painter->restore();
        return;
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(KRTheme::Color("accent"));
    painter->drawEllipse(circle);
    // The tick, in proportion to the circle.
    const qreal d = circle.width();
    const QPointF o = circle.topLeft();
    QPainterPath tick;
    tick.moveTo(o + QPointF(d * 0.27, d * 0.52));
    tick.lineTo(o + QPointF(d * 0.44, d * 0.68));
    tick.lineTo(o + QPointF(d * 0.74, d * 0.36));
    painter->setPen(QPen(KRTheme::Color("white"), qMax(1.5, d / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(tick);
    painter->restore();
}

void PaintBadge(QPainter* painter, const QRect& area, const QColor& fill, const QString& text,
                const QColor& textColour, QFont font, int maxPixels) {
    const QRect circle = Square(area);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawEllipse(circle);
    font.setPixelSize(FittingPixelSize(font, text, circle.width() - 2 * kTextInset, maxPixels, kMinPixels));
    painter->setFont(font);
    painter->setPen(textColour);
    painter->drawText(circle, Qt::AlignCenter, text);
    painter->restore();
}

int LabelTextInset(int diameter) {
    // A word that reaches near the circle's sides reads as a filled disc, not as a sign.
    return qMax(kTextInset, diameter / 5);
}

void FitBadgeLabel(QLabel* label, int diameter, int maxPixels) {
    label->setFixedSize(diameter, diameter);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(false);
    label->ensurePolished();  // measured in the family the style sheets give it
    QFont font = label->font();
    const int pixels = FittingPixelSize(font, label->text(), diameter - 2 * LabelTextInset(diameter), maxPixels,
                                        kMinPixels);
    // The label's own sheet: a font set in code would give way to the size of a sheet further up
    // as soon as the label is polished again (when its card moves into a dialog, say).
    label->setStyleSheet(QStringLiteral("font-size: %1px;").arg(pixels));
    font.setPixelSize(pixels);
    label->setFont(font);
}

}  // namespace RoundMark
