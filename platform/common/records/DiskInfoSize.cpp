#include <QLocale>

#include "DiskInfo.h"

namespace {
// Bytes as a short text with one decimal in the largest unit that keeps it at least 1.
QString SizeText(qlonglong bytes) {
    static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB"};
    double value = double(qMax<qlonglong>(bytes, 0));
    int unit = 0;
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(unit == 0 ? QString::number(qlonglong(value)) : QString::number(value, 'f', 1),
                                       QLatin1String(kUnits[unit]));
}
}  // namespace

QString DiskInfo::UsedSize() const {
    return QStringLiteral("%1 / %2").arg(SizeText(m_TotalSize - m_FreeSize), SizeText(m_TotalSize));
}
