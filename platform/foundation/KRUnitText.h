#pragma once

#include <QString>

#include "krfoundation_export.h"

// Sizes and rates as the windows show them: the number, a space and the unit, with at most one
// decimal and none when the rounded number is whole ("4.5 MB", "900 KB", "64 GB", "4.5 Mbps").
namespace KRUnitText {

// A byte count in B, KB, MB, GB or TB (1024 per step); a negative count reads as 0.
KRFOUNDATION_EXPORT QString Size(qint64 bytes);

// Bytes per second: the size with "/s" ("1.5 MB/s").
KRFOUNDATION_EXPORT QString SizePerSecond(double bytesPerSecond);

// Bits per second in bps, Kbps, Mbps or Gbps (1000 per step).
KRFOUNDATION_EXPORT QString BitRate(double bitsPerSecond);

// A size a peer sent as text ("55.38MB", "900.00 KB", "64 gb") in the same form; text that is not
// a number with a known unit comes back as it was.
KRFOUNDATION_EXPORT QString SizeFromText(const QString& text);

}  // namespace KRUnitText
