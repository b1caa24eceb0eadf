// Handwriting as strokes: a single-line font of letters, digits and a few signs, written with a
// hand's size, slant, spacing and unsteadiness (box_pictures::Handwriting).
#include <QHash>
#include <QStringList>
#include <QtMath>

#include "BoxPictures.h"

namespace box_pictures {
namespace {

// One glyph: its advance and its strokes in a small language over units where the baseline is
// y = 0, a small letter is 5 high, a capital or digit 8, a descender goes to -3 (y upwards):
//   M x y          start a stroke
//   L x y          a line to
//   Q cx cy x y    a quadratic curve to
//   A cx cy rx ry a0 a1   an arc from angle a0 to a1 in degrees (anticlockwise when a1 > a0)
// Strokes are separated by '|'.
struct Glyph {
    qreal advance;
    const char* strokes;
};

const QHash<QChar, Glyph>& Glyphs() {
    static const QHash<QChar, Glyph> glyphs = [] {
        QHash<QChar, Glyph> g;
        // Small letters.
        g.insert('a', {4.0, "A 2 2.5 2 2.5 25 340 | M 4 5 L 4 0"});
        g.insert('b', {4.0, "M 0 8.5 L 0 0 | A 2 2.5 2 2.5 160 -160"});
        g.insert('c', {3.8, "A 2.2 2.5 2.2 2.5 40 320"});
        g.insert('d', {4.0, "A 2 2.5 2 2.5 25 340 | M 4 8.5 L 4 0"});
        g.insert('e', {4.0, "M 0.2 2.6 L 4 2.6 A 2 2.5 2 2.5 0 318"});
        g.insert('f', {3.0, "M 3.3 8 Q 1.6 9 1.4 6.8 L 1.4 0 | M 0 5 L 2.9 5"});
        g.insert('g', {4.0, "A 2 2.5 2 2.5 25 340 | M 4 5 L 4 -1.5 Q 4 -3.2 2 -3.2 Q 0.7 -3.2 0.2 -2.2"});
        g.insert('h', {4.0, "M 0 8.5 L 0 0 | M 0 3.2 Q 0.5 5 2 5 Q 4 5 4 3.2 L 4 0"});
        g.insert('i', {1.6, "M 0.8 5 L 0.8 0 | M 0.8 7 L 0.9 7.4"});
        g.insert('j', {2.4, "M 1.8 5 L 1.8 -1.8 Q 1.8 -3.2 0.3 -3.1 | M 1.8 7 L 1.9 7.4"});
        g.insert('k', {3.8, "M 0 8.5 L 0 0 | M 3.5 5 L 0 2 | M 1.2 3 L 3.8 0"});
        g.insert('l', {2.0, "M 0.8 8.5 L 0.8 0.9 Q 0.8 0 1.7 0.1"});
        g.insert('m', {6.0, "M 0 5 L 0 0 | M 0 3.5 Q 0.4 5 1.6 5 Q 3 5 3 3.5 L 3 0 | M 3 3.5 Q 3.4 5 4.6 5 Q 6 5 6 3.5 L 6 0"});
        g.insert('n', {4.0, "M 0 5 L 0 0 | M 0 3.4 Q 0.5 5 2 5 Q 4 5 4 3.4 L 4 0"});
        g.insert('o', {4.2, "A 2.1 2.5 2.1 2.5 90 450"});
        g.insert('p', {4.0, "M 0 5 L 0 -3 | A 2 2.5 2 2.5 160 -160"});
        g.insert('q', {4.0, "A 2 2.5 2 2.5 25 340 | M 4 5 L 4 -3"});
        g.insert('r', {3.0, "M 0 5 L 0 0 | M 0 3 Q 0.8 5 3 4.8"});
        g.insert('s', {3.8, "M 3.5 4.3 Q 2.5 5.3 1.3 4.9 Q 0 4.4 0.5 3.4 Q 1 2.6 2.2 2.3 Q 3.8 1.8 3.6 0.9 Q 3.2 -0.2 1.6 0.1 Q 0.6 0.3 0.1 0.8"});
        g.insert('t', {3.0, "M 1.3 7.4 L 1.3 0.9 Q 1.3 0 2.6 0.2 | M 0 5 L 2.9 5"});
        g.insert('u', {4.0, "M 0 5 L 0 1.6 Q 0 0 2 0 Q 4 0 4 1.6 | M 4 5 L 4 0"});
        g.insert('v', {4.0, "M 0 5 L 2 0 L 4 5"});
        g.insert('w', {6.0, "M 0 5 L 1.5 0 L 3 4 L 4.5 0 L 6 5"});
        g.insert('x', {4.0, "M 0 5 L 4 0 | M 4 5 L 0 0"});
        g.insert('y', {4.0, "M 0 5 L 2 0 | M 4 5 L 1.5 -2 Q 0.8 -3.2 -0.2 -3"});
        g.insert('z', {4.0, "M 0 5 L 4 5 L 0 0 L 4 0"});
        // Capitals.
        g.insert('A', {5.0, "M 0 0 L 2.5 8 L 5 0 | M 1 3 L 4 3"});
        g.insert('B', {5.0, "M 0 0 L 0 8 L 2.8 8 Q 4.5 8 4.5 6.1 Q 4.5 4.2 2.6 4.2 L 0 4.2 | M 2.6 4.2 Q 5 4.2 5 2.1 Q 5 0 2.8 0 L 0 0"});
        g.insert('C', {5.5, "A 3 4 3 4 45 315"});
        g.insert('D', {5.0, "M 0 0 L 0 8 L 2 8 Q 5 8 5 4 Q 5 0 2 0 L 0 0"});
        g.insert('E', {4.5, "M 4.5 8 L 0 8 L 0 0 L 4.5 0 | M 0 4.2 L 3.6 4.2"});
        g.insert('F', {4.5, "M 4.5 8 L 0 8 L 0 0 | M 0 4.2 L 3.6 4.2"});
        g.insert('G', {6.0, "A 3 4 3 4 50 345 L 5.9 3.5 L 3.6 3.5"});
        g.insert('H', {5.0, "M 0 0 L 0 8 | M 5 0 L 5 8 | M 0 4.2 L 5 4.2"});
        g.insert('I', {1.6, "M 0.8 0 L 0.8 8"});
        g.insert('J', {4.0, "M 4 8 L 4 2 Q 4 0 2 0 Q 0.3 0 0 1.8"});
        g.insert('K', {4.8, "M 0 0 L 0 8 | M 4.5 8 L 0 3 | M 1.5 4.6 L 4.8 0"});
        g.insert('L', {4.0, "M 0 8 L 0 0 L 4 0"});
        g.insert('M', {6.0, "M 0 0 L 0.3 8 L 3 2 L 5.7 8 L 6 0"});
        g.insert('N', {5.0, "M 0 0 L 0 8 L 5 0 L 5 8"});
        g.insert('O', {6.0, "A 3 4 3 4 90 450"});
        g.insert('P', {4.8, "M 0 0 L 0 8 L 2.8 8 Q 4.8 8 4.8 5.9 Q 4.8 3.8 2.8 3.8 L 0 3.8"});
        g.insert('Q', {6.0, "A 3 4 3 4 90 450 | M 3.6 1.6 L 6 -0.6"});
        g.insert('R', {4.8, "M 0 0 L 0 8 L 2.8 8 Q 4.8 8 4.8 5.9 Q 4.8 3.8 2.8 3.8 L 0 3.8 | M 2.6 3.8 L 4.8 0"});
        g.insert('S', {5.0, "M 4.6 6.8 Q 3.8 8.1 2.4 8 Q 0.3 7.9 0.3 6 Q 0.4 4.5 2.5 4 Q 4.9 3.4 4.8 1.9 Q 4.6 0 2.4 0 Q 0.8 0 0 1.3"});
        g.insert('T', {5.0, "M 0 8 L 5 8 | M 2.5 8 L 2.5 0"});
        g.insert('U', {5.0, "M 0 8 L 0 2.5 Q 0 0 2.5 0 Q 5 0 5 2.5 L 5 8"});
        g.insert('V', {5.0, "M 0 8 L 2.5 0 L 5 8"});
        g.insert('W', {7.0, "M 0 8 L 1.6 0 L 3.5 6 L 5.4 0 L 7 8"});
        g.insert('X', {5.0, "M 0 8 L 5 0 | M 5 8 L 0 0"});
        g.insert('Y', {5.0, "M 0 8 L 2.5 4 L 5 8 | M 2.5 4 L 2.5 0"});
        g.insert('Z', {5.0, "M 0 8 L 5 8 L 0 0 L 5 0"});
        // Digits.
        g.insert('0', {4.5, "A 2.25 4 2.25 4 90 450"});
        g.insert('1', {3.2, "M 0.3 6.3 L 2.2 8 L 2.2 0"});
        g.insert('2', {4.5, "M 0.2 6 Q 0.6 8 2.3 8 Q 4.3 8 4.2 6 Q 4 4.5 2.5 3.2 L 0 0 L 4.5 0"});
        g.insert('3', {4.5, "M 0.3 7.2 Q 1.3 8 2.4 8 Q 4.2 7.9 4.1 6.1 Q 3.9 4.4 1.8 4.3 Q 4.5 4.2 4.5 2.1 Q 4.4 0 2.2 0 Q 0.9 0 0 1"});
        g.insert('4', {4.6, "M 3.3 0 L 3.3 8 L 0 2.4 L 4.6 2.4"});
        g.insert('5', {4.5, "M 4.2 8 L 0.8 8 L 0.4 4.4 Q 1.4 5.2 2.5 5.1 Q 4.5 4.9 4.5 2.6 Q 4.4 0 2.2 0 Q 0.8 0 0 1"});
        g.insert('6', {4.5, "M 3.9 7.6 Q 3 8.1 2.2 8 Q 0 7.5 0 3.5 Q 0 0 2.3 0 Q 4.5 0 4.5 2.5 Q 4.5 5 2.3 5 Q 0.6 5 0.1 3"});
        g.insert('7', {4.5, "M 0 8 L 4.5 8 L 1.5 0"});
        g.insert('8', {4.5, "M 2.25 4.4 Q 0.3 4.9 0.4 6.3 Q 0.6 8 2.25 8 Q 3.9 8 4.1 6.3 Q 4.2 4.9 2.25 4.4 Q 0 3.8 0 2 Q 0.1 0 2.25 0 Q 4.4 0 4.5 2 Q 4.5 3.8 2.25 4.4"});
        g.insert('9', {4.5, "M 4.3 5.5 Q 3.8 3.4 2.2 3.4 Q 0 3.5 0 5.7 Q 0.1 8 2.3 8 Q 4.5 8 4.4 4.5 Q 4.3 0.2 2 0 Q 1 0 0.4 0.6"});
        // Signs.
        g.insert('+', {4.0, "M 0 3 L 4 3 | M 2 5 L 2 1"});
        g.insert('-', {3.6, "M 0.3 3 L 3.4 3"});
        g.insert('=', {4.0, "M 0 4 L 4 4 | M 0 1.8 L 4 1.8"});
        g.insert(QChar(0x00D7), {4.0, "M 0.5 4.5 L 3.5 1.5 | M 3.5 4.5 L 0.5 1.5"});  // ×
        g.insert(QChar(0x2192), {5.5, "M 0 3 L 5.2 3 | M 3.6 4.4 L 5.2 3 L 3.6 1.6"});  // →
        g.insert(QChar(0x00B0), {2.4, "A 1 7 1 1 90 450"});                              // °
        g.insert('.', {1.4, "M 0.5 0 L 0.6 0.35"});
        g.insert(',', {1.4, "M 0.8 0.4 L 0.2 -1.3"});
        g.insert(':', {1.4, "M 0.5 4 L 0.6 4.35 | M 0.5 0 L 0.6 0.35"});
        g.insert('?', {4.2, "M 0.2 6.5 Q 0.8 8.2 2.3 8 Q 4 7.8 3.9 6.2 Q 3.8 5 2.2 4 L 2.2 2.4 | M 2.2 0.35 L 2.2 0"});
        g.insert('!', {1.6, "M 0.8 8 L 0.8 2.4 | M 0.8 0.35 L 0.8 0"});
        g.insert('(', {2.4, "A 3.6 4 3.2 5 130 230"});
        g.insert(')', {2.4, "A -1.2 4 3.2 5 50 -50"});
        g.insert('/', {3.0, "M 0 -0.5 L 3 8.5"});
        g.insert('\'', {1.2, "M 0.6 8 L 0.4 6.4"});
        return g;
    }();
    return glyphs;
}

// The strokes of a glyph in its own units (y upwards), each a list of points.
QList<QPolygonF> GlyphStrokes(const char* text) {
    QList<QPolygonF> strokes;
    const QStringList parts = QString::fromLatin1(text).split('|');
    for (const QString& part : parts) {
        const QStringList t = part.simplified().split(' ', Qt::SkipEmptyParts);
        QPolygonF stroke;
        int i = 0;
        auto num = [&](int at) { return t.value(at).toDouble(); };
        while (i < t.size()) {
            const QString op = t.at(i);
            if (op == QLatin1String("M") || op == QLatin1String("L")) {
                stroke << QPointF(num(i + 1), num(i + 2));
                i += 3;
            } else if (op == QLatin1String("Q")) {
                const QPointF from = stroke.isEmpty() ? QPointF() : stroke.last();
                const QPointF c(num(i + 1), num(i + 2));
                const QPointF to(num(i + 3), num(i + 4));
                for (int k = 1; k <= 6; ++k) {
                    const qreal s = k / 6.0;
                    stroke << from * (1 - s) * (1 - s) + c * 2 * s * (1 - s) + to * s * s;
                }
                i += 5;
            } else if (op == QLatin1String("A")) {
                const QPointF c(num(i + 1), num(i + 2));
                const qreal rx = num(i + 3), ry = num(i + 4), a0 = num(i + 5), a1 = num(i + 6);
                const int steps = qMax(2, int(qAbs(a1 - a0) / 18));
                for (int k = 0; k <= steps; ++k) {
                    const qreal a = qDegreesToRadians(a0 + (a1 - a0) * k / steps);
                    stroke << QPointF(c.x() + rx * qCos(a), c.y() + ry * qSin(a));
                }
                i += 7;
            } else {
                ++i;
            }
        }
        if (!stroke.isEmpty()) strokes << stroke;
    }
    return strokes;
}

// A small deterministic noise in -1..1 from a hand's seed and a few counters.
qreal Noise(quint32 seed, int a, int b = 0, int c = 0) {
    quint32 h = seed * 2654435761u ^ quint32(a) * 2246822519u ^ quint32(b) * 3266489917u ^ quint32(c) * 668265263u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 32767.5 - 1.0;
}

}  // namespace

QList<QPolygonF> Handwriting(const QString& text, const QPointF& origin, const Hand& hand) {
    QList<QPolygonF> out;
    const qreal unit = hand.size / 8.0;  // a capital is 8 units high
    const qreal tilt = qDegreesToRadians(hand.tilt);
    const qreal lineHeight = hand.size * 2.0;
    qreal x = 0;
    int line = 0;
    int index = 0;
    for (const QChar ch : text) {
        ++index;
        if (ch == '\n') {
            x = 0;
            ++line;
            continue;
        }
        if (ch == ' ') {
            x += 3.2 * hand.spacing;
            continue;
        }
        const auto found = Glyphs().constFind(ch);
        if (found == Glyphs().constEnd()) {
            x += 3.0 * hand.spacing;
            continue;
        }
        // Each letter a little bigger or smaller, wider or narrower, higher or lower and leaning
        // more or less than the one before; the line itself wanders slowly off its baseline.
        const qreal scale = 1.0 + hand.wobble * 1.2 * Noise(hand.seed, index, 1);
        const qreal stretch = 1.0 + hand.wobble * 1.0 * Noise(hand.seed, index, 6);
        const qreal drift = hand.wobble * 2.5 * std::sin(x * 0.12 + line * 1.7 + (hand.seed % 628) / 100.0);
        const qreal lift = hand.wobble * 3.0 * Noise(hand.seed, index, 2) + drift;
        const qreal lean = hand.slant + hand.wobble * 1.2 * Noise(hand.seed, index, 3);
        const QList<QPolygonF> strokes = GlyphStrokes(found->strokes);
        // The hand's proportions: letters wider or narrower, the small letters' body taller or
        // shorter while capitals and ascenders still reach the same height.
        const qreal body = qBound(0.6, hand.body, 1.3);
        auto shape = [&](const QPointF& p) {
            qreal y = p.y();
            if (y <= 5)
                y *= body;
            else
                y = 5 * body + (y - 5) * (8 - 5 * body) / 3;
            return QPointF(p.x() * hand.width, y);
        };
        // The same letter twice is never the same: its strokes land a little apart, and each
        // point strays a little, smoothly along the stroke.
        auto smooth = [&](int s, int k, int salt) {
            const qreal at = k / 3.0;
            const int i = int(at);
            const qreal f = at - i;
            const qreal a = Noise(hand.seed, index, s * 64 + i, salt);
            const qreal b = Noise(hand.seed, index, s * 64 + i + 1, salt);
            return a + (b - a) * f * f * (3 - 2 * f);
        };
        for (int s = 0; s < strokes.size(); ++s) {
            QPolygonF stroke;
            const qreal sx = hand.wobble * 1.2 * Noise(hand.seed, index, s, 7);
            const qreal sy = hand.wobble * 1.2 * Noise(hand.seed, index, s, 8);
            for (int k = 0; k < strokes.at(s).size(); ++k) {
                const QPointF p = shape(strokes.at(s).at(k));
                const qreal jx = sx + hand.wobble * 1.3 * smooth(s, k, 4);
                const qreal jy = sy + hand.wobble * 1.3 * smooth(s, k, 5);
                const qreal gx = x + (p.x() * stretch + jx) * scale + (p.y() * scale) * lean;
                const qreal gy = (p.y() + jy) * scale + lift - line * lineHeight / unit;
                // Into the board's units (y downwards), the whole line turned by the tilt.
                const qreal bx = gx * unit;
                const qreal by = -gy * unit;
                stroke << QPointF(origin.x() + bx * qCos(tilt) - by * qSin(tilt),
                                  origin.y() + bx * qSin(tilt) + by * qCos(tilt));
            }
            out << stroke;
        }
        x += (found->advance * hand.width * scale * stretch + 1.4) * hand.spacing;
    }
    return out;
}

QSizeF HandwritingSize(const QString& text, const Hand& hand) {
    QRectF bounds;
    for (const QPolygonF& stroke : Handwriting(text, QPointF(), hand)) bounds |= stroke.boundingRect();
    return bounds.size();
}

}  // namespace box_pictures
