#include "KRAccessUnitJoiner.h"

#include "KRNalUnits.h"

namespace {

bool IsSlice(uint8_t type)
{
    return type == KRNalUnits::kSlice || type == KRNalUnits::kIdrSlice;
}

// Units that come before the slices of a picture, never after them.
bool BeginsUnit(uint8_t type)
{
    return type == KRNalUnits::kSei || type == KRNalUnits::kSps || type == KRNalUnits::kPps ||
           type == KRNalUnits::kDelimiter || (type >= 14 && type <= 18);
}

// The first macroblock of a slice; -1 when the header cannot be read.
int FirstMacroblock(const uint8_t* unit, int size)
{
    KRNalUnits::BitReader reader(unit + 1, size - 1);
    unsigned first = 0;
    if (!reader.ReadUe(first) || first > (1u << 20))
        return -1;
    return int(first);
}
}  // namespace

void KRAccessUnitJoiner::Reset()
{
    m_pending.clear();
    m_slices = false;
    m_begins = false;
    m_dropping = false;
}

void KRAccessUnitJoiner::Feed(const uint8_t* data, int size, const Emit& emit)
{
    KRNalUnits::ForEachUnit(data, size, [&](const uint8_t* unit, int unitSize) {
        const uint8_t type = unit[0] & KRNalUnits::kTypeMask;
        if (IsSlice(type)) {
            const bool starts = FirstMacroblock(unit, unitSize) == 0;
            if (starts) {
                if (m_slices)
                    Flush(emit);  // the picture before ends here
                m_dropping = false;
            }
            if (m_dropping)
                return;
            if (!m_slices)
                m_begins = starts;
            m_slices = true;
        } else if (BeginsUnit(type)) {
            if (m_slices)
                Flush(emit);
            m_dropping = false;
        } else if (m_dropping) {
            return;
        }
        Append(unit, unitSize);
    });
    if (m_slices)
        Flush(emit);
}

void KRAccessUnitJoiner::Append(const uint8_t* unit, int size)
{
    const size_t needed = m_pending.size() + sizeof(KRNalUnits::kStartCode) + size_t(size);
    if (needed > size_t(kMaxUnitBytes)) {
        // Not a piece this decoder could take: its picture is dropped up to the start of the next.
        Reset();
        m_dropping = true;
        ++m_overflows;
        return;
    }
    m_pending.insert(m_pending.end(), KRNalUnits::kStartCode, KRNalUnits::kStartCode + sizeof(KRNalUnits::kStartCode));
    m_pending.insert(m_pending.end(), unit, unit + size);
}

void KRAccessUnitJoiner::Flush(const Emit& emit)
{
    const size_t size = m_pending.size();
    m_pending.resize(size + kPadding, 0);
    emit(m_pending.data(), int(size), m_begins);
    m_pending.clear();
    m_slices = false;
    m_begins = false;
}
