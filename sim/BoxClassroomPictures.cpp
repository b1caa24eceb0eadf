// What a classroom's cameras see, drawn as a camera frame: a room in perspective (rows of desks
// smaller towards the back), lit from its window, with people of their own looks.
#include <cmath>
#include <iterator>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include "BoxPictures.h"
#include "SchoolDay.h"

namespace box_pictures {
namespace room_art {

QColor Hex(int rgb, int alpha = 255) {
    QColor c(QRgb(0xFF000000u | quint32(rgb)));
    c.setAlpha(alpha);
    return c;
}

QColor Blend(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// A small deterministic random source: the same seed draws the same room.
class Roll {
public:
    explicit Roll(quint32 seed) {
        // Seeds side by side start far apart.
        quint32 h = seed * 2654435761u + 0x9E3779B9u;
        h ^= h >> 16;
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        h ^= h >> 16;
        m_state = h ? h : 1u;
        for (int i = 0; i < 4; ++i) Next();
    }
    qreal Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return (m_state & 0xFFFFFF) / qreal(0x1000000);
    }
    qreal In(qreal from, qreal to) { return from + (to - from) * Next(); }
    int Pick(int count) { return qMin(count - 1, int(Next() * count)); }

private:
    quint32 m_state = 1;
};

// How one person looks: skin, hair and its cut, what they wear.
struct Look {
    QColor skin;
    QColor hair;
    QColor top;
    int cut = 0;  // 0 short, 1 long, 2 bun, 3 curls, 4 cropped
};

Look LookOf(Roll& roll) {
    static const int skins[] = {0xF3CDB0, 0xE3B08C, 0xC98E66, 0x9C6644, 0x6B4430, 0xEAC3A4, 0xD9A27C};
    static const int hairs[] = {0x2A1C13, 0x4B2E1C, 0x7B4A25, 0xC8995A, 0x151515, 0xA0552B, 0x5A3A22};
    static const int tops[] = {0x2F5F9F, 0xC23B2E, 0x3B7F47, 0xE2B33F, 0x6D5A7E, 0xEDEDED, 0x34495E,
                               0xD5621B, 0x1F8F7E, 0x8A4AA6, 0x7C868A, 0x9FC3E6, 0xE58FA6};
    Look look;
    look.skin = Hex(skins[roll.Pick(int(std::size(skins)))]);
    look.hair = Hex(hairs[roll.Pick(int(std::size(hairs)))]);
    look.top = Hex(tops[roll.Pick(int(std::size(tops)))]);
    look.cut = roll.Pick(5);
    return look;
}

// The one who teaches in a room: the box's own room (0) has Maria Keller, the same in every view
// of it (long hair, which reads at a thumbnail's size too); a member school's room its own teacher.
Look TeacherOf(int room) {
    if (room == 0) return Look{Hex(0xF3CDB0), Hex(0x7B4A25), Hex(0x1F8F7E), 1};
    Roll roll(quint32(room) * 977u + 3u);
    Look look = LookOf(roll);
    // Not dressed like the host room's teacher, so that nobody seems to teach in two rooms.
    if (look.top == Hex(0x1F8F7E)) look.top = Hex(0x6D5A7E);
    return look;
}

// A soft shadow on the floor.
void Shadow(QPainter& p, const QPointF& at, qreal rx, qreal ry, int alpha = 90) {
    if (rx <= 0 || ry <= 0) return;
    p.save();
    p.translate(at);
    p.scale(1, ry / rx);
    QRadialGradient g(QPointF(), rx);
    g.setColorAt(0, Hex(0x1E1812, alpha));
    g.setColorAt(0.6, Hex(0x1E1812, alpha / 2));
    g.setColorAt(1, Hex(0x1E1812, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(), rx, rx);
    p.restore();
}

// Lit from the left (light > 0) or the right (light < 0): a colour a little lighter or darker.
QLinearGradient SideLit(const QRectF& r, const QColor& c, qreal light) {
    QLinearGradient g(r.topLeft(), r.topRight());
    const QColor lit = c.lighter(100 + int(18 * qAbs(light)));
    const QColor shade = c.darker(100 + int(28 * qAbs(light)));
    g.setColorAt(0, light >= 0 ? lit : shade);
    g.setColorAt(1, light >= 0 ? shade : lit);
    return g;
}

// A person from the waist up (seated, or the top of a standing person): head of radius r above
// shoulders at (x, shoulders); facing the camera or showing their back.
void Person(QPainter& p, const Look& look, qreal x, qreal shoulders, qreal r, bool facing, qreal light,
            qreal torsoLength = 4.2) {
    p.save();
    p.setPen(Qt::NoPen);
    const QPointF head(x, shoulders - 1.45 * r);
    // Long hair falls behind the shoulders.
    if (look.cut == 1) {
        p.setBrush(look.hair.darker(115));
        p.drawRoundedRect(QRectF(x - 1.05 * r, head.y() - 0.2 * r, 2.1 * r, 2.6 * r), 0.6 * r, 0.6 * r);
    }
    // Shoulders and body, rounded at the top.
    QPainterPath body;
    const qreal half = 2.05 * r;
    const qreal bottom = shoulders + torsoLength * r;
    body.moveTo(x - half * 1.02, bottom);
    body.lineTo(x - half, shoulders + 0.9 * r);
    body.cubicTo(x - half, shoulders + 0.1 * r, x - half * 0.8, shoulders - 0.1 * r, x - 0.5 * r, shoulders - 0.15 * r);
    body.lineTo(x + 0.5 * r, shoulders - 0.15 * r);
    body.cubicTo(x + half * 0.8, shoulders - 0.1 * r, x + half, shoulders + 0.1 * r, x + half, shoulders + 0.9 * r);
    body.lineTo(x + half * 1.02, bottom);
    body.closeSubpath();
    p.setBrush(SideLit(body.boundingRect(), look.top, light));
    p.drawPath(body);
    // A fold of shade under the arms.
    p.setBrush(Hex(0x000000, 30));
    p.drawRect(QRectF(x - half * 0.72, shoulders + 1.4 * r, 0.12 * r, bottom - shoulders - 1.4 * r));
    p.drawRect(QRectF(x + half * 0.6, shoulders + 1.4 * r, 0.12 * r, bottom - shoulders - 1.4 * r));
    // Neck, with the head's shadow on it.
    p.setBrush(look.skin.darker(118));
    p.drawRect(QRectF(x - 0.42 * r, head.y() + 0.6 * r, 0.84 * r, shoulders - head.y() - 0.5 * r));
    if (facing) {
        // The collar of the top.
        p.setBrush(look.top.darker(125));
        QPainterPath collar;
        collar.moveTo(x - 0.55 * r, shoulders - 0.12 * r);
        collar.quadTo(x, shoulders + 0.7 * r, x + 0.55 * r, shoulders - 0.12 * r);
        collar.closeSubpath();
        p.drawPath(collar);
    }
    // The head, lit from the window's side.
    QRadialGradient face(head + QPointF(light * 0.35 * r, -0.3 * r), 1.3 * r);
    face.setColorAt(0, look.skin.lighter(104));
    face.setColorAt(1, look.skin.darker(126));
    p.setBrush(face);
    p.drawEllipse(head, 0.86 * r, r);
    if (!facing) {
        // Seen from behind: the hair covers the head.
        p.setBrush(look.hair);
        QPainterPath back;
        back.addEllipse(head + QPointF(0, -0.05 * r), 0.92 * r, look.cut == 4 ? 0.95 * r : 1.02 * r);
        p.drawPath(back);
        if (look.cut == 2) p.drawEllipse(head + QPointF(0, -0.55 * r), 0.42 * r, 0.38 * r);
        if (look.cut == 1) p.drawRoundedRect(QRectF(x - 0.9 * r, head.y(), 1.8 * r, 2.2 * r), 0.5 * r, 0.5 * r);
        p.restore();
        return;
    }
    // The hair over the forehead, by its cut.
    p.setBrush(look.hair);
    QPainterPath hair;
    const QRectF cap(head.x() - 0.95 * r, head.y() - 1.1 * r, 1.9 * r, 1.6 * r);
    hair.moveTo(cap.left(), head.y() + (look.cut == 1 ? 0.6 * r : 0.05 * r));
    hair.arcTo(cap, 180, -180);
    hair.lineTo(cap.right(), head.y() + (look.cut == 1 ? 0.6 * r : 0.05 * r));
    hair.quadTo(head.x() + 0.7 * r, head.y() - 0.45 * r, head.x() + 0.1 * r, head.y() - 0.5 * r);
    hair.quadTo(head.x() - 0.6 * r, head.y() - 0.45 * r, cap.left() + 0.1 * r, head.y() + 0.1 * r);
    hair.closeSubpath();
    if (look.cut == 4) {
        hair = QPainterPath();
        hair.moveTo(head.x() - 0.86 * r, head.y() - 0.15 * r);
        hair.arcTo(QRectF(head.x() - 0.88 * r, head.y() - 1.04 * r, 1.76 * r, 1.4 * r), 180, -180);
        hair.quadTo(head.x(), head.y() - 0.75 * r, head.x() - 0.86 * r, head.y() - 0.15 * r);
    }
    p.drawPath(hair);
    // Long hair also falls in front of the shoulders, framing the face: against a dark board the
    // hair behind them is lost, and without these locks a small picture shows a short cut.
    if (look.cut == 1) {
        const qreal lock = qMax(1.2, 0.55 * r);
        for (const qreal side : {-1.0, 1.0}) {
            const qreal inner = head.x() + side * 0.68 * r;
            const QRectF strand(side < 0 ? inner - lock : inner, head.y() - 0.3 * r, lock, shoulders - head.y() + 1.3 * r);
            p.drawRoundedRect(strand, lock / 2, lock / 2);
        }
    }
    if (look.cut == 2) p.drawEllipse(head + QPointF(0, -1.05 * r), 0.45 * r, 0.4 * r);
    if (look.cut == 3) {
        for (int i = 0; i < 7; ++i) {
            const qreal a = qDegreesToRadians(200.0 + 140.0 * i / 6);
            p.drawEllipse(head + QPointF(qCos(a) * 0.85 * r, qSin(a) * 0.95 * r), 0.32 * r, 0.32 * r);
        }
    }
    // Eyes and a mouth where the face is big enough to show them (smaller, two dark dots read as
    // glasses).
    if (r >= 6) {
        p.setBrush(Hex(0x2A211C));
        const qreal eye = qMax(0.6, 0.09 * r);
        p.drawEllipse(head + QPointF(-0.32 * r, 0.08 * r), eye, eye * 1.2);
        p.drawEllipse(head + QPointF(0.32 * r, 0.08 * r), eye, eye * 1.2);
    }
    if (r >= 9) {
        p.setPen(QPen(look.skin.darker(160), qMax(1.0, 0.07 * r), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(head.x() - 0.25 * r, head.y() + 0.3 * r, 0.5 * r, 0.3 * r), 200 * 16, 140 * 16);
    }
    p.restore();
}

// A person standing, feet on the floor at (x, feet), this tall; an arm raised towards the board
// when pointing is not 0 (its sign the side).
void Standing(QPainter& p, const Look& look, qreal x, qreal feet, qreal height, qreal light, int pointing) {
    const qreal r = height * 0.07;
    const qreal shoulders = feet - height + 2.45 * r;
    Shadow(p, QPointF(x, feet), height * 0.22, height * 0.035, 110);
    p.save();
    p.setPen(Qt::NoPen);
    // Legs in dark trousers, shoes.
    const QColor trousers = Hex(0x2C3440);
    const qreal hips = shoulders + 4.3 * r;
    p.setBrush(SideLit(QRectF(x - 1.5 * r, hips, 3 * r, feet - hips), trousers, light));
    p.drawRect(QRectF(x - 1.45 * r, hips - 0.5 * r, 1.35 * r, feet - hips + 0.2 * r));
    p.drawRect(QRectF(x + 0.1 * r, hips - 0.5 * r, 1.35 * r, feet - hips + 0.2 * r));
    p.setBrush(Hex(0x1B1B1B));
    p.drawRoundedRect(QRectF(x - 1.6 * r, feet - 0.45 * r, 1.6 * r, 0.55 * r), 0.25 * r, 0.25 * r);
    p.drawRoundedRect(QRectF(x + 0.05 * r, feet - 0.45 * r, 1.6 * r, 0.55 * r), 0.25 * r, 0.25 * r);
    // The raised arm, behind the body where it starts.
    if (pointing != 0) {
        const qreal side = pointing > 0 ? 1 : -1;
        QPainterPath arm;
        const QPointF shoulder(x + side * 1.6 * r, shoulders + 0.5 * r);
        const QPointF hand(x + side * 4.4 * r, shoulders - 2.2 * r);
        arm.moveTo(shoulder);
        arm.quadTo(QPointF(x + side * 3.6 * r, shoulders + 0.4 * r), hand);
        p.setPen(QPen(look.top.darker(110), 1.0 * r, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arm);
        p.setPen(Qt::NoPen);
        p.setBrush(look.skin);
        p.drawEllipse(hand, 0.45 * r, 0.5 * r);
    }
    p.restore();
    Person(p, look, x, shoulders, r, true, light, 4.6);
}

// A desk's top seen from before it: its surface going back to the far edge (lighter towards the
// front), then its front edge lit from the side.
void DeskTop(QPainter& p, const QPolygonF& surface, qreal top, qreal depth, const QColor& wood, int backLight,
             int frontLight, const QRectF& edge, const QColor& edgeColour, qreal light) {
    QLinearGradient g(QPointF(0, top - depth), QPointF(0, top));
    g.setColorAt(0, wood.lighter(backLight));
    g.setColorAt(1, wood.lighter(frontLight));
    p.setBrush(g);
    p.drawPolygon(surface);
    p.setBrush(SideLit(edge, edgeColour, light));
    p.drawRect(edge);
}

// A desk seen from the front (the class's camera) with its top from the front edge (left, top)
// to the back, this wide, in a room seen towards (vx, ...).
void DeskFromFront(QPainter& p, qreal x, qreal top, qreal width, qreal s, qreal h, qreal vx, const QColor& wood,
                   qreal light, Roll& roll) {
    const qreal depth = h * 0.03 * s;
    const qreal panel = h * 0.05 * s;
    const qreal legs = h * 0.055 * s;
    Shadow(p, QPointF(x, top + panel + legs), width * 0.62, h * 0.018 * s, 80);
    p.setPen(Qt::NoPen);
    // Legs, then the top and its front panel.
    p.setBrush(Hex(0x5A5F66));
    p.drawRect(QRectF(x - width * 0.46, top + panel * 0.8, width * 0.035, legs + panel * 0.2));
    p.drawRect(QRectF(x + width * 0.425, top + panel * 0.8, width * 0.035, legs + panel * 0.2));
    const qreal shrink = 0.04 * width;
    const qreal toward = (vx - x) * 0.05;
    QPolygonF surface;
    surface << QPointF(x - width / 2, top) << QPointF(x + width / 2, top)
            << QPointF(x + width / 2 - shrink + toward, top - depth) << QPointF(x - width / 2 + shrink + toward, top - depth);
    DeskTop(p, surface, top, depth, wood, 108, 122, QRectF(x - width / 2, top, width, panel), wood.darker(135), light);
    // What lies on it: an open book or a tablet.
    if (roll.Next() < 0.75) {
        const bool tablet = roll.Next() < 0.4;
        const qreal bw = width * 0.22;
        const qreal bx = x + roll.In(-0.3, 0.1) * width;
        QPolygonF item;
        item << QPointF(bx, top - depth * 0.15) << QPointF(bx + bw, top - depth * 0.15)
             << QPointF(bx + bw * 0.95 + toward, top - depth * 0.8) << QPointF(bx + bw * 0.05 + toward, top - depth * 0.8);
        p.setBrush(tablet ? Hex(0x2B2F36) : Hex(0xF7F5EE));
        p.drawPolygon(item);
        if (!tablet) {
            p.setBrush(Hex(0xB0ABA0));
            p.drawRect(QRectF(bx + bw * 0.49, top - depth * 0.8, qMax(0.6, bw * 0.02), depth * 0.65));
        }
    }
}

// A desk seen from behind the one who sits at it (the teacher's camera at the back).
void DeskFromBehind(QPainter& p, qreal x, qreal top, qreal width, qreal s, qreal h, const QColor& wood) {
    const qreal depth = h * 0.035 * s;
    p.setPen(Qt::NoPen);
    Shadow(p, QPointF(x, top + h * 0.07 * s), width * 0.6, h * 0.02 * s, 70);
    QPolygonF surface;
    surface << QPointF(x - width / 2, top + depth) << QPointF(x + width / 2, top + depth)
            << QPointF(x + width * 0.46, top) << QPointF(x - width * 0.46, top);
    QLinearGradient g(QPointF(0, top), QPointF(0, top + depth));
    g.setColorAt(0, wood.lighter(112));
    g.setColorAt(1, wood);
    p.setBrush(g);
    p.drawPolygon(surface);
    p.setBrush(wood.darker(140));
    p.drawRect(QRectF(x - width / 2, top + depth, width, h * 0.012 * s));
}

// The lesson's slide as a screen shows it: a blue title bar, bullet lines and a picture of the sky.
void SlideOnScreen(QPainter& p, const QRectF& screen) {
    p.setPen(Qt::NoPen);
    p.setBrush(Hex(0xFFFFFF));
    p.drawRect(screen);
    p.setBrush(Hex(0x0078FF));
    p.drawRect(QRectF(screen.left(), screen.top(), screen.width(), screen.height() * 0.2));
    p.setBrush(Hex(0xFFFFFF, 220));
    p.drawRect(QRectF(screen.left() + screen.width() * 0.3, screen.top() + screen.height() * 0.07, screen.width() * 0.4,
                      screen.height() * 0.06));
    for (int i = 0; i < 4; ++i) {
        const qreal y = screen.top() + screen.height() * (0.33 + 0.15 * i);
        p.setBrush(Hex(0xF5A623));
        p.drawEllipse(QPointF(screen.left() + screen.width() * 0.06, y), screen.height() * 0.025, screen.height() * 0.025);
        p.setBrush(Hex(0x8A8F96));
        p.drawRect(QRectF(screen.left() + screen.width() * 0.1, y - screen.height() * 0.015,
                          screen.width() * (0.3 - 0.03 * (i % 2)), screen.height() * 0.03));
    }
    const QRectF sky(screen.left() + screen.width() * 0.52, screen.top() + screen.height() * 0.28, screen.width() * 0.42,
                     screen.height() * 0.62);
    p.setBrush(Hex(0xE8F2FC));
    p.drawRect(sky);
    // The hill and the sea stay inside the picture's frame.
    p.save();
    p.setClipRect(sky, Qt::IntersectClip);
    p.setBrush(Hex(0xF5A623));
    p.drawEllipse(QPointF(sky.right() - sky.width() * 0.2, sky.top() + sky.height() * 0.25), sky.height() * 0.12,
                  sky.height() * 0.12);
    p.setBrush(Hex(0x2E7D32));
    p.drawEllipse(QPointF(sky.left() + sky.width() * 0.3, sky.bottom()), sky.width() * 0.45, sky.height() * 0.35);
    p.setBrush(Hex(0x1565C0));
    p.drawRect(QRectF(sky.left() + sky.width() * 0.55, sky.bottom() - sky.height() * 0.22, sky.width() * 0.45,
                      sky.height() * 0.22));
    p.restore();
}

// The teacher's desk seen from the back of the room: a wooden top on four legs, a drawer under
// it, an open laptop showing the lesson's slide and a pile of books with their spines to the room.
void TeacherDesk(QPainter& p, qreal x, qreal top, qreal width, qreal h, const QColor& wood, qreal light) {
    const qreal depth = h * 0.03;       // the top from its front edge to the back
    const qreal edge = h * 0.009;       // the top's thickness
    const qreal apron = h * 0.024;      // the frame under the top, with the drawer
    const qreal floor = top + h * 0.115;
    const qreal leg = width * 0.035;
    p.setPen(Qt::NoPen);
    Shadow(p, QPointF(x, floor), width * 0.58, h * 0.02, 90);
    // The back legs, in the shade under the top, then the front legs.
    p.setBrush(wood.darker(175));
    p.drawRect(QRectF(x - width * 0.44, top, leg * 0.85, floor - top - h * 0.03));
    p.drawRect(QRectF(x + width * 0.44 - leg * 0.85, top, leg * 0.85, floor - top - h * 0.03));
    for (int side : {-1, 1}) {
        const qreal lx = side < 0 ? x - width * 0.48 : x + width * 0.48 - leg;
        p.setBrush(SideLit(QRectF(lx, top, leg, floor - top), wood.darker(135), light));
        p.drawRect(QRectF(lx, top + edge, leg, floor - top - edge));
        p.setBrush(Hex(0x000000, 60));
        p.drawRect(QRectF(lx, floor - h * 0.004, leg, h * 0.004));
    }
    // The frame under the top, its drawer with a handle.
    p.setBrush(SideLit(QRectF(x - width * 0.48, top, width * 0.96, apron), wood.darker(122), light));
    p.drawRect(QRectF(x - width * 0.48 + leg, top + edge, width * 0.96 - 2 * leg, apron));
    const QRectF drawer(x + width * 0.05, top + edge + apron * 0.18, width * 0.3, apron * 0.64);
    p.setBrush(wood.darker(112));
    p.drawRect(drawer);
    p.setBrush(Hex(0x000000, 40));
    p.drawRect(QRectF(drawer.left(), drawer.bottom() - apron * 0.08, drawer.width(), apron * 0.08));
    p.setBrush(Hex(0xC9CBCD));
    p.drawRoundedRect(QRectF(drawer.center().x() - width * 0.03, drawer.center().y() - apron * 0.06, width * 0.06,
                             apron * 0.12),
                      apron * 0.06, apron * 0.06);
    // The top: its surface going back, then its front edge.
    QPolygonF surface;
    surface << QPointF(x - width / 2, top) << QPointF(x + width / 2, top) << QPointF(x + width * 0.47, top - depth)
            << QPointF(x - width * 0.47, top - depth);
    DeskTop(p, surface, top, depth, wood, 104, 118, QRectF(x - width / 2, top, width, edge), wood.darker(105), light);

    // The laptop, open, its screen towards the room: the base lying on the top, the lid standing
    // up at its back with the slide on it.
    const qreal lw = width * 0.3;
    const qreal lx = x - width * 0.33;
    const qreal baseFront = top - depth * 0.2;
    const qreal baseBack = top - depth * 0.75;
    QPolygonF base;
    base << QPointF(lx, baseFront) << QPointF(lx + lw, baseFront) << QPointF(lx + lw * 0.97, baseBack)
         << QPointF(lx + lw * 0.03, baseBack);
    p.setBrush(Hex(0xAEB4BC));
    p.drawPolygon(base);
    p.setBrush(Hex(0x7D848D));
    p.drawRect(QRectF(lx, baseFront, lw, h * 0.003));
    const QRectF lid(lx + lw * 0.03, baseBack - h * 0.07, lw * 0.94, h * 0.07);
    p.setBrush(Hex(0x2B2F36));
    p.drawRoundedRect(lid, h * 0.003, h * 0.003);
    SlideOnScreen(p, lid.adjusted(lid.width() * 0.04, lid.height() * 0.07, -lid.width() * 0.04, -lid.height() * 0.1));

    // Three books lying one on another, their spines to the room: a cover's colour, a lighter
    // band at each end and a title label.
    static const int covers[] = {0x2F5F9F, 0xA33B32, 0x3B7F47};
    const qreal widths[] = {0.26, 0.22, 0.24};
    const qreal thick[] = {0.011, 0.009, 0.012};
    qreal y = top - depth * 0.25;
    for (int i = 0; i < 3; ++i) {
        const qreal bw = width * widths[i];
        const qreal bx = x + width * (0.08 + 0.015 * ((i * 2) % 3));
        const qreal bh = h * thick[i];
        y -= bh;
        const QRectF spine(bx, y, bw, bh);
        // The pages showing at the back of the top book, then the spine.
        if (i == 2) {
            p.setBrush(Hex(0xF2EBD9));
            QPolygonF pages;
            pages << spine.topLeft() << spine.topRight() << QPointF(spine.right() - bw * 0.03, y - depth * 0.35)
                  << QPointF(spine.left() + bw * 0.03, y - depth * 0.35);
            p.drawPolygon(pages);
        }
        p.setBrush(SideLit(spine, Hex(covers[i]), light));
        p.drawRoundedRect(spine, bh * 0.25, bh * 0.25);
        p.setBrush(Hex(0xFFFFFF, 70));
        p.drawRect(QRectF(bx + bw * 0.06, y + bh * 0.1, bw * 0.03, bh * 0.8));
        p.drawRect(QRectF(bx + bw * 0.91, y + bh * 0.1, bw * 0.03, bh * 0.8));
        p.setBrush(Hex(0xF2EBD9, 220));
        p.drawRect(QRectF(bx + bw * 0.3, y + bh * 0.3, bw * 0.4, bh * 0.4));
    }
}

// Light from a window falling on the floor: a soft bright patch.
void LightPatch(QPainter& p, const QPolygonF& patch, const QPointF& from, const QPointF& to) {
    QLinearGradient g(from, to);
    g.setColorAt(0, Hex(0xFFF6DC, 70));
    g.setColorAt(1, Hex(0xFFF6DC, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(patch);
}

// The corners of the frame a little darker, as a camera's lens shows them.
void Vignette(QPainter& p, qreal w, qreal h) {
    QRadialGradient g(QPointF(w / 2, h / 2), qSqrt(w * w + h * h) / 2);
    g.setColorAt(0.55, Hex(0x000000, 0));
    g.setColorAt(1, Hex(0x000000, 70));
    p.fillRect(QRectF(0, 0, w, h), g);
}

// A window onto the sky and a tree, its glass a quadrilateral (corners clockwise from top left).
void WindowGlass(QPainter& p, const QPolygonF& glass, const QColor& frame, qreal frameWidth) {
    const QRectF b = glass.boundingRect();
    p.save();
    QPainterPath clip;
    clip.addPolygon(glass);
    p.setClipPath(clip);
    QLinearGradient sky(b.topLeft(), b.bottomLeft());
    sky.setColorAt(0, Hex(0x8EC3EE));
    sky.setColorAt(0.7, Hex(0xDCEEFA));
    sky.setColorAt(1, Hex(0xEAF4E0));
    p.fillRect(b, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(Hex(0x6FA55A));
    p.drawEllipse(QPointF(b.left() + b.width() * 0.35, b.bottom()), b.width() * 0.45, b.height() * 0.45);
    p.setBrush(Hex(0x5C9148));
    p.drawEllipse(QPointF(b.left() + b.width() * 0.85, b.bottom() + b.height() * 0.05), b.width() * 0.35, b.height() * 0.35);
    p.setBrush(Hex(0xFFFFFF, 170));
    p.drawEllipse(QPointF(b.left() + b.width() * 0.6, b.top() + b.height() * 0.22), b.width() * 0.16, b.height() * 0.06);
    p.restore();
    p.setPen(QPen(frame, frameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(glass);
    // The mullion and the transom.
    const QPointF top = (glass.at(0) + glass.at(1)) / 2;
    const QPointF bottom = (glass.at(3) + glass.at(2)) / 2;
    p.drawLine(top, bottom);
    const QPointF left = glass.at(0) + (glass.at(3) - glass.at(0)) * 0.35;
    const QPointF right = glass.at(1) + (glass.at(2) - glass.at(1)) * 0.35;
    p.drawLine(left, right);
}

// A shelf of books on a wall.
void Shelf(QPainter& p, const QRectF& r, Roll& roll) {
    static const int spines[] = {0xA33B32, 0x2F5F9F, 0xD9A93A, 0x3B7F47, 0x6D5A7E, 0xE8E1D0, 0x1F8F7E, 0x8C5A3C};
    p.setPen(Qt::NoPen);
    const int boards = 2;
    for (int b = 0; b < boards; ++b) {
        const qreal bottom = r.top() + r.height() * (b + 1) / boards;
        qreal x = r.left() + r.width() * 0.03;
        while (x < r.right() - r.width() * 0.08) {
            const qreal bw = r.width() * roll.In(0.03, 0.06);
            const qreal bh = r.height() / boards * roll.In(0.55, 0.85);
            p.setBrush(Hex(spines[roll.Pick(int(std::size(spines)))]));
            p.drawRect(QRectF(x, bottom - bh, bw, bh));
            x += bw + r.width() * 0.005;
            if (roll.Next() < 0.12) x += r.width() * 0.06;
        }
        p.setBrush(Hex(0x8B6A48));
        p.drawRect(QRectF(r.left(), bottom, r.width(), qMax(1.5, r.height() * 0.05)));
        p.setBrush(Hex(0x000000, 40));
        p.drawRect(QRectF(r.left(), bottom + qMax(1.5, r.height() * 0.05), r.width(), qMax(1.0, r.height() * 0.03)));
    }
}

// A notice board with papers pinned on it.
void NoticeBoard(QPainter& p, const QRectF& r, Roll& roll) {
    p.setPen(Qt::NoPen);
    p.setBrush(Hex(0x000000, 35));
    p.drawRect(r.translated(r.width() * 0.02, r.height() * 0.03));
    p.setBrush(Hex(0x6E4B2E));
    p.drawRect(r);
    const QRectF cork = r.adjusted(r.width() * 0.04, r.width() * 0.04, -r.width() * 0.04, -r.width() * 0.04);
    p.setBrush(Hex(0xC79A63));
    p.drawRect(cork);
    static const int papers[] = {0xFFFFFF, 0xFFF3B0, 0xD6ECFF, 0xFFFFFF, 0xF8D7E0};
    for (int i = 0; i < 4; ++i) {
        const QRectF paper(cork.left() + cork.width() * (0.05 + 0.24 * i), cork.top() + cork.height() * (i % 2 ? 0.35 : 0.08),
                           cork.width() * 0.2, cork.height() * 0.52);
        p.setBrush(Hex(papers[roll.Pick(int(std::size(papers)))]));
        p.drawRect(paper);
        p.setBrush(Hex(0x9AA0A6));
        for (int l = 0; l < 3; ++l)
            p.drawRect(QRectF(paper.left() + paper.width() * 0.15, paper.top() + paper.height() * (0.25 + 0.2 * l),
                              paper.width() * (l == 2 ? 0.4 : 0.7), qMax(0.8, paper.height() * 0.05)));
        p.setBrush(Hex(0xD0392B));
        p.drawEllipse(QPointF(paper.center().x(), paper.top() + paper.height() * 0.06), cork.width() * 0.012 + 0.5,
                      cork.width() * 0.012 + 0.5);
    }
}

// The picture log living on this thread, if any.
thread_local box_pictures::PictureLog* t_log = nullptr;

// A wall clock; returns where it lies, rim included.
QRectF Clock(QPainter& p, const QPointF& at, qreal radius) {
    const qreal rim = qMax(1.0, radius * 0.14);
    p.setPen(QPen(Hex(0x3A3A3A), rim));
    p.setBrush(Hex(0xFBFBFB));
    p.drawEllipse(at, radius, radius);
    const qreal outer = radius + rim / 2;
    const QRectF bounds(at - QPointF(outer, outer), QSizeF(2 * outer, 2 * outer));
    if (t_log) t_log->clocks.append(p.transform().mapRect(bounds));
    p.setPen(QPen(Hex(0x222222), qMax(1.0, radius * 0.1), Qt::SolidLine, Qt::RoundCap));
    // The hands show the box's clock, as the lesson and the program do.
    const ClockHands hands = ClockHandAngles(school_day::Clock());
    const auto hand = [&](qreal degrees, qreal length) {
        const qreal a = qDegreesToRadians(degrees);
        return at + QPointF(std::sin(a) * length, -std::cos(a) * length);
    };
    p.drawLine(at, hand(hands.hour, radius * 0.5));
    p.drawLine(at, hand(hands.minute, radius * 0.72));
    return bounds;
}

// What is written on the board, in chalk or in marker, as a hand writes it.
void BoardWriting(QPainter& p, const QRectF& board, const QColor& ink, int classroom) {
    static const char* const lessons[] = {"The water cycle\nsun -> vapour -> cloud",
                                          "Water cycle\nevaporation\ncondensation",
                                          "Clouds and rain\nvapour cools -> drops"};
    const QString text = QString::fromLatin1(lessons[classroom % int(std::size(lessons))]).replace(QLatin1String("->"), QString(QChar(0x2192)));
    Hand hand;
    hand.size = board.height() * 0.12;
    hand.slant = 0.12;
    hand.wobble = 0.05;
    hand.seed = quint32(classroom) + 7;
    const QSizeF size = HandwritingSize(text, hand);
    const qreal room = board.width() * 0.46;
    if (size.width() > room) hand.size *= room / size.width();
    const QPointF origin(board.left() + board.width() * 0.07, board.top() + board.height() * 0.1 + hand.size);
    p.save();
    p.setPen(QPen(ink, qMax(1.0, hand.size * 0.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (const QPolygonF& stroke : Handwriting(text, origin, hand)) p.drawPolyline(stroke);
    // A drawing beside: the sun, a cloud with rain and the sea.
    const qreal u = board.height() * 0.1;
    const QPointF sun(board.right() - board.width() * 0.12, board.top() + board.height() * 0.25);
    p.drawEllipse(sun, u * 0.8, u * 0.8);
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(sun + QPointF(qCos(a), qSin(a)) * u * 1.1, sun + QPointF(qCos(a), qSin(a)) * u * 1.5);
    }
    const QPointF cloud(board.right() - board.width() * 0.3, board.top() + board.height() * 0.35);
    DrawRainCloud(p, cloud, u);
    QPainterPath sea;
    const qreal seaY = board.bottom() - board.height() * 0.18;
    sea.moveTo(board.right() - board.width() * 0.42, seaY);
    for (int i = 1; i <= 6; ++i)
        sea.quadTo(board.right() - board.width() * (0.42 - 0.06 * i + 0.03), seaY + (i % 2 ? -u * 0.3 : u * 0.3),
                   board.right() - board.width() * (0.42 - 0.06 * i), seaY);
    p.drawPath(sea);
    p.restore();
}

// The rooms: their walls, floors, desks and boards.
struct Room {
    QColor wall;
    QColor floor;
    QColor wood;
    bool chalk = true;    // a chalkboard, else a whiteboard
    bool windowLeft = true;
};

Room RoomOf(int room) {
    static const int walls[] = {0xECE4D4, 0xDDE6EC, 0xE6E1EC, 0xE2EAD9};
    static const int floors[] = {0xB0845A, 0x9AA0A3, 0xA3784E, 0x8D99A6};
    static const int woods[] = {0xC9A27A, 0xD7C3A3, 0xB88B5E, 0xCFB58F};
    Room r;
    r.wall = Hex(walls[room % int(std::size(walls))]);
    r.floor = Hex(floors[room % int(std::size(floors))]);
    r.wood = Hex(woods[room % int(std::size(woods))]);
    r.chalk = room == 0;
    r.windowLeft = room % 2 == 0;
    return r;
}

// The floor as a plane towards (v): its colour lighter far away, planks running to the back.
void Floor(QPainter& p, const QPolygonF& floor, const QPointF& v, const QColor& colour, qreal far, qreal h) {
    QLinearGradient g(QPointF(0, far), QPointF(0, h));
    g.setColorAt(0, colour.lighter(118));
    g.setColorAt(1, colour.darker(112));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(floor);
    p.save();
    QPainterPath clip;
    clip.addPolygon(floor);
    p.setClipPath(clip);
    p.setPen(QPen(colour.darker(125), qMax(0.6, h * 0.002)));
    for (int i = -14; i <= 14; ++i) p.drawLine(v, QPointF(v.x() + i * h * 0.35, h * 3));
    p.restore();
}

// A picture in the plaster's colour to paint a room on.
QImage Canvas(int width, int height) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    image.fill(Hex(0xDDD6C8));
    return image;
}

// Antialiased, with no outline until a shape asks for one.
void Smooth(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
}

struct Shell {
    QPolygonF leftWall;
    QPolygonF rightWall;
};

// The front wall's span across the picture and the floor's line under it.
struct Front {
    qreal left;
    qreal right;
    qreal floorY;
};
// A window's place in its side wall: along it (0 at the corner, 1 at the frame's edge) and from
// sill to head (0 floor, 1 ceiling).
struct WindowSpan {
    qreal from;
    qreal to;
    qreal sill;
    qreal head;
};

// A window in a side wall (its polygon as DrawShell makes it) and the light it throws on the floor
// towards dir (1 right, -1 left).
void SideWindow(QPainter& p, const QPolygonF& wall, qreal w, qreal h, qreal dir, const WindowSpan& window) {
    const qreal from = window.from, to = window.to, sill = window.sill, head = window.head;
    auto onWall = [&](qreal t, qreal up) {
        const QPointF foot = wall.at(2) + (wall.at(3) - wall.at(2)) * t;
        const QPointF top = wall.at(1) + (wall.at(0) - wall.at(1)) * t;
        return foot + (top - foot) * up;
    };
    QPolygonF glass;
    glass << onWall(from, head) << onWall(to, head) << onWall(to, sill) << onWall(from, sill);
    WindowGlass(p, glass, Hex(0xF4F4F2), qMax(1.5, h * 0.012));
    QPolygonF patch;
    patch << onWall(from, 0) + QPointF(dir * w * 0.05, h * 0.02) << onWall(to, 0) + QPointF(dir * w * 0.12, h * 0.04)
          << onWall(to, 0) + QPointF(dir * w * 0.42, h * 0.1) << onWall(from, 0) + QPointF(dir * w * 0.3, h * 0.05);
    LightPatch(p, patch, onWall(0.5, 0), onWall(0.5, 0) + QPointF(dir * w * 0.4, h * 0.08));
}

// The room's shell as a camera sees it: the front wall lit from the window's side, the side walls
// in perspective towards the vanishing point v (the window's wall brighter), the floor and the
// skirting along the walls' foot.
Shell DrawShell(QPainter& p, qreal w, qreal h, const Room& look, QPointF v, const Front& front, const WindowSpan& window) {
    const qreal left = front.left, right = front.right, floorY = front.floorY;
    QLinearGradient wall(QPointF(left, 0), QPointF(right, 0));
    wall.setColorAt(0, look.windowLeft ? look.wall.lighter(106) : look.wall.darker(110));
    wall.setColorAt(1, look.windowLeft ? look.wall.darker(110) : look.wall.lighter(106));
    p.fillRect(QRectF(left, 0, right - left, floorY), wall);
    auto sideWall = [&](bool leftSide) {
        const qreal edge = leftSide ? 0 : w;
        const qreal corner = leftSide ? left : right;
        const qreal bottom = v.y() + (floorY - v.y()) * (v.x() - edge) / (v.x() - corner);
        const qreal top = v.y() + (0 - v.y()) * (v.x() - edge) / (v.x() - corner);
        QPolygonF side;
        side << QPointF(edge, top) << QPointF(corner, 0) << QPointF(corner, floorY) << QPointF(edge, bottom);
        QLinearGradient g(QPointF(corner, 0), QPointF(edge, 0));
        const bool lit = leftSide == look.windowLeft;
        g.setColorAt(0, lit ? look.wall.darker(104) : look.wall.darker(118));
        g.setColorAt(1, lit ? look.wall.lighter(103) : look.wall.darker(130));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPolygon(side);
        return side;
    };
    Shell shell{sideWall(true), sideWall(false)};
    const qreal bottomLeft = shell.leftWall.at(3).y(), bottomRight = shell.rightWall.at(3).y();
    QPolygonF floor;
    floor << QPointF(0, bottomLeft) << QPointF(left, floorY) << QPointF(right, floorY) << QPointF(w, bottomRight)
          << QPointF(w, h) << QPointF(0, h);
    Floor(p, floor, v, look.floor, floorY, h);
    p.setPen(QPen(look.wall.darker(150), qMax(1.0, h * 0.008)));
    p.drawLine(QPointF(left, floorY), QPointF(right, floorY));
    p.drawLine(QPointF(0, bottomLeft), QPointF(left, floorY));
    p.drawLine(QPointF(right, floorY), QPointF(w, bottomRight));
    SideWindow(p, look.windowLeft ? shell.leftWall : shell.rightWall, w, h, look.windowLeft ? 1 : -1, window);
    return shell;
}

// The teacher's camera, at the back of the room: the front wall with its board and the teacher,
// a window in a side wall, the teacher's desk and the backs of the class in the nearest rows.
// students false: the front wall alone, as a camera close on the teacher sees it.
struct FrontScene {
    QPointF teacherHead;  // where the teacher's head is, to frame a close view on
    QPointF desk;         // the teacher's desk
    QPointF board;        // the board's middle
    qreal boardTop = 0;   // the board's upper edge
    QRectF boardFrame;    // the board with its frame and tray
    QRectF notices;       // the notice board beside it; empty when there is none
    QRectF clock;         // the wall clock above it
};

FrontScene DrawFront(QPainter& p, qreal w, qreal h, int seed, bool students) {
    const int s = qAbs(seed);
    const int room = s / kRoomSeeds;
    const Room look = RoomOf(room);
    // One room at one moment: the same furniture, teacher and class whichever camera films it.
    Roll roll(quint32(room) * 31u + 5u);
    const QPointF v(w * 0.5, h * 0.38);
    const qreal left = w * 0.13, right = w * 0.87, floorY = h * 0.64;
    const qreal light = look.windowLeft ? 1 : -1;
    const Shell shell = DrawShell(p, w, h, look, v, {left, right, floorY}, {0.2, 0.75, 0.38, 0.85});
    FrontScene scene;
    // Shelves on the other side wall.
    const QPolygonF& otherWall = look.windowLeft ? shell.rightWall : shell.leftWall;
    {
        const QPointF a = otherWall.at(2) + (otherWall.at(3) - otherWall.at(2)) * 0.15;
        const qreal shelfTop = h * 0.16;
        const QRectF shelf(qMin(a.x(), a.x() + (look.windowLeft ? w * 0.07 : -w * 0.07)), shelfTop, w * 0.07, h * 0.3);
        Shelf(p, shelf, roll);
    }
    // The board in its frame, with its tray.
    const qreal boardWidth = (right - left) * (room == 0 ? 0.62 : 0.56);
    const qreal boardLeft = left + (right - left) * (room == 0 ? 0.19 : 0.14 + 0.08 * (room % 3));
    const QRectF board(boardLeft, h * 0.1, boardWidth, h * 0.33);
    p.setPen(Qt::NoPen);
    p.setBrush(Hex(0x000000, 40));
    p.drawRect(board.translated(h * 0.006, h * 0.01));
    p.setBrush(look.chalk ? Hex(0x6B4E32) : Hex(0xA9AEB3));
    p.drawRect(board.adjusted(-h * 0.012, -h * 0.012, h * 0.012, h * 0.012));
    QLinearGradient surface(board.topLeft(), board.bottomRight());
    if (look.chalk) {
        surface.setColorAt(0, Hex(0x3C5046));
        surface.setColorAt(1, Hex(0x26352E));
    } else {
        surface.setColorAt(0, Hex(0xFFFFFF));
        surface.setColorAt(0.6, Hex(0xF2F4F5));
        surface.setColorAt(1, Hex(0xE3E7EA));
    }
    p.setBrush(surface);
    p.drawRect(board);
    // A glare of the window's light across it.
    QPolygonF glare;
    const qreal gx = look.windowLeft ? board.left() + board.width() * 0.1 : board.right() - board.width() * 0.35;
    glare << QPointF(gx, board.top()) << QPointF(gx + board.width() * 0.12, board.top())
          << QPointF(gx + board.width() * 0.25, board.bottom()) << QPointF(gx + board.width() * 0.13, board.bottom());
    p.setBrush(Hex(0xFFFFFF, look.chalk ? 18 : 60));
    p.drawPolygon(glare);
    BoardWriting(p, board, look.chalk ? Hex(0xF2F2EA) : Hex(0x1F5FBF), room);
    p.setBrush(look.chalk ? Hex(0x6B4E32) : Hex(0x8E9499));
    p.drawRect(QRectF(board.left(), board.bottom() + h * 0.012, board.width(), h * 0.012));
    // A clock above the door side and a notice board under it, beside the board.
    scene.clock = Clock(p, QPointF(look.windowLeft ? right - (right - left) * 0.08 : left + (right - left) * 0.08, h * 0.08),
                        h * 0.035);
    const QRectF notices(look.windowLeft ? right - (right - left) * 0.15 : left + (right - left) * 0.01, h * 0.18,
                         (right - left) * 0.14, h * 0.2);
    if (board.right() < notices.left() || board.left() > notices.right()) {
        NoticeBoard(p, notices, roll);
        scene.notices = notices;
    }
    scene.boardFrame = board.adjusted(-h * 0.012, -h * 0.012, h * 0.012, h * 0.024);

    // The teacher at the board, pointing at it, and the teacher's desk before it.
    scene.boardTop = board.top();
    scene.board = board.center();
    Roll people(quint32(room) * 977u + 3u);
    const qreal tx = board.left() + board.width() * (0.28 + 0.14 * (room % 4));
    const qreal feet = floorY + h * 0.05;
    const qreal height = h * 0.5;
    const bool pointLeft = tx > board.center().x();
    Standing(p, TeacherOf(room), tx, feet, height, light, pointLeft ? -1 : 1);
    scene.teacherHead = QPointF(tx, feet - height + height * 0.07);
    const qreal deskX = look.windowLeft ? w * 0.66 : w * 0.34;
    const qreal deskTop = h * 0.7;
    const qreal deskWidth = w * 0.24;
    scene.desk = QPointF(deskX, deskTop);
    TeacherDesk(p, deskX, deskTop, deskWidth, h, look.wood, light);
    if (!students) return scene;

    // The class, seen from behind: two rows, the nearest cut by the frame's foot.
    const int seatsPerRow[] = {4, 3};
    const qreal rowTops[] = {h * 0.8, h * 0.96};
    const qreal rowScales[] = {1.0, 1.45};
    for (int row = 0; row < 2; ++row) {
        const qreal sc = rowScales[row];
        const int seats = seatsPerRow[row] + (room % 2);
        for (int i = 0; i < seats; ++i) {
            const qreal x = w * 0.5 + (i - (seats - 1) / 2.0) * w * 0.24 * sc;
            if ((i + row + room) % 6 == 5) continue;  // an empty seat
            DeskFromBehind(p, x, rowTops[row] - h * 0.07 * sc, w * 0.17 * sc, sc, h, look.wood);
            const Look pupil = LookOf(people);
            Person(p, pupil, x + w * 0.01 * ((i + room) % 3 - 1), rowTops[row], h * 0.035 * sc, false, light);
        }
    }
    return scene;
}

// Where things stand in the front view, found by drawing it where nothing is kept.
FrontScene MeasureFront(qreal w, qreal h, int seed, bool students) {
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter dry(&probe);
    // Measuring draws nothing that a picture log should note.
    box_pictures::PictureLog* const log = t_log;
    t_log = nullptr;
    const FrontScene scene = DrawFront(dry, w, h, seed, students);
    t_log = log;
    return scene;
}

// Frames the picture zoom times closer on point, kept within the picture.
void FrameOn(QPainter& p, qreal w, qreal h, const QPointF& point, qreal zoom) {
    const QPointF focus(qBound(w / (2 * zoom), point.x(), w - w / (2 * zoom)),
                        qBound(h / (2 * zoom), point.y(), h - h / (2 * zoom)));
    p.translate(w / 2, h / 2);
    p.scale(zoom, zoom);
    p.translate(-focus);
}

// The door in the back wall (its leaf in door, its foot on the floor at floorTop), a light switch
// beside it, the notice board in notices and four coats on hooks under that.
void BackDoor(QPainter& p, const QRectF& door, const QRectF& notices, qreal floorTop, qreal h, Roll& roll) {
    const qreal frame = door.width() * 0.066;
    Shadow(p, QPointF(door.center().x(), floorTop + h * 0.01), door.width() * 0.7, h * 0.02, 70);
    p.setBrush(Hex(0x6E4526));
    p.drawRect(door.adjusted(-frame, -frame, frame, 0));
    QLinearGradient leaf(door.topLeft(), door.topRight());
    leaf.setColorAt(0, Hex(0xB7814A));
    leaf.setColorAt(1, Hex(0x936035));
    p.setBrush(leaf);
    p.drawRect(door);
    p.setBrush(Hex(0x7E5030));
    p.drawRect(QRectF(door.left() + door.width() * 0.15, door.top() + door.height() * 0.08, door.width() * 0.7,
                      door.height() * 0.35));
    p.drawRect(QRectF(door.left() + door.width() * 0.15, door.top() + door.height() * 0.52, door.width() * 0.7,
                      door.height() * 0.38));
    p.setBrush(Hex(0xD8C27A));
    const qreal knob = door.width() * 0.05;
    p.drawEllipse(QPointF(door.right() - door.width() * 0.12, door.top() + door.height() * 0.5), knob, knob);
    p.setBrush(Hex(0xF7F7F4));
    p.drawRect(QRectF(door.right() + door.width() * 0.17, door.top() + door.height() * 0.45, door.width() * 0.11,
                      door.height() * 0.09));
    NoticeBoard(p, notices, roll);
    const qreal rail = notices.bottom() + notices.height() * 0.27;
    p.fillRect(QRectF(notices.left(), rail, notices.width(), qMax(1.0, h * 0.012)), Hex(0x6A6A6A));
    static const int coats[] = {0xB03A2E, 0x2F5F9F, 0xD9A93A, 0x3B7F47};
    const qreal coatHeight = qMin(notices.height() * 0.67, floorTop - rail);
    for (int i = 0; i < 4; ++i) {
        QLinearGradient coat(QPointF(0, rail), QPointF(0, rail + coatHeight));
        coat.setColorAt(0, Hex(coats[i]).lighter(110));
        coat.setColorAt(1, Hex(coats[i]).darker(125));
        p.setBrush(coat);
        p.drawRoundedRect(QRectF(notices.left() + notices.width() * (0.06 + 0.234 * i), rail + h * 0.005,
                                 notices.width() * 0.17, coatHeight), h * 0.02, h * 0.02);
    }
}

// The students' camera, at the front: the class in rows of desks, the back wall behind them
// with its door, shelves, notices or clock, the window in the side wall across from the one
// the teacher's camera sees it in.
void DrawClass(QPainter& p, qreal w, qreal h, int seed) {
    const int s = qAbs(seed);
    const int room = s / kRoomSeeds;
    // Looking from the board to the back, the window's wall is on the other hand.
    Room look = RoomOf(room);
    look.windowLeft = !look.windowLeft;
    Roll roll(quint32(room) * 53u + 11u);
    Roll people(quint32(room) * 1009u + 17u);
    const QPointF v(w * 0.5, h * 0.22);
    const qreal left = w * 0.16, right = w * 0.84, floorY = h * 0.47;
    const qreal light = look.windowLeft ? 1 : -1;
    const Shell shell = DrawShell(p, w, h, look, v, {left, right, floorY}, {0.15, 0.8, 0.4, 0.9});
    // The back wall: shelves, a notice board and a clock, or a window in it; each of four rooms in
    // a row hangs them its own way, so that the box's room and the member rooms beside it differ.
    const qreal span = right - left;
    const auto at = [&](qreal from, qreal top, qreal width, qreal height) {
        return QRectF(left + span * from, h * top, span * width, h * height);
    };
    switch (room % 4) {
    case 0:
        // The door, and the coats under the notice board, as the box's own camera shows them at
        // its door position.
        BackDoor(p, QRectF(left + span * 0.1, h * 0.15, span * 0.13, floorY - h * 0.15), at(0.4, 0.08, 0.3, 0.17),
                 floorY, h, roll);
        break;
    case 1:
        NoticeBoard(p, at(0.08, 0.08, 0.34, 0.22), roll);
        Shelf(p, at(0.62, 0.12, 0.3, 0.22), roll);
        Clock(p, QPointF(left + span * 0.5, h * 0.07), h * 0.03);
        break;
    case 2:
        Clock(p, QPointF(left + span * 0.1, h * 0.08), h * 0.03);
        Shelf(p, at(0.2, 0.14, 0.44, 0.2), roll);
        NoticeBoard(p, at(0.7, 0.1, 0.24, 0.2), roll);
        break;
    default: {
        // A window in the back wall, the notice board beside it, the clock at the right.
        const QRectF glass = at(0.05, 0.06, 0.34, 0.26);
        QPolygonF pane;
        pane << glass.topLeft() << glass.topRight() << glass.bottomRight() << glass.bottomLeft();
        WindowGlass(p, pane, Hex(0xF4F4F2), qMax(1.5, h * 0.01));
        NoticeBoard(p, at(0.52, 0.1, 0.26, 0.2), roll);
        Clock(p, QPointF(left + span * 0.9, h * 0.1), h * 0.03);
        break;
    }
    }
    // Rows of desks, the back row first; each smaller and higher the further it is.
    const int rows = room == 0 ? 3 : (room % 4 == 3 ? 2 : 2 + room % 2);
    // Two rows stand a little further back, so that the front row's desks stay in the picture.
    const qreal nearest = rows == 2 ? h * 0.84 : h * 0.9;
    const qreal farthest = h * 0.6;
    // A ceiling above the room pushes it down, and a closer camera cuts its foot: a pupil whose desk
    // falls below the frame would sit in front of the row behind, so that seat is left out.
    const qreal frameBottom = p.device() ? p.device()->height() - h * 0.02 : h;
    for (int row = rows - 1; row >= 0; --row) {
        const qreal top = rows == 1 ? nearest : nearest - (nearest - farthest) * row / (rows - 1);
        const qreal sc = (top - v.y()) / (floorY - v.y());
        const bool deskInFrame = p.transform().map(QPointF(v.x(), top)).y() < frameBottom;
        const int seats = 4;
        for (int i = 0; i < seats; ++i) {
            const qreal lateral = (i - (seats - 1) / 2.0) * 0.48;
            const qreal x = v.x() + lateral * (right - left) * 0.5 * sc;
            const bool empty = (i + row + room) % 7 == 6;
            if (!empty && deskInFrame) {
                const Look pupil = LookOf(people);
                const qreal r = h * 0.021 * sc;
                Person(p, pupil, x + r * 0.2 * ((i + row) % 3 - 1), top - h * 0.06 * sc, r, true, light, 3.2);
                if (t_log) t_log->deskTops.append(p.transform().map(QPointF(x, top)).y());
            }
            DeskFromFront(p, x, top, (right - left) * 0.5 * 0.34 * sc, sc, h, v.x(), look.wood, light, roll);
        }
    }
}

}  // namespace room_art

using room_art::DrawClass;
using room_art::DrawFront;

QImage ClassroomImage(View view, int width, int height, int seed, qreal headroom) {
    QImage image = room_art::Canvas(width, height);
    const qreal w = image.width();
    const qreal h = image.height();
    QPainter p(&image);
    room_art::Smooth(p);
    if (headroom > 0 && view != View::Tracking) {
        // The ceiling: the side walls run on up into it and the far wall meets it in a line; the
        // room is drawn that much lower.
        const qreal up = h * qBound(0.0, headroom, 0.4);
        const QColor wall = room_art::RoomOf(qAbs(seed) / kRoomSeeds).wall;
        QLinearGradient ceiling(0, 0, 0, up);
        ceiling.setColorAt(0, wall.lighter(104));
        ceiling.setColorAt(1, wall.lighter(112));
        p.fillRect(QRectF(0, 0, w, up + 1), ceiling);
        p.translate(0, up);
    }
    // Cameras of one room stand in their own places: each frames the same moment a little closer
    // and further aside. The frame's top stays where it is, so that what hangs high on the walls
    // (a clock, a notice board) stays whole; the closer frame cuts the room's foot instead.
    const int place = qAbs(seed) % kRoomSeeds;
    const qreal closer = 1 + 0.03 * place;
    p.translate(w / 2, 0);
    p.scale(closer, closer);
    p.translate(-w / 2 + w * 0.012 * (place % 3 - 1) * place, 0);
    if (view == View::Students) {
        DrawClass(p, w, h, seed);
    } else if (view == View::Tracking) {
        // Close on the teacher at the board: the front wall drawn bigger around the teacher.
        const room_art::FrontScene scene = room_art::MeasureFront(w, h, seed, false);
        p.resetTransform();
        const qreal zoom = 2.3 * closer;
        // The teacher a little above the frame's middle, but the frame's top never below the
        // board's: the heading written along the board's top stays whole.
        QPointF focus = scene.teacherHead + QPointF(0, h * 0.12);
        focus.setY(qMin(focus.y(), scene.boardTop - h * 0.02 + h / (2 * zoom)));
        // A clock that a side of the frame would cut is left out: the frame steps away from it.
        const qreal half = w / (2 * zoom);
        const qreal frameLeft = qBound(half, focus.x(), w - half) - half;
        const qreal frameRight = frameLeft + 2 * half;
        if (scene.clock.left() < frameRight && scene.clock.right() > frameRight)
            focus.setX(focus.x() - (frameRight - scene.clock.left()) - 1);
        else if (scene.clock.left() < frameLeft && scene.clock.right() > frameLeft)
            focus.setX(focus.x() + (scene.clock.right() - frameLeft) + 1);
        room_art::FrameOn(p, w, h, focus, zoom);
        DrawFront(p, w, h, seed, false);
    } else {
        DrawFront(p, w, h, seed, true);
    }
    p.resetTransform();
    room_art::Vignette(p, w, h);
    p.end();
    return image;
}

QImage PositionImage(int position, int width, int height) {
    if (position < 1 || position > 4) return ClassroomImage(View::Teacher, width, height, position);
    QImage image = room_art::Canvas(width, height);
    const qreal w = image.width();
    const qreal h = image.height();
    QPainter p(&image);
    room_art::Smooth(p);
    if (position != 3 && position != 4) {
        // The camera at the back of the room, turned and closer: on the board with the teacher
        // before it, or down on the teacher's desk.
        const room_art::FrontScene scene = room_art::MeasureFront(w, h, position, false);
        if (position == 1) {
            // The board fills the width, its sides in the middle of the wall between it and its
            // neighbours (the notice board, the clock above it): nothing at the edges cut in two.
            const QRectF& board = scene.boardFrame;
            qreal margin = w * 0.03;
            if (!scene.notices.isEmpty())
                margin = qMin(margin, qMax(scene.notices.left() - board.right(), board.left() - scene.notices.right()) / 2);
            const qreal zoom = w / (board.width() + 2 * margin);
            room_art::FrameOn(p, w, h, QPointF(board.center().x(), board.top() - margin + h / (2 * zoom)), zoom);
        } else {
            room_art::FrameOn(p, w, h, scene.desk, 2.4);
        }
        DrawFront(p, w, h, position, false);
        p.resetTransform();
        room_art::Vignette(p, w, h);
        p.end();
        return image;
    }
    // A wall straight on, lit from the window, its floor and skirting.
    using room_art::Hex;
    const room_art::Room look = room_art::RoomOf(0);
    const qreal floorTop = h * 0.7;
    const bool window = position == 4;
    QLinearGradient wall(QPointF(0, 0), QPointF(w, 0));
    wall.setColorAt(0, window ? look.wall.lighter(103) : look.wall.darker(108));
    wall.setColorAt(1, window ? look.wall.darker(104) : look.wall.lighter(104));
    p.fillRect(QRectF(0, 0, w, floorTop), wall);
    QLinearGradient floor(QPointF(0, floorTop), QPointF(0, h));
    floor.setColorAt(0, look.floor.lighter(110));
    floor.setColorAt(1, look.floor.darker(112));
    p.fillRect(QRectF(0, floorTop, w, h - floorTop), floor);
    p.fillRect(QRectF(0, floorTop - h * 0.015, w, h * 0.015 + 1), look.wall.darker(150));
    if (window) {
        // The one window of the side wall, as the teacher's view shows it; at the right, the
        // corner with the front wall and the board's end.
        const qreal corner = w * 0.86;
        p.fillRect(QRectF(corner, 0, w - corner, floorTop - h * 0.015), look.wall.darker(112));
        p.fillRect(QRectF(corner + w * 0.06, h * 0.12, w, h * 0.42), Hex(0x6B4E32));
        p.fillRect(QRectF(corner + w * 0.07, h * 0.14, w, h * 0.38), Hex(0x2F4139));
        p.fillRect(QRectF(corner, 0, qMax(1.0, w * 0.003), floorTop), look.wall.darker(135));
        const QRectF frame(w * 0.16, h * 0.1, w * 0.54, h * 0.34);
        QPolygonF glass;
        glass << frame.topLeft() << frame.topRight() << frame.bottomRight() << frame.bottomLeft();
        room_art::WindowGlass(p, glass, Hex(0xF4F4F2), qMax(2.0, w * 0.012));
        p.fillRect(QRectF(frame.left() - w * 0.015, frame.bottom(), frame.width() + w * 0.03, h * 0.02), Hex(0xF0EFEA));
        QPolygonF patch;
        patch << QPointF(frame.left(), floorTop + h * 0.02) << QPointF(frame.right(), floorTop + h * 0.02)
              << QPointF(frame.right() + w * 0.12, h) << QPointF(frame.left() + w * 0.12, h);
        room_art::LightPatch(p, patch, QPointF(0, floorTop), QPointF(0, h));
    } else {
        // The door in the back wall, as the students' view shows it: its frame, a light switch
        // beside it, the notice board and the coats on their hooks under it.
        room_art::Roll roll(quint32(position) * 71u);
        room_art::BackDoor(p, QRectF(w * 0.22, h * 0.16, w * 0.18, floorTop - h * 0.16),
                           QRectF(w * 0.56, h * 0.14, w * 0.32, h * 0.3), floorTop, h, roll);
    }
    // Nobody in this view: the room's one teacher stands at the board.
    room_art::Vignette(p, w, h);
    p.end();
    return image;
}

PictureLog::PictureLog() : m_outer(room_art::t_log) { room_art::t_log = this; }

PictureLog::~PictureLog() { room_art::t_log = m_outer; }

ClockHands ClockHandAngles(const QTime& time) {
    const qreal minutes = time.minute() + time.second() / 60.0;
    return {(time.hour() % 12) * 30.0 + minutes * 0.5, minutes * 6.0};
}

}  // namespace box_pictures
