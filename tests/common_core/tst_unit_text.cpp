/*
 * Checks how byte counts, bit rates and texts that already carry a unit are turned into short
 * display strings. Each test function runs once per row of its data function and compares one
 * result, so a new case is one more row. Byte sizes step by 1024 and bit rates by 1000. The rows
 * dwell on the edges: negative and non-number input, values that round into the next unit, and
 * values too large for 64 bits.
 */
#include <QtTest>
#include <limits>

#include "KRUnitText.h"

// Sizes and rates: a space before the unit, one decimal at most, none when whole.
class TestUnitText : public QObject {
    Q_OBJECT
private slots:
    void size_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        constexpr qint64 kKiB = 1024;
        constexpr qint64 kMiB = kKiB * 1024;
        constexpr qint64 kGiB = kMiB * 1024;
        QTest::newRow("nothing") << qint64(0) << "0 B";
        QTest::newRow("negative reads as nothing") << qint64(-5) << "0 B";
        QTest::newRow("bytes") << qint64(512) << "512 B";
        QTest::newRow("last byte count") << qint64(1023) << "1023 B";
        QTest::newRow("one KB") << kKiB << "1 KB";
        QTest::newRow("whole KB") << 900 * kKiB << "900 KB";
        // The factor is computed in double and truncated to whole bytes, so 4.5 MiB gives 4718592
        // bytes, which divides back to exactly 4.5.
        QTest::newRow("one decimal") << qint64(4.5 * kMiB) << "4.5 MB";
        QTest::newRow("rounded to one decimal") << qint64(55.38 * kMiB) << "55.4 MB";
        QTest::newRow("rounds to whole") << qint64(2.96 * kMiB) << "3 MB";
        // 1048556 bytes are 1023.98 KB, which rounds to 1024.0. The unit must therefore be chosen
        // after rounding, or the text would read "1024 KB".
        QTest::newRow("rounds up into the next unit") << kMiB - 20 << "1 MB";
        QTest::newRow("whole GB") << 64 * kGiB << "64 GB";
        QTest::newRow("TB") << 3 * kGiB * 1024 + 512 * kGiB << "3.5 TB";
        QTest::newRow("beyond TB stays in TB") << 2048 * kGiB * 1024 << "2048 TB";
        // 2^63 - 1 bytes over 2^40 rounds to 2^23 = 8388608, the largest figure a size can show.
        QTest::newRow("largest count") << std::numeric_limits<qint64>::max() << "8388608 TB";
    }
    void size() {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(KRUnitText::Size(bytes), shown);
    }

    void rate_data() {
        QTest::addColumn<double>("bits");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << 0.0 << "0 bps";
        QTest::newRow("negative reads as nothing") << -3.0 << "0 bps";
        // Each ordered comparison with a NaN is false, so a plain "below zero" test would let it
        // through.
        QTest::newRow("not a number reads as nothing") << double(qQNaN()) << "0 bps";
        QTest::newRow("bits") << 999.0 << "999 bps";
        QTest::newRow("decimal steps") << 1000.0 << "1 Kbps";
        QTest::newRow("Mbps rounded") << 4480000.0 << "4.5 Mbps";
        QTest::newRow("whole Mbps") << 12000000.0 << "12 Mbps";
        // 1.25 is exact in binary and sits halfway between two decimals. The expected 1.3 rounds
        // the half up, where rounding to even would give 1.2.
        QTest::newRow("Gbps") << 1.25e9 << "1.3 Gbps";
        // A peer's double beyond any count reads as the largest one, never rounded into 64 bits.
        QTest::newRow("far beyond") << 1e300 << "9223372036.9 Gbps";
        // The cap is 2^63 - 1 bits: about 9223372036.85 Gbps, shown with one decimal as
        // 9223372036.9.
        QTest::newRow("infinite") << double(qInf()) << "9223372036.9 Gbps";
        QTest::newRow("far below") << -1e300 << "0 bps";
        QTest::newRow("minus infinite") << -double(qInf()) << "0 bps";
    }
    void rate() {
        QFETCH(double, bits);
        QFETCH(QString, shown);
        QCOMPARE(KRUnitText::BitRate(bits), shown);
    }

    void sizePerSecond_data() {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("MB") << 1.5 * 1024 * 1024 << "1.5 MB/s";
        QTest::newRow("nothing") << 0.0 << "0 B/s";
        // 10^15 / 2^40 is 909.49, so the value keeps its one decimal and stays below the cap that
        // the next rows hit.
        QTest::newRow("as much as the box may say") << 1e15 << "909.5 TB/s";
        QTest::newRow("far beyond") << 1e300 << "8388608 TB/s";
        QTest::newRow("infinite") << double(qInf()) << "8388608 TB/s";
        QTest::newRow("far below") << -1e300 << "0 B/s";
        QTest::newRow("not a number") << double(qQNaN()) << "0 B/s";
    }
    void sizePerSecond() {
        QFETCH(double, bytes);
        QFETCH(QString, shown);
        QCOMPARE(KRUnitText::SizePerSecond(bytes), shown);
    }

    void sizeFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two decimals, no space") << "55.38MB" << "55.4 MB";
        QTest::newRow("whole with zeros") << "900.00KB" << "900 KB";
        QTest::newRow("spaced") << "64.00 GB" << "64 GB";
        QTest::newRow("lower case") << "1.5kb" << "1.5 KB";
        QTest::newRow("bytes") << "12B" << "12 B";
        // The number is read back into a size and shown afresh, so its unit may change: 2048 KB
        // becomes 2 MB.
        QTest::newRow("large KB moves up") << "2048KB" << "2 MB";
        QTest::newRow("empty stays") << "" << "";
        QTest::newRow("words stay") << "unknown" << "unknown";
        QTest::newRow("unknown unit stays") << "12 PB" << "12 PB";
        // A text that does not read as a size comes back untouched, the sign included. This
        // differs from a negative count, which shows as "0 B".
        QTest::newRow("negative stays") << "-3MB" << "-3MB";
        QTest::newRow("beyond any count") << "999999999999999TB" << "8388608 TB";
    }
    void sizeFromText() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(KRUnitText::SizeFromText(text), shown);
    }
};

// These are plain string functions, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestUnitText)
#include "tst_unit_text.moc"
