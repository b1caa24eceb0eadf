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

QByteArray Landscape(int width, int height) { return ScenePicture(Scene::Sunset, width, height); }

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

QRectF LessonSlideRain(int width, int height) {
    const qreal w = width;
    const qreal h = height;
    return QRectF(w * 0.56, h * 0.36, w * 0.14, h * 0.2);
}

QImage LessonSlide(int width, int height) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    const qreal w = image.width();
    const qreal h = image.height();
    const qreal bar = h / 6.0;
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
        p.drawText(QRectF(w * 0.04, 0, w * 0.9, slide * 0.16), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("The water cycle"));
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
    const QRectF rain = LessonSlideRain(width, height);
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
    // The display's task bar: dark, its items no brighter than a mid grey.
    p.fillRect(QRectF(0, slide, w, bar), KRTheme::Color("dark"));
    const char* apps[] = {"accent", "warning", "text-muted"};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(KRTheme::Color(apps[i]));
        p.drawRoundedRect(QRectF(w * 0.02 + i * bar * 0.8, slide + bar * 0.25, bar * 0.5, bar * 0.5), 3, 3);
    }
    p.end();
    return image;
}

QByteArray Classroom(View view, int width, int height, int seed) {
    return Png(ClassroomImage(view, width, height, seed));
}

}  // namespace box_pictures
