#pragma once

#include <cstdint>
#include <vector>

#include "KRStreamChunk.h"
#include "krmediatoolbox_export.h"

// Joins the pieces of one stream frame. A piece is taken only when it continues the frame
// exactly where the collected bytes end; a frame that would outgrow its announced size, or
// that announces more than KRStreamChunk::kFrameMax bytes, is dropped, and collecting starts
// again with the next frame id.
class KRMEDIATOOLBOX_EXPORT KRFrameAssembler {
public:
    enum Result {
        Ignored,    // the chunk changed nothing it would keep (short, out of bounds, out of order)
        Collected,  // the piece was appended, the frame is not complete yet
        Dropped,    // the frame in hand was given up
        Complete    // the frame is complete: Frame(), FrameSize(), FrameType()
    };

    KRFrameAssembler();

    Result Feed(const _PDU* chunk);
    void Reset();

    // Valid after Complete until the next Feed. The bytes behind the frame (at least
    // kPadding) are zero, as FFmpeg's parsers like it.
    const uint8_t* Frame() const { return m_buffer.data(); }
    int FrameSize() const { return static_cast<int>(m_collected); }
    uint32_t FrameType() const { return m_type; }
    uint32_t FrameId() const { return m_frameId; }
    uint32_t CollectedSize() const { return m_collected; }
    // Frames given up so far, whatever the result that told of it (a frame left unfinished is
    // counted when the next frame id arrives), and the stream type of the last one.
    uint32_t DroppedFrames() const { return m_droppedFrames; }
    uint32_t DroppedType() const { return m_droppedType; }

    static constexpr int kPadding = 64;

private:
    void Discard(bool dropUntilNextId);
    void CountDropped(uint32_t type);

    std::vector<uint8_t> m_buffer;
    uint32_t m_frameId = 0;
    uint32_t m_collected = 0;
    uint32_t m_total = 0;
    uint32_t m_type = 0;
    bool m_complete = false;
    bool m_dropped = false;
    bool m_started = false;  // a piece of the current frame id was taken in
    uint32_t m_startedType = 0;
    uint32_t m_droppedFrames = 0;
    uint32_t m_droppedType = 0;
};
