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
    const QStringList parts = Parts(bytes);
    QString number = parts.value(0);
    // The rates stand in a column: a scaled one always shows its decimal ("718.0" above "789.9").
    if (parts.value(1) != QLatin1String("B") && !number.contains(QLatin1Char('.')))
        number += QStringLiteral(".0");
    return number;
}

QString FormatByteRateUnit(qint64 bytes) {
    if (bytes < 0) return QString();
    return QStringLiteral("%1/%2").arg(Parts(bytes).value(1), kr::Text(kPerTimeText));
}
