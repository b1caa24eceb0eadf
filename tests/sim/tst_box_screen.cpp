// The simulated box's screen shows the windows of its layout: each window the picture of its own
// source where the layout puts it, the slide's rain only where the slide shows, and a key frame
// as soon as the layout or its sources change.
#include <QtTest>
#include <QJsonArray>
#include <QJsonObject>
#include <QtEndian>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include "BoxHome.h"
#include "BoxLiveStream.h"
#include "BoxPictures.h"
#include "BoxScreen.h"
#include "BoxSimulator.h"
#include "BoxStreamSource.h"
#include "TestNet.h"

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kHalf = box_screen::kBoxSpace / 2;
constexpr int kStreamHeader = 16;
constexpr int kSurfaceCamera = 6;
constexpr int kSurfaceFile = 7;
constexpr int kSubPicture = 2;
constexpr int kSurfaceLaptop = 2;

using box_screen::Content;

QJsonObject Rect(int left, int top, int right, int bottom) {
    return {{"Left", left}, {"Top", top}, {"Right", right}, {"Bottom", bottom}};
}
const QJsonObject kLeft = Rect(0, 0, kHalf - 1, box_screen::kBoxSpace - 1);
const QJsonObject kRight = Rect(kHalf, 0, box_screen::kBoxSpace - 1, box_screen::kBoxSpace - 1);

QJsonObject Surface(int id, int type, int subType, const QString& name) {
    return {{"Id", id}, {"UUID", QString()}, {"Name", name}, {"Type", type}, {"SubType", subType}, {"State", 0}};
}

QJsonObject Layout(const QJsonArray& ids, const QJsonArray& rects) {
    return {{"Data", QJsonObject{{"Mode", 2}, {"SubMode", 0}, {"FullScreenPos", 0}, {"SwitchIdList", ids},
                                 {"SwitchRectList", rects}}}};
}

// The video frame among a frame's stream messages, put together again.
QByteArray VideoFrame(const QList<QByteArray>& messages) {
    QByteArray frame;
    for (const QByteArray& m : messages)
        if (m.size() > kStreamHeader && qFromLittleEndian<qint32>(m.constData()) == 1) frame.append(m.mid(kStreamHeader));
    return frame;
}

bool IsKeyFrame(const QByteArray& frame) {
    for (int i = 0; i + 3 < frame.size(); ++i)
        if (frame.at(i) == 0 && frame.at(i + 1) == 0 && frame.at(i + 2) == 1 && (frame.at(i + 3) & 0x1F) == 5) return true;
    return false;
}

// A decoder that is given every frame of the stream in turn, as the program's is.
class Decoder {
public:
    Decoder() {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        m_ctx = avcodec_alloc_context3(codec);
        m_ok = codec && avcodec_open2(m_ctx, codec, nullptr) == 0;
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
    }
    ~Decoder() {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_ctx);
    }
    bool IsOk() const { return m_ok; }
    // The picture of this frame in RGB (null when none came out).
    QImage Decode(const QByteArray& frame) {
        QImage picture;
        if (av_new_packet(m_packet, frame.size()) != 0) return picture;
        memcpy(m_packet->data, frame.constData(), static_cast<size_t>(frame.size()));
        if (avcodec_send_packet(m_ctx, m_packet) == 0) {
            while (avcodec_receive_frame(m_ctx, m_frame) == 0) picture = Rgb(m_frame);
        }
        av_packet_unref(m_packet);
        return picture;
    }

private:
    static QImage Rgb(const AVFrame* f) {
        QImage image(f->width, f->height, QImage::Format_RGB32);
        SwsContext* sws = sws_getContext(f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                         AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws) return QImage();
        uint8_t* target[1] = {image.bits()};
        const int stride[1] = {int(image.bytesPerLine())};
        sws_scale(sws, f->data, f->linesize, 0, f->height, target, stride);
        sws_freeContext(sws);
        return image;
    }
    AVCodecContext* m_ctx = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    bool m_ok = false;
};

// How far two pictures of one size lie apart: the mean difference of their colour channels (0 to 255).
double Distance(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 255;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * a.width() * a.height());
}

// Which source's picture the window at area of the decoded screen is nearest to, of those a window
// can show (the whole window, down to the screen's foot); distance: how near.
Content Nearest(const QImage& screen, const QRect& area, int seed, double* distance) {
    const QRect window = box_screen::PictureArea(area, kWidth, kHeight);
    Content best = Content::Empty;
    *distance = 256;
    for (Content c : {Content::Slide, Content::TeacherCamera, Content::StudentCamera, Content::Photo, Content::Video,
                      Content::Document, Content::WebPage, Content::Board, Content::DocumentCamera}) {
        const double d = Distance(screen.copy(window), box_screen::WindowPicture(c, seed, window.size()));
        if (d < *distance) {
            *distance = d;
            best = c;
        }
    }
    return best;
}

// Ours: a decoded window this close to its source's picture shows it (the encoder's loss is far smaller
// than the step between two sources' pictures).
constexpr double kSame = 12;
}  // namespace

class TestBoxScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<BoxSimulator> m_box;

private slots:
    void init() {
        BoxSimulator::Options o;
        o.address = testnet::Address(71);
        o.httpPort = 0;
        o.streamWidth = kWidth;
        o.streamHeight = kHeight;
        m_box = std::make_unique<BoxSimulator>(o);
        m_box->SetSurfaces({Surface(1, kSurfaceCamera, 0, "Classroom camera"), Surface(2, kSurfaceFile, kSubPicture, "Field trip.jpg"),
                            Surface(3, kSurfaceLaptop, 0, "Teacher laptop")});
    }
    void cleanup() { m_box.reset(); }

    // The picture of each window is its source's, decoded as the program decodes it: the camera's
    // room on the left, the photo (by its name, the field trip) on the right, not the slide; the
    // windows swap when the layout swaps them, and the swap comes as a key frame.
    void windowsShowTheirSources() {
        m_box->SetState("screenmode", Layout({1, 2}, {kLeft, kRight}));
        BoxLiveStream stream(m_box.get(), kWidth, kHeight, 25);
        QVERIFY(stream.IsValid());
        BoxStreamSource* source = stream.Source();
        Decoder decoder;
        QVERIFY(decoder.IsOk());
        QImage screen;
        for (int i = 0; i < 3; ++i) screen = decoder.Decode(VideoFrame(source->Next()));
        QCOMPARE(screen.size(), QSize(kWidth, kHeight));
        const QRect left(QPoint(0, 0), QPoint(kHalf - 1, box_screen::kBoxSpace - 1));
        const QRect right(QPoint(kHalf, 0), QPoint(box_screen::kBoxSpace - 1, box_screen::kBoxSpace - 1));
        double distance = 0;
        // The photo shows the scene its name tells.
        const int fieldTrip = int(box_pictures::Scene::FieldTrip);
        QCOMPARE(Nearest(screen, left, 1, &distance), Content::TeacherCamera);
        QVERIFY2(distance < kSame, qPrintable(QString::number(distance)));
        QCOMPARE(Nearest(screen, right, fieldTrip, &distance), Content::Photo);
        QVERIFY2(distance < kSame, qPrintable(QString::number(distance)));
        // The camera's window is far from the slide that was there before any layout.
        const QRect camera = box_screen::PictureArea(left, kWidth, kHeight).adjusted(0, 0, 0, -kHeight / 6);
        QVERIFY(Distance(screen.copy(camera), box_pictures::LessonSlide(kWidth, kHeight).copy(camera)) > 3 * kSame);

        // The program swaps them: the very next frame is a full picture of the swapped windows.
        QVERIFY(!IsKeyFrame(VideoFrame(source->Next())));
        m_box->SetState("screenmode", Layout({2, 1}, {kLeft, kRight}));
        const QByteArray swapped = VideoFrame(source->Next());
        QVERIFY(IsKeyFrame(swapped));
        screen = decoder.Decode(swapped);
        QCOMPARE(Nearest(screen, left, fieldTrip, &distance), Content::Photo);
        QVERIFY2(distance < kSame, qPrintable(QString::number(distance)));
        QCOMPARE(Nearest(screen, right, 1, &distance), Content::TeacherCamera);
        QVERIFY2(distance < kSame, qPrintable(QString::number(distance)));
    }

    // Only a change of what the screen shows starts a key frame: the same layout set again, or a
    // state that has nothing to do with it, does not; a window's source that changes does.
    void keyFramesFollowChanges() {
        m_box->SetState("screenmode", Layout({1, 3}, {kLeft, kRight}));
        BoxLiveStream stream(m_box.get(), kWidth, kHeight, 25);
        BoxStreamSource* source = stream.Source();
        QVERIFY(IsKeyFrame(VideoFrame(source->Next())));
        QVERIFY(!IsKeyFrame(VideoFrame(source->Next())));
        m_box->SetState("screenmode", Layout({1, 3}, {kLeft, kRight}));
        m_box->SetState("volume", QJsonObject{{"SurfaceId", 1}, {"Mute", true}, {"Volume", 0}});
        QVERIFY(!IsKeyFrame(VideoFrame(source->Next())));
        // The laptop in the right window closes; a photo takes its id.
        m_box->SetSurfaces({Surface(1, kSurfaceCamera, 0, "Classroom camera"), Surface(3, kSurfaceFile, kSubPicture, "Map.png")});
        QVERIFY(IsKeyFrame(VideoFrame(source->Next())));
        QCOMPARE(source->Windows().last().content, Content::Photo);
        QVERIFY(!IsKeyFrame(VideoFrame(source->Next())));
        // Back to no windows: the slide over the whole screen.
        m_box->SetState("screenmode", Layout({}, {}));
        QVERIFY(IsKeyFrame(VideoFrame(source->Next())));
        QVERIFY(source->Windows().isEmpty());
        QCOMPARE(source->Screen(), box_pictures::LessonSlide(kWidth, kHeight));
    }

    // The rain falls in the window that shows the slide, and nowhere else: from frame to frame the
    // picture changes inside the slide's window only.
    void rainFallsInTheSlideWindow() {
        m_box->SetState("screenmode", Layout({3, 1}, {kLeft, kRight}));
        BoxLiveStream stream(m_box.get(), kWidth, kHeight, 25);
        BoxStreamSource* source = stream.Source();
        const QRect slide = box_screen::PictureArea(QRect(QPoint(0, 0), QPoint(kHalf - 1, box_screen::kBoxSpace - 1)),
                                                    kWidth, kHeight);
        source->Next();
        QImage before = source->LastPicture();
        int changed = 0;
        for (int frame = 0; frame < 8; ++frame) {
            source->Next();
            const QImage after = source->LastPicture();
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    if (after.pixel(x, y) == before.pixel(x, y)) continue;
                    QVERIFY2(slide.contains(x, y), qPrintable(QString("%1,%2").arg(x).arg(y)));
                    ++changed;
                }
            before = after;
        }
        QVERIFY(changed > 0);
    }

    // Every frame shows whole drops: no stub or dot where a drop enters or leaves the rain's area.
    // Each patch of rain in a frame (pixels off the still slide's brightness) is at least a drop long.
    void rainDropsAreWholeInEveryFrame() {
        constexpr int kW = 640;
        constexpr int kH = 360;
        constexpr int kOff = 12;  // brightness steps that a drop changes and rounding does not
        BoxStreamSource source(kW, kH, 25);
        const QImage still = source.Screen().convertToFormat(QImage::Format_RGB32);
        const QRect area = box_pictures::LessonSlideRain(kW, kH).toRect();
        const int dropLength = int(area.height() / 4.5 * 0.8);
        int patches = 0;
        for (int frame = 0; frame < 40; ++frame) {
            source.Next();
            const QImage luma = source.LastPicture();
            QVector<bool> wet(area.width() * area.height(), false);
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QRgb c = still.pixel(x, y);
                    const double y601 = 16 + 0.257 * qRed(c) + 0.504 * qGreen(c) + 0.098 * qBlue(c);
                    wet[(y - area.top()) * area.width() + x - area.left()] = std::abs(qGray(luma.pixel(x, y)) - y601) > kOff;
                }
            // The vertical reach of each 8-connected patch of wet pixels.
            QVector<bool> seen(wet.size(), false);
            for (int start = 0; start < wet.size(); ++start) {
                if (!wet[start] || seen[start]) continue;
                ++patches;
                int top = area.height();
                int bottom = -1;
                QVector<int> todo{start};
                seen[start] = true;
                while (!todo.isEmpty()) {
                    const int at = todo.takeLast();
                    const int x = at % area.width();
                    const int y = at / area.width();
                    top = qMin(top, y);
                    bottom = qMax(bottom, y);
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = x + dx;
                            const int ny = y + dy;
                            if (nx < 0 || ny < 0 || nx >= area.width() || ny >= area.height()) continue;
                            const int next = ny * area.width() + nx;
                            if (wet[next] && !seen[next]) {
                                seen[next] = true;
                                todo.append(next);
                            }
                        }
                }
                QVERIFY2(bottom - top + 1 >= dropLength,
                         qPrintable(QString("frame %1: a patch %2 px tall at y %3").arg(frame).arg(bottom - top + 1).arg(top)));
            }
        }
        QVERIFY(patches >= 40);
    }

    // Without a layout the screen is the lesson slide, whole, as the benchmarks and the run script
    // have it; a free window of a layout is no slide.
    void noLayoutIsTheSlide() {
        BoxLiveStream stream(m_box.get(), kWidth, kHeight, 25);
        QVERIFY(stream.Source()->Windows().isEmpty());
        QCOMPARE(stream.Source()->Screen(), box_pictures::LessonSlide(kWidth, kHeight));
        BoxStreamSource alone(kWidth, kHeight, 25);
        QCOMPARE(alone.Screen(), box_pictures::LessonSlide(kWidth, kHeight));
        m_box->SetState("screenmode", Layout({0}, {kLeft}));
        QCOMPARE(stream.Source()->Windows().size(), 1);
        QCOMPARE(stream.Source()->Windows().first().content, Content::Empty);
    }

    // A source shown alone fills the whole screen in one window, showing that source; the layout
    // changes once, in one state change that the stream and the program follow.
    void sourceShownAloneFillsTheScreen() {
        BoxLiveStream stream(m_box.get(), kWidth, kHeight, 25);
        QSignalSpy changed(m_box.get(), &BoxSimulator::stateChanged);
        ShowAloneOnScreen(m_box.get(), 3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("screenmode"));
        const QList<box_screen::Window> windows = stream.Source()->Windows();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first().id, 3);
        QCOMPARE(windows.first().area, QRect(0, 0, box_screen::kBoxSpace, box_screen::kBoxSpace));
        QCOMPARE(windows.first().content, Content::Slide);
    }

    // The box hides its task bar when its screen is split: only a single window has it over its
    // foot; split, every window shows whole, down to the screen's lower edge.
    void taskBarOnlyOnAnUnsplitScreen_data() {
        QTest::addColumn<QJsonArray>("ids");
        QTest::addColumn<QJsonArray>("rects");
        QTest::addColumn<bool>("taskBar");
        const int last = box_screen::kBoxSpace - 1;
        QTest::newRow("one window") << QJsonArray{1} << QJsonArray{Rect(0, 0, last, last)} << true;
        QTest::newRow("two windows") << QJsonArray{1, 2} << QJsonArray{kLeft, kRight} << false;
        QTest::newRow("four windows") << QJsonArray{1, 2, 3, 0}
                                      << QJsonArray{Rect(0, 0, kHalf - 1, kHalf - 1), Rect(kHalf, 0, last, kHalf - 1),
                                                    Rect(0, kHalf, kHalf - 1, last), Rect(kHalf, kHalf, last, last)}
                                      << false;
    }
    void taskBarOnlyOnAnUnsplitScreen() {
        QFETCH(QJsonArray, ids);
        QFETCH(QJsonArray, rects);
        QFETCH(bool, taskBar);
        m_box->SetState("screenmode", Layout(ids, rects));
        BoxLiveStream stream(m_box.get(), kWidth, kHeight, 25);
        const QList<box_screen::Window> windows = stream.Source()->Windows();
        QCOMPARE(windows.size(), ids.size());
        const QImage screen = stream.Source()->Screen().convertToFormat(QImage::Format_RGB32);
        const int barHeight = box_screen::TaskBarHeight(kHeight);
        const QRect strip(0, kHeight - barHeight, kWidth, barHeight);
        const double toBar = Distance(screen.copy(strip), box_pictures::DisplayTaskBar(kWidth, barHeight));
        QVERIFY2(taskBar ? toBar < kSame : toBar > 3 * kSame, qPrintable(QString::number(toBar)));
        if (taskBar) return;
        for (const box_screen::Window& window : windows) {
            const QRect inner = box_screen::PictureArea(window.area, kWidth, kHeight);
            const QImage picture =
                box_screen::WindowPicture(window.content, window.seed, inner.size()).convertToFormat(QImage::Format_RGB32);
            const double d = Distance(screen.copy(inner), picture);
            QVERIFY2(d < 1, qPrintable(QString("window %1: %2").arg(window.id).arg(d)));
        }
    }

    // One screen at every size: the laptop's slide in a single window looks as the slide does
    // without windows, under the same task bar, a fixed share of the screen's height, and the bar
    // hides nothing of the slide.
    void oneScreenLayoutAtEverySize_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("stream of the tests") << QSize(kWidth, kHeight);
        QTest::newRow("narrow main window") << QSize(608, 342);
        QTest::newRow("wide main window") << QSize(976, 549);
        QTest::newRow("full HD") << QSize(1920, 1080);
    }
    void oneScreenLayoutAtEverySize() {
        QFETCH(QSize, size);
        const int w = size.width();
        const int h = size.height();
        box_screen::Window laptop;
        laptop.id = 3;
        laptop.area = QRect(0, 0, box_screen::kBoxSpace, box_screen::kBoxSpace);
        const QImage alone = box_screen::Compose({laptop}, w, h).picture.convertToFormat(QImage::Format_RGB32);
        const QImage home = box_screen::Compose({}, w, h).picture.convertToFormat(QImage::Format_RGB32);
        const int bar = box_screen::TaskBarHeight(h);
        QCOMPARE(bar, qRound(h / 12.0));
        const QRect strip(0, h - bar, w, bar);
        const QImage taskBar = box_pictures::DisplayTaskBar(w, bar).convertToFormat(QImage::Format_RGB32);
        for (const QImage* screen : {&alone, &home}) {
            const double toBar = Distance(screen->copy(strip), taskBar);
            QVERIFY2(toBar < kSame, qPrintable(QString::number(toBar)));
        }
        const QRect above(0, 0, w, h - bar);
        const double apart = Distance(alone.copy(above), home.copy(above));
        QVERIFY2(apart < 1, qPrintable(QString::number(apart)));
        // Under the bar the laptop's slide is its plain margin.
        const QImage covered = box_screen::WindowPicture(Content::Slide, 3, size).copy(strip).convertToFormat(QImage::Format_RGB32);
        const QRgb margin = covered.pixel(0, 0);
        for (int y = 0; y < covered.height(); ++y)
            for (int x = 0; x < covered.width(); ++x)
                QVERIFY2(covered.pixel(x, y) == margin, qPrintable(QString("%1,%2").arg(x).arg(y)));
    }

    // A capture input's picture is no screen of the box: it stays the microscope's picture whatever
    // the layout, and is neither cast source's picture (the laptop's slide, the document camera's
    // worksheet).
    void captureInputKeepsItsPicture() {
        m_box->SetState("screenmode", Layout({1, 2}, {kLeft, kRight}));
        BoxLiveStream capture(m_box.get(), kWidth, kHeight, 25, nullptr, 3, 4);
        QVERIFY(capture.Source()->Windows().isEmpty());
        QCOMPARE(capture.Source()->Screen(), box_pictures::SceneImage(box_pictures::Scene::LeafCells, kWidth, kHeight));
        const QSize size(kWidth, kHeight);
        for (const Content cast : {Content::Slide, Content::DocumentCamera}) {
            const QImage picture = box_screen::WindowPicture(cast, 0, size);
            QVERIFY2(Distance(capture.Source()->Screen(), picture) > 3 * kSame, qPrintable(QString::number(int(cast))));
        }
        // The box's own screen under the same layout is another picture.
        BoxLiveStream screen(m_box.get(), kWidth, kHeight, 25);
        QCOMPARE(screen.Source()->Windows().size(), 2);
        QVERIFY(Distance(capture.Source()->Screen(), screen.Source()->Screen()) > 3 * kSame);
    }

    // A laptop's thumbnail is a still of its raining slide: drops in the rain's area, where the
    // window's own picture (drawn under the live rain) has none.
    void laptopThumbnailShowsRain() {
        const QSize size(320, 180);
        const QImage thumb = box_screen::SourcePicture(Surface(3, kSurfaceLaptop, 0, "Teacher laptop"), size)
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage dry = box_screen::WindowPicture(Content::Slide, 3, size).convertToFormat(QImage::Format_RGB32);
        const QRect slide = box_screen::SlideArea(size);
        const QRect rain =
            box_pictures::LessonSlideRain(slide.width(), slide.height()).toRect().translated(slide.topLeft());
        QVERIFY(Distance(thumb.copy(rain), dry.copy(rain)) > 3);
        const QRect outside = QRect(QPoint(0, 0), size).adjusted(0, 0, 0, -(size.height() - rain.top() + 2));
        QCOMPARE(thumb.copy(outside), dry.copy(outside));
    }

    // What each kind of source shows.
    void contentOfSources_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("content");
        QTest::newRow("laptop") << 2 << 0 << "Teacher laptop" << int(Content::Slide);
        QTest::newRow("document camera") << 2 << 0 << "Document camera" << int(Content::DocumentCamera);
        QTest::newRow("tablet") << 1 << 0 << "Table 2 tablet" << int(Content::Board);
        QTest::newRow("room PC") << 1 << 0 << "Room PC" << int(Content::WebPage);
        QTest::newRow("a word holding pc") << 1 << 0 << "Epcot laptop" << int(Content::Slide);
        QTest::newRow("room camera") << 6 << 0 << "Classroom camera" << int(Content::TeacherCamera);
        QTest::newRow("front camera") << 6 << 0 << "Front board" << int(Content::TeacherCamera);
        QTest::newRow("camera of the class") << 6 << 0 << "Class view" << int(Content::StudentCamera);
        QTest::newRow("students' camera") << 6 << 0 << "Students" << int(Content::StudentCamera);
        QTest::newRow("picture") << 7 << 2 << "Field trip.jpg" << int(Content::Photo);
        QTest::newRow("video") << 7 << 3 << "Volcanoes.mp4" << int(Content::Video);
        QTest::newRow("document") << 7 << 11 << "Notes.docx" << int(Content::Document);
        QTest::newRow("web page") << 7 << 99 << "School site" << int(Content::WebPage);
        QTest::newRow("writing board") << 9 << 0 << "Board" << int(Content::Board);
        // Neighbouring rooms' screens differ.
        QTest::newRow("room 102's screen") << 8 << 0 << "Room 102" << int(Content::Document);
        QTest::newRow("room 103's screen") << 8 << 0 << "Room 103" << int(Content::Board);
        QTest::newRow("room 104's screen") << 8 << 0 << "Room 104" << int(Content::Slide);
        QTest::newRow("room 105's screen") << 8 << 0 << "Room 105 (annex)" << int(Content::Video);
        QTest::newRow("unknown") << 42 << 0 << "Something" << int(Content::Slide);
    }
    void contentOfSources() {
        QFETCH(int, type);
        QFETCH(int, subType);
        QFETCH(QString, name);
        QFETCH(int, content);
        QCOMPARE(int(box_screen::ContentOf(type, subType, name)), content);
        // Every kind is a picture, not one flat colour.
        const QImage picture = box_screen::WindowPicture(Content(content), 1, QSize(160, 90));
        QCOMPARE(picture.size(), QSize(160, 90));
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 3)
            for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
        QVERIFY(colours.size() > 4);
    }
};

QTEST_MAIN(TestBoxScreen)
#include "tst_box_screen.moc"
