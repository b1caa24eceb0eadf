/*
 * Shows a disk's used space, total minus free, before its total.
 */
#include <QLocale>

#include "DiskInfo.h"
#include "KRUnitText.h"

QString DiskInfo::UsedSize() const {
    return QStringLiteral("%1 / %2").arg(KRUnitText::Size(m_TotalSize - m_FreeSize), KRUnitText::Size(m_TotalSize));
}
