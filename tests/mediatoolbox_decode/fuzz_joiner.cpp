// libFuzzer harness: H.264 stream frames of arbitrary NAL units (mostly slices and parameter
// sets, sometimes anything) through the access-unit joiner. Whatever comes, every unit handed on
// holds a slice, stays within the limit, is followed by zero padding, and the units handed on are
// the stream's own NAL units in their order (a key frame handed on again whole counts once). Built by run_fuzz.sh like the reassembly harness.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    KRAccessUnitJoiner joiner;
    std::vector<Unit> sent;     // every NAL unit of the stream, in order
    std::vector<Unit> handed;   // the NAL units of every access unit handed on, in order
    std::vector<Unit> last;     // those of the last access unit handed on
    int rejoined = 0;           // key frames the joiner took up again so far
    int steps = 0;
    while (!in.Empty() && steps++ < 2000) {
        const std::vector<uint8_t> frame = MakeFrame(in);
        for (Unit& unit : Units(frame.data(), int(frame.size())))
            sent.push_back(std::move(unit));
        joiner.Feed(frame.data(), int(frame.size()), [&](const uint8_t* unit, int unitSize) {
            if (unitSize <= 0 || unitSize > KRAccessUnitJoiner::kMaxUnitBytes)
                abort();
            for (int i = 0; i < KRAccessUnitJoiner::kPadding; ++i)
                if (unit[unitSize + i] != 0)
                    abort();
            bool slice = false;
            std::vector<Unit> nals = Units(unit, unitSize);
            for (const Unit& nal : nals) {
                const uint8_t type = nal[0] & KRNalUnits::kTypeMask;
                slice = slice || type == KRNalUnits::kSlice || type == KRNalUnits::kIdrSlice;
            }
            if (!slice)
                abort();
            // A key frame handed on at the end of the frame before may come again with the rest
            // of it: it then takes the place of the first hand-over.
            const bool again = joiner.Rejoined() != rejoined;
            rejoined = joiner.Rejoined();
            if (again && (nals.size() <= last.size() || !std::equal(last.begin(), last.end(), nals.begin())))
                abort();
            if (again) {
                if (handed.size() < last.size())
                    abort();
                handed.resize(handed.size() - last.size());
            }
            handed.insert(handed.end(), nals.begin(), nals.end());
            last = std::move(nals);
        });
        if (joiner.PendingSize() > KRAccessUnitJoiner::kMaxUnitBytes)
            abort();
    }
    // Frames stay far below the limit here, so nothing is dropped: what was handed on is the
    // start of the stream, unit for unit.
    if (joiner.Overflows() != 0 || handed.size() > sent.size())
        abort();
    for (size_t i = 0; i < handed.size(); ++i)
        if (handed[i] != sent[i])
            abort();
    return 0;
}
