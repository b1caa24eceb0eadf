#include "KRUnitText.h"

#include <QRegularExpression>
#include <QtMath>
#include <cmath>
#include <limits>

namespace {
const char* const kSizeUnits[] = {"B", "KB", "MB", "GB", "TB"};
const char* const kBitUnits[] = {"bps", "Kbps", "Mbps", "Gbps"};
constexpr double kBinaryStep = 1024.0;
constexpr double kDecimalStep = 1000.0;
// ours: the largest value shown, the largest byte count there is; a peer's double beyond it (up to
// infinity) reads as this. Rounding a larger one into 64 bits would be undefined.
constexpr double kMaxValue = double(std::numeric_limits<qint64>::max());

// One decimal at most, none when the rounded value is whole.
QString Number(double value) {
    const qint64 tenths = qRound64(value * 10.0);
    if (tenths % 10 == 0) return QString::number(tenths / 10);
    return QString::number(double(tenths) / 10.0, 'f', 1);
}

// value in the largest unit that keeps it at least 1; a value that rounds up to the next step
// moves to the next unit ("1023.96 KB" reads "1 MB").
template <int N>
QString Scaled(double value, double step, const char* const (&units)[N]) {
    if (!(value > 0.0)) value = 0.0;  // negative or not a number
    value = qMin(value, kMaxValue);
    int unit = 0;
    // Compared as doubles: ten times the largest value does not fit 64 bits.
    while (unit < N - 1 && std::round(value * 10.0) >= step * 10.0) {
        value /= step;
        ++unit;
    }
    // Below the first step a count of bytes or bits has no fraction.
    const QString number = unit == 0 ? QString::number(qRound64(value)) : Number(value);
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}
}  // namespace

namespace KRUnitText {

QString Size(qint64 bytes) { return Scaled(double(qMax<qint64>(bytes, 0)), kBinaryStep, kSizeUnits); }

QString SizePerSecond(double bytesPerSecond) {
    return Scaled(bytesPerSecond, kBinaryStep, kSizeUnits) + QStringLiteral("/s");
}

QString BitRate(double bitsPerSecond) { return Scaled(bitsPerSecond, kDecimalStep, kBitUnits); }

QString SizeFromText(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,15}(?:\\.\\d{1,6})?)\\s*([KMGT]?B)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return text;
    const QString unit = match.captured(2).toUpper();
    double bytes = match.captured(1).toDouble();
    for (const char* u : kSizeUnits) {
        if (unit == QLatin1String(u)) break;
        bytes *= kBinaryStep;
    }
    return Scaled(bytes, kBinaryStep, kSizeUnits);
}

}  // namespace KRUnitText
