#include <QtTest>

#include <QFont>
#include <QTextLayout>

#include "KRTextWrap.h"

namespace {
const QChar kNoBreak(0x00A0);

// The lines a word wrap makes of the text at the given width.
QStringList Lines(const QString& text, int width) {
    QFont font;
    font.setPixelSize(13);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}
}  // namespace

// Word-wrapped texts: the last word never stands alone on a line.
class TestTextWrap : public QObject {
    Q_OBJECT
private slots:
    void keepLastWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("short last word joined") << "No group has joined yet."
                                                << QString("No group has joined") + kNoBreak + "yet.";
        QTest::newRow("spaces around") << "  No bookmarks here yet.  " << QString("No bookmarks here") + kNoBreak + "yet.";
        QTest::newRow("three words fit anyway") << "Nothing here yet." << "Nothing here yet.";
        QTest::newRow("long last word stays free") << "Plug a disk with a template into the loudspeakerphones."
                                                   << "Plug a disk with a template into the loudspeakerphones.";
        QTest::newRow("no space") << "#541" << "#541";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("broken by hand") << "First line.\nSecond line yet." << "First line.\nSecond line yet.";
    }
    void keepLastWords() {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QCOMPARE(KRTextWrap::KeepLastWords(text), kept);
    }

    // At a width where the wrap leaves the last word alone, the joined words move down together.
    void wrapTakesTheLastTwoWordsTogether() {
        const QString text = QStringLiteral("No screen is being cast to the box yet.");
        int width = 0;
        for (int w = 60; w < 600 && !width; ++w) {
            const QStringList lines = Lines(text, w);
            if (lines.size() > 1 && lines.last() == QLatin1String("yet.")) width = w;
        }
        QVERIFY2(width > 0, "no width leaves the last word alone");
        const QStringList lines = Lines(KRTextWrap::KeepLastWords(text), width);
        QVERIFY(lines.last().contains(kNoBreak));
        QVERIFY(lines.last().endsWith(QLatin1String("yet.")));
    }

    // Captions of fixed-width tiles: one line when they fit, else two balanced ones.
    void twoLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");  // in widths of "x"
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << "xx xx" << 5 << "xx xx";
        QTest::newRow("two words") << "xxxx xxxx" << 6 << "xxxx\nxxxx";
        QTest::newRow("balanced break") << "xx xx xxxx" << 6 << "xx xx\nxxxx";
        QTest::newRow("a word too long") << "xxxxxxxx xx" << 6 << "xxxxxxxx xx";
        QTest::newRow("one word") << "xxxxxxxx" << 6 << "xxxxxxxx";
        QTest::newRow("broken by hand") << "xxxx\nxxxx" << 6 << "xxxx\nxxxx";
    }
    void twoLines() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, shown);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(12);
        const QFontMetrics metrics(font);
        // Room for the given number of letters and a space less than one more.
        const int pixels = metrics.horizontalAdvance(QString(width, QLatin1Char('x'))) + 1;
        QCOMPARE(KRTextWrap::TwoLines(text, metrics, pixels), shown);
    }
};

QTEST_MAIN(TestTextWrap)
#include "tst_text_wrap.moc"
