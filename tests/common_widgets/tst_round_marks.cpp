/*
 * Checks round marks by painting them or by asking the style for sizes, so no window has to be
 * shown. The circle test paints on a clear picture and measures what was left there; the text
 * tests compare font widths with the room a circle gives; the last test reads the indicator size
 * that the application's style sheet sets for a radio. Each test but the set-up runs once per row
 * of the function of the same name ending in _data, whose column names and types must match its
 * QFETCH lines.
 */
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QtTest>

#include "KRQssReader.h"
#include "RoundMark.h"

namespace {
// The box of the pixels painted over a transparent picture.
QRect PaintedBox(const QImage& image) {
    // Starts as a null rectangle, and uniting with a null one gives the other, so the first pixel
    // found sets the box. If nothing is painted it stays empty, which the caller checks for.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 127) box |= QRect(x, y, 1, 1);
    return box;
}
}  // namespace

// Round marks stay circles whatever area they are given; badge text fits its circle; on/off
// settings show a switch, real choices a radio.
class TestRoundMarks : public QObject {
    Q_OBJECT
private slots:
    // Set on the application before the first test, so that labels and radios polished later take
    // their look from it.
    void initTestCase() { qApp->setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet()); }

    void marksAreCircles_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("badge");
        QTest::newRow("square, off") << QRect(4, 4, 20, 20) << false << false;
        QTest::newRow("wide, on") << QRect(0, 0, 40, 28) << true << false;
        QTest::newRow("a little flat, off") << QRect(2, 3, 20, 18) << false << false;
        QTest::newRow("tall, on") << QRect(10, 0, 16, 40) << true << false;
        QTest::newRow("badge, wide") << QRect(0, 0, 60, 36) << false << true;
        QTest::newRow("badge, small") << QRect(3, 3, 20, 20) << false << true;
    }
    void marksAreCircles() {
        QFETCH(QRect, area);
        QFETCH(bool, selected);
        QFETCH(bool, badge);
        // Larger than any row's area, the widest being 60 by 36, so paint spilling over the right
        // or bottom edge is still seen.
        QImage image(80, 60, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The badge rows leave "selected" unused. The white word doesn't disturb the measuring,
        // which looks at opacity and not at colour.
        if (badge) RoundMark::PaintBadge(&painter, area, Qt::blue, QStringLiteral("Host"), Qt::white, QFont(), 12);
        else RoundMark::PaintSelection(&painter, area, selected);
        painter.end();
        const QRect box = PaintedBox(image);
        QVERIFY(!box.isEmpty());
        // One pixel of slack for soft edges. In the 40 by 28 area a circle of 28 by 27 passes,
        // while a mark stretched to the area differs by 12 and fails.
        QVERIFY2(qAbs(box.width() - box.height()) <= 1, qPrintable(QStringLiteral("%1x%2").arg(box.width()).arg(box.height())));
        QVERIFY(area.contains(box));
        QVERIFY(qAbs(box.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(box.center().y() - area.center().y()) <= 1);
    }

    void badgeTextFits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("pixels");
        QTest::newRow("short word keeps the largest size") << "01" << 40 << 12;
        // -1 stands for no exact size, as that depends on the font at hand; the bounds below are
        // still checked.
        QTest::newRow("long word shrinks") << "Host" << 24 << -1;
        QTest::newRow("nothing fits: the smallest size") << "A very long word" << 10 << 8;
    }
    void badgeTextFits() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, pixels);
        QFont font;
        const int fitted = RoundMark::FittingPixelSize(font, text, width, 12, 8);
        if (pixels > 0) QCOMPARE(fitted, pixels);
        QVERIFY(fitted <= 12 && fitted >= 8);
        font.setPixelSize(fitted);
        // At 8, the smallest size, the text may be wider than its room, so fitting is asked only
        // above that.
        if (fitted > 8) QVERIFY(QFontMetrics(font).horizontalAdvance(text) <= width);
        // One size up must be too wide, which shows that the result is the largest that fits and
        // not just one that does.
        if (fitted < 12) {
            font.setPixelSize(fitted + 1);
            QVERIFY(QFontMetrics(font).horizontalAdvance(text) > width);
        }
    }

    // A badge label's word keeps a fifth of its circle clear, so that it reads as a sign, not a disc.
    void badgeLabelKeepsAFifthClear_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("diameter");
        QTest::newRow("five letters") << "Quick" << 40;
        QTest::newRow("five letters, a larger circle") << "Local" << 50;
        QTest::newRow("two letters") << "ID" << 40;
    }
    void badgeLabelKeepsAFifthClear() {
        QFETCH(QString, text);
        QFETCH(int, diameter);
        QLabel label(text);
        RoundMark::FitBadgeLabel(&label, diameter, 12);
        QCOMPARE(label.size(), QSize(diameter, diameter));
        // The style sheet's font reaches the label when it is polished; measured earlier, the
        // width could belong to another font.
        label.ensurePolished();
        const int advance = label.fontMetrics().horizontalAdvance(text);
        // The fifth is cleared on both sides: a circle of 40 leaves 40 - 2 * 8 = 24 pixels for the
        // word, one of 50 leaves 30.
        QVERIFY2(advance <= diameter - 2 * (diameter / 5), qPrintable(QStringLiteral("%1 px wide").arg(advance)));
    }

    // The settings' "switch-button" is a switch (wider than high); any other radio stays round.
    void switchesAndRadios_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("switchLook");
        QTest::newRow("on/off setting") << "switch-button" << true;
        QTest::newRow("a real choice") << "check-button" << false;
        QTest::newRow("unnamed radio") << "" << false;
    }
    void switchesAndRadios() {
        QFETCH(QString, name);
        QFETCH(bool, switchLook);
        for (bool enabled : {true, false}) {
            for (bool checked : {false, true}) {
                QRadioButton radio;
                // Named before polishing, because the style sheet picks its rules by object name.
                radio.setObjectName(name);
                radio.setAutoExclusive(false);
                radio.setChecked(checked);
                radio.setEnabled(enabled);
                radio.ensurePolished();
                QStyleOptionButton option;
                option.initFrom(&radio);
                const QRect indicator = radio.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &radio);
                // Nearly twice as wide as high, with 8 pixels of slack: a height of 20 asks for a
                // width of at least 32.
                if (switchLook) QVERIFY(indicator.width() >= 2 * indicator.height() - 8);
                else QCOMPARE(indicator.width(), indicator.height());
            }
        }
    }
};

QTEST_MAIN(TestRoundMarks)
#include "tst_round_marks.moc"
