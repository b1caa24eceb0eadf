#pragma once

#include <QString>

// Byte counts for the inspection cells in the program's one size form (KRUnitText::Size); a
// negative count is unknown.
QString FormatByteSize(qint64 bytes);     // "1.5 MB", "1023 B", "--"
QString FormatByteNumber(qint64 bytes);   // "1.5", "1023", "--"
QString FormatByteRateUnit(qint64 bytes); // "MB/<per-time word>", "" when unknown
