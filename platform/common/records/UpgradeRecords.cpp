#include <QLocale>
#include <QtMath>

#include "KRUnitText.h"
#include "UpgradeDownloadInfo.h"
#include "UpgradeInfo.h"

QString UpgradeInfo::GetSizeString() const { return m_Size > 0 ? KRUnitText::Size(qint64(m_Size)) : QString(); }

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
    return KRUnitText::SizePerSecond(m_Speed);
}
