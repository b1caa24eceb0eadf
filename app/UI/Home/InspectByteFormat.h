#pragma once

#include <QString>

// Byte counts for the inspection cells: the number scaled to TB, GB, MB or KB (2^40, 2^30, 2^20,
// 2^10; two decimals) or plain bytes, in the default locale; a negative count is unknown.
QString FormatByteSize(qint64 bytes);     // "1.50MB", "1023bytes", "--"
QString FormatByteNumber(qint64 bytes);   // "1.50", "1023", "--"
QString FormatByteRateUnit(qint64 bytes); // "MB/<per-time word>", "" when unknown
