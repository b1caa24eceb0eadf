#include "KRParameterSets.h"

#include <iterator>

namespace {
constexpr uint8_t kNalTypeMask = 0x1F;
constexpr uint8_t kNalSps = 7;
constexpr uint8_t kNalPps = 8;
// Ids a stream may use (H.264: 32 sequence sets, 256 picture sets).
constexpr unsigned kMaxSpsId = 31;
constexpr unsigned kMaxPpsId = 255;
// Real sets take a few dozen bytes; anything far larger is not kept.
constexpr int kMaxUnitBytes = 4096;
// Bytes of a set read for its id (the id comes within the first few).
constexpr int kIdBytes = 16;
const uint8_t kStartCode[] = {0, 0, 0, 1};

// Where the next three-byte start code begins at or after from; size when there is none.
int FindStartCode(const uint8_t* data, int size, int from) {
    for (int i = from; i + 2 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) return i;
    }
    return size;
}

// Calls take(unit, size) for each NAL unit of an Annex-B packet (without its start code).
template <typename Take>
void ForEachUnit(const uint8_t* data, int size, Take take) {
    if (!data || size <= 0) return;
    int start = FindStartCode(data, size, 0);
    while (start < size) {
        const int unit = start + 3;
        const int next = FindStartCode(data, size, unit);
        int end = next;
        while (end > unit && data[end - 1] == 0)  // the zero byte of a four-byte start code
            --end;
        if (end > unit) take(data + unit, end - unit);
        start = next;
    }
}

// Reads unsigned Exp-Golomb numbers from the payload of a NAL unit, skipping the emulation
// prevention bytes; a read past the end fails.
class BitReader {
public:
    BitReader(const uint8_t* data, int size) {
        int zeros = 0;
        for (int i = 0; i < size && int(m_bytes.size()) < kIdBytes; ++i) {
            if (zeros >= 2 && data[i] == 3) {
                zeros = 0;
                continue;
            }
            zeros = data[i] == 0 ? zeros + 1 : 0;
            m_bytes.push_back(data[i]);
        }
    }
    bool Skip(int bits) {
        m_bit += bits;
        return m_bit <= int(m_bytes.size()) * 8;
    }
    bool ReadUe(unsigned& value) {
        int leading = 0;
        for (;;) {
            int bit = 0;
            if (!ReadBit(bit)) return false;
            if (bit) break;
            if (++leading > 31) return false;
        }
        unsigned rest = 0;
        for (int i = 0; i < leading; ++i) {
            int bit = 0;
            if (!ReadBit(bit)) return false;
            rest = (rest << 1) | unsigned(bit);
        }
        value = (1u << leading) - 1 + rest;
        return true;
    }

private:
    bool ReadBit(int& bit) {
        if (m_bit >= int(m_bytes.size()) * 8) return false;
        bit = (m_bytes[size_t(m_bit / 8)] >> (7 - m_bit % 8)) & 1;
        ++m_bit;
        return true;
    }
    std::vector<uint8_t> m_bytes;
    int m_bit = 0;
};

void AppendUnits(const std::map<unsigned, std::vector<uint8_t>>& units, QByteArray& out) {
    for (const auto& unit : units) {
        out.append(reinterpret_cast<const char*>(kStartCode), int(std::size(kStartCode)));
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
