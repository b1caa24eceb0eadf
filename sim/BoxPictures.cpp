#include "BoxPictures.h"

#include <iterator>

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "KRTheme.h"
#include "SchoolDay.h"

namespace box_pictures {
namespace {

// Ours: big enough for titles to be read in the list's thumbnails, in the box's 16:9.
constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 180;
constexpr int kMaxPreviewWindows = 4;
constexpr int kMaxPageDots = 30;  // ours: a longer lesson's row would run off the page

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

// Ours: a title that stays readable where a list shows the preview at a third of its size.
constexpr qreal kTitleBar = 28;
constexpr int kLargestTitle = 19;
constexpr int kLeastTitle = 11;

// Where a window's title is written in its title bar: clear of the corner where a chooser marks
// the picture.
QRectF TitleRoom(const QRectF& area, const QRectF& keepClear) {
    QRectF room = QRectF(area.left(), area.top(), area.width(), kTitleBar).adjusted(6, 0, -6, 0);
    if (room.intersects(keepClear)) room.setRight(qMin(room.right(), keepClear.left() - 4));
    return room;
}

// The largest title size at which this title fits its room, down to the least one.
int TitleSize(const QString& title, const QRectF& room) {
    QFont font;
    font.setBold(true);
    int px = kLargestTitle;
    for (; px > kLeastTitle; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(title) <= int(room.width())) break;
    }
    return px;
}

// A window with its title at titlePixels (past its room it is elided).
void DrawWindow(QPainter& p, const QRectF& area, const QString& title, const QColor& accent, const QRectF& keepClear,
                int titlePixels, const QImage& picture = QImage()) {
    const qreal bar = kTitleBar;
    p.setPen(QPen(KRTheme::Color("dark-line"), 1));
    p.setBrush(KRTheme::Color("surface"));
    p.drawRect(area);
    const QRectF titleBar(area.left(), area.top(), area.width(), bar);
    p.fillRect(titleBar, accent);
    if (CanDrawText()) {
        const QRectF room = TitleRoom(area, keepClear);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(titlePixels);
        p.setFont(font);
        p.setPen(KRTheme::Color("white"));
        p.drawText(room, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(title, Qt::ElideRight, int(room.width())));
    }
    if (!picture.isNull()) {
        p.drawImage(QRectF(area.left() + 0.5, area.top() + bar, area.width() - 1, area.height() - bar - 0.5), picture);
        return;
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
    // The installed apps: the board, the class timer and the quiz, each its glyph on its icon's colour.
    const struct {
        Glyph glyph;
        const char* colour;
    } apps[] = {{Glyph::Board, "accent"}, {Glyph::Timer, "warning"}, {Glyph::Quiz, "green"}};
    for (int i = 0; i < 3; ++i) {
        const QRectF button(bar.left() + bar.width() * 0.02 + i * side * 0.8, bar.top() + side * 0.2, side * 0.6, side * 0.6);
        p.setPen(Qt::NoPen);
        p.setBrush(KRTheme::Color(apps[i].colour));
        p.drawRoundedRect(button, side * 0.12, side * 0.12);
        if (side >= 16) DrawGlyph(p, apps[i].glyph, button.adjusted(side * 0.14, side * 0.14, -side * 0.14, -side * 0.14));
    }
    if (CanDrawText() && side >= 12) {
        QFont font;
        // Light and large enough to read where the program shows the screen scaled down.
        font.setPixelSize(qMax(6, int(side * 0.4)));
        p.setFont(font);
        p.setPen(KRTheme::Color("white"));
        p.drawText(bar.adjusted(0, 0, -bar.width() * 0.02, 0), Qt::AlignVCenter | Qt::AlignRight,
                   school_day::Clock().toString(QStringLiteral("HH:mm")));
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

namespace {
// A chooser of layouts marks its cards at their top right: no title is written under the mark.
QRectF PreviewMarkCorner() { return QRectF(kPreviewWidth * 0.8, 0, kPreviewWidth * 0.2, kPreviewHeight * 0.34); }

// The largest title size at which every window title of this layout fits its room.
int FittedTitlePixels(const QStringList& windowTitles) {
    const int count = qBound(1, windowTitles.size(), kMaxPreviewWindows);
    int titlePixels = kLargestTitle;
    for (int i = 0; i < count && CanDrawText(); ++i) {
        const QRectF area = WindowArea(i, count, QSizeF(kPreviewWidth, kPreviewHeight), 6);
        titlePixels = qMin(titlePixels, TitleSize(windowTitles.value(i), TitleRoom(area, PreviewMarkCorner())));
    }
    return titlePixels;
}
}  // namespace

int LayoutTitlePixels(const QList<QStringList>& layouts) {
    int titlePixels = kLargestTitle;
    for (const QStringList& titles : layouts) titlePixels = qMin(titlePixels, FittedTitlePixels(titles));
    return titlePixels;
}

QByteArray LayoutPreview(const QStringList& windowTitles, const char* accentToken, int titlePixels,
                         const WindowPictureMaker& picture) {
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    image.fill(KRTheme::Color("dark"));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int count = qBound(1, windowTitles.size(), kMaxPreviewWindows);
    const QColor accent = KRTheme::Color(accentToken);
    // One title size for every window: the one given, else the largest at which all of them fit.
    if (titlePixels <= 0) titlePixels = FittedTitlePixels(windowTitles);
    for (int i = 0; i < count; ++i) {
        const QRectF area = WindowArea(i, count, QSizeF(kPreviewWidth, kPreviewHeight), 6);
        const QSize body(qRound(area.width() - 1), qRound(area.height() - kTitleBar - 0.5));
        DrawWindow(p, area, windowTitles.value(i), accent, PreviewMarkCorner(), titlePixels,
                   picture && !body.isEmpty() ? picture(i, body) : QImage());
    }
    p.end();
    return Png(image);
}

QImage LandscapeImage(int width, int height) { return SceneImage(Scene::Sunset, width, height); }

QByteArray Landscape(int width, int height) { return Png(LandscapeImage(width, height)); }

namespace {

// A question of the water-cycle lesson as its page shows it: the stem and what answers it.
struct QuestionText {
    const char* stem;
    QStringList answers;  // choices A to D, or the two of a true/false question
    const char* prompt;   // what else the page says (a unit, a hint), or nothing
};

QuestionText QuestionOfType(int type) {
    switch (type) {
    case 1: return {"Where does most evaporation happen?", {"Oceans", "Lakes", "Rivers", "Puddles"}, nullptr};
    case 2:
        return {"Which of these are precipitation? Choose all that apply.", {"Rain", "Snow", "Fog", "Dew"}, nullptr};
    case 3: return {"Clouds are made of tiny drops of water.", {"True", "False"}, nullptr};
    case 4: return {"A puddle loses 3 mm of water a day. How many mm does it lose in 4 days?", {}, "mm"};
    case 5: return {"Explain in your own words what condensation means.", {}, "A student is picked at random"};
    case 6: return {"What do we call water that falls from clouds?", {}, "Buzz in first to answer!"};
    case 7:
        return {"Which stage should our class experiment show?",
                {"Evaporation", "Condensation", "Precipitation", "Collection"},
                nullptr};
    case 8: return {"Draw the water cycle and label its four stages.", {}, "Draw on your board"};
    default: return {"What happens to water in the water cycle? Answer in one sentence.", {}, "Write your answer"};
    }
}

// The largest font up to maxPixels at which text fits the box, wrapped at words.
QFont Fitted(QFont font, const QString& text, const QRectF& box, int maxPixels) {
    for (int px = maxPixels; px > 6; --px) {
        font.setPixelSize(px);
        const QRectF need =
            QFontMetricsF(font).boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        if (need.width() <= box.width() && need.height() <= box.height()) return font;
    }
    font.setPixelSize(6);
    return font;
}

// A small drawing beside a question: a cloud (with its rain), or a cold glass with drops on it.
void QuestionArt(QPainter& p, const QRectF& r, int type) {
    p.save();
    p.setPen(Qt::NoPen);
    const qreal u = qMin(r.width(), r.height());
    if (type == 5) {
        const QRectF glass(r.center().x() - u * 0.22, r.top() + u * 0.1, u * 0.44, u * 0.8);
        QPainterPath shape;
        shape.moveTo(glass.topLeft());
        shape.lineTo(glass.left() + u * 0.05, glass.bottom());
        shape.lineTo(glass.right() - u * 0.05, glass.bottom());
        shape.lineTo(glass.topRight());
        shape.closeSubpath();
        p.setBrush(KRTheme::Color("accent-soft"));
        p.setPen(QPen(KRTheme::Color("accent-muted"), qMax(1.0, u * 0.03)));
        p.drawPath(shape);
        p.setPen(Qt::NoPen);
        p.setBrush(KRTheme::Color("accent-muted"));
        p.drawRect(QRectF(glass.left() + u * 0.04, glass.top() + glass.height() * 0.4, glass.width() - u * 0.08,
                          glass.height() * 0.58));
        p.setBrush(KRTheme::Color("accent"));
        const QPointF drops[] = {{0.2, 0.2}, {0.75, 0.3}, {0.4, 0.55}, {0.85, 0.7}, {0.15, 0.8}, {0.6, 0.85}};
        for (const QPointF& d : drops)
            p.drawEllipse(QPointF(glass.left() + glass.width() * d.x(), glass.top() + glass.height() * d.y()), u * 0.03,
                          u * 0.045);
    } else {
        const QPointF c(r.center().x(), r.top() + u * 0.35);
        p.setBrush(KRTheme::Color(type == 6 ? "text-secondary" : "line"));
        p.drawEllipse(c + QPointF(-u * 0.2, u * 0.05), u * 0.17, u * 0.15);
        p.drawEllipse(c + QPointF(0, -u * 0.05), u * 0.22, u * 0.2);
        p.drawEllipse(c + QPointF(u * 0.22, u * 0.06), u * 0.15, u * 0.13);
        p.drawRoundedRect(QRectF(c.x() - u * 0.36, c.y(), u * 0.72, u * 0.2), u * 0.1, u * 0.1);
        if (type == 6) {
            p.setPen(QPen(KRTheme::Color("accent"), qMax(1.0, u * 0.035), Qt::SolidLine, Qt::RoundCap));
            for (int i = 0; i < 5; ++i) {
                const QPointF top(c.x() - u * 0.26 + i * u * 0.13, c.y() + u * 0.3 + (i % 2) * u * 0.08);
                p.drawLine(top, top + QPointF(-u * 0.05, u * 0.16));
            }
        }
    }
    p.restore();
}

}  // namespace

QByteArray QuestionPage(int width, int height, int type, int number, int questions) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    const qreal w = image.width();
    const qreal h = image.height();
    const QuestionText question = QuestionOfType(type);
    const bool text = CanDrawText();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(image.rect(), KRTheme::Color("white"));
    p.setPen(Qt::NoPen);
    // The heading band: the lesson, in the middle (a card's corners carry the question's number and
    // whether it goes on), in the lesson's one colour.
    const QColor band = KRTheme::Color("accent");
    const QRectF head(0, 0, w, h * 0.15);
    p.fillRect(head, band);
    // Which of the lesson's pages this is: a row of page dots at the foot, this page's filled (a
    // bar there would read as the share of answers the card counts).
    const qreal dot = qMax(1.5, h * 0.012);
    const int dots = qBound(0, questions, kMaxPageDots);
    for (int i = 0; i < dots; ++i) {
        p.setBrush(i + 1 == number ? band : KRTheme::Color("line"));
        p.drawEllipse(QPointF(w / 2 + (i - (dots - 1) / 2.0) * dot * 4, h - dot * 3), dot, dot);
    }
    QFont base;
    base.setFamily(QStringLiteral("DejaVu Sans"));
    if (text) {
        QFont font = base;
        font.setPixelSize(qMax(7, int(h * 0.07)));
        font.setBold(true);
        p.setFont(font);
        p.setPen(KRTheme::Color("white"));
        p.drawText(head, Qt::AlignCenter, QStringLiteral("The water cycle"));
    }
    // The stem.
    const bool choices = question.answers.size() >= 2;
    const QRectF stem(w * 0.06, h * 0.2, w * 0.88, choices ? h * 0.28 : h * 0.36);
    const QString stemText = QString::fromUtf8(question.stem);
    if (text) {
        QFont font = Fitted(base, stemText, stem, qMax(8, int(h * 0.085)));
        font.setBold(true);
        // Bold text is wider: fit again with the bold face.
        font = Fitted(font, stemText, stem, font.pixelSize());
        p.setFont(font);
        p.setPen(KRTheme::Color("text"));
        p.drawText(stem, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, stemText);
    } else {
        p.setBrush(KRTheme::Color("text-secondary"));
        const qreal line = qMax(2.0, h * 0.035);
        for (int i = 0; i < 2; ++i)
            p.drawRoundedRect(QRectF(stem.left(), stem.top() + i * line * 2.4, stem.width() * (0.9 - 0.25 * i), line), line / 2,
                              line / 2);
    }
    // What answers it ends one gap above the page dots, whatever the type: a frame, lines or boxes.
    const qreal foot = h - dot * 4 - h * 0.04;
    const QRectF rest(w * 0.06, stem.bottom() + h * 0.04, w * 0.88, foot - stem.bottom() - h * 0.04);
    QFont answerFont = base;
    answerFont.setPixelSize(qMax(7, int(h * 0.062)));
    const qreal radius = qMax(2.0, h * 0.02);
    // A true/false question's two answers leave room for a drawing.
    const qreal answersWidth = type == 3 ? rest.width() * 0.62 : rest.width();
    if (type == 3) QuestionArt(p, QRectF(w * 0.72, rest.top(), w * 0.22, rest.height()), type);
    if (choices) {
        // The answers in boxes, each with its letter in a round: two rows of two, or one row of two.
        const int count = question.answers.size();
        const int columns = 2;
        const int rows = (count + 1) / 2;
        const qreal gap = w * 0.025;
        const qreal boxW = (answersWidth - gap) / columns;
        const qreal boxH = qMin((rest.height() - gap * (rows - 1)) / rows, h * 0.17);
        // Two rows stand on the foot, as the other types' frames and lines do.
        const qreal drop = rows > 1 ? rest.height() - rows * boxH - gap * (rows - 1) : 0;
        for (int i = 0; i < count; ++i) {
            const QRectF box(rest.left() + (i % columns) * (boxW + gap), rest.top() + drop + (i / columns) * (boxH + gap), boxW,
                             boxH);
            p.setPen(QPen(KRTheme::Color("line"), qMax(1.0, h * 0.004)));
            p.setBrush(KRTheme::Color("surface-side"));
            p.drawRoundedRect(box, radius, radius);
            const qreal disc = boxH * 0.36;
            const QPointF centre(box.left() + boxH * 0.5, box.center().y());
            p.setPen(Qt::NoPen);
            p.setBrush(band);
            p.drawEllipse(centre, disc, disc);
            if (!text) continue;
            QFont letter = answerFont;
            letter.setBold(true);
            p.setFont(letter);
            p.setPen(KRTheme::Color("white"));
            p.drawText(QRectF(centre.x() - disc, centre.y() - disc, disc * 2, disc * 2), Qt::AlignCenter, QString(QChar('A' + i)));
            p.setFont(answerFont);
            p.setPen(KRTheme::Color("text"));
            const QRectF label(box.left() + boxH, box.top(), box.width() - boxH * 1.1, box.height());
            p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetricsF(answerFont).elidedText(question.answers.at(i), Qt::ElideRight, label.width()));
        }
    } else if (type == 4) {
        // A box to write the number in, then its unit.
        const QRectF box(rest.left(), rest.top() + rest.height() * 0.15, w * 0.3, qMin(rest.height() * 0.6, h * 0.17));
        p.setPen(QPen(band, qMax(1.0, h * 0.006)));
        p.setBrush(KRTheme::Color("surface-side"));
        p.drawRoundedRect(box, radius, radius);
        if (text) {
            p.setFont(answerFont);
            p.setPen(KRTheme::Color("text"));
            p.drawText(QRectF(box.right() + w * 0.02, box.top(), w * 0.3, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                       QString::fromUtf8(question.prompt));
        }
    } else if (type == 8) {
        // The frame the drawing goes in.
        const QRectF frame = rest;
        p.setPen(QPen(KRTheme::Color("text-secondary"), qMax(1.0, h * 0.005), Qt::DashLine));
        p.setBrush(KRTheme::Color("surface-side"));
        p.drawRoundedRect(frame, radius, radius);
        if (text) {
            p.setFont(answerFont);
            p.setPen(KRTheme::Color("text-muted"));
            p.drawText(frame, Qt::AlignCenter, QString::fromUtf8(question.prompt));
        }
    } else if (type == 9) {
        // Lines to write on, the hint above them.
        p.setPen(QPen(KRTheme::Color("line"), qMax(1.0, h * 0.005)));
        for (int i = 1; i <= 3; ++i) {
            // The last line on the foot.
            const qreal y = rest.top() + rest.height() * (0.3 + 0.35 * (i - 1));
            p.drawLine(QPointF(rest.left(), y), QPointF(rest.right(), y));
        }
        if (text) {
            p.setFont(answerFont);
            p.setPen(KRTheme::Color("text-muted"));
            p.drawText(QRectF(rest.left(), rest.top(), rest.width(), rest.height() * 0.3), Qt::AlignLeft | Qt::AlignTop,
                       QString::fromUtf8(question.prompt));
        }
    } else {
        // A random pick or a buzzer: its hint in a pill, a drawing beside it.
        QuestionArt(p, QRectF(w * 0.66, rest.top(), w * 0.28, rest.height()), type);
        if (text) {
            QFont font = answerFont;
            font.setBold(true);
            p.setFont(font);
            const QString hint = QString::fromUtf8(question.prompt);
            const qreal pad = h * 0.04;
            const QRectF pill(rest.left(), rest.top() + rest.height() * 0.2,
                              qMin(rest.width(), QFontMetricsF(font).horizontalAdvance(hint) + pad * 2), h * 0.13);
            p.setPen(Qt::NoPen);
            p.setBrush(KRTheme::Color(type == 6 ? "warning" : "accent-soft"));
            p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            p.setPen(KRTheme::Color(type == 6 ? "text" : "accent-pressed"));
            p.drawText(pill, Qt::AlignCenter, hint);
        }
    }
    p.end();
    return Png(image);
}

qreal SlideContentHeight(int height) { return height * (1 - kTaskBarShare); }

QImage LaptopScreen(int width, int height) { return LessonSlide(qMax(1, width), qMax(1, height), false); }

QRectF LessonSlideRain(int width, int height) {
    const qreal w = width;
    const qreal slide = SlideContentHeight(height);
    // Under the cloud and clear of the hill's top below it.
    return QRectF(w * 0.5, slide * 0.41, w * 0.14, slide * 0.145);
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
    // One layout with or without the bar: the slide's content keeps clear of the bar's strip.
    const qreal bar = h * kTaskBarShare;
    const qreal slide = SlideContentHeight(image.height());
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
    // The picture on the right: sky, sun, two hills running down into the sea, a river on the
    // near one and a cloud over the hills.
    const QRectF art(w * 0.46, slide * 0.22, w * 0.5, slide * 0.72);
    auto at = [&art](qreal x, qreal y) { return QPointF(art.left() + art.width() * x, art.top() + art.height() * y); };
    p.save();
    QPainterPath frame;
    frame.addRoundedRect(art, 4, 4);
    p.setClipPath(frame);
    p.fillRect(art, KRTheme::Color("accent-soft"));
    p.setBrush(KRTheme::Color("warning"));
    p.drawEllipse(at(0.82, 0.2), art.height() * 0.1, art.height() * 0.1);
    const qreal water = 0.74;  // the sea's level, down the picture
    // The far hill, lighter, behind the near one; its foot runs on under the sea.
    QPainterPath far(at(0, 1));
    far.lineTo(at(0, 0.66));
    far.cubicTo(at(0.1, 0.56), at(0.22, 0.5), at(0.3, 0.53));
    far.cubicTo(at(0.38, 0.56), at(0.46, 0.66), at(0.54, water + 0.04));
    far.lineTo(at(0.54, 1));
    far.closeSubpath();
    p.setBrush(KRTheme::Color("green"));
    p.drawPath(far);
    // The sea over the far hill's foot; the near hill in front hides its left end.
    p.setBrush(KRTheme::Color("accent-pressed"));
    p.drawRect(QRectF(at(0.3, water), art.bottomRight()));
    p.setPen(QPen(KRTheme::Color("accent-muted"), qMax(1.0, slide * 0.006), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const QPointF start = at(0.66 + 0.11 * i - 0.05 * (i % 2), water + 0.07 + 0.06 * (i % 2));
        QPainterPath wave(start);
        wave.quadTo(start + QPointF(art.width() * 0.025, -art.height() * 0.02), start + QPointF(art.width() * 0.05, 0));
        wave.quadTo(start + QPointF(art.width() * 0.075, art.height() * 0.02), start + QPointF(art.width() * 0.1, 0));
        p.drawPath(wave);
    }
    p.setPen(Qt::NoPen);
    // The near hill: its slope runs down through the water line to the sea floor.
    QPainterPath hill(at(0, 1));
    hill.lineTo(at(0, 0.6));
    hill.cubicTo(at(0.06, 0.56), at(0.14, 0.56), at(0.2, 0.6));
    hill.cubicTo(at(0.3, 0.66), at(0.4, 0.7), at(0.5, 0.8));
    hill.quadTo(at(0.56, 0.88), at(0.64, 1));
    hill.closeSubpath();
    p.setBrush(KRTheme::Color("green-dark"));
    p.drawPath(hill);
    // A river winding down the near hill into the sea.
    QPainterPath river(at(0.12, 0.62));
    river.cubicTo(at(0.2, 0.7), at(0.12, 0.76), at(0.24, 0.8));
    river.cubicTo(at(0.32, 0.82), at(0.36, 0.74), at(0.44, water));
    p.setPen(QPen(KRTheme::Color("accent-muted"), qMax(1.0, slide * 0.01), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(river);
    p.setPen(Qt::NoPen);
    p.restore();
    // The cloud: three overlapping rounds, all above where its rain falls.
    const QRectF rain = LessonSlideRain(width, height);
    p.setBrush(KRTheme::Color("line"));
    const qreal r = rain.width() * 0.24;
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(rain.left() + rain.width() * (0.2 + 0.3 * i), rain.top() - r * (i == 1 ? 1.5 : 1.05)), r, r);
    // Arrows of the cycle: up from the sea, across to the cloud, its head at the cloud.
    const qreal stroke = qMax(1.0, slide * 0.012);
    const QPointF riseFrom(art.left() + art.width() * 0.72, art.top() + art.height() * 0.7);
    const QPointF turn(art.left() + art.width() * 0.72, art.top() + art.height() * 0.4);
    const QPointF tip(rain.right() + r * 0.45, rain.top() - r * 1.05);
    const qreal head = qMax(3.0, stroke * 4);
    const QLineF across(turn, tip);
    const QPointF along = (tip - turn) / qMax(1.0, across.length());
    const QPointF normal(-along.y(), along.x());
    const QPointF base = tip - along * head;
    p.setPen(QPen(KRTheme::Color("warning"), stroke, Qt::DashLine, Qt::RoundCap));
    p.drawLine(riseFrom, turn);
    p.drawLine(turn, base);
    p.setPen(Qt::NoPen);
    p.setBrush(KRTheme::Color("warning"));
    QPolygonF arrowHead;
    arrowHead << tip << base + normal * head * 0.6 << base - normal * head * 0.6;
    p.drawPolygon(arrowHead);
    if (taskBar) DrawTaskBar(p, QRectF(0, h - bar, w, bar));
    p.end();
    return image;
}

namespace {

// A colour of the film's own (a documentary's dusk, not the program's theme).
QColor FilmTone(int rgb, int alpha = 255) {
    QColor c(QRgb(0xFF000000u | quint32(rgb)));
    c.setAlpha(alpha);
    return c;
}

// Scatter for the rock's grain and the sparks: the same seed draws the same frame.
class FilmScatter {
public:
    explicit FilmScatter(quint32 seed) : m_state(seed * 2654435761u + 12345u) {}
    qreal Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return ((m_state >> 8) & 0xFFFF) / 65535.0;
    }

private:
    quint32 m_state;
};

}  // namespace

QImage VideoFrame(int width, int height, int seed) {
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    const qreal w = image.width();
    const qreal h = image.height();
    const int s = qAbs(seed);
    FilmScatter roll(quint32(s) + 7u);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal ground = h * 0.8;
    const qreal centre = w * (0.46 + 0.04 * (s % 3));
    const qreal top = h * 0.4;
    const qreal crater = w * 0.07;

    // The dusk sky: night blue above, the last light and the eruption's glow low down.
    QLinearGradient sky(0, 0, 0, ground);
    sky.setColorAt(0, FilmTone(0x0C1430));
    sky.setColorAt(0.4, FilmTone(0x26305A));
    sky.setColorAt(0.72, FilmTone(0x6E3A52));
    sky.setColorAt(0.9, FilmTone(0xB8583E));
    sky.setColorAt(1, FilmTone(0xE08A4A));
    p.fillRect(QRectF(0, 0, w, ground + 1), sky);
    // A few first stars in the darkest sky, away from the plume.
    p.setBrush(FilmTone(0xFFFFFF, 150));
    for (int i = 0; i < 14; ++i) {
        const QPointF star(w * roll.Next() * 0.4, h * roll.Next() * 0.25);
        const qreal r = qMax(0.5, h * 0.0025 * (1 + roll.Next()));
        p.drawEllipse(star, r, r);
    }
    // Far ranges in the haze along the horizon.
    QPainterPath far;
    far.moveTo(0, ground);
    far.lineTo(0, h * 0.7);
    far.quadTo(w * 0.12, h * 0.64, w * 0.24, h * 0.7);
    far.quadTo(w * 0.34, h * 0.74, w * 0.5, h * 0.72);
    far.quadTo(w * 0.72, h * 0.66, w * 0.86, h * 0.71);
    far.quadTo(w * 0.94, h * 0.73, w, h * 0.69);
    far.lineTo(w, ground);
    far.closeSubpath();
    QLinearGradient haze(0, h * 0.64, 0, ground);
    haze.setColorAt(0, FilmTone(0x4A3148));
    haze.setColorAt(1, FilmTone(0x7A3E3C));
    p.setBrush(haze);
    p.drawPath(far);

    // The eruption's light behind the rim, lighting the sky and the plume's foot.
    QRadialGradient fire(QPointF(centre, top), h * 0.32);
    fire.setColorAt(0, FilmTone(0xFFE08A, 240));
    fire.setColorAt(0.18, FilmTone(0xFF9A2E, 200));
    fire.setColorAt(0.5, FilmTone(0xD8402A, 90));
    fire.setColorAt(1, FilmTone(0xD8402A, 0));
    p.setBrush(fire);
    p.drawEllipse(QPointF(centre, top), h * 0.32, h * 0.32);

    // The ash plume: billows rising from the crater and leaning with the wind, each round and
    // shaded, lit from below by the fire and darker where they turn away; its head stays in frame.
    QImage plume(image.size(), QImage::Format_ARGB32_Premultiplied);
    plume.fill(Qt::transparent);
    {
        QPainter q(&plume);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        // Billows along a column that widens and leans over, each a cluster of rounds, drawn
        // from the top down so the nearer, lower ones stand in front.
        const int billows = 14;
        const QPointF foot(centre, top - h * 0.03);
        const QPointF head(centre + w * 0.17, h * 0.2);
        for (int i = billows - 1; i >= 0; --i) {
            const qreal t = i / qreal(billows - 1);
            const qreal r = h * (0.05 + 0.1 * t);
            const QPointF c(foot.x() + (head.x() - foot.x()) * t * t, foot.y() + (head.y() - foot.y()) * t);
            for (int k = 0; k < 7; ++k) {
                const qreal kr = r * (0.5 + 0.35 * roll.Next());
                QPointF at(c.x() + r * 1.5 * (roll.Next() - 0.5), c.y() + r * 1.0 * (roll.Next() - 0.5));
                at.setY(qMax(at.y(), h * 0.04 + kr));
                // Lit on top, turning to shadow underneath; a soft edge, no rim.
                QRadialGradient puff(at, kr, at + QPointF(-kr * 0.3, -kr * 0.45));
                puff.setColorAt(0, FilmTone(0x8C827E));
                puff.setColorAt(0.5, FilmTone(0x68605E));
                puff.setColorAt(0.85, FilmTone(0x4C4546, 235));
                puff.setColorAt(1, FilmTone(0x4C4546, 0));
                q.setBrush(puff);
                q.drawEllipse(at, kr, kr);
            }
        }
        // The fire's light on the plume's underside.
        q.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QRadialGradient lit(QPointF(centre, top + h * 0.04), h * 0.36);
        lit.setColorAt(0, FilmTone(0xFFB050, 230));
        lit.setColorAt(0.35, FilmTone(0xE0602E, 150));
        lit.setColorAt(1, FilmTone(0x80303A, 0));
        q.fillRect(plume.rect(), lit);
        // The sky's blue on its upper side, away from the fire.
        QLinearGradient cold(0, 0, 0, top);
        cold.setColorAt(0, FilmTone(0x2A3458, 110));
        cold.setColorAt(1, FilmTone(0x2A3458, 0));
        q.fillRect(plume.rect(), cold);
    }
    p.drawImage(0, 0, plume);

    // Spatter thrown up over the rim.
    for (int i = 0; i < 24; ++i) {
        const qreal a = roll.Next();
        const QPointF spark(centre + crater * 1.6 * (roll.Next() - 0.5), top - h * (0.01 + 0.1 * a * a));
        const qreal r = qMax(0.6, h * 0.004 * (1.5 - a));
        p.setBrush(FilmTone(a < 0.5 ? 0xFFE6A0 : 0xFF8A30, 230));
        p.drawEllipse(spark, r, r);
    }

    // The cone: its slopes run on past the plain to the frame's foot; a ragged rim on top.
    QPainterPath cone;
    cone.moveTo(centre - w * 0.46, h);
    cone.lineTo(centre - w * 0.36, ground);
    QPolygonF rimPoints;
    rimPoints << QPointF(centre - crater, top + h * 0.01);
    const int notches = 8;
    for (int i = 1; i < notches; ++i)
        rimPoints << QPointF(centre - crater + 2 * crater * (i + 0.4 * (roll.Next() - 0.5)) / notches,
                             top + h * 0.008 * (roll.Next() - 0.4));
    rimPoints << QPointF(centre + crater, top + h * 0.004);
    cone.quadTo(centre - w * 0.17, ground - h * 0.1, rimPoints.first().x(), rimPoints.first().y());
    for (int i = 1; i < rimPoints.size(); ++i) cone.lineTo(rimPoints.at(i));
    cone.quadTo(centre + w * 0.19, ground - h * 0.12, centre + w * 0.4, ground);
    cone.lineTo(centre + w * 0.5, h);
    cone.closeSubpath();
    // Shaded across: the flank towards the last light is warmer, the other in shadow.
    QLinearGradient rock(centre - w * 0.36, 0, centre + w * 0.4, 0);
    rock.setColorAt(0, FilmTone(0x3A2C2C));
    rock.setColorAt(0.45, FilmTone(0x2C2226));
    rock.setColorAt(0.55, FilmTone(0x211B20));
    rock.setColorAt(1, FilmTone(0x120F14));
    p.setBrush(rock);
    p.drawPath(cone);
    p.save();
    p.setClipPath(cone);
    // Ridges and gullies down the flanks, of their own lengths and bends, each with a lit edge on
    // the side towards the light; they fade out towards the foot.
    for (int i = 0; i < 26; ++i) {
        const qreal u = roll.Next() - 0.5;  // across the rim, -0.5 to 0.5
        const qreal from = 0.02 + 0.3 * roll.Next() * roll.Next();
        const qreal to = from + 0.35 + 0.5 * roll.Next();
        auto along = [&](qreal f) {
            const qreal y = top + (ground + h * 0.05 - top) * f;
            const qreal spread = (2 * crater + w * 0.75 * f) * u;
            return QPointF(centre + spread + w * 0.012 * qSin(f * 7 + i), y);
        };
        QPainterPath gully(along(from));
        for (int k = 1; k <= 6; ++k) gully.lineTo(along(from + (to - from) * k / 6));
        const qreal width = qMax(1.0, h * (0.004 + 0.006 * roll.Next()));
        QLinearGradient fade(0, along(from).y(), 0, along(to).y());
        fade.setColorAt(0, FilmTone(0x07060A, 210));
        fade.setColorAt(1, FilmTone(0x07060A, 0));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QBrush(fade), width * 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(gully);
        QLinearGradient edge(0, along(from).y(), 0, along(to).y());
        edge.setColorAt(0, FilmTone(u < 0 ? 0x7A5A4C : 0x4A3A3E, 120));
        edge.setColorAt(1, FilmTone(0x4A3A3E, 0));
        p.setPen(QPen(QBrush(edge), width * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(gully.translated(-width * 1.3, 0));
    }
    // The rock's grain: small stones and cinders in lighter and darker tones.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 700; ++i) {
        const qreal y = top + (h - top) * roll.Next();
        const qreal x = centre + (roll.Next() - 0.5) * w * (0.12 + 0.85 * (y - top) / (h - top));
        const qreal r = qMax(0.5, h * 0.003 * (0.5 + roll.Next()));
        p.setBrush(roll.Next() < 0.5 ? FilmTone(0x000000, 70) : FilmTone(0x8A7064, 55));
        p.drawEllipse(QPointF(x, y), r, r * 0.7);
    }
    // The fire's light on the upper slopes.
    QRadialGradient slopeGlow(QPointF(centre, top), h * 0.28);
    slopeGlow.setColorAt(0, FilmTone(0xFF7A2A, 170));
    slopeGlow.setColorAt(0.4, FilmTone(0xB83A22, 70));
    slopeGlow.setColorAt(1, FilmTone(0xB83A22, 0));
    p.fillRect(QRectF(0, 0, w, h), slopeGlow);
    p.restore();
    // The rim lit from the lava inside it.
    QPainterPath rim;
    rim.addPolygon(rimPoints);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(FilmTone(0xFF9A3A, 150), qMax(1.5, h * 0.012), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(rim);
    p.setPen(QPen(FilmTone(0xFFE0A0), qMax(1.0, h * 0.004), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(rim);

    // Lava running down its sides from notches in the rim: a glow around a bright core that cools
    // to red further down.
    for (int i = 0; i < 3; ++i) {
        const qreal side = i == 1 ? 1 : -1;
        const QPointF from(centre + side * crater * (0.35 + 0.25 * i), top + h * 0.008);
        QPainterPath lava(from);
        lava.cubicTo(QPointF(from.x() + side * w * (0.03 + 0.02 * i), top + h * 0.12),
                     QPointF(from.x() + side * w * (0.01 + 0.05 * i), top + h * 0.24),
                     QPointF(from.x() + side * w * (0.07 + 0.06 * i), ground - h * 0.03 * i));
        const qreal core = qMax(1.0, h * 0.011 * (1.3 - 0.25 * i));
        QLinearGradient cooling(0, top, 0, ground);
        cooling.setColorAt(0, FilmTone(0xFFD070, 120));
        cooling.setColorAt(1, FilmTone(0xC02A1A, 70));
        p.setPen(QPen(QBrush(cooling), core * 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(lava);
        QLinearGradient hot(0, top, 0, ground);
        hot.setColorAt(0, FilmTone(0xFFF0B0));
        hot.setColorAt(0.35, FilmTone(0xFFA030));
        hot.setColorAt(1, FilmTone(0xD0301A));
        p.setPen(QPen(QBrush(hot), core, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(lava);
    }
    p.setPen(Qt::NoPen);

    // The plain at the volcano's foot, lit red by the eruption towards it, and the dark hills in
    // front: the film fills its frame, the player's controls lie over it.
    QLinearGradient plain(0, ground, 0, h);
    plain.setColorAt(0, FilmTone(0x4A1E1A));
    plain.setColorAt(1, FilmTone(0x140E10));
    p.setBrush(plain);
    QPainterPath land;
    land.moveTo(0, ground);
    land.lineTo(centre - w * 0.36, ground);
    land.lineTo(centre - w * 0.46, h);
    land.lineTo(0, h);
    land.closeSubpath();
    land.moveTo(w, ground);
    land.lineTo(centre + w * 0.4, ground);
    land.lineTo(centre + w * 0.5, h);
    land.lineTo(w, h);
    land.closeSubpath();
    p.drawPath(land);
    QPainterPath hills;
    hills.moveTo(0, h * 0.9);
    hills.quadTo(w * 0.18, h * 0.84, w * 0.36, h * 0.92);
    hills.quadTo(w * 0.6, h * 1.0, w * 0.78, h * 0.9);
    hills.quadTo(w * 0.9, h * 0.85, w, h * 0.88);
    hills.lineTo(w, h);
    hills.lineTo(0, h);
    hills.closeSubpath();
    // Their tops nearest the volcano catch a little of its light.
    QLinearGradient shade(0, 0, w, 0);
    shade.setColorAt(0, FilmTone(0x050406));
    shade.setColorAt(centre / w, FilmTone(0x2A1A1A));
    shade.setColorAt(1, FilmTone(0x050406));
    p.setBrush(shade);
    p.drawPath(hills);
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
        const QRectF beside(picture.right() + margin, content.top(), content.right() - picture.right() - margin,
                            picture.height());
        const qreal column = (content.width() - 2 * margin) / 3;
        const qreal textPixels = qMax(7.0, h * 0.05);
        if (text && textPixels <= line * 4) {
            // The article in words: its heading beside the picture, its paragraphs below.
            static const char* const paragraphs[] = {
                "Water rises from seas and lakes as vapour when the sun warms them.",
                "High in the cold air the vapour cools and forms the drops of clouds.",
                "When the drops grow heavy they fall as rain, snow or hail.",
                "Rivers carry the water back to the sea, and the cycle starts again."};
            QFont font;
            font.setPixelSize(int(textPixels * 1.5));
            font.setBold(true);
            p.setFont(font);
            p.setPen(KRTheme::Color("text"));
            p.drawText(beside, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QStringLiteral("The water cycle"));
            const qreal headingHeight = QFontMetricsF(font).boundingRect(beside, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                                         QStringLiteral("The water cycle")).height();
            font.setPixelSize(int(textPixels));
            font.setBold(false);
            p.setFont(font);
            p.setPen(KRTheme::Color("text-muted"));
            const int wrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
            p.save();
            p.setClipRect(beside.adjusted(0, headingHeight + line, 0, 0));
            p.drawText(beside.adjusted(0, headingHeight + line, 0, 0), wrap, QString::fromLatin1(paragraphs[s % 4]));
            p.restore();
            for (int c = 0; c < 3; ++c) {
                const QRectF area(content.left() + c * (column + margin), picture.bottom() + line * 3, column,
                                  content.bottom() - picture.bottom() - line * 3);
                p.save();
                p.setClipRect(area);
                p.drawText(area, wrap, QString::fromLatin1(paragraphs[(s + c + 1) % 4]));
                p.restore();
            }
            p.setPen(Qt::NoPen);
        } else {
            p.setBrush(KRTheme::Color("text"));
            p.drawRect(QRectF(beside.left(), content.top(), content.width() * 0.3, line * 1.8));
            lines(beside.adjusted(0, line * 4, 0, 0), line, s);
            for (int c = 0; c < 3; ++c)
                lines(QRectF(content.left() + c * (column + margin), picture.bottom() + line * 3, column,
                             content.bottom() - picture.bottom() - line * 3), line, s + c);
        }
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
    // A group's notes of the lesson, written on the tablet in pens of a few colours: words that
    // read at a thumbnail's size (a font where there is one, else the strokes of a hand).
    const char* inks[] = {"accent-pressed", "text", "accent"};
    static const char* const notes[][4] = {
        {"Water cycle notes", "1. sun heats the sea", "2. vapour makes clouds", "3. rain fills rivers"},
        {"Our questions", "Why is rain fresh?", "Where do clouds go?", "Is snow rain too?"}};
    const auto& page = notes[s % 2];
    const qreal pen = qMax(1.0, h * 0.008);
    const qreal rowHeight = h * 0.17;
    for (int row = 0; row < 4; ++row) {
        const QRectF area(w * 0.06, h * 0.08 + row * rowHeight, w * 0.56, rowHeight);
        const QString words = QString::fromLatin1(page[row]);
        if (CanDrawText()) {
            QFont font;
            font.setPixelSize(qMax(7, int(rowHeight * (row == 0 ? 0.62 : 0.5))));
            font.setItalic(true);
            font.setBold(row == 0);
            while (font.pixelSize() > 7 && QFontMetricsF(font).horizontalAdvance(words) > area.width())
                font.setPixelSize(font.pixelSize() - 1);
            p.setFont(font);
            p.setPen(KRTheme::Color(inks[row % 3]));
            p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, words);
        } else {
            Hand hand;
            hand.size = rowHeight * 0.4;
            hand.seed = quint32(s + row);
            const QSizeF size = HandwritingSize(words, hand);
            if (size.width() > area.width()) hand.size *= area.width() / size.width();
            p.setPen(QPen(KRTheme::Color(inks[row % 3]), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            for (const QPolygonF& stroke : Handwriting(words, QPointF(area.left(), area.center().y() + hand.size / 2), hand))
                p.drawPolyline(stroke);
        }
    }
    p.setPen(QPen(KRTheme::Color("accent"), pen, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.06, h * 0.08 + rowHeight * 0.95), QPointF(w * 0.5, h * 0.08 + rowHeight));
    // A drawing beside the notes: a cloud raining on a hill, and the sun.
    p.setPen(QPen(KRTheme::Color("red"), pen * 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF cloud(w * 0.8, h * 0.35);
    const qreal u = h * 0.08;
    DrawRainCloud(p, cloud, u);
    QPainterPath hill(QPointF(w * 0.68, h * 0.85));
    hill.quadTo(QPointF(w * 0.8, h * 0.55), QPointF(w * 0.94, h * 0.85));
    p.drawPath(hill);
    p.end();
    return image;
}

QByteArray Classroom(View view, int width, int height, int seed) {
    return Png(ClassroomImage(view, width, height, seed));
}

void DrawRainCloud(QPainter& p, const QPointF& cloud, qreal u) {
    p.drawArc(QRectF(cloud.x() - u * 1.6, cloud.y() - u * 0.9, u * 1.6, u * 1.4), 90 * 16, 180 * 16);
    p.drawArc(QRectF(cloud.x() - u * 0.9, cloud.y() - u * 1.4, u * 1.8, u * 1.7), 0, 180 * 16);
    p.drawArc(QRectF(cloud.x(), cloud.y() - u * 0.9, u * 1.6, u * 1.4), -90 * 16, 180 * 16);
    p.drawLine(QPointF(cloud.x() - u * 0.8, cloud.y() + u * 0.5), QPointF(cloud.x() + u * 0.8, cloud.y() + u * 0.5));
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(cloud.x() + i * u * 0.6, cloud.y() + u * 0.9), QPointF(cloud.x() + i * u * 0.6 - u * 0.2, cloud.y() + u * 1.5));
}

}  // namespace box_pictures
