#include "KRAccessUnitJoiner.h"

#include <cstring>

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
    m_slices.clear();
    m_layout.clear();
    m_tentative.clear();
    m_tentativeSlices.clear();
    m_cutsPictures = false;
    m_dropping = false;
    m_idr = false;
}

void KRAccessUnitJoiner::Feed(const uint8_t* data, int size, const Emit& emit)
{
    // Whether everything in hand came with this frame.
    bool wholeInFrame = m_pending.empty() && !m_dropping;
    bool firstSlice = true;
    bool firstUnit = true;
    KRNalUnits::ForEachUnit(data, size, [&](const uint8_t* unit, int unitSize) {
        const uint8_t type = unit[0] & KRNalUnits::kTypeMask;
        if (IsSlice(type)) {
            const int first = FirstMacroblock(unit, unitSize);
            if (first == 0 && (!m_slices.empty() || m_dropping)) {
                Flush(emit, true);
                wholeInFrame = true;
            } else if (first > 0 && firstSlice) {
                // This frame goes on with a picture an earlier one began: what was learnt of
                // pictures handed on at the end of their frame says nothing of their layout.
                if (!m_cutsPictures)
                    m_layout.clear();
                m_cutsPictures = true;
                if (firstUnit && !m_tentative.empty() && m_pending.empty() && !m_dropping) {
                    // The key frame handed on at the end of the last frame was only its start:
                    // taken up again, so that it goes out whole.
                    m_pending.swap(m_tentative);
                    m_slices.swap(m_tentativeSlices);
                    wholeInFrame = false;
                    ++m_rejoined;
                }
            }
            firstSlice = false;
            m_idr = m_idr || type == KRNalUnits::kIdrSlice;
            if (!m_dropping && m_slices.size() < size_t(kMaxSlices))
                m_slices.push_back(first);
        } else if (BeginsUnit(type) && (!m_slices.empty() || m_dropping)) {
            Flush(emit, true);
            wholeInFrame = true;
        }
        firstUnit = false;
        m_tentative.clear();
        m_tentativeSlices.clear();
        Append(unit, unitSize);
    });
    if (m_slices.empty() || m_dropping)
        return;
    if (!m_cutsPictures && wholeInFrame) {
        // Not known yet whether the stream cuts pictures: a key frame is kept until the next
        // frame shows whether it went on.
        if (m_idr) {
            m_tentative = m_pending;
            m_tentativeSlices = m_slices;
        }
        Flush(emit, false);
    } else if (m_cutsPictures && m_slices == m_layout) {
        Flush(emit, false);
    }
}

void KRAccessUnitJoiner::Append(const uint8_t* unit, int size)
{
    if (m_dropping)
        return;
    const size_t needed = m_pending.size() + sizeof(KRNalUnits::kStartCode) + size_t(size);
    if (needed > size_t(kMaxUnitBytes)) {
        // Not a picture this decoder could take: dropped up to the start of the next one.
        m_pending.clear();
        m_slices.clear();
        m_dropping = true;
        ++m_overflows;
        return;
    }
    m_pending.insert(m_pending.end(), KRNalUnits::kStartCode, KRNalUnits::kStartCode + sizeof(KRNalUnits::kStartCode));
    m_pending.insert(m_pending.end(), unit, unit + size);
}

void KRAccessUnitJoiner::Flush(const Emit& emit, bool nextBegan)
{
    if (!m_dropping && !m_slices.empty()) {
        // A unit that ended because the next began is whole, unless a slice of it was lost: one
        // with fewer slices than the layout known does not replace it.
        if ((nextBegan || !m_cutsPictures) && m_slices.front() == 0 && m_slices.size() >= m_layout.size())
            m_layout = m_slices;
        const size_t size = m_pending.size();
        m_pending.resize(size + kPadding, 0);
        emit(m_pending.data(), int(size));
    }
    m_pending.clear();
    m_slices.clear();
    m_dropping = false;
    m_idr = false;
}
