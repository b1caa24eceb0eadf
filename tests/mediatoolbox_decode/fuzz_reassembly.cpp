// libFuzzer harness: arbitrary chunk sequences through the frame reassembly, checked against a
// plain model of the rules. Built with clang++ -fsanitize=fuzzer,address,undefined by run_fuzz.sh.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "KRFrameAssembler.h"

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    // Reading past the end gives 0, so an input that runs out in the middle of a chunk still
    // yields a whole chunk.
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint32_t U32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(Byte()) << (8 * i);
        return v;
    }
    uint16_t U16() { return uint16_t(Byte() | (Byte() << 8)); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// The rules, written out plainly.
struct Model {
    uint32_t id = 0;
    uint32_t total = 0;
    bool dropped = false;
    bool complete = false;
    std::vector<uint8_t> frame;
    // Frames given up: a frame id that took a piece and never completed, or one found bad.
    bool started = false;
    uint32_t startedType = 0;
    uint32_t droppedFrames = 0;
    uint32_t droppedType = 0;

    // The id stays while the bytes go, so dropped can turn away what is left of this frame.
    // Clearing started keeps the next change of id from counting the frame a second time.
    KRFrameAssembler::Result GiveUp(uint32_t type)
    {
        frame.clear();
        dropped = true;
        started = false;
        ++droppedFrames;
        droppedType = type;
        return KRFrameAssembler::Dropped;
    }

    KRFrameAssembler::Result Feed(int length, uint32_t type, uint32_t frameId, uint32_t offset, uint32_t frameSize,
                                  const uint8_t* piece)
    {
        // A complete frame can be read until the next call, and even a chunk ignored below ends
        // it. The id is kept, so the same id may start again at offset 0.
        if (complete) {
            frame.clear();
            total = 0;
            complete = false;
        }
        if (length < 16 || length > 1600)
            return KRFrameAssembler::Ignored;
        const uint32_t size = uint32_t(length - 16);
        // 0x241800 is 2365440: a piece of 1 byte at 2365439 passes, the same piece at 2365440 does
        // not. This stands before the id check, so such a chunk cannot end the frame being
        // collected.
        if (offset > 0x241800u || uint64_t(offset) + size > 0x241800u)
            return KRFrameAssembler::Ignored;
        // The answer when the piece itself is not taken. With 1584 bytes of frame 7 held, a piece
        // of frame 8 at offset 1584 throws these away and gives Dropped; at offset 0 it would give
        // Collected.
        KRFrameAssembler::Result none = KRFrameAssembler::Ignored;
        if (frameId != id) {
            if (!frame.empty())
                none = KRFrameAssembler::Dropped;
            // Counts a frame that took no bytes too: a piece out of order sets started, although
            // the answer to it was Ignored.
            if (started) {
                ++droppedFrames;
                droppedType = startedType;
            }
            started = false;
            id = frameId;
            frame.clear();
            total = 0;
            dropped = false;
        }
        if (dropped)
            return none;
        started = true;
        startedType = type;
        // A gap or a repeat leaves the frame as it is, so the right piece can still follow.
        if (offset != frame.size())
            return none;
        if (frame.empty()) {
            if (frameSize == 0 || frameSize > 0x241800u)
                return GiveUp(type);
            total = frameSize;
        } else if (frameSize != total) {
            return GiveUp(type);
        }
        if (frame.size() + size > total)
            return GiveUp(type);
        frame.insert(frame.end(), piece, piece + size);
        if (frame.size() < total)
            return KRFrameAssembler::Collected;
        complete = true;
        started = false;
        return KRFrameAssembler::Complete;
    }
};

void WriteLE32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    KRFrameAssembler assembler;
    Model model;
    int steps = 0;
    while (!in.Empty() && steps++ < 4000) {
        const uint8_t mode = in.Byte();
        // A block of its own for each chunk, freed at the end of the turn, lets AddressSanitizer
        // report a read outside the chunk or a pointer kept into it.
        auto* chunk = static_cast<_PDU*>(malloc(sizeof(_PDU)));
        std::memset(chunk, 0, sizeof(_PDU));

        // Mostly well-formed continuations, so that frames do complete; sometimes anything.
        const uint32_t type = in.Byte();
        // Two-bit ids make frames go on and old ids come back often.
        const uint32_t frameId = (mode & 0x80) ? in.U32() : uint32_t(in.Byte() & 3);
        uint32_t offset;
        switch (mode & 3) {
        // Right after a complete frame the model still holds it, so this offset is then its full
        // size, not 0.
        case 0: offset = uint32_t(model.frame.size()); break;
        case 1: offset = in.U32(); break;
        case 2: offset = uint32_t(in.Byte()) * 1584u; break;
        // Up to 65535 bytes below the limit, where the end of a piece may fall on either side of
        // it.
        default: offset = 0x241800u - in.U16(); break;
        }
        uint32_t frameSize;
        switch ((mode >> 2) & 3) {
        case 0: frameSize = in.U16(); break;
        case 1: frameSize = in.U32(); break;
        case 2: frameSize = 0x241800u + (in.Byte() & 1); break;
        default: frameSize = model.total ? model.total : in.U16(); break;
        }
        int length;
        // The 16 bits are read as signed, so negative lengths occur as well.
        if (mode & 0x40)
            length = int16_t(in.U16());
        else
            length = 16 + int(in.U16() % 1585);
        chunk->length = int16_t(length);
        WriteLE32(chunk->data + 0, type);
        WriteLE32(chunk->data + 4, frameId);
        WriteLE32(chunk->data + 8, offset);
        WriteLE32(chunk->data + 12, frameSize);
        // The piece is filled for valid lengths alone, which keeps the writes within 1600 bytes.
        // The index mixed in makes bytes differ even when the input has run out.
        const int pieceSize = length > 16 && length <= 1600 ? length - 16 : 0;
        for (int i = 0; i < pieceSize; ++i)
            chunk->data[16 + i] = char(in.Byte() ^ uint8_t(i));

        const auto expected = model.Feed(length, type, frameId, offset, frameSize,
                                         reinterpret_cast<const uint8_t*>(chunk->data + 16));
        const auto got = assembler.Feed(chunk);
        if (got != expected)
            abort();
        if (assembler.CollectedSize() > KRStreamChunk::kFrameMax)
            abort();
        // The type has a meaning once a frame was dropped, so it is not compared before that.
        if (assembler.DroppedFrames() != model.droppedFrames
            || (model.droppedFrames > 0 && assembler.DroppedType() != model.droppedType))
            abort();
        if (got == KRFrameAssembler::Complete) {
            // The type expected is that of the chunk that completed the frame.
            if (size_t(assembler.FrameSize()) != model.frame.size() || assembler.FrameType() != type
                || std::memcmp(assembler.Frame(), model.frame.data(), model.frame.size()) != 0)
                abort();
            for (int i = 0; i < KRFrameAssembler::kPadding; ++i)
                if (assembler.Frame()[assembler.FrameSize() + i] != 0)
                    abort();
        } else if (!model.complete && assembler.CollectedSize() != model.frame.size()) {
            abort();
        }
        free(chunk);
    }
    return 0;
}
