/*
 * Cuts the program's size text at its space, so that number and unit can fill separate cells and
 * still agree.
 */
#include "InspectByteFormat.h"

#include "KRLocalization.h"
#include "KRUnitText.h"

namespace {
constexpr int kPerTimeText = 1561;

// The number and the unit of the size text.
QStringList Parts(qint64 bytes) { return KRUnitText::Size(bytes).split(QLatin1Char(' ')); }
}  // namespace

QString FormatByteSize(qint64 bytes) {
    if (bytes < 0) return QStringLiteral("--");
    return KRUnitText::Size(bytes);
}

QString FormatByteNumber(qint64 bytes) {
    if (bytes < 0) return QStringLiteral("--");
    return Parts(bytes).value(0);
}

QString FormatByteRateUnit(qint64 bytes) {
    if (bytes < 0) return QString();
    // "1.5 MB" gives "MB", then a slash and the per-time word.
    return QStringLiteral("%1/%2").arg(Parts(bytes).value(1), kr::Text(kPerTimeText));
}
