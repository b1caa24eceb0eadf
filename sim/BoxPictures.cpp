#include "BoxPictures.h"

#include <iterator>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "KRTheme.h"

namespace box_pictures {
namespace {

// Ours: big enough for titles to be read in the list's thumbnails, in the box's 16:9.
constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 180;
constexpr int kMaxPreviewWindows = 4;

// Text needs the fonts of a GUI application; a test's core application gets the shapes alone.
bool CanDrawText() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& r) {
    const QColor white = KRTheme::Color("white");
    const qreal w = r.width();
    QPen pen(white, w * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Board: {
        // A board on its stand with a stroke written on it.
        const QRectF board(r.left(), r.top() + w * 0.08, w, w * 0.62);
        p.drawRoundedRect(board, w * 0.05, w * 0.05);
        p.drawLine(QPointF(r.center().x(), board.bottom()), QPointF(r.center().x(), r.bottom()));
        QPainterPath stroke(QPointF(board.left() + w * 0.18, board.bottom() - w * 0.18));
        stroke.cubicTo(QPointF(board.left() + w * 0.35, board.top() + w * 0.05),
                       QPointF(board.left() + w * 0.55, board.bottom()), QPointF(board.right() - w * 0.18, board.top() + w * 0.18));
        p.drawPath(stroke);
        break;
    }
    case Glyph::Timer: {
        // A stopwatch: the face, the button on top and one hand.
        const QRectF face(r.left() + w * 0.08, r.top() + w * 0.16, w * 0.84, w * 0.84);
        p.drawEllipse(face);
        p.drawLine(QPointF(face.center().x(), r.top()), QPointF(face.center().x(), face.top()));
        p.drawLine(face.center(), QPointF(face.center().x(), face.top() + w * 0.18));
        p.drawLine(face.center(), QPointF(face.center().x() + w * 0.2, face.center().y() + w * 0.1));
        break;
    }
    case Glyph::Quiz: {
        // A question mark in a speech bubble.
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(r.left(), r.top(), w, w * 0.78), w * 0.16, w * 0.16);
        p.drawPath(bubble);
        p.drawLine(QPointF(r.left() + w * 0.25, r.top() + w * 0.78), QPointF(r.left() + w * 0.18, r.bottom()));
        if (!CanDrawText()) break;
        QFont font = p.font();
        font.setPixelSize(int(w * 0.56));
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(r.left(), r.top(), w, w * 0.78), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::Camera: {
        const QRectF body(r.left(), r.top() + w * 0.22, w * 0.7, w * 0.56);
        p.drawRoundedRect(body, w * 0.08, w * 0.08);
        QPolygonF lens;
        lens << QPointF(body.right(), body.center().y()) << QPointF(r.right(), body.top())
             << QPointF(r.right(), body.bottom());
        p.drawPolygon(lens);
        break;
    }
    case Glyph::Book: {
        // An open book.
        const QPointF spineTop(r.center().x(), r.top() + w * 0.15);
        const QPointF spineBottom(r.center().x(), r.bottom() - w * 0.05);
        QPainterPath pages(spineTop);
        pages.quadTo(QPointF(r.left() + w * 0.2, r.top()), QPointF(r.left(), r.top() + w * 0.12));
        pages.lineTo(QPointF(r.left(), r.bottom() - w * 0.15));
        pages.quadTo(QPointF(r.left() + w * 0.2, r.bottom() - w * 0.25), spineBottom);
        pages.quadTo(QPointF(r.right() - w * 0.2, r.bottom() - w * 0.25), QPointF(r.right(), r.bottom() - w * 0.15));
        pages.lineTo(QPointF(r.right(), r.top() + w * 0.12));
        pages.quadTo(QPointF(r.right() - w * 0.2, r.top()), spineTop);
        p.drawPath(pages);
        p.drawLine(spineTop, spineBottom);
        break;
    }
    }
}

// The window at index of count on a display of this size: one fills it, two sit side by side,
// three are one large and two stacked, four are a grid.
QRectF WindowArea(int index, int count, const QSizeF& display, qreal gap) {
    const qreal w = display.width() - 2 * gap;
    const qreal h = display.height() - 2 * gap;
    auto cell = [&](qreal x, qreal y, qreal cw, qreal ch) {
        return QRectF(gap + x * w, gap + y * h, cw * w, ch * h).adjusted(gap / 2, gap / 2, -gap / 2, -gap / 2);
    };
    switch (count) {
    case 1: return cell(0, 0, 1, 1);
    case 2: return cell(index * 0.5, 0, 0.5, 1);
    case 3: return index == 0 ? cell(0, 0, 0.6, 1) : cell(0.6, (index - 1) * 0.5, 0.4, 0.5);
    default: return cell((index % 2) * 0.5, (index / 2) * 0.5, 0.5, 0.5);
    }
}

void DrawWindow(QPainter& p, const QRectF& area, const QString& title, const QColor& accent) {
    const qreal bar = 16;
    p.setPen(QPen(KRTheme::Color("dark-line"), 1));
    p.setBrush(KRTheme::Color("surface"));
    p.drawRect(area);
    const QRectF titleBar(area.left(), area.top(), area.width(), bar);
    p.fillRect(titleBar, accent);
    if (CanDrawText()) {
        QFont font = p.font();
    font.setPixelSize(10);
        p.setFont(font);
        p.setPen(KRTheme::Color("white"));
        p.drawText(titleBar.adjusted(5, 0, -5, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(title, Qt::ElideRight, int(titleBar.width()) - 10));
    }
    // The page: a heading line and a few lines of text.
    const QRectF body = area.adjusted(6, bar + 6, -6, -6);
    p.fillRect(QRectF(body.left(), body.top(), body.width() * 0.55, 5), KRTheme::Color("text-muted"));
    const QColor line = KRTheme::Color("line");
    for (qreal y = body.top() + 12; y + 3 <= body.bottom(); y += 8)
        p.fillRect(QRectF(body.left(), y, body.width() * (int(y) % 3 == 0 ? 0.7 : 0.9), 3), line);
}

// The display's task bar in this rectangle: dark, its app buttons and its clock no brighter than a
// mid grey.
void DrawTaskBar(QPainter& p, const QRectF& bar) {
    p.save();
    p.setPen(Qt::NoPen);
    p.fillRect(bar, KRTheme::Color("dark"));
    const qreal side = bar.height();
    const char* apps[] = {"accent", "warning", "text-muted"};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(KRTheme::Color(apps[i]));
        p.drawRoundedRect(QRectF(bar.left() + bar.width() * 0.02 + i * side * 0.8, bar.top() + side * 0.25, side * 0.5,
                                 side * 0.5), 3, 3);
    }
    if (CanDrawText() && side >= 12) {
        QFont font;
        font.setPixelSize(qMax(6, int(side * 0.3)));
        p.setFont(font);
        p.setPen(KRTheme::Color("text-secondary"));
        p.drawText(bar.adjusted(0, 0, -bar.width() * 0.02, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("10:24"));
    }
    p.restore();
}

}  // namespace

QByteArray AppIcon(Glyph glyph, const char* colourToken, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(KRTheme::Color(colourToken));
    p.drawRoundedRect(QRectF(0, 0, side, side), side * 0.22, side * 0.22);
    const qreal inset = side * 0.24;
    DrawGlyph(p, glyph, QRectF(inset, inset, side - 2 * inset, side - 2 * inset));
    p.end();
    return Png(image);
}

QString AppIconBase64(Glyph glyph, const char* colourToken, int side) {
    return QString::fromLatin1(AppIcon(glyph, colourToken, side).toBase64());
}

QByteArray LayoutPreview(const QStringList& windowTitles, const char* accentToken) {
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    image.fill(KRTheme::Color("dark"));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int count = qBound(1, windowTitles.size(), kMaxPreviewWindows);
    const QColor accent = KRTheme::Color(accentToken);
    for (int i = 0; i < count; ++i)
        DrawWindow(p, WindowArea(i, count, QSizeF(kPreviewWidth, kPreviewHeight), 6), windowTitles.value(i), accent);
    p.end();
    return Png(image);
}

QImage LandscapeImage(int width, int height) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    const qreal w = image.width();
    const qreal h = image.height();
    const qreal horizon = h * 0.62;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Evening sky, darker upwards and glowing at the horizon; the sun half set there.
    const char* sky[] = {"accent-pressed", "accent", "red", "warning"};
    const int bands = int(std::size(sky));
    QLinearGradient evening(0, 0, 0, horizon);
    for (int i = 0; i < bands; ++i) evening.setColorAt(i / qreal(bands - 1), KRTheme::Color(sky[i]));
    p.fillRect(QRectF(0, 0, w, horizon), evening);
    const qreal sun = h * 0.16;
    QRadialGradient haze(QPointF(w * 0.62, horizon), sun * 2.2);
    haze.setColorAt(0, KRTheme::Color("white"));
    haze.setColorAt(0.45, KRTheme::Color("warning"));
    haze.setColorAt(1, Qt::transparent);
    p.setBrush(haze);
    p.drawEllipse(QPointF(w * 0.62, horizon), sun * 2.2, sun * 2.2);
    p.setBrush(KRTheme::Color("white"));
    p.drawEllipse(QPointF(w * 0.62, horizon), sun, sun);
    // A few long clouds lit from below.
    p.setBrush(KRTheme::Color("accent-pressed"));
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(w * (0.08 + 0.3 * i), horizon * (0.18 + 0.14 * (i % 2)), w * (0.22 - 0.04 * i), h * 0.025),
                          h * 0.0125, h * 0.0125);
    // Hills at the left, and the sea below with the sun's light on it.
    p.setBrush(KRTheme::Color("dark-raised"));
    QPainterPath hills;
    hills.moveTo(0, horizon);
    hills.quadTo(w * 0.14, horizon - h * 0.22, w * 0.3, horizon - h * 0.06);
    hills.quadTo(w * 0.38, horizon - h * 0.12, w * 0.46, horizon);
    hills.closeSubpath();
    p.drawPath(hills);
    QLinearGradient sea(0, horizon, 0, h);
    sea.setColorAt(0, KRTheme::Color("accent-pressed").darker(180));
    sea.setColorAt(1, KRTheme::Color("dark"));
    p.fillRect(QRectF(0, horizon, w, h - horizon), sea);
    p.setBrush(KRTheme::Color("warning"));
    for (int i = 1; i <= 4; ++i) {
        const qreal y = horizon + (h - horizon) * i / 5.0;
        const qreal half = sun * (1.0 - i * 0.15);
        p.drawRoundedRect(QRectF(w * 0.62 - half, y, half * 2, h * 0.015 + 1), 1, 1);
    }
    p.end();
    return image;
}

QByteArray Landscape(int width, int height) { return Png(LandscapeImage(width, height)); }

QImage ClassroomImage(View view, int width, int height, int seed) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    const qreal w = image.width();
    const qreal h = image.height();
    const int s = qAbs(seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The wall, a skirting line and the floor.
    const char* walls[] = {"surface-alt", "surface-side", "accent-soft", "surface-hover"};
    const qreal floorTop = h * 0.68;
    p.fillRect(QRectF(0, 0, w, floorTop), KRTheme::Color(walls[s % int(std::size(walls))]));
    p.fillRect(QRectF(0, floorTop, w, h - floorTop), KRTheme::Color("line"));
    p.fillRect(QRectF(0, floorTop - h * 0.015, w, h * 0.015 + 1), KRTheme::Color("text-secondary"));
    // Shirts of the people in the room.
    const char* shirts[] = {"accent", "red", "green", "warning", "text-muted", "accent-pressed"};
    const int shirtCount = int(std::size(shirts));
    auto person = [&](qreal x, qreal y, qreal size, int colour) {
        p.setBrush(KRTheme::Color(shirts[colour % shirtCount]));
        p.drawRoundedRect(QRectF(x - size * 0.55, y, size * 1.1, size * 1.1), size * 0.3, size * 0.3);
        p.setBrush(KRTheme::Color("text-muted"));
        p.drawEllipse(QPointF(x, y - size * 0.35), size * 0.38, size * 0.38);
    };
    if (view == View::Teacher) {
        // The board with a few lines on it, a window at the side, the teacher at the board.
        const QRectF board(w * 0.18, h * 0.14, w * 0.56, h * 0.42);
        p.setBrush(KRTheme::Color("dark-raised"));
        p.drawRoundedRect(board, 2, 2);
        p.setPen(QPen(KRTheme::Color("white"), qMax(1.0, h * 0.012), Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            const qreal y = board.top() + board.height() * (0.25 + 0.22 * i);
            p.drawLine(QPointF(board.left() + board.width() * 0.1, y),
                       QPointF(board.left() + board.width() * (0.5 + 0.12 * ((s + i) % 3)), y));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(KRTheme::Color("accent-muted"));
        p.drawRect(QRectF(w * 0.82, h * 0.16, w * 0.12, h * 0.3));
        person(w * (0.3 + 0.08 * (s % 4)), h * 0.5, h * 0.2, s);
        // The teacher's desk in front.
        p.setBrush(KRTheme::Color("warning"));
        p.drawRect(QRectF(w * 0.55, h * 0.62, w * 0.3, h * 0.1));
    } else {
        // Three rows of desks seen from the front, the class behind them.
        for (int row = 2; row >= 0; --row) {  // the back row first, the front ones over it
            const qreal scale = 1.0 - row * 0.22;
            const qreal y = h * (0.78 - row * 0.17);
            const int seats = 4 + row;
            for (int i = 0; i < seats; ++i) {
                const qreal x = w * (0.5 + (i - (seats - 1) / 2.0) * 0.2 * scale);
                if ((i + row + s) % 5 != 4) person(x, y - h * 0.14 * scale, h * 0.12 * scale, i + row * 2 + s);
                p.setBrush(KRTheme::Color("warning"));
                p.drawRect(QRectF(x - w * 0.08 * scale, y - h * 0.03 * scale, w * 0.16 * scale, h * 0.07 * scale));
            }
        }
    }
    p.end();
    return image;
}

QByteArray Worksheet(int width, int height, int seed, bool choices) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    const qreal w = image.width();
    const qreal h = image.height();
    const int s = qAbs(seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), KRTheme::Color("surface-side"));
    // The page, its heading band and the question's lines.
    const QRectF page(w * 0.06, h * 0.07, w * 0.88, h * 0.86);
    p.setPen(QPen(KRTheme::Color("line"), 1));
    p.setBrush(KRTheme::Color("white"));
    p.drawRect(page);
    p.setPen(Qt::NoPen);
    const char* bands[] = {"accent", "green", "warning", "accent-pressed"};
    p.setBrush(KRTheme::Color(bands[s % int(std::size(bands))]));
    p.drawRect(QRectF(page.left(), page.top(), page.width(), page.height() * 0.14));
    p.setBrush(KRTheme::Color("text-secondary"));
    const qreal line = qMax(2.0, h * 0.035);
    const int lines = choices ? 2 : 4;
    for (int i = 0; i < lines; ++i) {
        const qreal length = page.width() * (0.8 - 0.15 * ((s + i) % 3));
        p.drawRoundedRect(QRectF(page.left() + page.width() * 0.06, page.top() + page.height() * (0.25 + 0.11 * i),
                                 length, line), line / 2, line / 2);
    }
    if (choices) {
        // Four answer boxes, each with its letter.
        QFont font;
        font.setPixelSize(qMax(6, int(h * 0.07)));
        font.setBold(true);
        p.setFont(font);
        for (int i = 0; i < 4; ++i) {
            const QRectF box(page.left() + page.width() * (0.06 + 0.23 * i), page.top() + page.height() * 0.58,
                             page.width() * 0.19, page.height() * 0.28);
            p.setPen(QPen(KRTheme::Color("line"), 1));
            p.setBrush(KRTheme::Color("surface-alt"));
            p.drawRoundedRect(box, 3, 3);
            if (CanDrawText()) {
                p.setPen(KRTheme::Color("text"));
                p.drawText(box, Qt::AlignCenter, QString(QChar('A' + i)));
            }
        }
    }
    p.end();
    return Png(image);
}

QImage DeviceScreen(int width, int height, const QColor& wallpaper, int seed) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    image.fill(wallpaper);
    const qreal w = image.width();
    const qreal h = image.height();
    const int s = qAbs(seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The window: a title bar in the accent colour over its page.
    const QRectF window(w * 0.14, h * 0.14, w * 0.72, h * 0.72);
    const qreal title = qMax(3.0, window.height() * 0.12);
    p.setBrush(KRTheme::Color("surface"));
    p.drawRect(window);
    p.fillRect(QRectF(window.left(), window.top(), window.width(), title), KRTheme::Color("accent"));
    const QRectF page = window.adjusted(0, title, 0, 0);
    if (s % 3 != 2) {
        // A document: a heading, lines of text and, on every other one, a picture beside them.
        const QRectF body = page.adjusted(page.width() * 0.06, page.height() * 0.1, -page.width() * 0.06, 0);
        const qreal line = qMax(1.0, page.height() * 0.05);
        const qreal text = s % 3 == 1 ? body.width() * 0.58 : body.width();
        p.fillRect(QRectF(body.left(), body.top(), text * 0.5, line * 1.6), KRTheme::Color("text-muted"));
        for (int i = 0; body.top() + line * (4 + 2.2 * i) + line <= body.bottom() - line; ++i)
            p.fillRect(QRectF(body.left(), body.top() + line * (4 + 2.2 * i), text * ((i + s) % 3 == 0 ? 0.7 : 0.95), line),
                       KRTheme::Color("line"));
        if (s % 3 == 1) {
            const QRectF picture(body.left() + body.width() * 0.64, body.top() + line * 4, body.width() * 0.36,
                                 body.height() * 0.55);
            p.setBrush(KRTheme::Color("accent-soft"));
            p.drawRect(picture);
            p.setBrush(KRTheme::Color("warning"));
            p.drawEllipse(QPointF(picture.left() + picture.width() * 0.7, picture.top() + picture.height() * 0.3),
                          picture.height() * 0.14, picture.height() * 0.14);
            p.setBrush(KRTheme::Color("accent-muted"));
            p.drawRect(QRectF(picture.left(), picture.top() + picture.height() * 0.7, picture.width(), picture.height() * 0.3));
        }
    } else {
        // What a camera of the room sees, shown in the window.
        p.drawImage(page.topLeft(), ClassroomImage(View::Students, int(page.width()), int(page.height()), s));
    }
    p.end();
    return image;
}

QRectF LessonSlideRain(int width, int height, bool taskBar) {
    const qreal w = width;
    const qreal slide = taskBar ? height * 5.0 / 6.0 : height;
    return QRectF(w * 0.56, slide * 0.432, w * 0.14, slide * 0.24);
}

QImage DisplayTaskBar(int width, int height) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawTaskBar(p, QRectF(image.rect()));
    p.end();
    return image;
}

QImage LessonSlide(int width, int height, bool taskBar) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    const qreal w = image.width();
    const qreal h = image.height();
    const qreal bar = taskBar ? h / 6.0 : 0;
    const qreal slide = h - bar;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), KRTheme::Color("white"));
    p.setPen(Qt::NoPen);
    // The heading band and the lesson's title.
    p.setBrush(KRTheme::Color("accent"));
    p.drawRect(QRectF(0, 0, w, slide * 0.16));
    const bool text = CanDrawText();
    QFont font;
    if (text) {
        font.setPixelSize(qMax(6, int(slide * 0.08)));
        font.setBold(true);
        p.setFont(font);
        p.setPen(KRTheme::Color("white"));
        // Centred: a window's name, written at its top left by the program, leaves it clear.
        p.drawText(QRectF(w * 0.04, 0, w * 0.92, slide * 0.16), Qt::AlignCenter, QStringLiteral("The water cycle"));
        p.setPen(Qt::NoPen);
    }
    // The lesson's points on the left, a dot before each.
    const char* points[] = {"Evaporation: water rises", "Condensation: clouds form",
                            "Precipitation: rain falls", "Collection: rivers run back"};
    font.setBold(false);
    font.setPixelSize(qMax(5, int(slide * 0.045)));
    p.setFont(font);
    for (int i = 0; i < 4; ++i) {
        const qreal y = slide * (0.27 + 0.15 * i);
        p.setBrush(KRTheme::Color("warning"));
        p.drawEllipse(QPointF(w * 0.05, y), slide * 0.015, slide * 0.015);
        const QRectF line(w * 0.075, y - slide * 0.05, w * 0.37, slide * 0.1);
        if (text) {
            p.setPen(KRTheme::Color("text"));
            p.drawText(line, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, QString::fromLatin1(points[i]));
            p.setPen(Qt::NoPen);
        } else {
            p.setBrush(KRTheme::Color("text-secondary"));
            p.drawRoundedRect(QRectF(line.left(), y - slide * 0.012, line.width() * (0.9 - 0.1 * (i % 3)), slide * 0.024),
                              slide * 0.012, slide * 0.012);
        }
    }
    // The picture on the right: sky, sun, a hill, the sea and a cloud over the hill.
    const QRectF art(w * 0.46, slide * 0.22, w * 0.5, slide * 0.72);
    p.setBrush(KRTheme::Color("accent-soft"));
    p.drawRoundedRect(art, 4, 4);
    p.setBrush(KRTheme::Color("warning"));
    p.drawEllipse(QPointF(art.left() + art.width() * 0.82, art.top() + art.height() * 0.2), art.height() * 0.1,
                  art.height() * 0.1);
    QPainterPath hill;
    hill.moveTo(art.left(), art.bottom());
    hill.lineTo(art.left(), art.top() + art.height() * 0.62);
    hill.quadTo(art.left() + art.width() * 0.2, art.top() + art.height() * 0.38, art.left() + art.width() * 0.45,
                art.top() + art.height() * 0.7);
    hill.lineTo(art.left() + art.width() * 0.45, art.bottom());
    hill.closeSubpath();
    p.setBrush(KRTheme::Color("text-muted"));
    p.drawPath(hill);
    p.setBrush(KRTheme::Color("accent-pressed"));
    p.drawRect(QRectF(art.left() + art.width() * 0.45, art.top() + art.height() * 0.74, art.width() * 0.55,
                      art.height() * 0.26));
    // The cloud: three overlapping rounds.
    const QRectF rain = LessonSlideRain(width, height, taskBar);
    p.setBrush(KRTheme::Color("line"));
    const qreal r = rain.width() * 0.3;
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(rain.left() + rain.width() * (0.2 + 0.3 * i), rain.top() - r * (i == 1 ? 0.9 : 0.4)), r, r);
    // Arrows of the cycle: up from the sea, across to the cloud.
    p.setPen(QPen(KRTheme::Color("warning"), qMax(1.0, slide * 0.012), Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(art.left() + art.width() * 0.72, art.top() + art.height() * 0.7),
               QPointF(art.left() + art.width() * 0.72, art.top() + art.height() * 0.4));
    p.drawLine(QPointF(art.left() + art.width() * 0.72, art.top() + art.height() * 0.4),
               QPointF(rain.right() + r * 0.6, rain.top() - r * 0.4));
    p.setPen(Qt::NoPen);
    if (taskBar) DrawTaskBar(p, QRectF(0, slide, w, bar));
    p.end();
    return image;
}

QImage VideoFrame(int width, int height, int seed) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    const qreal w = image.width();
    const qreal h = image.height();
    const int s = qAbs(seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The dusk sky, night blue above and the eruption's glow low down.
    const qreal ground = h * 0.8;
    QLinearGradient sky(0, 0, 0, ground);
    sky.setColorAt(0, KRTheme::Color("accent-pressed").darker(260));
    sky.setColorAt(0.55, KRTheme::Color("accent-pressed").darker(140));
    sky.setColorAt(1, KRTheme::Color("warning").darker(160));
    p.fillRect(QRectF(0, 0, w, ground), sky);
    // The volcano: a dark cone with its crater glowing.
    const qreal centre = w * (0.46 + 0.04 * (s % 3));
    const qreal top = h * 0.34;
    const qreal crater = w * 0.06;
    QPainterPath cone;
    cone.moveTo(centre - w * 0.36, ground);
    cone.quadTo(centre - w * 0.16, ground - h * 0.1, centre - crater, top);
    cone.lineTo(centre + crater, top);
    cone.quadTo(centre + w * 0.18, ground - h * 0.12, centre + w * 0.4, ground);
    cone.closeSubpath();
    QLinearGradient rock(0, top, 0, ground);
    rock.setColorAt(0, KRTheme::Color("dark-line"));
    rock.setColorAt(1, KRTheme::Color("dark"));
    p.setBrush(rock);
    p.drawPath(cone);
    QRadialGradient glow(QPointF(centre, top), crater * 2.2);
    glow.setColorAt(0, KRTheme::Color("warning"));
    glow.setColorAt(0.5, KRTheme::Color("red"));
    glow.setColorAt(1, Qt::transparent);
    p.setBrush(glow);
    p.drawEllipse(QPointF(centre, top), crater * 2.2, crater * 1.2);
    // Lava running down its sides.
    const qreal stream = qMax(1.0, h * 0.014);
    for (int i = 0; i < 3; ++i) {
        const qreal side = i == 1 ? 1 : -1;
        QPainterPath lava(QPointF(centre + side * crater * (0.3 + 0.3 * i), top + h * 0.01));
        lava.cubicTo(QPointF(centre + side * w * (0.05 + 0.03 * i), top + h * 0.14),
                     QPointF(centre + side * w * (0.02 + 0.06 * i), top + h * 0.26),
                     QPointF(centre + side * w * (0.08 + 0.07 * i), ground - h * 0.04 * i));
        p.setPen(QPen(KRTheme::Color(i == 1 ? "warning" : "red"), stream * (1.4 - 0.3 * i), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(lava);
    }
    p.setPen(Qt::NoPen);
    // Smoke rising from the crater and drifting with the wind.
    const char* smoke[] = {"text-muted", "dark-hover", "text-secondary"};
    for (int i = 0; i < 6 + s % 3; ++i) {
        const qreal r = h * (0.05 + 0.025 * i);
        p.setBrush(KRTheme::Color(smoke[i % 3]));
        p.setOpacity(0.9 - 0.08 * i);
        p.drawEllipse(QPointF(centre + w * 0.045 * i * (1 + 0.2 * (i % 2)), top - h * 0.05 - h * 0.045 * i), r * 1.3, r);
    }
    p.setOpacity(1);
    // Sparks thrown up, and the dark land in front with the glow on the water.
    p.setBrush(KRTheme::Color("warning"));
    for (int i = 0; i < 7; ++i) {
        const qreal dot = qMax(1.0, h * 0.006);
        p.drawEllipse(QPointF(centre + crater * ((i * 37 + s * 11) % 9 - 4) * 0.45, top - h * (0.03 + 0.02 * ((i * 5 + s) % 4))),
                      dot, dot);
    }
    p.fillRect(QRectF(0, ground, w, h - ground), KRTheme::Color("black"));
    p.setBrush(KRTheme::Color("red").darker(150));
    for (int i = 0; i < 4; ++i) {
        const qreal half = w * (0.1 - 0.02 * i);
        p.drawRect(QRectF(centre - half, ground + (h - ground) * (0.2 + 0.2 * i), half * 2, qMax(1.0, h * 0.008)));
    }
    p.end();
    return image;
}

QImage AudioPlayer(int width, int height, int seed) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    image.fill(KRTheme::Color("dark-raised"));
    const qreal w = image.width();
    const qreal h = image.height();
    const int s = qAbs(seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The record, its grooves and its label.
    const QPointF disc(w * 0.28, h * 0.45);
    const qreal r = qMin(w * 0.2, h * 0.3);
    p.setBrush(KRTheme::Color("black"));
    p.drawEllipse(disc, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(KRTheme::Color("dark-line"), qMax(1.0, r * 0.02)));
    for (int i = 1; i < 5; ++i) p.drawEllipse(disc, r * (0.45 + 0.12 * i), r * (0.45 + 0.12 * i));
    p.setPen(Qt::NoPen);
    p.setBrush(KRTheme::Color("accent"));
    p.drawEllipse(disc, r * 0.35, r * 0.35);
    // The sound's level, bar by bar.
    const int bars = 16;
    const QRectF levels(w * 0.55, h * 0.2, w * 0.38, h * 0.5);
    p.setBrush(KRTheme::Color("accent-muted"));
    for (int i = 0; i < bars; ++i) {
        const qreal level = 0.2 + 0.8 * (((i * 7 + s * 3) % 11) / 10.0) * (1.0 - qAbs(i - bars / 2.0) / bars);
        const qreal bw = levels.width() / bars;
        p.drawRect(QRectF(levels.left() + i * bw + bw * 0.15, levels.bottom() - levels.height() * level, bw * 0.7,
                          levels.height() * level));
    }
    // How far it has played.
    const QRectF track(w * 0.08, h * 0.86, w * 0.84, qMax(2.0, h * 0.012));
    p.fillRect(track, KRTheme::Color("dark-line"));
    p.fillRect(QRectF(track.left(), track.top(), track.width() * (0.2 + 0.1 * (s % 5)), track.height()),
               KRTheme::Color("accent"));
    p.end();
    return image;
}

QImage DocumentPage(int width, int height, int seed, bool web) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    const qreal w = image.width();
    const qreal h = image.height();
    const int s = qAbs(seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    const bool text = CanDrawText();
    // Lines of text as strokes, every few a shorter one that ends its paragraph.
    auto lines = [&](const QRectF& area, qreal line, int offset) {
        p.setBrush(KRTheme::Color("text-secondary"));
        int i = 0;
        for (qreal y = area.top(); y + line <= area.bottom(); y += line * 2.2, ++i)
            p.drawRoundedRect(QRectF(area.left(), y, area.width() * ((i + offset) % 4 == 3 ? 0.55 : 0.97), line), line / 2,
                              line / 2);
    };
    // A small picture: sky, sun and a hill.
    auto figure = [&](const QRectF& area) {
        p.setBrush(KRTheme::Color("accent-soft"));
        p.drawRect(area);
        p.setBrush(KRTheme::Color("warning"));
        p.drawEllipse(QPointF(area.left() + area.width() * 0.72, area.top() + area.height() * 0.3), area.height() * 0.13,
                      area.height() * 0.13);
        QPainterPath hill(QPointF(area.left(), area.bottom()));
        hill.quadTo(QPointF(area.left() + area.width() * 0.35, area.top() + area.height() * 0.2),
                    QPointF(area.right(), area.bottom()));
        p.setBrush(KRTheme::Color("accent-muted"));
        p.drawPath(hill);
    };
    const char* headings[] = {"Volcanoes", "Lesson notes", "Rivers and seas", "Homework"};
    const QString heading = QString::fromLatin1(headings[s % int(std::size(headings))]);
    if (!web) {
        // The viewer's grey around one page.
        p.fillRect(image.rect(), KRTheme::Color("text-disabled"));
        const qreal pageHeight = h * 0.92;
        const qreal pageWidth = qMin(w * 0.9, pageHeight / 1.414);
        const QRectF page((w - pageWidth) / 2, (h - pageHeight) / 2, pageWidth, pageHeight);
        p.setBrush(KRTheme::Color("white"));
        p.drawRect(page);
        const QRectF body = page.adjusted(page.width() * 0.1, page.height() * 0.08, -page.width() * 0.1,
                                          -page.height() * 0.06);
        const qreal line = qMax(1.0, page.height() * 0.012);
        if (text && line >= 2) {
            QFont font;
            font.setPixelSize(qMax(6, int(line * 3)));
            font.setBold(true);
            p.setFont(font);
            p.setPen(KRTheme::Color("text"));
            p.drawText(QRectF(body.left(), body.top(), body.width(), line * 4), Qt::AlignLeft | Qt::AlignVCenter, heading);
            p.setPen(Qt::NoPen);
        } else {
            p.setBrush(KRTheme::Color("text"));
            p.drawRect(QRectF(body.left(), body.top() + line, body.width() * 0.5, line * 2));
        }
        lines(QRectF(body.left(), body.top() + line * 6, body.width(), body.height() * 0.3), line, s);
        const QRectF picture(body.left(), body.top() + line * 6 + body.height() * 0.32, body.width() * 0.5,
                             body.height() * 0.26);
        figure(picture);
        lines(QRectF(picture.right() + body.width() * 0.05, picture.top(), body.width() * 0.45, picture.height()), line, s + 1);
        lines(QRectF(body.left(), picture.bottom() + line * 2, body.width(), body.bottom() - picture.bottom() - line * 2),
              line, s + 2);
    } else {
        // The browser: its bar with the address, then the page.
        p.fillRect(image.rect(), KRTheme::Color("white"));
        const qreal bar = qMax(8.0, h * 0.08);
        p.fillRect(QRectF(0, 0, w, bar), KRTheme::Color("surface-alt"));
        p.fillRect(QRectF(0, bar - 1, w, 1), KRTheme::Color("line"));
        const char* buttons[] = {"text-secondary", "text-secondary", "text-disabled"};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(KRTheme::Color(buttons[i]));
            p.drawEllipse(QPointF(bar * (0.5 + 0.6 * i), bar / 2), bar * 0.16, bar * 0.16);
        }
        p.setPen(QPen(KRTheme::Color("line"), 1));
        p.setBrush(KRTheme::Color("white"));
        const QRectF address(bar * 2.2, bar * 0.18, w - bar * 3, bar * 0.64);
        p.drawRoundedRect(address, address.height() / 2, address.height() / 2);
        p.setPen(Qt::NoPen);
        // The site's banner with its name, a picture and the columns of its page.
        const QRectF banner(0, bar, w, h * 0.14);
        p.fillRect(banner, KRTheme::Color("accent"));
        if (text && banner.height() >= 10) {
            QFont font;
            font.setPixelSize(qMax(6, int(banner.height() * 0.42)));
            font.setBold(true);
            p.setFont(font);
            p.setPen(KRTheme::Color("white"));
            p.drawText(banner.adjusted(w * 0.04, 0, -w * 0.04, 0), Qt::AlignVCenter | Qt::AlignRight,
                       QStringLiteral("Science for schools"));
            p.setPen(Qt::NoPen);
        }
        const qreal margin = w * 0.05;
        const QRectF content(margin, banner.bottom() + h * 0.05, w - 2 * margin, h - banner.bottom() - h * 0.08);
        const qreal line = qMax(1.0, h * 0.018);
        const QRectF picture(content.left(), content.top(), content.width() * 0.45, content.height() * 0.5);
        figure(picture);
        p.setBrush(KRTheme::Color("text"));
        p.drawRect(QRectF(picture.right() + margin, content.top(), content.width() * 0.3, line * 1.8));
        lines(QRectF(picture.right() + margin, content.top() + line * 4, content.right() - picture.right() - margin,
                     picture.height() - line * 4), line, s);
        const qreal column = (content.width() - 2 * margin) / 3;
        for (int c = 0; c < 3; ++c)
            lines(QRectF(content.left() + c * (column + margin), picture.bottom() + line * 3, column,
                         content.bottom() - picture.bottom() - line * 3), line, s + c);
    }
    p.end();
    return image;
}

QImage WriteBoard(int width, int height, int seed) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    image.fill(KRTheme::Color("white"));
    const qreal w = image.width();
    const qreal h = image.height();
    const int s = qAbs(seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Lines of handwriting: loops along the line, a gap between words.
    const char* inks[] = {"accent", "text", "accent-pressed"};
    const qreal pen = qMax(1.0, h * 0.008);
    for (int row = 0; row < 4; ++row) {
        const qreal base = h * (0.2 + 0.15 * row);
        const qreal step = w * 0.014;
        const qreal high = h * 0.03;
        p.setPen(QPen(KRTheme::Color(inks[row % 3]), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        qreal x = w * 0.07;
        const qreal end = w * (row == 3 ? 0.35 : 0.55 - 0.05 * ((row + s) % 3));
        int word = 0;
        while (x < end) {
            const int letters = 3 + (word * 5 + row + s) % 4;
            QPainterPath path(QPointF(x, base));
            for (int k = 0; k < letters; ++k) {
                const qreal up = high * (k % 3 == 1 ? 1.6 : 1.0);
                path.cubicTo(QPointF(x + step * 0.2, base - up), QPointF(x + step * 0.9, base - up),
                             QPointF(x + step * 0.5, base - up * 0.3));
                path.quadTo(QPointF(x + step * 0.6, base + high * 0.1), QPointF(x + step, base));
                x += step;
            }
            p.drawPath(path);
            x += step * 1.2;
            ++word;
        }
    }
    // A drawing beside the writing: a triangle with its sides marked and a circle round a point.
    p.setPen(QPen(KRTheme::Color("red"), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF triangle;
    triangle << QPointF(w * 0.66, h * 0.7) << QPointF(w * 0.9, h * 0.7) << QPointF(w * 0.74, h * 0.26);
    p.drawPolygon(triangle);
    p.drawEllipse(QPointF(w * 0.74, h * 0.26), h * 0.04, h * 0.04);
    p.setPen(QPen(KRTheme::Color("accent"), pen, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.07, h * 0.26), QPointF(w * 0.4, h * 0.27));
    p.end();
    return image;
}

QByteArray Classroom(View view, int width, int height, int seed) {
    return Png(ClassroomImage(view, width, height, seed));
}

}  // namespace box_pictures
