#include "KRParameterSets.h"

#include <iterator>

#include "KRNalUnits.h"

namespace {
using KRNalUnits::BitReader;
using KRNalUnits::ForEachUnit;
constexpr uint8_t kNalTypeMask = KRNalUnits::kTypeMask;
constexpr uint8_t kNalSps = KRNalUnits::kSps;
constexpr uint8_t kNalPps = KRNalUnits::kPps;
// Ids a stream may use (H.264: 32 sequence sets, 256 picture sets).
constexpr unsigned kMaxSpsId = 31;
constexpr unsigned kMaxPpsId = 255;
// Real sets take a few dozen bytes; anything far larger is not kept.
constexpr int kMaxUnitBytes = 4096;

void AppendUnits(const std::map<unsigned, std::vector<uint8_t>>& units, QByteArray& out) {
    for (const auto& unit : units) {
        out.append(reinterpret_cast<const char*>(KRNalUnits::kStartCode), int(std::size(KRNalUnits::kStartCode)));
        out.append(reinterpret_cast<const char*>(unit.second.data()), int(unit.second.size()));
    }
}
}  // namespace

void KRParameterSets::Keep(const uint8_t* data, int size) {
    ForEachUnit(data, size, [this](const uint8_t* unit, int unitSize) { KeepUnit(unit, unitSize); });
}

void KRParameterSets::KeepUnit(const uint8_t* unit, int size) {
    const uint8_t type = unit[0] & kNalTypeMask;
    if ((type != kNalSps && type != kNalPps) || size > kMaxUnitBytes) return;
    // The payload follows the one-byte header: a sequence set has profile, constraint flags and
    // level (three bytes) before its id, a picture set starts with its id.
    BitReader reader(unit + 1, size - 1);
    unsigned id = 0;
    if (type == kNalSps && !reader.Skip(24)) return;
    if (!reader.ReadUe(id)) return;
    if (id > (type == kNalSps ? kMaxSpsId : kMaxPpsId)) return;
    (type == kNalSps ? m_sps : m_pps)[id].assign(unit, unit + size);
}

bool KRParameterSets::CarriesBoth(const uint8_t* data, int size) {
    bool sps = false;
    bool pps = false;
    ForEachUnit(data, size, [&](const uint8_t* unit, int) {
        const uint8_t type = unit[0] & kNalTypeMask;
        sps = sps || type == kNalSps;
        pps = pps || type == kNalPps;
    });
    return sps && pps;
}

void KRParameterSets::Clear() {
    m_sps.clear();
    m_pps.clear();
}

QByteArray KRParameterSets::AnnexB() const {
    QByteArray out;
    AppendUnits(m_sps, out);
    AppendUnits(m_pps, out);
    return out;
}

void KRParameterSets::SetAnnexB(const QByteArray& sets) {
    Clear();
    Keep(reinterpret_cast<const uint8_t*>(sets.constData()), sets.size());
}
