#include <QLocale>
#include <QtMath>

#include "UpgradeDownloadInfo.h"
#include "UpgradeInfo.h"

namespace {
// Bytes as the upgrade pages show them: one decimal from KB up.
QString ByteText(double bytes) {
    static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB"};
    int unit = 0;
    while (bytes >= 1024.0 && unit < 4) {
        bytes /= 1024.0;
        ++unit;
    }
    return unit == 0 ? QStringLiteral("%1 B").arg(qRound64(bytes))
                     : QStringLiteral("%1 %2").arg(bytes, 0, 'f', 1).arg(QLatin1String(kUnits[unit]));
}
}  // namespace

QString UpgradeInfo::GetSizeString() const { return m_Size > 0 ? ByteText(double(m_Size)) : QString(); }

bool UpgradeDownloadInfo::IsSame(const UpgradeDownloadInfo* other) const {
    return other && m_Status == other->m_Status && m_Size == other->m_Size &&
           m_DownloadedSize == other->m_DownloadedSize && m_Speed == other->m_Speed &&
           m_IsThirdApp == other->m_IsThirdApp;
}

bool UpgradeDownloadInfo::IsExceptional() const {
    // A box that calls its system download ready before all of it arrived is not believed. (An
    // app's idle download is offered for installation by its page, whatever its sizes.)
    return m_Status == kFailed || (m_Status == kReady && !m_IsThirdApp && m_Size > 0 && m_DownloadedSize < m_Size);
}

double UpgradeDownloadInfo::GetRate() const {
    if (!(m_Size > 0) || !(m_DownloadedSize > 0)) return 0.0;
    return qBound(0.0, m_DownloadedSize / m_Size, 1.0);
}

QString UpgradeDownloadInfo::GetSpeedString() const {
    return ByteText(m_Speed > 0 ? m_Speed : 0.0) + QStringLiteral("/s");
}
