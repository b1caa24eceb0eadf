#include <QtTest>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "BoxPersonal.h"
#include "BoxPictures.h"
#include "BoxWriteBoard.h"
#include "BoxSimulator.h"
#include "SchoolDay.h"
#include "KRTheme.h"
#include "TestNet.h"

namespace {
// The picture at a glance: its colours averaged over a coarse grid.
QImage Glance(const QImage& image) { return image.scaled(8, 6, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); }

// How far apart two pictures are at a glance: the mean difference of their grids' channels (0-255).
double Apart(const QImage& a, const QImage& b) {
    const QImage x = Glance(a), y = Glance(b);
    double sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return sum / (x.width() * x.height() * 3);
}

QSet<QRgb> Colours(const QImage& image) {
    QSet<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) out.insert(image.pixel(x, y));
    return out;
}

// A class of this many students, s1 "Student 1" on pad-1 and so on.
QJsonArray ClassOf(int count) {
    QJsonArray students;
    for (int i = 0; i < count; ++i)
        students.append(BoxWriteBoard::MakeStudent(QStringLiteral("s%1").arg(i + 1), QStringLiteral("Student %1").arg(i + 1),
                                                   "class-a", QStringLiteral("pad-%1").arg(i + 1)));
    return students;
}
}  // namespace

// The pictures the simulated box hands out look like a real box's: icons and layout previews
// with something drawn on them, not squares of one colour.
class TestBoxPictures : public QObject {
    Q_OBJECT
private slots:
    void appIconsArePictures_data() {
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("picture");
        QTest::newRow("whiteboard") << "com.orvanta.whiteboard" << true;
        QTest::newRow("timer") << "com.orvanta.timer" << true;
        // Kept broken on purpose: the program's stand-in is tested with it.
        QTest::newRow("quiz") << "com.orvanta.quiz" << false;
    }
    void appIconsArePictures() {
        QFETCH(QString, package);
        QFETCH(bool, picture);
        BoxSimulator::Options o;
        o.address = testnet::Address(2);
        BoxSimulator box(o);
        QJsonObject app;
        for (const QJsonValue& v : box.State("apps").value("AppInfoList").toArray())
            if (v.toObject().value("AppPkgName").toString() == package) app = v.toObject();
        QVERIFY(!app.isEmpty());
        const QImage icon = QImage::fromData(QByteArray::fromBase64(app.value("AppIcon").toString().toLatin1()), "PNG");
        QCOMPARE(!icon.isNull(), picture);
        if (!picture) return;
        QCOMPARE(icon.width(), icon.height());
        QVERIFY(icon.width() >= 48);
        // A rounded square: the corner is clear, the middle carries the glyph over the fill.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QVERIFY(Colours(icon.copy(icon.rect().adjusted(icon.width() / 4, icon.height() / 4, -icon.width() / 4,
                                                        -icon.height() / 4))).size() > 2);
    }

    void previewShowsItsWindows_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("one") << QStringList{"Teacher laptop"};
        QTest::newRow("two") << QStringList{"Teacher laptop", "Whiteboard"};
        QTest::newRow("four") << QStringList{"Table 1", "Table 2", "Table 3", "Table 4"};
    }
    void previewShowsItsWindows() {
        QFETCH(QStringList, titles);
        const QImage preview = QImage::fromData(box_pictures::LayoutPreview(titles), "PNG");
        QVERIFY(!preview.isNull());
        QCOMPARE(preview.width() * 9, preview.height() * 16);
        // The title bars of the top row in the accent colour, above their titles.
        const QRgb accent = KRTheme::Color("accent").rgb();
        int bars = 0;
        bool inBar = false;
        for (int x = 0; x < preview.width(); ++x) {
            const bool here = preview.pixel(x, 10) == accent;
            if (here && !inBar) ++bars;
            inBar = here;
        }
        QCOMPARE(bars, qMin(2, titles.size()));
        QVERIFY(Colours(preview).size() > 5);
    }

    // Previews shown side by side write their titles in one size, though one layout alone would
    // fit larger titles than the other: the first window's "T" stands as high in both.
    void previewsShareOneTitleSize() {
        const QStringList lecture{"Teacher laptop"};
        const QStringList quiz{"Table quiz", "Timer", "Camera"};
        // The rows that the first title's first letter covers (white over the accent bar).
        const auto letterRows = [](const QByteArray& png) {
            const QImage preview = QImage::fromData(png, "PNG");
            QPair<int, int> rows(-1, -1);
            for (int y = 9; y < 37; ++y) {
                for (int x = 14; x < 24; ++x) {
                    if (qRed(preview.pixel(x, y)) < 160) continue;
                    if (rows.first < 0) rows.first = y;
                    rows.second = y;
                    break;
                }
            }
            return rows;
        };
        const auto alone = letterRows(box_pictures::LayoutPreview(lecture));
        const int shared = box_pictures::LayoutTitlePixels({lecture, quiz});
        const auto lectureRows = letterRows(box_pictures::LayoutPreview(lecture, "accent", shared));
        const auto quizRows = letterRows(box_pictures::LayoutPreview(quiz, "accent", shared));
        QVERIFY(alone.first >= 0 && lectureRows.first >= 0);
        QVERIFY2(alone.second - alone.first > lectureRows.second - lectureRows.first, "the lecture alone fits larger titles");
        QCOMPARE(lectureRows, quizRows);
    }

    // With a picture maker each window shows its own source's picture under its title bar, made at
    // the size of the window's body: one flat colour per window, found at the window's middle.
    void previewWindowsShowTheirPictures_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("one") << QStringList{"Teacher laptop"};
        QTest::newRow("three") << QStringList{"Quiz", "Timer", "Camera"};
        QTest::newRow("four") << QStringList{"Table 1", "Table 2", "Table 3", "Table 4"};
    }
    void previewWindowsShowTheirPictures() {
        QFETCH(QStringList, titles);
        const QList<QColor> fills{QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200), QColor(200, 200, 30)};
        QList<QSize> asked;
        const auto maker = [&](int index, const QSize& size) {
            asked.append(size);
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(fills.at(index));
            return picture;
        };
        const QImage preview = QImage::fromData(box_pictures::LayoutPreview(titles, "accent", 0, maker), "PNG");
        QCOMPARE(asked.size(), titles.size());
        QSet<QRgb> seen;
        for (int i = 0; i < titles.size(); ++i) {
            // Under its title bar, a window is nearly all its picture.
            QVERIFY2(asked.at(i).height() > 20 && asked.at(i).width() > 40,
                     qPrintable(QStringLiteral("window %1 asked %2 x %3").arg(i).arg(asked.at(i).width()).arg(asked.at(i).height())));
            int count = 0;
            for (int y = 0; y < preview.height(); ++y)
                for (int x = 0; x < preview.width(); ++x)
                    if (preview.pixel(x, y) == fills.at(i).rgb()) ++count;
            QVERIFY2(count >= asked.at(i).width() * asked.at(i).height() * 8 / 10,
                     qPrintable(QStringLiteral("window %1 shows %2 pixels of its picture").arg(i).arg(count)));
            seen.insert(fills.at(i).rgb());
        }
        // Without a maker the windows show no such colour (the check above is not vacuous).
        const QImage plain = QImage::fromData(box_pictures::LayoutPreview(titles), "PNG");
        int strays = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) strays += seen.contains(plain.pixel(x, y)) ? 1 : 0;
        QCOMPARE(strays, 0);
    }

    void previewsOfOtherWindowsDiffer() {
        QVERIFY(box_pictures::LayoutPreview({"Teacher laptop"}) != box_pictures::LayoutPreview({"Whiteboard"}));
        QVERIFY(box_pictures::LayoutPreview({"Whiteboard"}) != box_pictures::LayoutPreview({"Whiteboard", "Whiteboard"}));
    }

    // A photo in a file looks like one: its size, and a scene of several colours, not one flat fill.
    void landscapeIsAScene() {
        const QImage photo = QImage::fromData(box_pictures::Landscape(320, 200), "PNG");
        QCOMPARE(photo.size(), QSize(320, 200));
        QVERIFY(Colours(photo).size() > 5);
        QVERIFY(Colours(photo.copy(0, 0, 320, 60)) != Colours(photo.copy(0, 140, 320, 60)));
    }

    // Every scene is a picture of its size with much in it, and no two look alike even at a glance
    // (a scene that fell back to another's drawing, or to a plain fill, would).
    void scenesAreDistinctPictures_data() {
        QTest::addColumn<int>("scene");
        const char* names[] = {"mountain lake", "coast at sunset", "forest path", "school blue", "autumn forest",
                               "sea by day", "sunset", "field trip", "blackboard", "leaf cells", "water cycle",
                               "volcano", "star map", "worksheet"};
        for (int i = 0; i <= int(box_pictures::Scene::Worksheet); ++i) QTest::newRow(names[i]) << i;
    }
    void scenesAreDistinctPictures() {
        QFETCH(int, scene);
        const QImage picture = box_pictures::SceneImage(box_pictures::Scene(scene), 320, 180);
        QCOMPARE(picture.size(), QSize(320, 180));
        QVERIFY(Colours(picture).size() > 200);
        // The same on every run.
        QCOMPARE(box_pictures::SceneImage(box_pictures::Scene(scene), 320, 180), picture);
        for (int other = 0; other <= int(box_pictures::Scene::Worksheet); ++other) {
            if (other == scene) continue;
            const double apart = Apart(picture, box_pictures::SceneImage(box_pictures::Scene(other), 320, 180));
            QVERIFY2(apart > 12, qPrintable(QStringLiteral("scene %1 looks like scene %2 (%3)").arg(scene).arg(other).arg(apart)));
        }
        // Another shape, the same scene.
        const QImage wide = box_pictures::SceneImage(box_pictures::Scene(scene), 320, 200);
        QCOMPARE(wide.size(), QSize(320, 200));
        QVERIFY(Apart(picture, wide) < 30);
    }

    // The box's preset wallpapers as it serves them: PNGs of their size, each its own scene.
    void presetWallpapersDiffer_data() {
        QTest::addColumn<int>("number");
        for (int i = 1; i <= box_pictures::kWallpaperPresets; ++i) QTest::newRow(qPrintable(QStringLiteral("wallpaper_%1").arg(i))) << i;
    }
    void presetWallpapersDiffer() {
        QFETCH(int, number);
        const QImage wallpaper = QImage::fromData(WallpaperPicture(number, 640, 360), "PNG");
        QCOMPARE(wallpaper.size(), QSize(640, 360));
        for (int other = 1; other <= box_pictures::kWallpaperPresets; ++other) {
            if (other == number) continue;
            QVERIFY(box_pictures::WallpaperScene(other) != box_pictures::WallpaperScene(number));
            QVERIFY(Apart(wallpaper, QImage::fromData(WallpaperPicture(other, 640, 360), "PNG")) > 12);
        }
    }

    // A question's page at the size asked, its words written on it, and no two types alike.
    void questionPagesOfEachType_data() {
        QTest::addColumn<int>("type");
        const char* names[] = {"single", "multiple", "true or false", "number", "random", "buzzer", "vote", "board", "short"};
        for (int type = 1; type <= 9; ++type) QTest::newRow(names[type - 1]) << type;
    }
    void questionPagesOfEachType() {
        QFETCH(int, type);
        const QImage page = QImage::fromData(box_pictures::QuestionPage(400, 225, type, 3, 9), "PNG");
        QCOMPARE(page.size(), QSize(400, 225));
        // Dark text below the heading band: the stem at least.
        int ink = 0;
        for (int y = 40; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 100 ? 1 : 0;
        QVERIFY2(ink > 800, qPrintable(QString::number(ink)));
        for (int other = 1; other <= 9; ++other)
            if (other != type) QVERIFY(QImage::fromData(box_pictures::QuestionPage(400, 225, other, 3, 9), "PNG") != page);
        QCOMPARE(QImage::fromData(box_pictures::QuestionPage(960, 540, type, 3, 9), "PNG").size(), QSize(960, 540));
    }

    // The page dots at a question's foot: one for each question of the lesson, the question's own
    // (numbered from 1) filled in the band's colour, the others grey.
    void questionPageDots_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("questions");
        QTest::newRow("last of nine") << 9 << 9;
        QTest::newRow("first of nine") << 1 << 9;
        QTest::newRow("third of five") << 3 << 5;
        QTest::newRow("only one") << 1 << 1;
    }
    void questionPageDots() {
        QFETCH(int, number);
        QFETCH(int, questions);
        const QImage page = QImage::fromData(box_pictures::QuestionPage(400, 225, 9, number, questions), "PNG");
        const int y = qRound(225 - 225 * 0.012 * 3);
        QList<bool> dots;  // left to right: whether each is filled in the accent
        bool inDot = false;
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            const bool ink = qGray(c.rgb()) < 240;
            if (ink && !inDot) dots.append(c.blue() > 200 && c.red() < 100);
            else if (ink && c.blue() > 200 && c.red() < 100) dots.last() = true;
            inDot = ink;
        }
        QCOMPARE(dots.size(), questions);
        QCOMPARE(dots.count(true), 1);
        QCOMPARE(dots.indexOf(true), number - 1);
    }

    // Whatever answers a question (boxes in two rows, a frame to draw in, lines to write on) ends
    // one gap above the page dots: the same for every type that reaches down, and a clear one.
    void questionPagesEndOneGapAboveTheDots() {
        const int h = 225;
        const int dotsTop = qFloor(h - h * 0.012 * 4);
        auto lowestInk = [&](int type) {
            const QImage page = QImage::fromData(box_pictures::QuestionPage(400, h, type, 3, 9), "PNG");
            for (int y = dotsTop - 1; y > h / 2; --y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 235) return y;
            return -1;
        };
        const int board = lowestInk(8);
        QVERIFY2(dotsTop - board >= h * 0.03, qPrintable(QString::number(dotsTop - board)));
        for (int type : {1, 2, 7, 9}) {
            const int lowest = lowestInk(type);
            QVERIFY2(qAbs(lowest - board) <= 2, qPrintable(QStringLiteral("type %1: %2 against %3").arg(type).arg(lowest).arg(board)));
        }
    }

    // Each student writes with a pen of their own: a class's neighbours never share an ink, and at
    // most one of them writes in red.
    void studentsWriteWithPensOfTheirOwn() {
        BoxSimulator::Options o;
        o.address = testnet::Address(2);
        BoxSimulator box(o);
        constexpr int kClass = 12;
        BoxWriteBoard* boards = BoxWriteBoard::Of(&box);
        boards->SetStudents(ClassOf(kClass));
        // A board's ink: its darkest pixel, where the pen lay fullest.
        auto ink = [&](int i) {
            const QImage board =
                QImage::fromData(boards->BoardPicture(QStringLiteral("s%1").arg(i + 1), QSize(640, 400)), "PNG");
            QRgb darkest = qRgb(255, 255, 255);
            for (int y = 0; y < board.height(); ++y)
                for (int x = 0; x < board.width(); ++x)
                    if (qGray(board.pixel(x, y)) < qGray(darkest)) darkest = board.pixel(x, y);
            return darkest;
        };
        QList<QRgb> inks;
        for (int i = 0; i < kClass; ++i) inks << ink(i);
        int red = 0;
        for (int i = 0; i < kClass; ++i) {
            const QRgb c = inks.at(i);
            QVERIFY2(qGray(c) < 110, qPrintable(QStringLiteral("student %1 writes too light").arg(i + 1)));
            if (qRed(c) > 2 * qMax(qGreen(c), qBlue(c)) && qRed(c) > 80) ++red;
            if (i > 0) {
                const QRgb d = inks.at(i - 1);
                const int apart = qAbs(qRed(c) - qRed(d)) + qAbs(qGreen(c) - qGreen(d)) + qAbs(qBlue(c) - qBlue(d));
                QVERIFY2(apart > 20, qPrintable(QStringLiteral("students %1 and %2 share a pen").arg(i).arg(i + 1)));
            }
        }
        QVERIFY2(red <= 1, qPrintable(QString::number(red)));
    }

    // Each student's board is its own answer in its own hand: no two boards of a class alike, each
    // with ink on it and all of it on the board.
    void boardsOfAClassDiffer_data() {
        QTest::addColumn<int>("student");
        for (int i = 0; i < 12; ++i) QTest::newRow(qPrintable(QStringLiteral("student %1").arg(i + 1))) << i;
    }
    void boardsOfAClassDiffer() {
        QFETCH(int, student);
        BoxSimulator::Options o;
        o.address = testnet::Address(2);
        BoxSimulator box(o);
        BoxWriteBoard* boards = BoxWriteBoard::Of(&box);
        boards->SetStudents(ClassOf(12));
        const QSize size(320, 200);
        auto board = [&](int i) { return QImage::fromData(boards->BoardPicture(QStringLiteral("s%1").arg(i + 1), size), "PNG"); };
        const QImage mine = board(student);
        QCOMPARE(mine.size(), size);
        int ink = 0;
        for (int y = 0; y < mine.height(); ++y)
            for (int x = 0; x < mine.width(); ++x) ink += qGray(mine.pixel(x, y)) < 128 ? 1 : 0;
        QVERIFY2(ink > 300, qPrintable(QString::number(ink)));
        // Nothing written over the board's edge.
        for (int x = 0; x < mine.width(); ++x) {
            QCOMPARE(qGray(mine.pixel(x, 0)) > 200, true);
            QCOMPARE(qGray(mine.pixel(x, mine.height() - 1)) > 200, true);
        }
        for (int other = 0; other < 12; ++other)
            if (other != student) QVERIFY2(board(other) != mine, qPrintable(QStringLiteral("as student %1's").arg(other + 1)));
    }

    // A pupil writes on the tablet's ruled sheet: each line of the answer on a ruled line (most of
    // its ink in the small letters' band just above a line) and no letter taller than a line gap.
    void answersSitOnTheRuledLines_data() {
        QTest::addColumn<int>("student");
        QTest::addColumn<int>("lines");
        // The students whose answer is words alone (no drawing beside it).
        QTest::newRow("two lines") << 1 << 2;
        QTest::newRow("two lines with dashes") << 4 << 2;
        QTest::newRow("one line") << 5 << 1;
        QTest::newRow("short words") << 9 << 2;
    }
    void answersSitOnTheRuledLines() {
        QFETCH(int, student);
        QFETCH(int, lines);
        BoxSimulator::Options o;
        o.address = testnet::Address(2);
        BoxSimulator box(o);
        BoxWriteBoard* boards = BoxWriteBoard::Of(&box);
        boards->SetStudents(ClassOf(10));
        // One pixel a board unit; the sheet's ten lines a gap of 100 apart.
        const QImage board = QImage::fromData(
            boards->BoardPicture(QStringLiteral("s%1").arg(student + 1), QSize(BoxWriteBoard::kBoardWidth, BoxWriteBoard::kBoardHeight)),
            "PNG");
        const int gap = BoxWriteBoard::kBoardHeight / 10;
        int all = 0;
        int onLines = 0;
        int top = board.height();
        int bottom = -1;
        for (int y = 0; y < board.height(); ++y) {
            int row = 0;
            for (int x = 0; x < board.width(); ++x) row += qGray(board.pixel(x, y)) < 160 ? 1 : 0;
            if (!row) continue;
            all += row;
            top = qMin(top, y);
            bottom = qMax(bottom, y);
            const int above = (gap - y % gap) % gap;  // how far above the next ruled line
            if (above <= gap / 2 || above >= gap - 6) onLines += row;
        }
        QVERIFY(all > 0);
        QVERIFY2(onLines > all * 0.7, qPrintable(QStringLiteral("%1 of %2 on the lines").arg(onLines).arg(all)));
        QVERIFY2(bottom - top < lines * gap + 40, qPrintable(QStringLiteral("written %1 high").arg(bottom - top)));
    }

    // Handwriting writes what it knows as strokes, leaves a gap for what it does not, and a hand
    // that writes bigger writes wider.
    void handwriting() {
        box_pictures::Hand hand;
        QVERIFY(box_pictures::Handwriting(QString(), QPointF(), hand).isEmpty());
        QVERIFY(box_pictures::Handwriting(QStringLiteral("#"), QPointF(), hand).isEmpty());
        QCOMPARE(box_pictures::Handwriting(QStringLiteral("l"), QPointF(), hand).size(), 1);
        QCOMPARE(box_pictures::Handwriting(QStringLiteral("H2O"), QPointF(), hand).size(), 5);
        const QSizeF small = box_pictures::HandwritingSize(QStringLiteral("water"), hand);
        hand.size *= 2;
        QVERIFY(box_pictures::HandwritingSize(QStringLiteral("water"), hand).width() > small.width() * 1.8);
        QVERIFY(box_pictures::HandwritingSize(QStringLiteral("water\nlight"), hand).height() > small.height() * 2);
        // Written from the baseline up: the strokes lie above the origin, starting at it.
        QRectF bounds;
        for (const QPolygonF& stroke : box_pictures::Handwriting(QStringLiteral("AIR"), QPointF(100, 500), hand))
            bounds |= stroke.boundingRect();
        QVERIFY(bounds.bottom() <= 505 && bounds.top() < 500 - hand.size * 0.8 && bounds.left() >= 95);
        // Hands differ in their proportions: wide letters write a wider word; a tall body makes
        // the small letters taller while a capital stays as high.
        hand = box_pictures::Hand();
        const QSizeF usual = box_pictures::HandwritingSize(QStringLiteral("rain"), hand);
        const QSizeF capital = box_pictures::HandwritingSize(QStringLiteral("H"), hand);
        hand.width = 1.3;
        QVERIFY(box_pictures::HandwritingSize(QStringLiteral("rain"), hand).width() > usual.width() * 1.15);
        hand.width = 1;
        hand.body = 1.25;
        QVERIFY(box_pictures::HandwritingSize(QStringLiteral("wave"), hand).height() >
                box_pictures::HandwritingSize(QStringLiteral("wave"), box_pictures::Hand()).height() * 1.15);
        QCOMPARE(box_pictures::HandwritingSize(QStringLiteral("H"), hand).height(), capital.height());
    }

    // What a camera sees and what the board showed are scenes of their size: several colours, a
    // different picture for the board and the class, and rooms side by side that differ.
    void drawnScenes_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("teacher's camera") << "teacher";
        QTest::newRow("students' camera") << "students";
        QTest::newRow("tracking camera") << "tracking";
        QTest::newRow("question with choices") << "choices";
        QTest::newRow("question with a frame to draw in") << "board";
    }
    void drawnScenes() {
        QFETCH(QString, kind);
        auto draw = [&](int seed) {
            if (kind == QLatin1String("teacher"))
                return box_pictures::ClassroomImage(box_pictures::View::Teacher, 320, 180, seed);
            if (kind == QLatin1String("students"))
                return box_pictures::ClassroomImage(box_pictures::View::Students, 320, 180, seed);
            if (kind == QLatin1String("tracking"))
                return box_pictures::ClassroomImage(box_pictures::View::Tracking, 320, 180, seed);
            return QImage::fromData(box_pictures::QuestionPage(320, 180, kind == QLatin1String("choices") ? 1 : 8, seed, 9), "PNG");
        };
        const QImage first = draw(0);
        QCOMPARE(first.size(), QSize(320, 180));
        QVERIFY(Colours(first).size() > 4);
        QVERIFY(draw(1) != first);
        // Each camera's view is its own, not another's with other colours.
        const box_pictures::View views[] = {box_pictures::View::Teacher, box_pictures::View::Students,
                                            box_pictures::View::Tracking};
        for (int a = 1; a < 3; ++a)
            for (int b = 0; b < a; ++b) {
                const double apart = Apart(box_pictures::ClassroomImage(views[a], 320, 180, 0),
                                           box_pictures::ClassroomImage(views[b], 320, 180, 0));
                QVERIFY2(apart > 12, qPrintable(QStringLiteral("view %1 looks like %2 (%3)").arg(a).arg(b).arg(apart)));
            }
    }

    // A film fills its frame to the foot: the volcano's slopes run on into the land below the
    // horizon, no strip of one colour is left under it for the controls.
    void videoFillsItsFrame() {
        const QImage frame = box_pictures::VideoFrame(320, 180);
        for (int y = frame.height() * 82 / 100; y < frame.height(); y += 4) {
            const QImage row = frame.copy(0, y, frame.width(), 1);
            QVERIFY2(Colours(row).size() > 3, qPrintable(QStringLiteral("row %1 is one colour").arg(y)));
        }
    }

    // The students' camera of each member classroom (the m-th room, seen from its m-th place, as the
    // online room hands it out) shows a back wall of its own, not the box's room in other paint:
    // compared in grey with each band's own brightness taken away, so that only what hangs where
    // counts. Two cameras of one room give the scale of "the same wall".
    void memberRoomsHangTheirBackWallsTheirOwnWay() {
        auto wall = [](int seed) {
            const QImage image = box_pictures::ClassroomImage(box_pictures::View::Students, 320, 180, seed);
            const QImage band = image.copy(0, 0, image.width(), image.height() * 35 / 100)
                                    .scaled(32, 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_Grayscale8);
            QVector<double> out;
            double mean = 0;
            for (int y = 0; y < band.height(); ++y)
                for (int x = 0; x < band.width(); ++x) out.append(qGray(band.pixel(x, y)));
            for (double v : out) mean += v / out.size();
            for (double& v : out) v -= mean;
            return out;
        };
        auto apart = [](const QVector<double>& a, const QVector<double>& b) {
            double sum = 0;
            for (int i = 0; i < a.size(); ++i) sum += qAbs(a.at(i) - b.at(i));
            return sum / a.size();
        };
        const QVector<double> host = wall(0);
        const double sameRoom = apart(host, wall(1));
        for (int m = 1; m <= 3; ++m) {
            const double seen = apart(host, wall(m * (box_pictures::kRoomSeeds + 1)));
            QVERIFY2(seen > 2 * sameRoom + 4,
                     qPrintable(QStringLiteral("member room %1: %2 apart, one room's cameras %3").arg(m).arg(seen).arg(sameRoom)));
        }
    }

    // The wall clocks' hands follow the time (degrees clockwise from twelve): the hour hand moves
    // on with the minutes, and the box's clock is the one drawn.
    void clockHandsFollowTheTime_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<double>("hour");
        QTest::addColumn<double>("minute");
        QTest::newRow("noon") << QTime(12, 0) << 0.0 << 0.0;
        QTest::newRow("three") << QTime(15, 0) << 90.0 << 0.0;
        QTest::newRow("half past six") << QTime(6, 30) << 195.0 << 180.0;
        QTest::newRow("the box's clock, 10:25") << school_day::Clock() << 312.5 << 150.0;
        QTest::newRow("a quarter to midnight") << QTime(23, 45) << 352.5 << 270.0;
    }
    void clockHandsFollowTheTime() {
        QFETCH(QTime, time);
        QFETCH(double, hour);
        QFETCH(double, minute);
        const box_pictures::ClockHands hands = box_pictures::ClockHandAngles(time);
        QCOMPARE(hands.hour, hour);
        QCOMPARE(hands.minute, minute);
    }

    // A tracking camera's close-up of the teacher keeps the board's top, and the heading written
    // along it, in the frame: the middle of its top row is the light wall above the board.
    void trackingCloseUpKeepsTheBoardsTop_data() {
        QTest::addColumn<int>("seed");
        QTest::newRow("room 0") << 0;
        QTest::newRow("room 0, camera further aside") << 4;
        QTest::newRow("room 1") << box_pictures::kRoomSeeds + 1;
        QTest::newRow("room 2") << 2 * box_pictures::kRoomSeeds;
    }
    void trackingCloseUpKeepsTheBoardsTop() {
        QFETCH(int, seed);
        const QImage image = box_pictures::ClassroomImage(box_pictures::View::Tracking, 640, 360, seed);
        int dark = 0;
        const int from = image.width() / 4;
        const int to = image.width() * 3 / 4;
        for (int x = from; x < to; ++x)
            if (image.pixelColor(x, 1).value() < 110) ++dark;
        QVERIFY2(dark < (to - from) / 10, qPrintable(QStringLiteral("%1 dark pixels of %2").arg(dark).arg(to - from)));
    }

    // Each stored position is a close-up of its own: none is the room's wide view, and the board,
    // the desk, the door and the window differ from each other.
    void positionsAreViewsOfTheirOwn() {
        QList<QImage> views;
        for (int position = 1; position <= 4; ++position) views << box_pictures::PositionImage(position, 320, 180);
        const QImage wide = box_pictures::ClassroomImage(box_pictures::View::Teacher, 320, 180, 1);
        for (int a = 0; a < 4; ++a) {
            const double apart = Apart(views.at(a), wide);
            QVERIFY2(apart > 12, qPrintable(QStringLiteral("position %1 looks like the wide view (%2)").arg(a + 1).arg(apart)));
        }
        for (int a = 1; a < 4; ++a)
            for (int b = 0; b < a; ++b) {
                const double apart = Apart(views.at(a), views.at(b));
                QVERIFY2(apart > 12, qPrintable(QStringLiteral("position %1 looks like %2 (%3)").arg(a + 1).arg(b + 1).arg(apart)));
            }
    }

    // The board's position frames the board whole with plain wall at both sides: the clock and the
    // notice board beside it lie wholly outside, none cut in two by the picture's edge.
    void boardPositionCutsNothingAtItsSides() {
        const QImage image = box_pictures::PositionImage(1, 320, 180);
        for (int x : {0, 1, 2, image.width() - 3, image.width() - 2, image.width() - 1}) {
            int step = 0;
            for (int y = 1; y < image.height() / 2; ++y)
                step = qMax(step, qAbs(qGray(image.pixel(x, y)) - qGray(image.pixel(x, y - 1))));
            QVERIFY2(step < 12, qPrintable(QStringLiteral("column %1 changes by %2 at once").arg(x).arg(step)));
        }
    }

    // A wall clock is in a camera's picture whole or not at all, never cut by its edge: in every
    // room, from every camera place, tilted up or not, and at every stored position.
    void clocksWholeOrOutOfFrame_data() {
        QTest::addColumn<int>("view");  // a View, or -1: the stored positions
        QTest::addColumn<qreal>("headroom");
        using box_pictures::View;
        QTest::newRow("teacher's camera") << int(View::Teacher) << 0.0;
        QTest::newRow("teacher's camera tilted up") << int(View::Teacher) << 0.05;
        QTest::newRow("teacher's camera under a name band") << int(View::Teacher) << 0.18;
        QTest::newRow("students' camera") << int(View::Students) << 0.0;
        QTest::newRow("students' camera under a name band") << int(View::Students) << 0.18;
        QTest::newRow("tracking close-up") << int(View::Tracking) << 0.0;
        QTest::newRow("stored positions") << -1 << 0.0;
    }
    void clocksWholeOrOutOfFrame() {
        QFETCH(int, view);
        QFETCH(qreal, headroom);
        const QRectF frame(0, 0, 320, 180);
        QStringList cut;
        int seen = 0;
        const int pictures = view < 0 ? 4 : 4 * box_pictures::kRoomSeeds;
        for (int n = 0; n < pictures; ++n) {
            box_pictures::PictureLog log;
            if (view < 0)
                box_pictures::PositionImage(n + 1, int(frame.width()), int(frame.height()));
            else
                box_pictures::ClassroomImage(box_pictures::View(view), int(frame.width()), int(frame.height()), n, headroom);
            for (const QRectF& clock : log.clocks) {
                if (frame.contains(clock)) ++seen;
                else if (frame.intersects(clock))
                    cut << QStringLiteral("%1 %2: clock at (%3, %4) to (%5, %6)")
                               .arg(view < 0 ? "position" : "seed").arg(view < 0 ? n + 1 : n)
                               .arg(clock.left(), 0, 'f', 1).arg(clock.top(), 0, 'f', 1)
                               .arg(clock.right(), 0, 'f', 1).arg(clock.bottom(), 0, 'f', 1);
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // The rooms that hang a clock show it (the check above is not vacuous).
        if (view == int(box_pictures::View::Teacher)) QVERIFY(seen > 0);
    }

    // A pupil in the students' camera sits behind a desk that the picture shows: the ceiling above
    // a tile's name band and a closer camera push the front row's desks out of the frame, and its
    // pupils then go with them instead of sitting in front of the row behind.
    void pupilsSitBehindDesksInFrame_data() {
        QTest::addColumn<qreal>("headroom");
        QTest::newRow("students' camera") << 0.0;
        QTest::newRow("tilted up") << 0.05;
        QTest::newRow("under a name band") << 0.18;
    }
    void pupilsSitBehindDesksInFrame() {
        QFETCH(qreal, headroom);
        const int height = 180;
        QStringList cut;
        int seated = 0;
        for (int n = 0; n < 4 * box_pictures::kRoomSeeds; ++n) {
            box_pictures::PictureLog log;
            box_pictures::ClassroomImage(box_pictures::View::Students, 320, height, n, headroom);
            for (qreal deskTop : log.deskTops) {
                if (deskTop < height - 2) ++seated;
                else cut << QStringLiteral("seed %1: desk front at %2").arg(n).arg(deskTop, 0, 'f', 1);
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QVERIFY(seated > 4 * box_pictures::kRoomSeeds);
    }

    // The room has one teacher, at the board: the board's position shows her, the desk, the door
    // and the windows show their spot empty.
    void teacherOnlyAtTheBoard() {
        // Her jacket's teal (hue about 171), as light and shade paint it.
        auto jacket = [](const QImage& image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.hsvHue() >= 160 && c.hsvHue() <= 182 && c.hsvSaturation() >= 128 && c.value() >= 80) ++count;
                }
            return count;
        };
        const int atBoard = jacket(box_pictures::PositionImage(1, 320, 180));
        QVERIFY2(atBoard >= 100, qPrintable(QString::number(atBoard)));
        for (int position = 2; position <= 4; ++position) {
            const int seen = jacket(box_pictures::PositionImage(position, 320, 180));
            QVERIFY2(seen < atBoard / 20, qPrintable(QStringLiteral("position %1: %2 pixels of her jacket").arg(position).arg(seen)));
        }
    }
    // The host room's teacher reads as one long-haired woman at every size a tile or a position
    // shows her: locks of her brown hair lie over her teal top, teal on both sides of them. A
    // member room's teacher is someone else.
    void hostTeacherLongHairedAtEverySize_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("locks");
        using box_pictures::View;
        QTest::newRow("camera tile") << box_pictures::ClassroomImage(View::Teacher, 122, 70, 0) << true;
        QTest::newRow("board position thumbnail") << box_pictures::PositionImage(1, 160, 90) << true;
        QTest::newRow("tracking tile") << box_pictures::ClassroomImage(View::Tracking, 122, 70, 0) << true;
        QTest::newRow("wide view") << box_pictures::ClassroomImage(View::Teacher, 320, 180, 0) << true;
        QTest::newRow("member room") << box_pictures::ClassroomImage(View::Teacher, 320, 180, box_pictures::kRoomSeeds) << false;
    }
    void hostTeacherLongHairedAtEverySize() {
        QFETCH(QImage, image);
        QFETCH(bool, locks);
        const auto teal = [](const QColor& c) { return c.hsvHue() >= 160 && c.hsvHue() <= 186 && c.hsvSaturation() > 100; };
        const auto brown = [](const QColor& c) {
            return c.hsvHue() >= 10 && c.hsvHue() <= 40 && c.hsvSaturation() > 90 && c.value() < 170;
        };
        int over = 0;
        // The upper part: the pupils, some in teal, sit lower.
        for (int y = 0; y < image.height() * 6 / 10; ++y)
            for (int x = 3; x < image.width() - 3; ++x) {
                if (!brown(image.pixelColor(x, y))) continue;
                bool left = false, right = false;
                for (int d = 1; d <= 3; ++d) {
                    left |= teal(image.pixelColor(x - d, y));
                    right |= teal(image.pixelColor(x + d, y));
                }
                if (left && right) ++over;
            }
        QVERIFY2(locks ? over >= 2 : over == 0, qPrintable(QStringLiteral("%1 pixels of hair over her top").arg(over)));
    }
};

QTEST_MAIN(TestBoxPictures)
#include "tst_box_pictures.moc"
