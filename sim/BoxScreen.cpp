#include "BoxScreen.h"

#include <QJsonArray>
#include <QPainter>
#include <QRegion>
#include <QRegularExpression>
#include <cmath>

#include "BoxCameraList.h"
#include "BoxPictures.h"
#include "BoxSimulator.h"
#include "KRTheme.h"

namespace box_screen {
namespace {

// Surface types and file sub types, as the program tells them apart.
constexpr int kTypeCamera = 6;
constexpr int kTypeFile = 7;
constexpr int kSubPicture = 2;
constexpr int kSubVideo = 3;
constexpr int kSubAudio = 4;
constexpr int kSubOfficeFirst = 11;
constexpr int kSubOfficeLast = 15;
constexpr int kSubWebPage = 99;

// The shapes sources keep in a window: a screen or a camera's 16:9, a photo's 3:2.
constexpr double kWide = 16.0 / 9.0;
constexpr double kPhoto = 3.0 / 2.0;

// The largest rectangle of this aspect centred in size.
QRect Fit(double aspect, const QSize& size) {
    if (size.isEmpty()) return QRect();
    int w = size.width();
    int h = qRound(w / aspect);
    if (h > size.height()) {
        h = size.height();
        w = qRound(h * aspect);
    }
    return QRect((size.width() - w) / 2, (size.height() - h) / 2, qMax(1, w), qMax(1, h));
}

// A picture drawn at the shape it keeps, letterboxed in black, as the box shows a source whose
// shape differs from its window's.
template <typename Draw>
QImage Fitted(double aspect, const QSize& size, Draw draw) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(KRTheme::Color("black"));
    const QRect area = Fit(aspect, size);
    QPainter p(&image);
    p.drawImage(area.topLeft(), draw(area.width(), area.height()));
    p.end();
    return image;
}

QImage EmptyWindow(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(KRTheme::Color("dark-raised"));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(KRTheme::Color("dark-line"), 1));
    p.drawRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // A plus in the middle: a source can be put here.
    const qreal arm = qMin(size.width(), size.height()) * 0.06;
    p.setPen(QPen(KRTheme::Color("dark-hover"), qMax(1.0, arm * 0.25), Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(image.rect()).center();
    p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    p.end();
    return image;
}

// The surface with this id in any list of the surfaces' state, the windows' own list first.
QJsonObject FindSurface(const QJsonObject& surfaces, int id) {
    const QJsonObject lists = surfaces.value(QStringLiteral("Data")).toObject();
    QStringList names = lists.keys();
    names.removeAll(QStringLiteral("NormalList"));
    names.prepend(QStringLiteral("NormalList"));
    for (const QString& name : names) {
        for (const QJsonValue& v : lists.value(name).toArray()) {
            const QJsonObject surface = v.toObject();
            if (surface.value(QStringLiteral("Id")).toInt() == id) return surface;
        }
    }
    return {};
}

// The scene a picture file shows, by the words of its name; another name gets one of the photos.
box_pictures::Scene PhotoScene(const QString& name) {
    using box_pictures::Scene;
    const QString n = name.toLower();
    const struct {
        const char* word;
        Scene scene;
    } words[] = {{"field trip", Scene::FieldTrip}, {"sunset", Scene::Sunset},     {"blackboard", Scene::Blackboard},
                 {"cell", Scene::LeafCells},       {"water cycle", Scene::WaterCycle}, {"volcano", Scene::Volcano},
                 {"star", Scene::StarMap},         {"beach", Scene::SeaByDay},   {"sea", Scene::SeaByDay},
                 {"autumn", Scene::AutumnForest},  {"forest", Scene::ForestPath}, {"lake", Scene::MountainLake},
                 {"mountain", Scene::MountainLake}, {"coast", Scene::CoastSunset}, {"worksheet", Scene::Worksheet}};
    for (const auto& w : words)
        if (n.contains(QLatin1String(w.word))) return w.scene;
    const Scene photos[] = {Scene::FieldTrip, Scene::SeaByDay, Scene::MountainLake, Scene::Sunset};
    return photos[qHash(n) % (sizeof(photos) / sizeof(photos[0]))];
}

Content SurfaceContent(const QJsonObject& surface) {
    return ContentOf(surface.value(QStringLiteral("Type")).toInt(), surface.value(QStringLiteral("SubType")).toInt(),
                     surface.value(QStringLiteral("Name")).toString());
}

int SurfaceSeed(const QJsonObject& surface, Content content) {
    // A picture's window shows the scene its name tells.
    if (content == Content::Photo) return int(PhotoScene(surface.value(QStringLiteral("Name")).toString()));
    // A camera's window shows the room its thumbnail shows.
    const QString uuid = surface.value(QStringLiteral("UUID")).toString();
    if (!uuid.isEmpty() && (content == Content::TeacherCamera || content == Content::StudentCamera)) return CameraSeed(uuid);
    return surface.value(QStringLiteral("Id")).toInt();
}

}  // namespace

QImage SourcePicture(const QJsonObject& surface, const QSize& size) {
    const Content content = SurfaceContent(surface);
    const QImage picture = WindowPicture(content, SurfaceSeed(surface, content), size);
    if (content != Content::Slide || picture.isNull()) return picture;
    // The slide rains in the live picture; a still of it shows the drops of the first frame.
    const QRect slide = SlideArea(size);
    const QRect rain =
        box_pictures::LessonSlideRain(slide.width(), slide.height()).toRect().translated(slide.topLeft());
    return Shown({picture, {{rain, {rain}}}}, 0);
}

Content ContentOf(int type, int subType, const QString& name) {
    switch (type) {
    case kTypeCamera: {
        // A camera films the teacher at the front unless its name says it faces the class.
        static const QRegularExpression kFacesClass(QStringLiteral("\\b(students?|pupils?|back|class)\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
        return kFacesClass.match(name).hasMatch() ? Content::StudentCamera : Content::TeacherCamera;
    }
    case kTypeFile:
        if (subType == kSubPicture) return Content::Photo;
        if (subType == kSubVideo) return Content::Video;
        if (subType == kSubAudio) return Content::Audio;
        if (subType == kSubWebPage) return Content::WebPage;
        return Content::Document;  // office documents (11 to 15) and other files the viewer opens
    case 8: {
        // A group is another room of the box: its screen shows what that room's lesson has on it,
        // told by the room's number (or its whole name when it has none).
        static const Content kRooms[] = {Content::Slide, Content::Video, Content::Document, Content::Board};
        static const QRegularExpression kNumber(QStringLiteral("(\\d+)\\D*$"));
        const QRegularExpressionMatch number = kNumber.match(name);
        const uint pick = number.hasMatch() ? number.captured(1).right(6).toUInt() : qHash(name);
        return kRooms[pick % (sizeof(kRooms) / sizeof(kRooms[0]))];
    }
    case 9:   // the teacher's writing board
    case 10:  // a writing board of the class
    case 14:
        return Content::Board;
    default: {
        // Devices that cast (1 to 5, 13, 16) show their screen, which their name tells.
        static const struct {
            const char* pattern;
            Content content;
        } kDevices[] = {{"document camera|visuali[sz]er", Content::DocumentCamera},
                        {"\\b(tablet|phone|ipad)\\b", Content::Board},
                        {"\\b(pc|computer|desktop)\\b", Content::WebPage}};
        for (const auto& device : kDevices)
            if (QRegularExpression(QLatin1String(device.pattern), QRegularExpression::CaseInsensitiveOption).match(name).hasMatch())
                return device.content;
        return Content::Slide;
    }
    }
}

QList<Window> Windows(const QJsonObject& screenmode, const QJsonObject& surfaces) {
    const QJsonObject data = screenmode.value(QStringLiteral("Data")).toObject();
    const QJsonArray ids = data.value(QStringLiteral("SwitchIdList")).toArray();
    const QJsonArray rects = data.value(QStringLiteral("SwitchRectList")).toArray();
    QList<Window> windows;
    for (int i = 0; i < qMin(ids.size(), rects.size()) && windows.size() < kMaxWindows; ++i) {
        const QJsonObject r = rects.at(i).toObject();
        auto edge = [&r](const char* name) { return qBound(0, r.value(QLatin1String(name)).toInt(-1), kBoxSpace - 1); };
        if (!r.contains(QStringLiteral("Left")) || !r.contains(QStringLiteral("Right")) || !r.contains(QStringLiteral("Top")) ||
            !r.contains(QStringLiteral("Bottom")))
            continue;
        const QRect area(QPoint(edge("Left"), edge("Top")), QPoint(edge("Right"), edge("Bottom")));
        if (area.isEmpty()) continue;
        Window window;
        window.id = ids.at(i).toInt();
        window.area = area;
        window.seed = window.id;
        if (window.id == 0) {
            window.content = Content::Empty;
        } else {
            const QJsonObject surface = FindSurface(surfaces, window.id);
            if (surface.isEmpty()) {
                window.content = Content::Slide;
            } else {
                window.content = SurfaceContent(surface);
                window.seed = SurfaceSeed(surface, window.content);
            }
        }
        windows.append(window);
    }
    return windows;
}

QList<Window> Windows(const BoxSimulator* box) {
    return Windows(box->State(QStringLiteral("screenmode")), box->State(QStringLiteral("surfaces")));
}

QRect ToPixels(const QRect& area, int width, int height) {
    const qint64 left = qint64(area.left()) * width / kBoxSpace;
    const qint64 top = qint64(area.top()) * height / kBoxSpace;
    const qint64 right = (qint64(area.right()) + 1) * width / kBoxSpace;
    const qint64 bottom = (qint64(area.bottom()) + 1) * height / kBoxSpace;
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

QRect PictureArea(const QRect& area, int width, int height) {
    const QRect window = ToPixels(area, width, height);
    return window.adjusted(window.left() > 0 ? 1 : 0, window.top() > 0 ? 1 : 0, window.right() < width - 1 ? -1 : 0,
                           window.bottom() < height - 1 ? -1 : 0);
}

// The laptop's slide fills its screen, which the window letterboxes.
QRect SlideArea(const QSize& size) { return Fit(kWide, size); }

QImage WindowPicture(Content content, int seed, const QSize& size) {
    if (size.isEmpty()) return QImage();
    switch (content) {
    case Content::Empty: return EmptyWindow(size);
    case Content::Slide:
        return Fitted(kWide, size, [](int w, int h) { return box_pictures::LaptopScreen(w, h); });
    case Content::DocumentCamera:
        return Fitted(kWide, size, [](int w, int h) { return box_pictures::SceneImage(box_pictures::Scene::Worksheet, w, h); });
    case Content::TeacherCamera:
    case Content::StudentCamera: {
        const auto view = content == Content::TeacherCamera ? box_pictures::View::Teacher : box_pictures::View::Students;
        return Fitted(kWide, size, [view, seed](int w, int h) { return box_pictures::ClassroomImage(view, w, h, seed); });
    }
    case Content::Photo: {
        // The seed is the scene (see PhotoScene); one out of range shows the sunset.
        const auto scene = seed >= 0 && seed <= int(box_pictures::Scene::Worksheet) ? box_pictures::Scene(seed)
                                                                                : box_pictures::Scene::Sunset;
        return Fitted(kPhoto, size, [scene](int w, int h) { return box_pictures::SceneImage(scene, w, h); });
    }
    case Content::Video:
        return Fitted(kWide, size, [seed](int w, int h) { return box_pictures::VideoFrame(w, h, seed); });
    case Content::Audio: return box_pictures::AudioPlayer(size.width(), size.height(), seed);
    case Content::Document: return box_pictures::DocumentPage(size.width(), size.height(), seed, false);
    case Content::WebPage: return box_pictures::DocumentPage(size.width(), size.height(), seed, true);
    case Content::Board: return box_pictures::WriteBoard(size.width(), size.height(), seed);
    }
    return QImage();
}

QList<Streak> RainStreaks(const QRect& area, int frame) {
    // Slanted streaks blown a little to the left, each at its own point of the fall.
    constexpr int kStreaks = 7;
    constexpr qreal kSlant = 0.3;  // sideways per pixel of fall
    QList<Streak> streaks;
    const qreal radius = qMax(0.8, area.width() / 72.0);
    const qreal top = area.top() + radius + 1;
    const qreal room = area.bottom() - radius - 1 - top;  // where a drop's axis may lie
    if (room <= 0) return streaks;
    // A drop a little over a fifth of the area long; in a tiny area (a small window's slide) at
    // most half the room, so that it still falls whole.
    const qreal drop = qMin(qMax(3.0, area.height() / 4.5), room / 2);
    const qreal travel = room - drop;
    for (int i = 0; i < kStreaks; ++i) {
        const qreal phase = std::fmod(frame * qMax(1.0, drop / 3) + travel * ((i * 3) % kStreaks) / kStreaks, travel);
        const qreal tail = top + phase;
        const qreal head = tail + drop;
        const qreal x = area.left() + area.width() * (0.12 + 0.82 * (i + 0.5) / kStreaks);
        streaks.append({QPointF(x - kSlant * (tail - area.top()), tail), QPointF(x - kSlant * (head - area.top()), head),
                        radius});
    }
    return streaks;
}

QImage Shown(const Screen& screen, int frame) {
    QImage picture = screen.picture;
    if (picture.isNull() || screen.rain.isEmpty()) return picture;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Rain& rain : screen.rain) {
        QRegion visible;
        for (const QRect& part : rain.visible) visible += part;
        p.setClipRegion(visible);
        for (const Streak& s : RainStreaks(rain.area, frame)) {
            // The slide's blue, as the live picture draws it.
            p.setPen(QPen(KRTheme::Color("accent"), 2 * s.radius, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(s.from, s.to);
        }
    }
    p.end();
    return picture;
}

Screen InputCapture(int width, int height) {
    Screen screen;
    screen.picture = box_pictures::SceneImage(box_pictures::Scene::LeafCells, qMax(1, width), qMax(1, height));
    return screen;
}

int TaskBarHeight(int height) { return qMax(1, qRound(height * box_pictures::kTaskBarShare)); }

Screen Compose(const QList<Window>& windows, int width, int height) {
    Screen screen;
    const int w = qMax(1, width);
    const int h = qMax(1, height);
    if (windows.isEmpty()) {
        screen.picture = box_pictures::LessonSlide(w, h);
        const QRect rain = box_pictures::LessonSlideRain(w, h).toRect();
        screen.rain.append({rain, {rain}});
        return screen;
    }
    screen.picture = QImage(w, h, QImage::Format_RGB32);
    screen.picture.fill(KRTheme::Color("dark"));
    // A screen split between windows hides the task bar; a single window keeps it.
    const bool taskBar = windows.size() == 1;
    const int bar = TaskBarHeight(h);
    const QRect barArea = taskBar ? QRect(0, h - bar, w, bar) : QRect();
    QPainter p(&screen.picture);
    for (int i = 0; i < windows.size(); ++i) {
        const QRect window = ToPixels(windows.at(i).area, w, h);
        const QRect inner = PictureArea(windows.at(i).area, w, h);
        if (inner.isEmpty()) continue;
        // The gap round a window that lies over another one is the screen's own.
        p.fillRect(window, KRTheme::Color("dark"));
        p.drawImage(inner.topLeft(), WindowPicture(windows.at(i).content, windows.at(i).seed, inner.size()));
        if (windows.at(i).content != Content::Slide) continue;
        // The slide's rain, where no later window nor a task bar covers it.
        const QRect slide = SlideArea(inner.size()).translated(inner.topLeft());
        const QRect rain =
            box_pictures::LessonSlideRain(slide.width(), slide.height()).toRect().translated(slide.topLeft());
        QRegion visible = QRegion(rain) & inner;
        for (int j = i + 1; j < windows.size(); ++j) visible -= ToPixels(windows.at(j).area, w, h);
        visible -= barArea;
        Rain falling{rain, {}};
        for (const QRect& part : visible) falling.visible.append(part);
        if (!falling.visible.isEmpty()) screen.rain.append(falling);
    }
    // The display's task bar over the window's lower edge, as it is on the screen without windows.
    if (taskBar) p.drawImage(barArea.topLeft(), box_pictures::DisplayTaskBar(w, bar));
    p.end();
    return screen;
}

}  // namespace box_screen
