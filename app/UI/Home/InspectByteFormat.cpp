#include "InspectByteFormat.h"

#include <QLocale>

#include "KRLocalization.h"

namespace {
constexpr int kPerTimeText = 1561;

struct Scale {
    int shift;
    const char* unit;
};
// Tested from the top: exactly 1024 bytes already counts as KB.
constexpr Scale kScales[] = {{40, "TB"}, {30, "GB"}, {20, "MB"}, {10, "KB"}};

// The unit and, for a scaled count, the number with two decimals.
QString Number(qint64 bytes, QString* unit) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    for (const Scale& s : kScales) {
        const qint64 base = qint64(1) << s.shift;
        if (bytes >= base) {
            *unit = QString::fromLatin1(s.unit);
            return locale.toString(double(bytes) / double(base), 'f', 2);
        }
    }
    *unit = QStringLiteral("bytes");
    return locale.toString(bytes);
}
}  // namespace

QString FormatByteSize(qint64 bytes) {
    if (bytes < 0) return QStringLiteral("--");
    QString unit;
    const QString number = Number(bytes, &unit);
    return number + QLatin1Char(' ') + unit;
}

QString FormatByteNumber(qint64 bytes) {
    if (bytes < 0) return QStringLiteral("--");
    QString unit;
    return Number(bytes, &unit);
}

QString FormatByteRateUnit(qint64 bytes) {
    if (bytes < 0) return QString();
    QString unit;
    Number(bytes, &unit);
    return QStringLiteral("%1/%2").arg(unit, kr::Text(kPerTimeText));
}
