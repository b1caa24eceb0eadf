// libFuzzer harness: H.264 stream frames of arbitrary NAL units (mostly slices and parameter
// sets, sometimes anything) through the joiner, checked against a plain model. Whatever comes,
// every piece handed on holds a slice, stays within the limit, is followed by zero padding and
// holds no slice that starts a picture but its first; it begins a picture exactly when its first
// slice starts at macroblock 0; the units handed on are the stream's own NAL units in their order;
// and at the end of every frame no slice is left waiting. Built by run_fuzz.sh like the
// reassembly harness.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "KRAccessUnitJoiner.h"
#include "KRNalUnits.h"

namespace {

using Unit = std::vector<uint8_t>;

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

std::vector<Unit> Units(const uint8_t* data, int size)
{
    std::vector<Unit> units;
    KRNalUnits::ForEachUnit(data, size, [&](const uint8_t* unit, int unitSize) { units.emplace_back(unit, unit + unitSize); });
    return units;
}

// One stream frame: a few NAL units behind three- or four-byte start codes.
std::vector<uint8_t> MakeFrame(Input& in)
{
    static const uint8_t kTypes[] = {1, 1, 1, 5, 5, 7, 8, 6, 9, 12, 0};
    std::vector<uint8_t> frame;
    const int units = 1 + in.Byte() % 6;
    for (int u = 0; u < units && !in.Empty(); ++u) {
        const uint8_t mode = in.Byte();
        if (mode & 0x80)
            frame.push_back(0);
        frame.insert(frame.end(), {0, 0, 1});
        const uint8_t type = (mode & 0x40) ? in.Byte() : kTypes[mode % sizeof(kTypes)];
        frame.push_back(uint8_t(0x60 | (type & 0x1F)));
        // A slice starts with its first macroblock: 0 (bit 1) or a few small numbers.
        switch ((mode >> 4) & 3) {
        case 0: frame.push_back(0x80); break;             // first_mb 0
        case 1: frame.push_back(0x40 | (in.Byte() & 0x3F)); break;  // 1 or 2
        case 2: frame.push_back(0x20 | (in.Byte() & 0x1F)); break;  // 3 to 6
        default: break;
        }
        const int payload = in.Byte() % 24;
        for (int i = 0; i < payload; ++i)
            frame.push_back(in.Byte());
    }
    if (in.Byte() & 1) {
        // Sometimes raw bytes, start codes and zeros among them.
        const int raw = in.Byte() % 16;
        for (int i = 0; i < raw; ++i)
            frame.push_back(in.Byte() % 3);
    }
    return frame;
}

// The same split, byte by byte: the model the start-code search is checked against.
std::vector<Unit> PlainUnits(const std::vector<uint8_t>& data)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i + 2 < data.size(); ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            starts.push_back(i + 3);
            i += 2;
        }
    }
    std::vector<Unit> units;
    for (size_t k = 0; k < starts.size(); ++k) {
        size_t end = k + 1 < starts.size() ? starts[k + 1] - 3 : data.size();
        while (end > starts[k] && data[end - 1] == 0)
            --end;
        if (end > starts[k])
            units.emplace_back(data.begin() + long(starts[k]), data.begin() + long(end));
    }
    return units;
}

bool IsSlice(const Unit& unit)
{
    const uint8_t type = unit[0] & KRNalUnits::kTypeMask;
    return type == KRNalUnits::kSlice || type == KRNalUnits::kIdrSlice;
}

// A slice that starts a picture: first_mb_in_slice is 0, a single 1 bit in front of the rest.
bool StartsPicture(const Unit& unit)
{
    return IsSlice(unit) && unit.size() > 1 && (unit[1] & 0x80) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    KRAccessUnitJoiner joiner;
    std::vector<Unit> sent;    // every NAL unit of the stream, in order
    std::vector<Unit> handed;  // the NAL units of every piece handed on, in order
    size_t checked = 0;        // handed units already compared
    int steps = 0;
    while (!in.Empty() && steps++ < 2000) {
        const std::vector<uint8_t> frame = MakeFrame(in);
        std::vector<Unit> units = Units(frame.data(), int(frame.size()));
        if (units != PlainUnits(frame))
            abort();
        for (Unit& unit : units)
            sent.push_back(std::move(unit));
        joiner.Feed(frame.data(), int(frame.size()), [&](const uint8_t* piece, int pieceSize, bool begins) {
            if (pieceSize <= 0 || pieceSize > KRAccessUnitJoiner::kMaxUnitBytes)
                abort();
            for (int i = 0; i < KRAccessUnitJoiner::kPadding; ++i)
                if (piece[pieceSize + i] != 0)
                    abort();
            const std::vector<Unit> nals = Units(piece, pieceSize);
            int slices = 0;
            for (const Unit& nal : nals) {
                if (!IsSlice(nal))
                    continue;
                if (slices == 0 && begins != StartsPicture(nal))
                    abort();
                if (slices > 0 && StartsPicture(nal))
                    abort();  // two pictures in one piece
                ++slices;
            }
            if (slices == 0)
                abort();
            handed.insert(handed.end(), nals.begin(), nals.end());
        });
        if (joiner.PendingSize() > KRAccessUnitJoiner::kMaxUnitBytes)
            abort();
        // Frames stay far below the limit here, so nothing is dropped: what was handed on is the
        // start of the stream, unit for unit, and what is left holds no slice.
        if (joiner.Overflows() != 0 || handed.size() > sent.size())
            abort();
        for (; checked < handed.size(); ++checked)
            if (handed[checked] != sent[checked])
                abort();
        for (size_t i = handed.size(); i < sent.size(); ++i)
            if (IsSlice(sent[i]))
                abort();
    }
    return 0;
}
