#include <QtTest>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "BoxPictures.h"
#include "BoxSimulator.h"
#include "KRTheme.h"
#include "TestNet.h"

namespace {
QSet<QRgb> Colours(const QImage& image) {
    QSet<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) out.insert(image.pixel(x, y));
    return out;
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
        QTest::newRow("one") << QStringList{"Teacher's laptop"};
        QTest::newRow("two") << QStringList{"Teacher's laptop", "Whiteboard"};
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

    void previewsOfOtherWindowsDiffer() {
        QVERIFY(box_pictures::LayoutPreview({"Teacher's laptop"}) != box_pictures::LayoutPreview({"Whiteboard"}));
        QVERIFY(box_pictures::LayoutPreview({"Whiteboard"}) != box_pictures::LayoutPreview({"Whiteboard", "Whiteboard"}));
    }

    // A photo in a file looks like one: its size, and a scene of several colours, not one flat fill.
    void landscapeIsAScene() {
        const QImage photo = QImage::fromData(box_pictures::Landscape(320, 200), "PNG");
        QCOMPARE(photo.size(), QSize(320, 200));
        QVERIFY(Colours(photo).size() > 5);
        QVERIFY(Colours(photo.copy(0, 0, 320, 60)) != Colours(photo.copy(0, 140, 320, 60)));
    }

    // What a camera sees and what the board showed are scenes of their size: several colours, a
    // different picture for the board and the class, and rooms side by side that differ.
    void drawnScenes_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("teacher's camera") << "teacher";
        QTest::newRow("students' camera") << "students";
        QTest::newRow("worksheet with choices") << "choices";
        QTest::newRow("worksheet of text") << "text";
    }
    void drawnScenes() {
        QFETCH(QString, kind);
        auto draw = [&](int seed) {
            if (kind == QLatin1String("teacher"))
                return box_pictures::ClassroomImage(box_pictures::View::Teacher, 320, 180, seed);
            if (kind == QLatin1String("students"))
                return box_pictures::ClassroomImage(box_pictures::View::Students, 320, 180, seed);
            return QImage::fromData(box_pictures::Worksheet(320, 180, seed, kind == QLatin1String("choices")), "PNG");
        };
        const QImage first = draw(0);
        QCOMPARE(first.size(), QSize(320, 180));
        QVERIFY(Colours(first).size() > 4);
        QVERIFY(draw(1) != first);
        QVERIFY(box_pictures::ClassroomImage(box_pictures::View::Teacher, 320, 180, 0)
                != box_pictures::ClassroomImage(box_pictures::View::Students, 320, 180, 0));
    }
};

QTEST_MAIN(TestBoxPictures)
#include "tst_box_pictures.moc"
