// Photo-like scenes drawn in code (box_pictures::SceneImage): the box's wallpapers and the photos in
// its files and in the cloud. Each is drawn on a canvas 1600 units wide, as high as the picture's
// shape makes it, and scaled to the picture; a seeded noise makes ridges, stars and leaves look
// natural yet the same on every run.
#include <iterator>

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include "BoxPictures.h"
#include "KRTheme.h"

namespace box_pictures {
namespace {

constexpr qreal kW = 1600;  // the canvas' width

// A small deterministic random source.
class Dice {
public:
    // The multiplier spreads neighbouring seeds far apart, so scenes with consecutive numbers
    // don't get similar shapes. The state must not be zero: shifts and xors would keep it there
    // and each draw would return 0.
    explicit Dice(quint32 seed) : m_state(seed * 2654435761u + 0x9E3779B9u) {}
    // One xorshift step, then the low 24 bits divided by 2^24, so the result is at least 0 and
    // below 1; bits 0x800000 give 0.5. Each draw moves the state on: adding, dropping or
    // reordering one in a scene changes what is drawn after it.
    qreal Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return (m_state & 0xFFFFFF) / qreal(0x1000000);
    }
    qreal Range(qreal from, qreal to) { return from + (to - from) * Next(); }

private:
    quint32 m_state;
};

// The colour literals have six hex digits and no alpha, so opacity comes separately, from 0 to
// 255.
QColor Rgb(int rgb, int alpha = 255) {
    QColor c(QRgb(0xFF000000u | quint32(rgb)));
    c.setAlpha(alpha);
    return c;
}

// Blends each channel and the alpha linearly: t 0 gives a, t 1 gives b. Keep t within 0 to 1,
// because QColor::fromRgbF does not accept channels outside that range.
QColor Mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Qt needs a QGuiApplication for fonts. With a plain QCoreApplication, or no application object,
// the cast gives null and the scenes leave out their labels but draw the rest.
bool FontsAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Leaves the painter without a pen and with this brush. Scenes build on the missing pen, so code
// that sets a pen for lines has to clear it before the next filled shape.
void Fill(QPainter& p, const QPainterPath& path, const QBrush& brush) {
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(path);
}

// A vertical gradient over a rectangle, its stops (position, colour).
void Band(QPainter& p, const QRectF& r, std::initializer_list<std::pair<qreal, QColor>> stops) {
    // The gradient spans exactly this rectangle, so stop 0 is its top and stop 1 its bottom,
    // wherever it lies on the canvas. fillRect leaves the painter's pen and brush as they were.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    for (const auto& s : stops) g.setColorAt(s.first, s.second);
    p.fillRect(r, g);
}

// A ridge over the canvas: through the key points, with smaller bumps between them, closed down
// to bottom.
QPainterPath Ridge(const QVector<QPointF>& keys, qreal roughness, qreal bottom, Dice& dice) {
    // Midpoint displacement: each of four passes splits every piece and shifts the new middle up
    // or down, so one span between key points becomes 16 pieces. Eight key points thus give 7 x 16
    // + 1 = 113 points. Only y is shifted, so keys listed from left to right stay in that order.
    // At least one key is required.
    QVector<QPointF> points{keys.first()};
    for (int i = 1; i < keys.size(); ++i) {
        QVector<QPointF> seg{keys.at(i - 1), keys.at(i)};
        // Bumps are in proportion to the span: roughness 0.07 on a span 200 long allows 14 units
        // either way in the first pass, then 7, 3.5 and 1.75.
        qreal amplitude = roughness * QLineF(keys.at(i - 1), keys.at(i)).length();
        for (int level = 0; level < 4; ++level) {
            QVector<QPointF> finer{seg.first()};
            for (int k = 1; k < seg.size(); ++k) {
                const QPointF mid = (seg.at(k - 1) + seg.at(k)) / 2;
                finer << QPointF(mid.x(), mid.y() + dice.Range(-amplitude, amplitude)) << seg.at(k);
            }
            seg = finer;
            amplitude /= 2;
        }
        // The first point of a span is the last one of the span before it, which is already in the
        // list.
        seg.removeFirst();
        points << seg;
    }
    // Starting and ending at the bottom turns the line into a closed shape that can be filled or
    // used as a clip.
    QPainterPath path(QPointF(points.first().x(), bottom));
    for (const QPointF& pt : points) path.lineTo(pt);
    path.lineTo(points.last().x(), bottom);
    path.closeSubpath();
    return path;
}

// A smooth band of hills through the points (a curve through their middles), closed to bottom.
QPainterPath Hills(const QVector<QPointF>& points, qreal bottom) {
    // The inner points are control points: the curve bends towards them but passes through the
    // middles between neighbours, so a drawn hilltop lies lower than the point given for it. Only
    // the first and last points are met exactly.
    QPainterPath path(QPointF(points.first().x(), bottom));
    path.lineTo(points.first());
    for (int i = 1; i < points.size() - 1; ++i)
        path.quadTo(points.at(i), (points.at(i) + points.at(i + 1)) / 2);
    path.lineTo(points.last());
    path.lineTo(points.last().x(), bottom);
    path.closeSubpath();
    return path;
}

// The top line of Hills() alone.
QPainterPath Crest(const QVector<QPointF>& points) {
    // Must step through the points exactly as Hills() does, or a line drawn with it leaves the
    // edge of the filled shape. The path is open, so draw it with a pen and no brush; a brush
    // would fill the area between curve and chord.
    QPainterPath path(points.first());
    for (int i = 1; i < points.size() - 1; ++i)
        path.quadTo(points.at(i), (points.at(i) + points.at(i + 1)) / 2);
    path.lineTo(points.last());
    return path;
}

// Fades to the same colour at alpha 0 exactly at the rim, so the circle shows no edge. The
// gradient stays on the painter as its brush, so a caller sets its own brush before drawing the
// next shape.
void Glow(QPainter& p, const QPointF& at, qreal radius, const QColor& colour) {
    QRadialGradient g(at, radius);
    QColor clear = colour;
    clear.setAlpha(0);
    g.setColorAt(0, colour);
    g.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(at, radius, radius);
}

// A cloud: overlapping rounds over a flat base, light above and shaded below.
void Cloud(QPainter& p, const QPointF& at, qreal width, const QColor& light, const QColor& shade, Dice& dice) {
    QPainterPath body;
    // With the winding rule overlapping rounds stay filled; the default odd-even rule would leave
    // holes where two of them cross.
    body.setFillRule(Qt::WindingFill);
    const int puffs = 6;
    qreal top = at.y();
    for (int i = 0; i < puffs; ++i) {
        const qreal t = (i + 0.5) / puffs;
        // The sine makes the middle puffs largest: before the dice, the outer ones have a radius
        // of about 0.13 of the width and the middle ones about 0.23.
        const qreal r = width * (0.1 + 0.13 * qSin(t * M_PI)) * dice.Range(0.85, 1.15);
        // The centre sits 0.55 r above the base while the round reaches 0.85 r down, so each puff
        // hangs 0.3 r below it. The intersection with the rectangle above the base cuts that off
        // and makes the flat underside.
        const QPointF c(at.x() - width * 0.4 + width * 0.8 * t, at.y() - r * 0.55);
        body.addEllipse(c, r, r * 0.85);
        top = qMin(top, c.y() - r * 0.85);
    }
    QPainterPath base;
    base.addRect(QRectF(at.x() - width, at.y() - width, width * 2, width));
    body = body.intersected(base).simplified();
    // The highest puff was tracked in the loop, so the shading fits this cloud's real height and
    // not an assumed one.
    QLinearGradient g(0, top, 0, at.y());
    g.setColorAt(0.3, light);
    g.setColorAt(1, shade);
    Fill(p, body, g);
}

// A streak of high cloud at sunrise or sunset: thin layers, shaded above and lit below, their
// ends tapering.
void Streak(QPainter& p, const QPointF& at, qreal length, qreal thickness, const QColor& shade, const QColor& lit,
            Dice& dice) {
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 5; ++k) {
        // The layers go from top (0) to bottom (1), which turns the shade colour into the lit one
        // and spreads the centres from 0.8 of the thickness above the given point to 0.8 below it.
        const qreal t = k / 4.0;
        const QPointF c(at.x() + dice.Range(-0.25, 0.25) * length, at.y() + (t - 0.5) * thickness * 1.6);
        const qreal rx = length * dice.Range(0.25, 0.5);
        const qreal ry = thickness * dice.Range(0.25, 0.45);
        QColor colour = Mix(shade, lit, t);
        QRadialGradient g(c, rx);
        g.setColorAt(0, colour);
        colour.setAlpha(0);
        g.setColorAt(1, colour);
        p.save();
        // Moving to the centre, squeezing vertically and moving back flattens circle and gradient
        // together about c, so the fade follows the ellipse to its tips. The save and restore
        // around it keep one layer's squeeze from adding to the next.
        p.translate(c);
        p.scale(1, ry / rx);
        p.translate(-c);
        p.setBrush(g);
        p.drawEllipse(c, rx, rx);
        p.restore();
    }
}

// A snow line: the ground above y over the whole canvas, its edge ragged with tongues of snow
// running down the gullies.
QPainterPath Snow(qreal y, qreal depth, Dice& dice) {
    // The shape covers everything from the top of the canvas down to the snow line, sky included,
    // so callers clip it to a mountain before filling.
    QPainterPath snow(QPointF(0, 0));
    snow.lineTo(0, y);
    for (qreal x = 0; x < kW; x += 60) {
        // About a third of the teeth become tongues 2 to 4 depths long; the others stay within one
        // depth of the line. y grows downwards, so a positive value runs downhill. With h 900 and
        // a depth of 0.012 h, a tongue is between 21.6 and 43.2 units long.
        const qreal tongue = dice.Next() < 0.35 ? depth * dice.Range(2, 4) : depth * dice.Range(-1, 1);
        snow.lineTo(x + 20, y + dice.Range(-depth, depth));
        snow.lineTo(x + 32, y + tongue);
        snow.lineTo(x + 46, y + dice.Range(-depth, depth));
    }
    snow.lineTo(kW, y);
    snow.lineTo(kW, 0);
    snow.closeSubpath();
    return snow;
}

// A pine: tiers of needles narrowing up to the tip.
void Pine(QPainter& p, qreal x, qreal base, qreal height, const QColor& colour, Dice& dice) {
    // The outline is one polygon: up the left side, over the tip and down the right. Each tier
    // puts a wide point low and a point pulled in to 0.45 of its width a little higher, which
    // makes the saw-tooth edge. The lowest tier is about 0.18 of the height to each side, the top
    // one about 0.03.
    const qreal half = height * 0.2;
    const int tiers = 7;
    QPolygonF shape;
    shape << QPointF(x - height * 0.025, base) << QPointF(x - height * 0.025, base - height * 0.08);
    for (int i = 0; i < tiers; ++i) {
        const qreal t0 = 0.08 + 0.92 * i / tiers;
        const qreal w = half * (1 - t0) * dice.Range(0.9, 1.15);
        shape << QPointF(x - w, base - height * t0) << QPointF(x - w * 0.45, base - height * (t0 + 0.92 / tiers * 0.55));
    }
    shape << QPointF(x, base - height);
    // Runs from the top tier down, so the polygon's points stay in order around the tree. The
    // widths are drawn again, so the two sides differ slightly.
    for (int i = tiers - 1; i >= 0; --i) {
        const qreal t0 = 0.08 + 0.92 * i / tiers;
        const qreal w = half * (1 - t0) * dice.Range(0.9, 1.15);
        shape << QPointF(x + w * 0.45, base - height * (t0 + 0.92 / tiers * 0.55)) << QPointF(x + w, base - height * t0);
    }
    shape << QPointF(x + height * 0.025, base - height * 0.08) << QPointF(x + height * 0.025, base);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(shape);
}

// A broad-leaved tree: a trunk and a crown of rounds, darker below, lit at the top left.
void LeafTree(QPainter& p, qreal x, qreal base, qreal height, const QColor& leaves, const QColor& trunk, Dice& dice) {
    // All measures follow from the height. The crown's centre lies one crown radius below the
    // given top, and its rounds reach at most 0.94 of that radius upwards, so the tree never
    // exceeds its height. The trunk ends at 0.55 of the height, where the crown hides its top.
    const qreal crown = height * 0.34;
    p.setPen(Qt::NoPen);
    p.setBrush(trunk);
    QPolygonF stem;
    stem << QPointF(x - height * 0.035, base) << QPointF(x - height * 0.018, base - height * 0.55)
         << QPointF(x + height * 0.018, base - height * 0.55) << QPointF(x + height * 0.035, base);
    p.drawPolygon(stem);
    const QPointF centre(x, base - height + crown);
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 7; ++i) {
        const qreal a = i * 2 * M_PI / 7 + dice.Range(-0.3, 0.3);
        const qreal r = crown * dice.Range(0.5, 0.62);
        body.addEllipse(centre + QPointF(qCos(a) * crown * 0.45, qSin(a) * crown * 0.38), r, r * 0.9);
    }
    body.addEllipse(centre, crown * 0.6, crown * 0.55);
    // Merges the rounds into one outline, which then serves both as the dark fill and as the clip
    // for the lighter layers.
    body = body.simplified();
    Fill(p, body, leaves.darker(125));
    p.save();
    p.setClipPath(body);
    // The lighter copy is moved up and to the left inside the clip, so the darker fill beneath
    // stays visible as a shaded rim at the lower right.
    Fill(p, body.translated(-crown * 0.08, -crown * 0.12), leaves);
    for (int i = 0; i < 5; ++i) {
        const QPointF at = centre + QPointF(dice.Range(-0.6, 0.2) * crown, dice.Range(-0.7, -0.1) * crown);
        p.setBrush(leaves.lighter(118));
        p.drawEllipse(at, crown * 0.22, crown * 0.18);
    }
    p.restore();
}

// Short bright strokes on water: the light of the sun or sky on its ripples, in a column.
void Glitter(QPainter& p, qreal x, qreal top, qreal bottom, qreal halfWidth, const QColor& colour, Dice& dice) {
    p.setPen(Qt::NoPen);
    // Rows move apart with distance from the top, 4 units at the start and 7 at 100 below it,
    // while strokes grow longer and thicker. Together this gives the perspective of a flat water
    // surface.
    for (qreal y = top + 3; y < bottom; y += 4 + (y - top) * 0.03) {
        const qreal depth = (y - top) / (bottom - top);
        const qreal spread = halfWidth * (0.35 + depth);
        for (int k = 0; k < 3; ++k) {
            const qreal cx = x + dice.Range(-spread, spread);
            const qreal len = dice.Range(10, 40) * (0.4 + depth);
            QColor c = colour;
            // Strokes fade towards the sides of the column. Since the offset is never more than
            // spread, the + 1 keeps the factor above zero even at the edge.
            c.setAlphaF(colour.alphaF() * (1 - qAbs(cx - x) / (spread + 1)) * dice.Range(0.5, 1));
            p.setBrush(c);
            p.drawRoundedRect(QRectF(cx - len / 2, y, len, 2 + depth * 3), 1.5, 1.5);
        }
    }
}

// A person seen from behind at this scale: legs, a jacket, a backpack and a head.
void Walker(QPainter& p, qreal x, qreal feet, qreal height, const QColor& jacket, const QColor& pack, const QColor& hair,
            qreal step) {
    // A tenth of the height is the unit for all parts, measured up from the feet, so a walker can
    // be drawn at any distance. A positive step spreads the feet, a negative one draws them
    // together: -0.5 puts them 0.1 unit to each side of the middle.
    const qreal u = height / 10;
    p.setPen(QPen(Rgb(0x2E3440), u * 0.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x - u * 0.6, feet - u * 4), QPointF(x - u * 0.6 - step * u, feet));
    p.drawLine(QPointF(x + u * 0.6, feet - u * 4), QPointF(x + u * 0.6 + step * u, feet));
    p.setPen(Qt::NoPen);
    p.setBrush(jacket);
    p.drawRoundedRect(QRectF(x - u * 1.6, feet - u * 7.6, u * 3.2, u * 4.0), u * 0.9, u * 0.9);
    // Drawn over the jacket, and the hair later over the head, because the back is what faces the
    // viewer.
    p.setBrush(pack);
    p.drawRoundedRect(QRectF(x - u * 1.2, feet - u * 7.2, u * 2.4, u * 2.8), u * 0.6, u * 0.6);
    p.setBrush(Rgb(0xE8B996));
    p.drawEllipse(QPointF(x, feet - u * 8.7), u * 1.1, u * 1.2);
    p.setBrush(hair);
    // Qt counts these angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 to
    // 180 * 16 is the upper half.
    p.drawChord(QRectF(x - u * 1.15, feet - u * 9.95, u * 2.3, u * 2.5), 0, 180 * 16);
    p.drawEllipse(QPointF(x, feet - u * 8.5), u * 1.05, u * 1.0);
}

// Two curved strokes meeting at the given point. The pen stays set afterwards, so clear it before
// filling anything else.
void Bird(QPainter& p, const QPointF& at, qreal span, const QColor& colour) {
    p.setPen(QPen(colour, span * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath wings(at + QPointF(-span / 2, -span * 0.1));
    wings.quadTo(at + QPointF(-span / 4, -span * 0.35), at);
    wings.quadTo(at + QPointF(span / 4, -span * 0.35), at + QPointF(span / 2, -span * 0.1));
    p.drawPath(wings);
}

// ----- The scenes. Each draws on a canvas kW wide and h high. -----

void DrawMountainLake(QPainter& p, qreal h, Dice& dice) {
    // Painted from back to front: sky, far range, near range, lake, shore. The horizon at 0.6 h is
    // the line that the mountains stand on and that the reflection is folded about.
    const qreal horizon = h * 0.6;
    Band(p, QRectF(0, 0, kW, horizon), {{0, Rgb(0x2E3F6E)}, {0.45, Rgb(0x7E6E9A)}, {0.75, Rgb(0xE39E9A)},
                                        {1, Rgb(0xFAD7A6)}});
    Glow(p, QPointF(kW * 0.63, horizon - h * 0.12), h * 0.45, Rgb(0xFFE2B0, 200));
    // Thin clouds lit pink from below.
    for (int i = 0; i < 5; ++i)
        Streak(p, QPointF(kW * dice.Range(0.05, 0.95), h * dice.Range(0.08, 0.32)), kW * dice.Range(0.2, 0.35), h * 0.04,
               Rgb(0x8E7AA8, 110), Rgb(0xF7B8B0, 170), dice);
    // The far range, hazy violet, and the near one with snow lit by the dawn.
    const QPainterPath far = Ridge({{0, horizon - h * 0.16}, {kW * 0.14, horizon - h * 0.28}, {kW * 0.26, horizon - h * 0.2},
                                    {kW * 0.43, horizon - h * 0.36}, {kW * 0.56, horizon - h * 0.22},
                                    {kW * 0.74, horizon - h * 0.31}, {kW * 0.88, horizon - h * 0.19}, {kW, horizon - h * 0.24}},
                                   0.07, horizon, dice);
    const QPainterPath nearRange = Ridge({{0, horizon - h * 0.1}, {kW * 0.18, horizon - h * 0.2}, {kW * 0.33, horizon - h * 0.07},
                                          {kW * 0.52, horizon - h * 0.16}, {kW * 0.66, horizon - h * 0.05},
                                          {kW * 0.84, horizon - h * 0.14}, {kW, horizon - h * 0.06}},
                                         0.09, horizon, dice);
    // The key points of the far range reach 0.28, 0.36 and 0.31 h above the horizon at its three
    // highest peaks, and this line lies at 0.27 h, so snow gathers on those and the lower ground
    // stays bare.
    const QPainterPath snowLine = Snow(horizon - h * 0.27, h * 0.012, dice);
    // Paints both ranges, and is called a second time for the reflection. The ridges and the snow
    // line are made before it, outside the lambda, so both calls use the same shapes; drawing dice
    // in here would give the lake other mountains. Both calls pass 1.0, as the reflection is
    // thinned by the painter's opacity.
    auto mountains = [&](qreal alpha) {
        Fill(p, far, Rgb(0x8C7FA6, int(255 * alpha)));
        p.save();
        p.setClipPath(far);
        // Snow on the high peaks, lit pink on the side facing the sun.
        Fill(p, snowLine, Rgb(0xF6E4E8, int(235 * alpha)));
        QPolygonF lit;
        lit << QPointF(kW * 0.43, horizon - h * 0.37) << QPointF(kW * 0.62, horizon) << QPointF(kW * 0.5, horizon);
        p.setBrush(Rgb(0xB79BB5, int(150 * alpha)));
        p.drawPolygon(lit);
        QPolygonF lit2;
        lit2 << QPointF(kW * 0.74, horizon - h * 0.32) << QPointF(kW * 0.9, horizon) << QPointF(kW * 0.8, horizon);
        p.drawPolygon(lit2);
        p.restore();
        Fill(p, nearRange, Rgb(0x4C4A72, int(255 * alpha)));
        p.save();
        p.setClipPath(nearRange);
        Band(p, QRectF(0, horizon - h * 0.2, kW, h * 0.2), {{0, Rgb(0x5E5A85, int(255 * alpha))}, {1, Rgb(0x34365A, int(255 * alpha))}});
        p.restore();
    };
    mountains(1.0);
    // The lake: the sky and the mountains mirrored, darker, with ripples of light.
    Band(p, QRectF(0, horizon, kW, h - horizon), {{0, Rgb(0xF0C7A0)}, {0.25, Rgb(0xB98A9E)}, {1, Rgb(0x2B3A63)}});
    p.save();
    // The two transforms map y to 2 * horizon - y, a mirror at the water line: a peak 0.36 h above
    // the horizon appears 0.36 h below it, at 0.96 h and still on the canvas.
    p.translate(0, 2 * horizon);
    p.scale(1, -1);
    p.setOpacity(0.55);
    mountains(1.0);
    p.restore();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        // A power above 1 pulls values towards 0, so ripples crowd near the horizon as they do in
        // perspective: a draw of 0.5 becomes 0.33.
        const qreal y = horizon + (h - horizon) * qPow(dice.Next(), 1.6);
        const qreal len = dice.Range(20, 120) * (0.3 + (y - horizon) / (h - horizon));
        p.setBrush(Rgb(0xFFE6C4, int(dice.Range(40, 110))));
        p.drawRect(QRectF(dice.Range(0, kW), y, len, 1.5 + (y - horizon) * 0.01));
    }
    Glitter(p, kW * 0.63, horizon, h, kW * 0.05, Rgb(0xFFE9C2, 200), dice);
    // The shore: a dark point of land with pines on both sides and stones at the water.
    const QColor shore = Rgb(0x1E2636);
    // The land comes after the water and the glitter, so that it covers their edges.
    Fill(p, Hills({{0, h * 0.8}, {kW * 0.12, h * 0.78}, {kW * 0.26, h * 0.9}, {kW * 0.3, h}}, h), shore);
    Fill(p, Hills({{kW * 0.78, h}, {kW * 0.84, h * 0.86}, {kW * 0.95, h * 0.82}, {kW, h * 0.83}}, h), shore);
    for (int i = 0; i < 7; ++i) Pine(p, kW * (0.01 + i * 0.035), h * (0.82 + 0.01 * (i % 3)), h * dice.Range(0.3, 0.48), shore, dice);
    for (int i = 0; i < 5; ++i) Pine(p, kW * (0.85 + i * 0.035), h * 0.86, h * dice.Range(0.28, 0.42), shore, dice);
    p.setBrush(Rgb(0x3A4152));
    for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(kW * (0.2 + i * 0.03), h * 0.92 + i * 6), kW * 0.018, h * 0.012);
}

// Layers run from the sky forward to the beach, and each covers the unfinished lower edge of the
// one behind it. The light comes from the low sun at the left, which fixes the warm side of the
// cliff and the place of the glitter.
void DrawCoastSunset(QPainter& p, qreal h, Dice& dice) {
    const qreal horizon = h * 0.62;
    Band(p, QRectF(0, 0, kW, horizon), {{0, Rgb(0x2A2D5C)}, {0.35, Rgb(0x6F3F78)}, {0.65, Rgb(0xD9645A)},
                                        {0.88, Rgb(0xF5A25A)}, {1, Rgb(0xFFD38A)}});
    const QPointF sun(kW * 0.36, horizon - h * 0.04);
    Glow(p, sun, h * 0.5, Rgb(0xFFC47A, 170));
    // Long clouds lit from below.
    for (int i = 0; i < 7; ++i)
        Streak(p, QPointF(kW * dice.Range(0.0, 1.0), h * dice.Range(0.1, 0.45)), kW * dice.Range(0.22, 0.4), h * 0.05,
               Rgb(0x6A3570, 150), Rgb(0xFFA070, 210), dice);
    p.setBrush(Rgb(0xFFF1C8));
    // The disc reaches 0.03 h below the horizon, its centre being 0.04 h above and its radius 0.07
    // h. The sea painted next hides that part, so the order makes the sun set into the water.
    p.drawEllipse(sun, h * 0.07, h * 0.07);
    // The sea, and the sun's path on it.
    Band(p, QRectF(0, horizon, kW, h - horizon), {{0, Rgb(0xC7706A)}, {0.3, Rgb(0x7A4A72)}, {1, Rgb(0x232A52)}});
    Glitter(p, sun.x(), horizon, h, kW * 0.07, Rgb(0xFFD99A, 230), dice);
    // The headland at the right, its lighthouse on the top.
    const QColor rock = Rgb(0x2A1E33);
    const QPainterPath cliff = Ridge({{kW * 0.5, h}, {kW * 0.58, horizon + h * 0.08}, {kW * 0.63, horizon - h * 0.02},
                                      {kW * 0.69, horizon - h * 0.1}, {kW * 0.75, horizon - h * 0.2},
                                      {kW * 0.9, horizon - h * 0.23}, {kW, horizon - h * 0.26}},
                                     0.05, h, dice);
    Fill(p, cliff, rock);
    // The cliff's face towards the sun lit warm, a few ledges across it.
    p.save();
    p.setClipPath(cliff);
    // Runs across the cliff's left part only and ends in the same colour at alpha 0, so the warm
    // light fades into the rock. The rectangle below is taller than needed; the clip trims it to
    // the cliff.
    QLinearGradient face(kW * 0.5, 0, kW * 0.8, 0);
    face.setColorAt(0, Rgb(0x7A4250));
    face.setColorAt(1, Rgb(0x7A4250, 0));
    p.fillRect(QRectF(kW * 0.5, horizon - h * 0.3, kW * 0.3, h), face);
    p.setPen(QPen(Rgb(0x1A1220, 150), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 9; ++i) {
        const QPointF at(kW * dice.Range(0.56, 0.78), dice.Range(horizon - h * 0.15, h * 0.95));
        p.drawLine(at, at + QPointF(kW * dice.Range(0.02, 0.05), h * dice.Range(-0.02, 0.01)));
    }
    p.setPen(Qt::NoPen);
    p.restore();
    // The tower stands where the cliff's key points give a height of about 0.218 h above the
    // horizon, before roughness. Its foot at 0.215 h therefore sits slightly in the rock. Move the
    // cliff's points and the tower together.
    const qreal baseX = kW * 0.84;
    const qreal baseY = horizon - h * 0.215;
    const qreal tower = h * 0.26;
    QPolygonF body;
    body << QPointF(baseX - 26, baseY) << QPointF(baseX - 17, baseY - tower) << QPointF(baseX + 17, baseY - tower)
         << QPointF(baseX + 26, baseY);
    p.setBrush(Rgb(0xE8D9D6));
    p.drawPolygon(body);
    p.save();
    p.setClipRect(QRectF(baseX - 30, baseY - tower, 60, tower));
    p.setBrush(Rgb(0xB3343A));
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(baseX - 30, baseY - tower * (0.3 + 0.3 * i), 60, tower * 0.13));
    p.restore();
    p.setBrush(Rgb(0x2A1E33));
    p.drawRect(QRectF(baseX - 22, baseY - tower - 6, 44, 6));
    p.setBrush(Rgb(0xFFF0B0));
    p.drawRect(QRectF(baseX - 12, baseY - tower - 30, 24, 24));
    p.setBrush(Rgb(0x2A1E33));
    QPolygonF roof;
    roof << QPointF(baseX - 17, baseY - tower - 30) << QPointF(baseX, baseY - tower - 48) << QPointF(baseX + 17, baseY - tower - 30);
    p.drawPolygon(roof);
    Glow(p, QPointF(baseX, baseY - tower - 18), h * 0.12, Rgb(0xFFF0B0, 150));
    QPolygonF beam;
    // The beam starts 18 above the tower's top, the middle of the lamp room that spans 6 to 30. It
    // widens to the left while its gradient fades to nothing at the same x where the polygon ends.
    beam << QPointF(baseX, baseY - tower - 18) << QPointF(kW * 0.45, baseY - tower - h * 0.1) << QPointF(kW * 0.45, baseY - tower + h * 0.02);
    QLinearGradient fade(baseX, 0, kW * 0.45, 0);
    fade.setColorAt(0, Rgb(0xFFF0C0, 90));
    fade.setColorAt(1, Rgb(0xFFF0C0, 0));
    p.setBrush(fade);
    p.drawPolygon(beam);
    // The beach in front, wet sand shining, a line of foam.
    const QPainterPath beach = Hills({{0, h * 0.84}, {kW * 0.3, h * 0.86}, {kW * 0.55, h * 0.95}, {kW * 0.7, h}}, h + 2);
    Fill(p, beach, Rgb(0x5A3A48));
    p.setPen(QPen(Rgb(0xF6C9A6, 170), 3));
    p.setBrush(Qt::NoBrush);
    // The same points as the beach, all but the last raised by 0.005 h, so the foam lies just on
    // the water side of the sand.
    p.drawPath(Crest({{0, h * 0.835}, {kW * 0.3, h * 0.855}, {kW * 0.55, h * 0.945}, {kW * 0.7, h}}));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) Bird(p, QPointF(kW * (0.52 + i * 0.04), h * (0.2 + 0.03 * (i % 2))), 28 - i * 4, Rgb(0x2A1E33));
}

// Serves two scenes: autumn changes the palette, turns the pines into leafy trees and replaces
// grass by fallen leaves. The geometry of path and light is shared, so a change to it shows in
// both.
void DrawForest(QPainter& p, qreal h, Dice& dice, bool autumn) {
    const QColor sky = autumn ? Rgb(0xF7E2BD) : Rgb(0xEAF4D8);
    const QColor far = autumn ? Rgb(0xD9A979) : Rgb(0xA8C79B);
    const QColor mid = autumn ? Rgb(0xC9642E) : Rgb(0x5E9A4A);
    const QColor nearLeaves = autumn ? Rgb(0xD98B2B) : Rgb(0x3F7F36);
    const QColor ground = autumn ? Rgb(0x9A5A2A) : Rgb(0x5F8F3A);
    const QColor path = autumn ? Rgb(0xD8B083) : Rgb(0xD3BE8E);
    const QColor trunk = Rgb(0x4A3528);
    Band(p, QRectF(0, 0, kW, h), {{0, sky}, {0.6, Mix(sky, far, 0.4)}, {1, far}});
    const qreal horizon = h * 0.55;
    // Three rows of trees, paler with distance.
    for (int row = 0; row < 3; ++row) {
        const qreal depth = row / 2.0;  // 0 far, 1 near
        const QColor leaves = Mix(far, mid, depth);
        const QColor wood = Mix(Mix(far, trunk, 0.5), trunk, depth);
        // Fewer trees the nearer the row: 14, 11 and 8, while their height grows from 0.35 to 0.69
        // h before the dice.
        const int count = 14 - row * 3;
        for (int i = 0; i < count; ++i) {
            // Each tree gets its own slot of the width and a random place inside it, so the row
            // looks uneven but has no large holes.
            const qreal x = kW * (i + dice.Range(0.1, 0.9)) / count;
            // The gap widens towards the viewer, 0.11 of the width to each side in the middle row
            // and 0.16 in the front one. The far row has none and closes the view behind the path.
            if (row > 0 && qAbs(x - kW * 0.5) < kW * (0.06 + 0.05 * row)) continue;  // the path's opening
            const qreal base = horizon + h * (0.02 + 0.06 * row);
            const qreal height = h * (0.35 + 0.17 * row) * dice.Range(0.85, 1.15);
            if ((i + row) % 3 == 0 && !autumn) Pine(p, x, base, height, leaves.darker(110), dice);
            else LeafTree(p, x, base, height, autumn ? Mix(leaves, Rgb(0xE8B040), dice.Range(0, 0.4)) : leaves, wood, dice);
        }
    }
    // The ground and the path winding towards the light.
    const QPainterPath floor = Hills({{0, horizon + h * 0.1}, {kW * 0.5, horizon + h * 0.06}, {kW, horizon + h * 0.1}}, h + 2);
    // The ground is painted after the trees and begins 0.06 to 0.1 h below the horizon, so it
    // covers the feet of the far row, which stand at 0.02 h.
    QLinearGradient floorLight(0, horizon, 0, h);
    floorLight.setColorAt(0, ground.lighter(125));
    floorLight.setColorAt(1, ground.darker(135));
    Fill(p, floor, floorLight);
    // One closed outline: up the left edge, across the narrow far end between 0.49 and 0.52 of the
    // width, and down the right edge to the bottom of the canvas.
    QPainterPath way(QPointF(kW * 0.3, h));
    way.cubicTo(QPointF(kW * 0.42, h * 0.85), QPointF(kW * 0.56, h * 0.78), QPointF(kW * 0.49, horizon + h * 0.07));
    way.lineTo(kW * 0.52, horizon + h * 0.07);
    way.cubicTo(QPointF(kW * 0.64, h * 0.78), QPointF(kW * 0.66, h * 0.86), QPointF(kW * 0.82, h));
    way.closeSubpath();
    Fill(p, way, path);
    p.save();
    p.setClipPath(way);
    Band(p, QRectF(0, horizon, kW, h - horizon), {{0, Rgb(0xFFFFFF, 90)}, {1, Rgb(0x000000, 30)}});
    p.restore();
    // The shadows of the trunks across the ground.
    for (int i = 0; i < 5; ++i) {
        // The growing step spaces the shadows like perspective does: the first three lie 0.15,
        // 0.24 and 0.37 h below the horizon.
        const qreal y = horizon + h * (0.15 + 0.07 * i * (1 + 0.3 * i));
        QPolygonF shadow;
        shadow << QPointF(0, y) << QPointF(kW, y - h * 0.04) << QPointF(kW, y - h * 0.04 + h * (0.012 + 0.006 * i))
               << QPointF(0, y + h * (0.014 + 0.006 * i));
        p.setBrush(Rgb(0x000000, 28));
        p.drawPolygon(shadow);
    }
    // Grass tufts or fallen leaves along the ground.
    for (int i = 0; i < 260; ++i) {
        // A power below 1 pushes values towards 1, so more tufts and leaves land in the
        // foreground; a draw of 0.5 becomes 0.57. Their size grows with the distance from the
        // horizon as well.
        const qreal y = horizon + h * 0.08 + (h * 0.42) * qPow(dice.Next(), 0.8);
        const qreal x = dice.Range(0, kW);
        const qreal size = 3 + (y - horizon) * 0.03;
        if (autumn) {
            p.setBrush(Mix(Rgb(0xB8461E), Rgb(0xF0B03A), dice.Next()));
            p.drawEllipse(QPointF(x, y), size, size * 0.6);
        } else {
            p.setPen(QPen(Mix(ground.lighter(130), ground.darker(130), dice.Next()), 2));
            p.drawLine(QPointF(x, y), QPointF(x + dice.Range(-4, 4), y - size * 2));
            // The shapes after this loop are filled polygons and expect no pen.
            p.setPen(Qt::NoPen);
        }
    }
    // Light falling through the leaves.
    p.setBrush(Rgb(0xFFFBE0, autumn ? 46 : 40));
    for (int i = 0; i < 4; ++i) {
        const qreal x = kW * (0.5 + 0.1 * i);
        QPolygonF ray;
        // The foot of each ray lies to the left of its top, so all the light slants the same way.
        ray << QPointF(x, 0) << QPointF(x + kW * 0.05, 0) << QPointF(x - kW * 0.12 + i * 20, h) << QPointF(x - kW * 0.2, h);
        p.drawPolygon(ray);
    }
    // Big trunks in front at both edges, the crowns above them closing the picture.
    for (const qreal x : {kW * 0.06, kW * 0.17, kW * 0.86, kW * 0.97}) {
        const qreal w = kW * dice.Range(0.025, 0.04);
        QPolygonF stem;
        stem << QPointF(x - w, h) << QPointF(x - w * 0.7, 0) << QPointF(x + w * 0.7, 0) << QPointF(x + w, h);
        p.setBrush(trunk);
        p.drawPolygon(stem);
        p.setBrush(Rgb(0x6A5040, 120));
        p.drawRect(QRectF(x - w * 0.6, 0, w * 0.35, h));
    }
    for (int i = 0; i < 26; ++i) {
        const qreal x = dice.Range(-0.05, 1.05) * kW;
        // Clumps are kept 0.2 of the width away from the middle, which leaves the light at the end
        // of the path open between the two dark sides.
        if (qAbs(x - kW * 0.5) < kW * 0.2) continue;
        const QColor c = autumn ? Mix(nearLeaves, Rgb(0xB8461E), dice.Next()) : Mix(nearLeaves, nearLeaves.darker(130), dice.Next());
        p.setBrush(c);
        p.drawEllipse(QPointF(x, dice.Range(-0.06, 0.12) * h), kW * dice.Range(0.05, 0.09), h * dice.Range(0.07, 0.13));
    }
    if (autumn) {
        for (int i = 0; i < 30; ++i) {
            p.setBrush(Mix(Rgb(0xC8501E), Rgb(0xF2B33A), dice.Next()));
            p.drawEllipse(QPointF(dice.Range(0, kW), dice.Range(0.1, 0.7) * h), 7, 4);
        }
    }
}

// Its main colours are derived from the theme's accent, so the wallpaper follows a change of
// theme. The background runs from the dark bottom left to the bright top right, and the ribbons
// and threads share one curve shape.
void DrawSchoolBlue(QPainter& p, qreal h, Dice& dice) {
    const QColor accent = KRTheme::Color("accent");
    const QColor deep = accent.darker(330);
    const QColor light = KRTheme::Color("accent-muted");
    QLinearGradient g(0, h, kW, 0);
    g.setColorAt(0, deep);
    g.setColorAt(0.6, accent.darker(165));
    g.setColorAt(1, accent.darker(110));
    p.fillRect(QRectF(0, 0, kW, h), g);
    Glow(p, QPointF(kW * 0.78, h * 0.25), h * 0.8, Rgb(0x4FA3FF, 90));
    // Ribbons of silk sweeping up to the right, each pinched at the left and wide at the right.
    auto curve = [&](qreal start, qreal end, qreal bend, QPainterPath* path, bool reverse) {
        // Appends the sweep to a path that already stands at its start. The reverse form swaps the
        // two control points and ends at the left, which retraces a curve backwards, so a ribbon
        // can be closed as one outline. The ends lie 60 units outside the canvas, where their cut
        // edges aren't seen.
        const QPointF a(-60, start), b(kW + 60, end);
        const QPointF c1(kW * 0.35, start - h * 0.55 * bend), c2(kW * 0.62, end + h * 0.5 * bend);
        if (!reverse) path->cubicTo(c1, c2, b);
        else path->cubicTo(c2, c1, a);
    };
    for (int i = 0; i < 5; ++i) {
        const qreal start = h * (1.0 - 0.1 * i);
        const qreal end = h * (0.1 + 0.13 * i);
        const qreal spread = h * (0.06 + 0.035 * i);
        const qreal bend = 0.7 + 0.12 * i;
        QPainterPath ribbon(QPointF(-60, start));
        curve(start, end, bend, &ribbon, false);
        ribbon.lineTo(kW + 60, end + spread);
        // The way back is the lower edge. It is only 0.15 of the spread away at the left but the
        // whole spread at the right: for the last ribbon 0.03 h against 0.2 h. The slightly weaker
        // bend keeps the edges from running parallel.
        curve(start + spread * 0.15, end + spread, bend * 0.92, &ribbon, true);
        ribbon.closeSubpath();
        QLinearGradient fill(0, 0, kW, 0);
        QColor from = Mix(light, Qt::white, 0.2 * i);
        from.setAlpha(0);
        QColor to = Mix(light, Qt::white, 0.15 * i);
        to.setAlpha(70 + 15 * i);
        fill.setColorAt(0, from);
        // Half way across, the opacity is a third of the final one, so the ribbon stays faint for
        // long and brightens late; the last ribbon goes from 0 over 43 to 130.
        fill.setColorAt(0.5, QColor(to.red(), to.green(), to.blue(), to.alpha() / 3));
        fill.setColorAt(1, to);
        Fill(p, ribbon, fill);
    }
    // Fine threads along the same sweep.
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 16; ++k) {
        // Neighbouring threads start 0.012 h apart and end 0.02 h apart, so the bundle fans out to
        // the right.
        const qreal start = h * (0.78 + 0.012 * k);
        const qreal end = h * (0.3 + 0.02 * k);
        QPainterPath thread(QPointF(-60, start));
        curve(start, end, 0.9 - 0.015 * k, &thread, false);
        p.setPen(QPen(Rgb(0xFFFFFF, 24 + k * 2), 1.6));
        p.drawPath(thread);
    }
    p.setPen(Qt::NoPen);
    // Soft rounds of light.
    for (int i = 0; i < 10; ++i) {
        const QPointF at(dice.Range(0.5, 1.0) * kW, dice.Range(0.04, 0.5) * h);
        Glow(p, at, dice.Range(14, 50), Rgb(0xFFFFFF, int(dice.Range(25, 60))));
    }
}

// Composed from the horizon at half height downwards: sky and island first, then the water, the
// boat, and three layers of sand. Boat and grass use fixed canvas units, so they keep their size
// whatever the shape of the picture.
void DrawSeaByDay(QPainter& p, qreal h, Dice& dice) {
    const qreal horizon = h * 0.5;
    Band(p, QRectF(0, 0, kW, horizon), {{0, Rgb(0x2F7FD0)}, {0.7, Rgb(0x8CC4F0)}, {1, Rgb(0xCFE8FA)}});
    for (int i = 0; i < 5; ++i)
        Cloud(p, QPointF(kW * (0.08 + 0.2 * i + dice.Range(-0.04, 0.04)), h * dice.Range(0.16, 0.34)), kW * dice.Range(0.1, 0.18),
              Rgb(0xFFFFFF), Rgb(0xD6E2EE), dice);
    // A far island and a sailing boat.
    Fill(p, Hills({{kW * 0.66, horizon}, {kW * 0.72, horizon - h * 0.035}, {kW * 0.8, horizon - h * 0.02}, {kW * 0.86, horizon}}, horizon + 1),
         Rgb(0x6F8FA0));
    // Painted after the island, whose base reaches one unit below the horizon, so the water closes
    // over it without a gap.
    Band(p, QRectF(0, horizon, kW, h - horizon), {{0, Rgb(0x1F6FA8)}, {0.5, Rgb(0x2B9DBA)}, {1, Rgb(0x5CCBC8)}});
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 140; ++i) {
        // Ripples crowd towards the horizon (a draw of 0.5 becomes 0.38) and go down to 0.82 h.
        // Those that fall on the beach are hidden by the sand painted later.
        const qreal y = horizon + (h * 0.32) * qPow(dice.Next(), 1.4);
        p.setBrush(Rgb(0xFFFFFF, int(dice.Range(40, 120))));
        const qreal len = dice.Range(10, 50) * (0.3 + (y - horizon) / (h * 0.3));
        p.drawRoundedRect(QRectF(dice.Range(0, kW), y, len, 1.5 + (y - horizon) * 0.012), 1, 1);
    }
    // The point is the middle of the hull's top edge; hull and sails are offsets from it, so
    // moving the boat means changing this alone.
    const QPointF boat(kW * 0.3, horizon + h * 0.05);
    QPolygonF hull;
    hull << boat + QPointF(-34, 0) << boat + QPointF(34, 0) << boat + QPointF(24, 10) << boat + QPointF(-24, 10);
    p.setBrush(Rgb(0x3A3F4A));
    p.drawPolygon(hull);
    QPolygonF sail;
    sail << boat + QPointF(-2, -4) << boat + QPointF(-2, -80) << boat + QPointF(-38, -6);
    p.setBrush(Rgb(0xFAFAF5));
    p.drawPolygon(sail);
    QPolygonF jib;
    jib << boat + QPointF(2, -6) << boat + QPointF(2, -66) << boat + QPointF(28, -6);
    p.setBrush(Rgb(0xE6E8EC));
    p.drawPolygon(jib);
    // The beach: wet sand, a line of foam, dry sand and a dune with grass.
    const QPainterPath wet = Hills({{0, h * 0.74}, {kW * 0.4, h * 0.8}, {kW * 0.75, h * 0.74}, {kW, h * 0.78}}, h + 2);
    Fill(p, wet, Rgb(0xC9B48A));
    p.setPen(QPen(Rgb(0xFFFFFF, 220), 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Takes the same points as the wet sand, so that the foam follows its edge. Change both lists
    // together.
    p.drawPath(Crest({{0, h * 0.74}, {kW * 0.4, h * 0.8}, {kW * 0.75, h * 0.74}, {kW, h * 0.78}}));
    p.setPen(Qt::NoPen);
    // Begins about 0.1 h below the edge of the wet sand, which leaves a strip of it showing along
    // the water.
    const QPainterPath dry = Hills({{0, h * 0.84}, {kW * 0.35, h * 0.88}, {kW * 0.7, h * 0.84}, {kW, h * 0.86}}, h + 2);
    Fill(p, dry, Rgb(0xEDD9A8));
    Fill(p, Hills({{kW * 0.72, h}, {kW * 0.82, h * 0.82}, {kW * 0.95, h * 0.78}, {kW, h * 0.8}}, h + 2), Rgb(0xE2C98F));
    p.setPen(QPen(Rgb(0x7A8F4A), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 60; ++i) {
        const qreal x = kW * dice.Range(0.78, 1.0);
        const qreal y = h * dice.Range(0.82, 0.95);
        p.drawLine(QPointF(x, y), QPointF(x + dice.Range(-14, 10), y - dice.Range(20, 45)));
    }
    // Ends the line drawing, so that the painter is handed back without a pen.
    p.setPen(Qt::NoPen);
}

// Everything in front of the light is a silhouette in one dark colour, while sky, sea and glitter
// carry the picture. The sun's centre lies exactly on the horizon and the glitter starts under it.
void DrawSunset(QPainter& p, qreal h, Dice& dice) {
    const qreal horizon = h * 0.64;
    Band(p, QRectF(0, 0, kW, horizon), {{0, Rgb(0x3B3A73)}, {0.4, Rgb(0xA04E6E)}, {0.72, Rgb(0xF0834E)},
                                        {1, Rgb(0xFFC866)}});
    const QPointF sun(kW * 0.6, horizon);
    Glow(p, sun, h * 0.55, Rgb(0xFFD27A, 190));
    for (int i = 0; i < 7; ++i)
        Streak(p, QPointF(kW * dice.Range(0.1, 1.0), h * dice.Range(0.08, 0.48)), kW * dice.Range(0.25, 0.45), h * 0.05,
               Rgb(0x5E2E5E, 150), Rgb(0xFFB070, 200), dice);
    p.setBrush(Rgb(0xFFF3C4));
    // Only the upper half of the disc is drawn, since the centre is on the water line.
    p.drawChord(QRectF(sun.x() - h * 0.09, sun.y() - h * 0.09, h * 0.18, h * 0.18), 0, 180 * 16);
    Band(p, QRectF(0, horizon, kW, h - horizon), {{0, Rgb(0xE08A5A)}, {0.35, Rgb(0x8A4A68)}, {1, Rgb(0x2A2550)}});
    Glitter(p, sun.x(), horizon, h, kW * 0.09, Rgb(0xFFE0A0, 240), dice);
    // Hills at the left with their trees, dark against the light.
    const QColor dark = Rgb(0x2B1C2E);
    Fill(p, Hills({{0, horizon - h * 0.2}, {kW * 0.12, horizon - h * 0.24}, {kW * 0.28, horizon - h * 0.06},
                   {kW * 0.36, horizon - h * 0.1}, {kW * 0.46, horizon + 2}},
                  horizon + 2),
         Rgb(0x4A2A44));
    Fill(p, Hills({{0, horizon - h * 0.08}, {kW * 0.1, horizon - h * 0.12}, {kW * 0.2, horizon + h * 0.05},
                   {kW * 0.26, h * 0.9}, {kW * 0.3, h}},
                  h + 2),
         dark);
    // One tree per row: x as a part of the width, the height of its foot above the horizon and its
    // own height, both as parts of h. The first stands at x 48, 0.09 h above the horizon and is
    // 0.2 h tall.
    const qreal trees[][3] = {{0.03, 0.09, 0.2}, {0.075, 0.1, 0.13}, {0.12, 0.08, 0.17}, {0.16, 0.03, 0.09}};
    for (const auto& t : trees) LeafTree(p, kW * t[0], horizon - h * t[1], h * t[2], dark, dark, dice);
    // A boat on the sun's path, and birds.
    const QPointF boat(kW * 0.7, horizon + h * 0.12);
    QPolygonF hull;
    hull << boat + QPointF(-40, 0) << boat + QPointF(40, 0) << boat + QPointF(28, 12) << boat + QPointF(-28, 12);
    p.setBrush(dark);
    p.drawPolygon(hull);
    QPolygonF sail;
    sail << boat + QPointF(-2, -4) << boat + QPointF(-2, -90) << boat + QPointF(-44, -6);
    // No new brush is set, so the sail has the colour of the hull.
    p.drawPolygon(sail);
    // The birds get smaller from left to right, with spans of 34, 31, 28 and 25, and alternate
    // between two heights.
    for (int i = 0; i < 4; ++i) Bird(p, QPointF(kW * (0.3 + 0.05 * i), h * (0.22 + 0.04 * (i % 2))), 34 - i * 3, dark);
}

// The horizon is high, at 0.42 h, to leave room for the path with the class. The path's outline is
// kept after drawing, because the flowers are tested against it and the walkers follow its middle.
void DrawFieldTrip(QPainter& p, qreal h, Dice& dice) {
    const qreal horizon = h * 0.42;
    // The sky goes 0.1 h past the horizon, since the crests of the hills dip below it and would
    // otherwise show the black image.
    Band(p, QRectF(0, 0, kW, horizon + h * 0.1), {{0, Rgb(0x4A90D9)}, {1, Rgb(0xBFE0F7)}});
    for (int i = 0; i < 4; ++i)
        Cloud(p, QPointF(kW * (0.12 + 0.25 * i + dice.Range(-0.05, 0.05)), h * dice.Range(0.12, 0.26)), kW * dice.Range(0.12, 0.2),
              Rgb(0xFFFFFF), Rgb(0xDCE6F0), dice);
    // Far blue hills, nearer green ones with fields and woods.
    Fill(p, Ridge({{0, horizon - h * 0.02}, {kW * 0.2, horizon - h * 0.1}, {kW * 0.45, horizon - h * 0.05},
                   {kW * 0.7, horizon - h * 0.13}, {kW, horizon - h * 0.04}},
                  0.04, horizon + h * 0.1, dice),
         Rgb(0x8FA9C4));
    const QPainterPath hills = Hills({{0, horizon + h * 0.04}, {kW * 0.25, horizon - h * 0.02}, {kW * 0.5, horizon + h * 0.05},
                                      {kW * 0.78, horizon - h * 0.01}, {kW, horizon + h * 0.05}},
                                     h);
    Fill(p, hills, Rgb(0x7FB35A));
    p.save();
    p.setClipPath(hills);
    const QColor fields[] = {Rgb(0xA9C95A), Rgb(0x6E9F45), Rgb(0xD8C76A), Rgb(0x8DBA5E)};
    for (int i = 0; i < 7; ++i) {
        QPolygonF field;
        // Seven slots across the width, while a field is wider than a slot, so each overlaps the
        // one before and no hill shows between them. The clip to the hills cuts the slanted tops
        // at the crest.
        const qreal x = kW * (i / 7.0 + dice.Range(-0.02, 0.02));
        field << QPointF(x, horizon - h * 0.05) << QPointF(x + kW * 0.16, horizon - h * 0.04) << QPointF(x + kW * 0.14, horizon + h * 0.1)
              << QPointF(x - kW * 0.02, horizon + h * 0.09);
        p.setBrush(fields[i % 4]);
        p.drawPolygon(field);
    }
    p.restore();
    for (int i = 0; i < 12; ++i)
        LeafTree(p, kW * dice.Range(0.0, 1.0), horizon + h * dice.Range(0.04, 0.1), h * dice.Range(0.08, 0.12), Rgb(0x3F7A35),
                 Rgb(0x4A3A2A), dice);
    // The meadow in front with the path over it.
    const QPainterPath meadow = Hills({{0, horizon + h * 0.12}, {kW * 0.5, horizon + h * 0.08}, {kW, horizon + h * 0.13}}, h + 2);
    Fill(p, meadow, Rgb(0x6FAE45));
    p.save();
    p.setClipPath(meadow);
    Band(p, QRectF(0, horizon, kW, h - horizon), {{0, Rgb(0x8CC45A, 0)}, {1, Rgb(0x3F7F2A, 200)}});
    p.restore();
    QPainterPath way(QPointF(kW * 0.28, h));
    way.cubicTo(QPointF(kW * 0.42, h * 0.8), QPointF(kW * 0.62, h * 0.68), QPointF(kW * 0.6, horizon + h * 0.1));
    way.lineTo(kW * 0.62, horizon + h * 0.1);
    way.cubicTo(QPointF(kW * 0.7, h * 0.68), QPointF(kW * 0.62, h * 0.82), QPointF(kW * 0.62, h));
    way.closeSubpath();
    Fill(p, way, Rgb(0xD9C39A));
    // Flowers in the grass.
    const QColor flowers[] = {Rgb(0xFFFFFF), Rgb(0xF2D03A), Rgb(0xE05A7A), Rgb(0xB07AD8)};
    for (int i = 0; i < 220; ++i) {
        const qreal y = horizon + h * 0.12 + (h * 0.5) * qPow(dice.Next(), 0.7);
        const qreal x = dice.Range(0, kW);
        // Leaves the path free of flowers. The position has been drawn from the dice by then, so
        // moving the path doesn't shift the flowers that remain.
        if (way.contains(QPointF(x, y))) continue;
        p.setBrush(flowers[i % 4]);
        const qreal r = 1.5 + (y - horizon) * 0.012;
        p.drawEllipse(QPointF(x, y), r, r);
    }
    // The class on the path, the teacher ahead, smaller with distance.
    const QColor jackets[] = {Rgb(0xD8432E), Rgb(0x2E6FD8), Rgb(0xF2B233), Rgb(0x3A9A5A), Rgb(0x8A4AB0), Rgb(0xE0702A),
                              Rgb(0x2AA0B8), Rgb(0xC83A6A)};
    const QColor packs[] = {Rgb(0x2E3440), Rgb(0x4A5A3A), Rgb(0x8A2A2A), Rgb(0x2A4A7A)};
    const QColor hair[] = {Rgb(0x3A2A1E), Rgb(0x8A5A2A), Rgb(0x1E1A18), Rgb(0xC89A5A)};
    // Along the middle of the path (0 far, 1 near), each walker a little to one side.
    QPainterPath middle(QPointF(kW * 0.61, horizon + h * 0.1));
    middle.cubicTo(QPointF(kW * 0.66, h * 0.68), QPointF(kW * 0.52, h * 0.81), QPointF(kW * 0.45, h));
    struct At { qreal t; qreal side; };
    // Sorted by t, from far to near, because the later walker is painted over the earlier one. The
    // side is a factor on the walker's own size, so the sideways shift shrinks with distance too.
    const At walkers[] = {{0.1, 0}, {0.2, -0.6}, {0.25, 0.7}, {0.35, 0.05}, {0.45, -0.8}, {0.5, 0.7}, {0.62, -0.3},
                          {0.7, 0.9}};
    for (int i = 0; i < int(std::size(walkers)); ++i) {  // the far ones first
        const qreal t = walkers[i].t;
        const QPointF at = middle.pointAtPercent(t);
        // Size grows along the path, from 0.095 h at t 0.1 to 0.245 h at t 0.7. The teacher is the
        // first entry and drawn 1.2 times as large, yet stays small for being farthest away.
        const qreal size = h * (0.07 + 0.25 * t);
        const bool teacher = i == 0;
        Walker(p, at.x() + walkers[i].side * size * 0.45, at.y(), teacher ? size * 1.2 : size,
               teacher ? Rgb(0x2F5A4A) : jackets[i % 8], packs[i % 4], hair[(i * 3) % 4], (i % 2 ? 0.6 : -0.5));
    }
}

// The writing comes from Handwriting() with a fixed seed for each line, so it doesn't depend on
// the dice used for the wiped chalk. Text and drawing are placed as parts of the board's rectangle
// and follow its shape.
void DrawBlackboard(QPainter& p, qreal h, Dice& dice) {
    // The classroom's wall, the board in its wooden frame, its tray with chalk and a sponge.
    Band(p, QRectF(0, 0, kW, h), {{0, Rgb(0xEDE6D6)}, {1, Rgb(0xD9D0BC)}});
    const QRectF frame(kW * 0.06, h * 0.08, kW * 0.88, h * 0.76);
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0x000000, 40));
    // The shadow has to come before the frame, which covers all of it but a strip at the right and
    // below.
    p.drawRect(frame.translated(8, 10));
    p.setBrush(Rgb(0x8A5A32));
    p.drawRect(frame);
    const QRectF board = frame.adjusted(22, 22, -22, -22);
    Band(p, board, {{0, Rgb(0x2F5143)}, {1, Rgb(0x264638)}});
    // Chalk wiped off, as a used board shows it.
    for (int i = 0; i < 14; ++i) {
        const QPointF at(board.left() + board.width() * dice.Next(), board.top() + board.height() * dice.Next());
        p.setBrush(Rgb(0xFFFFFF, int(dice.Range(4, 9))));
        p.drawEllipse(at, board.width() * dice.Range(0.08, 0.2), board.height() * dice.Range(0.04, 0.1));
    }
    p.save();
    p.setClipRect(board);
    // Writes a line as polylines, one per stroke. The pen is 0.085 of the letter size, so a size
    // of 58 gives strokes about 4.9 wide and larger writing looks equally bold.
    auto chalk = [&](const QString& text, const QPointF& at, qreal size, const QColor& colour, quint32 seed) {
        Hand hand;
        hand.size = size;
        hand.slant = 0.12;
        hand.wobble = 0.07;
        hand.seed = seed;
        p.setPen(QPen(colour, size * 0.085, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        for (const QPolygonF& stroke : Handwriting(text, at, hand)) p.drawPolyline(stroke);
    };
    const QColor white = Rgb(0xF4F2EA, 235);
    const QColor yellow = Rgb(0xF5E08A, 235);
    chalk(QStringLiteral("Times tables"), board.topLeft() + QPointF(board.width() * 0.05, board.height() * 0.17), 52, yellow, 3);
    p.setPen(QPen(yellow, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(board.topLeft() + QPointF(board.width() * 0.05, board.height() * 0.21),
               board.topLeft() + QPointF(board.width() * 0.4, board.height() * 0.205));
    chalk(QString::fromUtf8("3 × 14 = 42"), board.topLeft() + QPointF(board.width() * 0.07, board.height() * 0.4), 58, white, 5);
    chalk(QStringLiteral("14 + 14 + 14 = 42"), board.topLeft() + QPointF(board.width() * 0.07, board.height() * 0.6), 58, white, 7);
    chalk(QString::fromUtf8("6 × 7 = ?"), board.topLeft() + QPointF(board.width() * 0.07, board.height() * 0.82), 58, white, 9);
    // A little drawing at the right: three groups of dots.
    p.setPen(QPen(white, 4));
    // Three rings of 14 dots stand for the sum 3 × 14 on the board; change the numbers here and
    // there together. The dots alternate between two columns and go from 0.12 to 0.835 of the
    // ring's height, which keeps them inside it.
    for (int g = 0; g < 3; ++g) {
        const QRectF ring(board.left() + board.width() * (0.62 + 0.11 * g), board.top() + board.height() * 0.3,
                          board.width() * 0.09, board.height() * 0.32);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        p.setBrush(white);
        for (int d = 0; d < 14; ++d)
            p.drawEllipse(QPointF(ring.left() + ring.width() * (0.25 + 0.5 * (d % 2)), ring.top() + ring.height() * (0.12 + 0.055 * d)),
                          3, 3);
    }
    p.restore();
    // The tray.
    const QRectF tray(frame.left() - 10, frame.bottom() - 4, frame.width() + 20, h * 0.035);
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0x6E4526));
    p.drawRect(tray);
    p.setBrush(Rgb(0xF4F2EA));
    p.drawRoundedRect(QRectF(tray.left() + kW * 0.2, tray.top() - 10, 60, 12), 5, 5);
    p.setBrush(Rgb(0xF5E08A));
    p.drawRoundedRect(QRectF(tray.left() + kW * 0.26, tray.top() - 10, 44, 12), 5, 5);
    p.setBrush(Rgb(0x3A5A8A));
    p.drawRoundedRect(QRectF(tray.left() + kW * 0.7, tray.top() - 26, 110, 28), 4, 4);
    p.setBrush(Rgb(0xC8B488));
    p.drawRect(QRectF(tray.left() + kW * 0.7, tray.top() - 8, 110, 10));
}

// A round field of view with a radius of 0.47 h on a dark ground. Everything inside is clipped to
// the circle, and a soft dark ring drawn last hides the cut edge.
void DrawLeafCells(QPainter& p, qreal h, Dice& dice) {
    p.fillRect(QRectF(0, 0, kW, h), Rgb(0x0A0D08));
    const QPointF centre(kW / 2, h / 2);
    const qreal radius = h * 0.47;
    QPainterPath view;
    view.addEllipse(centre, radius, radius);
    p.save();
    p.setClipPath(view);
    QRadialGradient light(centre, radius);
    light.setColorAt(0, Rgb(0xE8F2C8));
    light.setColorAt(0.8, Rgb(0xBFD99A));
    light.setColorAt(1, Rgb(0x6F8A50));
    p.fillRect(QRectF(0, 0, kW, h), light);
    // Rows of long cells, each a little off, with their walls, chloroplasts and some a nucleus.
    const qreal cellW = 150;
    const qreal cellH = 70;
    // Turns the grid of cells by 12 degrees about the middle of the canvas. The clip was set
    // before this, so the circle itself stays in place.
    p.translate(centre);
    p.rotate(-12);
    p.translate(-centre);
    // Starts two rows and columns outside the canvas and runs past its far sides, so the turned
    // grid leaves no empty corner in the view.
    for (int row = -2; row * cellH < h + cellH * 2; ++row) {
        // Shifts every other row by half a cell, like bricks. The remainder is negative for row
        // -1, giving -75 instead of 75, which is the same pattern.
        const qreal offset = (row % 2) * cellW / 2;
        for (int col = -2; col * cellW < kW + cellW; ++col) {
            QRectF cell(col * cellW + offset + dice.Range(-6, 6), row * cellH + dice.Range(-4, 4), cellW - 8, cellH - 7);
            QPainterPath wall;
            wall.addRoundedRect(cell, 22, 22);
            p.setPen(QPen(Rgb(0x4F7A33), 5));
            p.setBrush(Rgb(0xD6EAB0, 200));
            p.drawPath(wall);
            p.setPen(Qt::NoPen);
            for (int k = 0; k < 11; ++k) {
                const qreal a = dice.Range(0, 2 * M_PI);
                // The grains lie on an ellipse just inside the wall, at 0.38 and 0.32 of the
                // cell's width and height from its centre, and leave the middle clear.
                const QPointF at(cell.center().x() + qCos(a) * cell.width() * 0.38, cell.center().y() + qSin(a) * cell.height() * 0.32);
                p.setBrush(Mix(Rgb(0x3F8A2A), Rgb(0x6FB040), dice.Next()));
                p.drawEllipse(at, 9, 6);
            }
            if (dice.Next() < 0.5) {
                p.setBrush(Rgb(0x8A7A9A, 170));
                p.drawEllipse(cell.center() + QPointF(dice.Range(-30, 30), dice.Range(-8, 8)), 15, 12);
                p.setBrush(Rgb(0x5A4A6A, 200));
                p.drawEllipse(cell.center() + QPointF(dice.Range(-30, 30), 0), 4, 4);
            }
        }
    }
    p.restore();
    // The edge of the field of view, dark and soft.
    QRadialGradient edge(centre, radius);
    // Clear up to 0.82 of the radius and then darker out to the rim, so only the outer ring of the
    // view is shaded.
    edge.setColorAt(0.82, Rgb(0x000000, 0));
    edge.setColorAt(1, Rgb(0x000000, 200));
    p.setBrush(edge);
    p.drawEllipse(centre, radius, radius);
}

// The landscape comes first, then the arrows over it, then the labels. The labels are last because
// the function returns before them when no fonts can be used; anything that must show in that case
// belongs above that return.
void DrawWaterCycle(QPainter& p, qreal h, Dice& dice) {
    // Sky, sun, a snowy mountain with its river, the sea, a cloud raining: the cycle's arrows.
    Band(p, QRectF(0, 0, kW, h * 0.7), {{0, Rgb(0x5AA8E8)}, {1, Rgb(0xD2ECFA)}});
    const QPointF sun(kW * 0.1, h * 0.16);
    Glow(p, sun, h * 0.2, Rgb(0xFFE680, 200));
    p.setBrush(Rgb(0xFFD23A));
    p.drawEllipse(sun, h * 0.07, h * 0.07);
    const QPainterPath mountain = Ridge({{kW * 0.45, h * 0.72}, {kW * 0.62, h * 0.38}, {kW * 0.74, h * 0.3},
                                         {kW * 0.88, h * 0.42}, {kW, h * 0.5}},
                                        0.05, h, dice);
    Fill(p, mountain, Rgb(0x6F8A5A));
    p.save();
    p.setClipPath(mountain);
    // The snow shape reaches up to the top of the canvas, so it is filled while the clip to the
    // mountain is active.
    Fill(p, Snow(h * 0.4, h * 0.015, dice), Rgb(0xF6F8FA));
    QPolygonF shade;
    shade << QPointF(kW * 0.74, h * 0.28) << QPointF(kW * 1.0, h * 0.9) << QPointF(kW, h * 0.2);
    p.setBrush(Rgb(0x000000, 30));
    p.drawPolygon(shade);
    p.restore();
    // The sea, and the land rising from its shore to the mountain.
    Band(p, QRectF(0, h * 0.7, kW, h * 0.3), {{0, Rgb(0x3A8ACB)}, {1, Rgb(0x1F5A9A)}});
    p.setPen(QPen(Rgb(0xFFFFFF, 90), 3));
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(kW * (0.03 + 0.06 * i), h * (0.78 + 0.03 * (i % 3))),
                   QPointF(kW * (0.07 + 0.06 * i), h * (0.78 + 0.03 * (i % 3))));
    p.setPen(Qt::NoPen);
    Fill(p, Hills({{kW * 0.3, h}, {kW * 0.4, h * 0.74}, {kW * 0.46, h * 0.69}, {kW * 0.7, h * 0.66}, {kW, h * 0.62}}, h + 2),
         Rgb(0x7DB04F));
    // The river from the snow down to the sea.
    QPainterPath river(QPointF(kW * 0.72, h * 0.42));
    // Drawn after the land, since it crosses both the mountain and the green slope on its way to
    // the water.
    river.cubicTo(QPointF(kW * 0.66, h * 0.58), QPointF(kW * 0.56, h * 0.7), QPointF(kW * 0.35, h * 0.86));
    p.setPen(QPen(Rgb(0x3A8AD0), 12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(river);
    // Clouds, the one over the mountain raining.
    Cloud(p, QPointF(kW * 0.36, h * 0.22), kW * 0.18, Rgb(0xFFFFFF), Rgb(0xD8E2EC), dice);
    Cloud(p, QPointF(kW * 0.68, h * 0.2), kW * 0.22, Rgb(0xB8C4D2), Rgb(0x8A98AA), dice);
    p.setPen(QPen(Rgb(0x2F6FB8), 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 16; ++i) {
        const qreal x = kW * (0.6 + 0.01 * i);
        // Three starting heights in turn keep the drops from forming a straight line; each falls
        // 30 units and drifts 8 to the left.
        const qreal y = h * (0.24 + 0.03 * (i % 3));
        p.drawLine(QPointF(x, y), QPointF(x - 8, y + 30));
    }
    // The cycle's arrows: up from the sea, across to the mountain's cloud, and the rain down.
    auto arrow = [&](const QPainterPath& path) {
        // Strokes the path and puts a filled head on its end, 14 units ahead and 12 behind, so the
        // head covers the round cap of the line.
        p.setPen(QPen(Rgb(0xE8572A), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        const QPointF end = path.pointAtPercent(1);
        const qreal angle = qDegreesToRadians(path.angleAtPercent(0.98));
        // angleAtPercent() counts anticlockwise with y upwards, while the canvas has y downwards,
        // hence the minus. A path going straight up has 90 degrees and gives (0, -1).
        const QPointF dir(qCos(angle), -qSin(angle));
        const QPointF side(-dir.y(), dir.x());
        QPolygonF head;
        head << end + dir * 14 << end - dir * 12 + side * 14 << end - dir * 12 - side * 14;
        p.setPen(Qt::NoPen);
        p.setBrush(Rgb(0xE8572A));
        p.drawPolygon(head);
    };
    QPainterPath up(QPointF(kW * 0.22, h * 0.68));
    up.cubicTo(QPointF(kW * 0.18, h * 0.55), QPointF(kW * 0.26, h * 0.45), QPointF(kW * 0.28, h * 0.32));
    arrow(up);
    QPainterPath across(QPointF(kW * 0.46, h * 0.14));
    across.quadTo(QPointF(kW * 0.52, h * 0.08), QPointF(kW * 0.56, h * 0.12));
    arrow(across);
    QPainterPath down(QPointF(kW * 0.84, h * 0.24));
    down.cubicTo(QPointF(kW * 0.88, h * 0.32), QPointF(kW * 0.88, h * 0.42), QPointF(kW * 0.84, h * 0.5));
    arrow(down);
    if (!FontsAvailable()) return;
    QFont font;
    font.setPixelSize(int(h * 0.05));
    font.setBold(true);
    p.setFont(font);
    auto label = [&](const QString& text, const QPointF& at) {
        const QRectF r = QFontMetricsF(font).boundingRect(text).adjusted(-10, -4, 10, 4);
        // Kept a margin inside the canvas, whatever its height does to the font.
        const qreal margin = h * 0.04;
        // The wanted position is pulled in until the whole box keeps its margin. "Condensation"
        // asks for 0.01 h from the top and is moved down to the margin of 0.04 h.
        const QPointF topLeft(qBound(margin, at.x(), kW - margin - r.width()),
                              qBound(margin, at.y(), h - margin - r.height()));
        const QRectF box(topLeft, r.size());
        p.setPen(Qt::NoPen);
        p.setBrush(Rgb(0xFFFFFF, 220));
        p.drawRoundedRect(box, 8, 8);
        p.setPen(Rgb(0x1F3A5A));
        p.drawText(box, Qt::AlignCenter, text);
    };
    label(QStringLiteral("Evaporation"), QPointF(kW * 0.05, h * 0.48));
    label(QStringLiteral("Condensation"), QPointF(kW * 0.4, h * 0.01));
    label(QStringLiteral("Precipitation"), QPointF(kW * 0.74, h * 0.53));
    label(QStringLiteral("Collection"), QPointF(kW * 0.45, h * 0.9));
}

// Built from the crater outwards: ash and glow behind, then the cone that covers their lower
// parts, then lava, glowing rim and flying lava in front. The crater point at 0.4 h is shared by
// all of them.
void DrawVolcano(QPainter& p, qreal h, Dice& dice) {
    Band(p, QRectF(0, 0, kW, h), {{0, Rgb(0x231A2A)}, {0.45, Rgb(0x5A2A2E)}, {0.75, Rgb(0xB8502E)}, {1, Rgb(0xE8863A)}});
    // The ash cloud rising from the crater, lit from below.
    const QPointF crater(kW * 0.5, h * 0.4);
    for (int i = 0; i < 40; ++i) {
        // Later puffs are higher, larger and greyer and spread from 0.04 to about 0.25 of the
        // width to each side, with a drift to the right. They overlap the earlier ones, so the
        // column seems to billow upwards.
        const qreal t = i / 40.0;
        const QPointF at(crater.x() + dice.Range(-1, 1) * kW * (0.04 + 0.22 * t) + kW * 0.12 * t, crater.y() - h * 0.42 * t - h * 0.02);
        const qreal r = h * (0.05 + 0.12 * t) * dice.Range(0.7, 1.2);
        p.setBrush(Mix(Rgb(0x8A4A3A), Rgb(0x3A3034), t).darker(100 + int(dice.Range(0, 30))));
        p.drawEllipse(at, r, r * 0.85);
    }
    Glow(p, crater, h * 0.3, Rgb(0xFF7A2A, 170));
    // The cone with its slopes, the lava running down them.
    QPainterPath cone(QPointF(0, h));
    cone.lineTo(0, h * 0.86);
    cone.cubicTo(QPointF(kW * 0.25, h * 0.82), QPointF(kW * 0.4, h * 0.5), QPointF(kW * 0.45, crater.y()));
    cone.lineTo(kW * 0.55, crater.y());
    cone.cubicTo(QPointF(kW * 0.6, h * 0.5), QPointF(kW * 0.75, h * 0.82), QPointF(kW, h * 0.84));
    cone.lineTo(kW, h);
    cone.closeSubpath();
    Fill(p, cone, Rgb(0x2E2226));
    p.save();
    p.setClipPath(cone);
    QPolygonF lit;
    // A lighter face on the left half of the slope, cut by the clip to the cone's outline.
    lit << QPointF(kW * 0.45, crater.y()) << QPointF(kW * 0.5, crater.y()) << QPointF(kW * 0.38, h) << QPointF(kW * 0.1, h);
    p.setBrush(Rgb(0x4A3438));
    p.drawPolygon(lit);
    for (int i = 0; i < 4; ++i) {
        // A stream winding down the slope, wider where it pools.
        QPainterPath lava(QPointF(kW * (0.465 + 0.023 * i), crater.y() + 4));
        // The four streams aim at 0.24, 0.41, 0.58 and 0.75 of the width, give or take 30 units,
        // and so fan out over both slopes.
        const qreal end = kW * (0.24 + 0.17 * i) + dice.Range(-30, 30);
        QPointF from = lava.currentPosition();
        for (int k = 1; k <= 6; ++k) {
            const qreal t = k / 6.0;
            // A stream is drawn towards its end without reaching it. Each step covers 0.6 t of the
            // gap left, while from moves on by 0.4 t of it; after five steps 0.32 of the gap
            // remains, and the last covers 0.6 of that, which makes about 0.87 in all before the
            // wobble. In y the last step ends exactly at h.
            const QPointF to(from.x() + (end - from.x()) * t * 0.6 + dice.Range(-24, 24), crater.y() + (h - crater.y()) * t);
            lava.quadTo(QPointF((lava.currentPosition().x() + to.x()) / 2 + dice.Range(-30, 30),
                                (lava.currentPosition().y() + to.y()) / 2),
                        to);
            from = QPointF(from.x() + (end - from.x()) * t * 0.4, from.y());
        }
        p.setBrush(Qt::NoBrush);
        // Three strokes over the same path, widest first: a translucent halo, the red lava and a
        // thin bright core. In another order the wide ones would cover the narrow.
        p.setPen(QPen(Rgb(0xFF5A1A, 90), 34, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(lava);
        p.setPen(QPen(Rgb(0xE8451A), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(lava);
        p.setPen(QPen(Rgb(0xFFC04A), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(lava);
    }
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0xFFC04A));
    // Its half width of 0.05 of the canvas matches the flat top of the cone, which runs from 0.45
    // to 0.55.
    p.drawEllipse(crater, kW * 0.05, h * 0.015);
    // Bombs of lava thrown up.
    for (int i = 0; i < 40; ++i) {
        const QPointF at(crater.x() + dice.Range(-1, 1) * kW * 0.12, crater.y() - dice.Range(0, 1) * h * 0.25);
        p.setBrush(Mix(Rgb(0xFF4A1A), Rgb(0xFFD04A), dice.Next()));
        p.drawEllipse(at, 4, 4);
    }
    // Dark land and trees in front.
    Fill(p, Hills({{0, h * 0.92}, {kW * 0.3, h * 0.9}, {kW * 0.6, h * 0.95}, {kW, h * 0.9}}, h + 2), Rgb(0x140F12));
    for (int i = 0; i < 9; ++i) Pine(p, kW * dice.Range(0, 1), h * 0.96, h * dice.Range(0.08, 0.16), Rgb(0x140F12), dice);
}

// Desk, sheet and pencil are three layers, and the last two each have their own turned coordinates
// inside a save and restore. All writing on the sheet uses fixed seeds, so the dice only shape the
// grain of the wood.
void DrawWorksheet(QPainter& p, qreal h, Dice& dice) {
    // A wooden desk seen from above, its grain in long streaks.
    Band(p, QRectF(0, 0, kW, h), {{0, Rgb(0xB98A5A)}, {1, Rgb(0x9C6F44)}});
    for (int i = 0; i < 26; ++i) {
        const qreal y = h * dice.Next();
        p.setPen(QPen(Rgb(0x6E4526, int(dice.Range(20, 60))), dice.Range(2, 6)));
        p.drawLine(QPointF(0, y), QPointF(kW, y + h * dice.Range(-0.03, 0.03)));
    }
    p.setPen(Qt::NoPen);
    // The sheet, a little turned, its shadow on the desk.
    p.save();
    p.translate(kW * 0.5, h * 0.5);
    p.rotate(-3.5);
    const qreal sheetH = h * 0.94;
    // The origin has been moved to the middle of the sheet, so the rectangle lies evenly about (0,
    // 0) and turns about its own centre. The width is 1.44 times the height.
    const QRectF sheet(-sheetH * 0.72, -sheetH / 2, sheetH * 1.44, sheetH);
    p.setBrush(Rgb(0x000000, 50));
    p.drawRect(sheet.translated(14, 16));
    p.setBrush(Rgb(0xFBFAF5));
    p.drawRect(sheet);
    const qreal m = sheet.width() * 0.06;
    const QRectF body = sheet.adjusted(m, m * 0.8, -m, -m * 0.8);
    // The printed heading, the printed questions and the pupil's answers in pencil.
    const QColor print = Rgb(0x333333);
    const QColor pencil = Rgb(0x4A4F5A, 230);
    // Print and pencil go through the same letter shapes: slant and wobble 0 look printed, 0.2 and
    // 0.12 look written by hand. The seeds differ from line to line.
    auto write = [&](const QString& text, const QPointF& at, qreal size, const QColor& colour, qreal slant, qreal wobble,
                     quint32 seed) {
        Hand hand;
        hand.size = size;
        hand.slant = slant;
        hand.wobble = wobble;
        hand.seed = seed;
        p.setPen(QPen(colour, size * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        for (const QPolygonF& stroke : Handwriting(text, at, hand)) p.drawPolyline(stroke);
    };
    const qreal big = body.height() * 0.075;
    write(QStringLiteral("THE WATER CYCLE"), body.topLeft() + QPointF(0, big), big, print, 0, 0, 1);
    p.setPen(QPen(print, 3));
    p.drawLine(body.topLeft() + QPointF(0, big * 1.45), body.topLeft() + QPointF(body.width(), big * 1.45));
    const qreal small = body.height() * 0.04;
    const char* questions[] = {"1. Where does rain come from?", "2. What makes water rise?", "3. Draw the cycle."};
    const char* answers[] = {"from clouds", "the sun warms it", ""};
    const qreal textW = body.width() * 0.55;
    for (int i = 0; i < 3; ++i) {
        // The questions start at 0.3, 0.52 and 0.74 of the body's height; the answer line follows
        // 2.6 letter sizes below each, with the answer placed just above it.
        const qreal y = body.top() + body.height() * (0.3 + 0.22 * i);
        write(QString::fromLatin1(questions[i]), QPointF(body.left(), y), small, print, 0, 0, 11 + i);
        p.setPen(QPen(Rgb(0xB9C7D8), 2));
        p.drawLine(QPointF(body.left(), y + small * 2.6), QPointF(body.left() + textW, y + small * 2.6));
        // An empty answer is skipped and its line stays blank.
        if (*answers[i]) write(QString::fromLatin1(answers[i]), QPointF(body.left() + small, y + small * 2.3), small * 1.2, pencil,
                               0.2, 0.12, 21 + i);
    }
    // The drawing box at the right with the pupil's sun, cloud and rain.
    const QRectF box(body.left() + body.width() * 0.62, body.top() + body.height() * 0.26, body.width() * 0.38,
                     body.height() * 0.6);
    p.setPen(QPen(print, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    p.setPen(QPen(pencil, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(box.left() + box.width() * 0.78, box.top() + box.height() * 0.2), box.width() * 0.09,
                  box.width() * 0.09);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(box.left() + box.width() * (0.22 + 0.13 * i), box.top() + box.height() * (0.26 - 0.04 * (i % 2))),
                      box.width() * 0.11, box.width() * 0.08);
    for (int i = 0; i < 4; ++i) {
        const qreal x = box.left() + box.width() * (0.18 + 0.1 * i);
        p.drawLine(QPointF(x, box.top() + box.height() * 0.4), QPointF(x - 8, box.top() + box.height() * 0.5));
    }
    QPainterPath sea;
    sea.moveTo(box.left() + 6, box.top() + box.height() * 0.8);
    // Six arcs whose control points lie in turn above and below the 0.8 line, which makes waves.
    // Pulling each end back by 6 units keeps the last one inside the box.
    for (int i = 1; i <= 6; ++i)
        sea.quadTo(box.left() + box.width() * (i - 0.5) / 6, box.top() + box.height() * (i % 2 ? 0.76 : 0.84),
                   box.left() + box.width() * i / 6 - 6, box.top() + box.height() * 0.8);
    p.drawPath(sea);
    p.restore();
    // A pencil lying on the desk beside the sheet.
    p.save();
    p.translate(kW * 0.93, h * 0.55);
    // The pencil is laid out along the x axis and then turned: eraser from -0.34 to -0.3 h, shaft
    // to 0.22 h, sharpened wood to the point at 0.3 h. The parts share these numbers, so change
    // them together.
    p.rotate(78);
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0x000000, 45));
    p.drawRect(QRectF(-h * 0.3 + 6, -8 + 8, h * 0.6, 16));
    p.setBrush(Rgb(0xF2B705));
    p.drawRect(QRectF(-h * 0.3, -8, h * 0.52, 16));
    p.setBrush(Rgb(0xE8C9A0));
    p.drawPolygon(QPolygonF({QPointF(h * 0.22, -8), QPointF(h * 0.3, 0), QPointF(h * 0.22, 8)}));
    p.setBrush(Rgb(0xE57373));
    p.drawRect(QRectF(-h * 0.34, -8, h * 0.04, 16));
    p.restore();
}

// Sky, Milky Way, loose stars, figures and the dark land in front, in that order; the land hides
// stars that fall behind it. Star and label positions are parts of the canvas, so the figures
// stretch with the picture's shape.
void DrawStarMap(QPainter& p, qreal h, Dice& dice) {
    Band(p, QRectF(0, 0, kW, h), {{0, Rgb(0x040818)}, {0.7, Rgb(0x0E1C3E)}, {1, Rgb(0x1E3260)}});
    // The Milky Way: a faint band of light across, thick with small stars.
    p.save();
    p.translate(kW / 2, h / 2);
    p.rotate(-28);
    // Each ellipse is almost invisible with an alpha of 3 to 7; only the overlap of 120 of them
    // builds up the band, brightest along its middle.
    for (int i = 0; i < 120; ++i) {
        p.setBrush(Rgb(0xC8D4FF, int(dice.Range(3, 8))));
        p.drawEllipse(QPointF(dice.Range(-kW * 0.7, kW * 0.7), dice.Range(-h * 0.06, h * 0.06)), dice.Range(60, 160), dice.Range(25, 55));
    }
    for (int i = 0; i < 700; ++i) {
        p.setBrush(Rgb(0xFFFFFF, int(dice.Range(60, 200))));
        const qreal r = dice.Range(0.6, 1.6);
        // The product of two draws is mostly small, so stars crowd around the band's axis and thin
        // out towards 0.16 h on each side.
        p.drawEllipse(QPointF(dice.Range(-kW * 0.7, kW * 0.7), dice.Range(-1, 1) * dice.Range(0, 1) * h * 0.16), r, r);
    }
    p.restore();
    for (int i = 0; i < 450; ++i) {
        p.setBrush(Mix(Rgb(0xFFFFFF), Rgb(0xBFD0FF), dice.Next()));
        // The cube makes small stars common and bright ones rare: a draw of 0.5 gives a radius of
        // about 1.0, while the largest come close to 3.3.
        const qreal r = qPow(dice.Next(), 3) * 2.6 + 0.7;
        p.drawEllipse(QPointF(dice.Range(0, kW), dice.Range(0, h * 0.85)), r, r);
    }
    // Three constellations drawn in: the Plough, Cassiopeia and Orion.
    struct Figure { const char* name; QVector<QPointF> stars; QVector<int> lines; QPointF label; };
    // In each figure the second list holds pairs of indexes into its stars, one pair per line: 0,
    // 1, 1, 2 joins the first star to the second and the second to the third. The Plough's last
    // pair, 6, 3, closes its bowl. A star inserted in the middle shifts the indexes after it.
    const Figure figures[] = {
        {"The Plough",
         {{0.08, 0.2}, {0.16, 0.17}, {0.23, 0.2}, {0.29, 0.25}, {0.31, 0.36}, {0.41, 0.37}, {0.42, 0.25}},
         {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 3},
         {0.1, 0.42}},
        {"Cassiopeia", {{0.56, 0.12}, {0.61, 0.2}, {0.66, 0.13}, {0.71, 0.21}, {0.76, 0.11}}, {0, 1, 1, 2, 2, 3, 3, 4}, {0.6, 0.26}},
        {"Orion",
         {{0.69, 0.38}, {0.84, 0.36}, {0.75, 0.52}, {0.77, 0.51}, {0.79, 0.5}, {0.71, 0.68}, {0.85, 0.66}, {0.765, 0.29}},
         {0, 2, 1, 4, 2, 3, 3, 4, 2, 5, 4, 6, 0, 7, 7, 1},
         {0.7, 0.75}},
    };
    const bool text = FontsAvailable();
    for (const Figure& f : figures) {
        p.setPen(QPen(Rgb(0x8FB0FF, 130), 2));
        // Takes two indexes at a time; the test on i + 1 keeps an odd leftover from being read as
        // a pair.
        for (int i = 0; i + 1 < f.lines.size(); i += 2)
            p.drawLine(QPointF(f.stars.at(f.lines.at(i)).x() * kW, f.stars.at(f.lines.at(i)).y() * h),
                       QPointF(f.stars.at(f.lines.at(i + 1)).x() * kW, f.stars.at(f.lines.at(i + 1)).y() * h));
        p.setPen(Qt::NoPen);
        for (const QPointF& s : f.stars) {
            const QPointF at(s.x() * kW, s.y() * h);
            Glow(p, at, 16, Rgb(0xDDE6FF, 120));
            // Needed after Glow(), which leaves its gradient as the brush. The lines were drawn
            // first so that the stars cover their ends.
            p.setBrush(Rgb(0xFFFFFF));
            p.drawEllipse(at, 4.5, 4.5);
        }
        // Without fonts only the names are missing; lines and stars are drawn all the same.
        if (text) {
            QFont font;
            font.setPixelSize(int(h * 0.035));
            p.setFont(font);
            p.setPen(Rgb(0xAFC4FF, 220));
            p.drawText(QPointF(f.label.x() * kW, f.label.y() * h), QString::fromLatin1(f.name));
            p.setPen(Qt::NoPen);
        }
    }
    // The horizon: hills and trees against the sky's last light.
    const QColor dark = Rgb(0x03050C);
    Fill(p, Hills({{0, h * 0.9}, {kW * 0.25, h * 0.85}, {kW * 0.55, h * 0.92}, {kW * 0.8, h * 0.86}, {kW, h * 0.9}}, h + 2), dark);
    for (int i = 0; i < 14; ++i) Pine(p, kW * dice.Range(0, 1), h * 0.92, h * dice.Range(0.06, 0.14), dark, dice);
}

}  // namespace

// Prepares a canvas for the chosen scene and hands it over with antialiasing on and no pen, the
// state the scene functions expect at their start. Sizes below 1 are raised to 1, since a QImage
// without pixels can't be painted on. A scene value without a case leaves the image black.
QImage SceneImage(Scene scene, int width, int height) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    const qreal scale = image.width() / kW;
    // Only the height varies with the shape: 1920 x 1080 gives a scale of 1.2 and h 900, and 800 x
    // 800 a scale of 0.5 and h 1600. That is why scenes measure y in parts of h.
    const qreal h = image.height() / scale;
    p.scale(scale, scale);
    // Seeded by the scene alone, so the same shape at another size repeats the same draws.
    // Renumbering the scenes would change their pictures.
    Dice dice(quint32(scene) + 17);
    switch (scene) {
    case Scene::MountainLake: DrawMountainLake(p, h, dice); break;
    case Scene::CoastSunset: DrawCoastSunset(p, h, dice); break;
    case Scene::ForestPath: DrawForest(p, h, dice, false); break;
    case Scene::SchoolBlue: DrawSchoolBlue(p, h, dice); break;
    case Scene::AutumnForest: DrawForest(p, h, dice, true); break;
    case Scene::SeaByDay: DrawSeaByDay(p, h, dice); break;
    case Scene::Sunset: DrawSunset(p, h, dice); break;
    case Scene::FieldTrip: DrawFieldTrip(p, h, dice); break;
    case Scene::Blackboard: DrawBlackboard(p, h, dice); break;
    case Scene::LeafCells: DrawLeafCells(p, h, dice); break;
    case Scene::WaterCycle: DrawWaterCycle(p, h, dice); break;
    case Scene::Volcano: DrawVolcano(p, h, dice); break;
    case Scene::StarMap: DrawStarMap(p, h, dice); break;
    case Scene::Worksheet: DrawWorksheet(p, h, dice); break;
    }
    // The painter must let go of the image before it is returned, because the return takes place
    // before the local painter is destroyed.
    p.end();
    return image;
}

// Encodes in memory. The quality is 88 for lossy formats, while "PNG" gets -1, Qt's default; the
// comparison is exact, so the capitals matter.
QByteArray ScenePicture(Scene scene, int width, int height, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SceneImage(scene, width, height).save(&buffer, format, qstrcmp(format, "PNG") == 0 ? -1 : 88);
    return bytes;
}

// Numbers count from 1 and are clamped, so the index is always valid: 2 gives the coast, 0 or less
// the first preset, and a number that is too high the last.
Scene WallpaperScene(int number) {
    const Scene presets[kWallpaperPresets] = {Scene::MountainLake, Scene::CoastSunset, Scene::ForestPath, Scene::SchoolBlue};
    return presets[qBound(1, number, kWallpaperPresets) - 1];
}

}  // namespace box_pictures
