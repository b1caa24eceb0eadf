#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Reading H.264 Annex-B data: NAL units behind their start codes, and the unsigned Exp-Golomb
// numbers at the start of a unit's payload.
namespace KRNalUnits {

constexpr uint8_t kTypeMask = 0x1F;
constexpr uint8_t kSlice = 1;
constexpr uint8_t kIdrSlice = 5;
constexpr uint8_t kSei = 6;
constexpr uint8_t kSps = 7;
constexpr uint8_t kPps = 8;
constexpr uint8_t kDelimiter = 9;

// The four-byte start code written in front of a unit.
inline constexpr uint8_t kStartCode[] = {0, 0, 0, 1};

// Where the next three-byte start code begins at or after from; size when there is none.
inline int FindStartCode(const uint8_t* data, int size, int from)
{
    // Each 1 byte found by memchr is a start code's last byte when two zeros come before it: the
    // first such 1 at from + 2 or later ends the first start code at from or later.
    for (int i = from + 2; i < size;) {
        const void* one = std::memchr(data + i, 1, size_t(size - i));
        if (!one)
            break;
        const int at = int(static_cast<const uint8_t*>(one) - data);
        if (data[at - 1] == 0 && data[at - 2] == 0)
            return at - 2;
        i = at + 1;
    }
    return size;
}

// Calls take(unit, size) for each NAL unit of an Annex-B packet (without its start code and
// without the zero bytes in front of the next one).
template <typename Take>
void ForEachUnit(const uint8_t* data, int size, Take take)
{
    if (!data || size <= 0)
        return;
    int start = FindStartCode(data, size, 0);
    while (start < size) {
        const int unit = start + 3;
        const int next = FindStartCode(data, size, unit);
        int end = next;
        while (end > unit && data[end - 1] == 0)  // the zero byte of a four-byte start code
            --end;
        if (end > unit)
            take(data + unit, end - unit);
        start = next;
    }
}

// Reads unsigned Exp-Golomb numbers from the first bytes of a NAL unit's payload, skipping the
// emulation prevention bytes; a read past those bytes fails.
class BitReader {
public:
    static constexpr int kMaxBytes = 16;  // ids and slice starts come within the first few

    BitReader(const uint8_t* data, int size)
    {
        int zeros = 0;
        for (int i = 0; i < size && int(m_bytes.size()) < kMaxBytes; ++i) {
            if (zeros >= 2 && data[i] == 3) {
                zeros = 0;
                continue;
            }
            zeros = data[i] == 0 ? zeros + 1 : 0;
            m_bytes.push_back(data[i]);
        }
    }
    bool Skip(int bits)
    {
        m_bit += bits;
        return m_bit <= int(m_bytes.size()) * 8;
    }
    bool ReadUe(unsigned& value)
    {
        int leading = 0;
        for (;;) {
            int bit = 0;
            if (!ReadBit(bit))
                return false;
            if (bit)
                break;
            if (++leading > 31)
                return false;
        }
        unsigned rest = 0;
        for (int i = 0; i < leading; ++i) {
            int bit = 0;
            if (!ReadBit(bit))
                return false;
            rest = (rest << 1) | unsigned(bit);
        }
        value = (1u << leading) - 1 + rest;
        return true;
    }

private:
    bool ReadBit(int& bit)
    {
        if (m_bit >= int(m_bytes.size()) * 8)
            return false;
        bit = (m_bytes[size_t(m_bit / 8)] >> (7 - m_bit % 8)) & 1;
        ++m_bit;
        return true;
    }
    std::vector<uint8_t> m_bytes;
    int m_bit = 0;
};

}  // namespace KRNalUnits
