/*
 * Feed checks a chunk's bounds, compares its frame id with the current one and appends the piece
 * to a buffer that is reused from frame to frame. Discard clears the state of the current frame,
 * while CountDropped keeps totals that outlive it. A finished frame stays in place until the next
 * Feed, so the caller has to use it before feeding again.
 */
#include "KRFrameAssembler.h"

#include <cstring>

namespace {
// Going through unsigned char avoids sign extension and alignment demands: bytes 10 02 00 00 (hex)
// give 0x210, which is 528.
uint32_t ReadLE32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
}

KRFrameAssembler::KRFrameAssembler()
{
    m_buffer.reserve(64 * 1024);
}

void KRFrameAssembler::Reset()
{
    // The drop counters are left as they are, so a caller comparing them before and after sees no
    // jump.
    m_frameId = 0;
    Discard(false);
}

void KRFrameAssembler::Discard(bool dropUntilNextId)
{
    m_collected = 0;
    m_total = 0;
    m_complete = false;
    // When set, m_frameId still names the given-up frame, so its remaining pieces are recognised
    // and skipped.
    m_dropped = dropUntilNextId;
    m_started = false;
}

void KRFrameAssembler::CountDropped(uint32_t type)
{
    ++m_droppedFrames;
    m_droppedType = type;
}

KRFrameAssembler::Result KRFrameAssembler::Feed(const _PDU* chunk)
{
    using namespace KRStreamChunk;

    if (m_complete)
        Discard(false);
    // The lower bound also keeps the subtraction below from wrapping to a huge piece size.
    if (!chunk || chunk->length < kHeaderSize || chunk->length > kMessageMax)
        return Ignored;

    const uint32_t pieceSize = uint32_t(chunk->length - kHeaderSize);
    const uint32_t type = ReadLE32(chunk->data + kTypeOffset);
    const uint32_t frameId = ReadLE32(chunk->data + kFrameIdOffset);
    const uint32_t offset = ReadLE32(chunk->data + kPieceOffsetOffset);
    const uint32_t total = ReadLE32(chunk->data + kFrameSizeOffset);

    // A piece beyond the largest frame is ignored and leaves the frame in hand alone.
    if (offset > kFrameMax || uint64_t(offset) + pieceSize > kFrameMax)
        return Ignored;

    Result dropped = Ignored;
    if (frameId != m_frameId) {
        // Dropped is returned only if bytes were collected; a frame whose first piece never came
        // is still counted through m_started.
        if (m_collected > 0)
            dropped = Dropped;
        if (m_started)
            CountDropped(m_startedType);
        m_frameId = frameId;
        Discard(false);
    }
    if (m_dropped)
        return dropped;
    // Set before the offset check, so that a frame of which only later pieces arrive counts as
    // lost.
    m_started = true;
    m_startedType = type;

    if (offset != m_collected)
        return dropped;  // out of order, repeated or after a lost piece

    if (m_collected == 0) {
        if (total == 0 || total > kFrameMax) {
            CountDropped(type);
            Discard(true);
            return Dropped;
        }
        m_total = total;
    } else if (total != m_total) {
        CountDropped(type);
        Discard(true);
        return Dropped;
    }
    // With 900 of 1000 bytes collected, a piece of 200 would reach 1100, so the whole frame is
    // given up.
    if (uint64_t(m_collected) + pieceSize > m_total) {
        CountDropped(type);
        Discard(true);
        return Dropped;
    }

    const size_t needed = size_t(m_collected) + pieceSize + kPadding;
    if (m_buffer.size() < needed)
        m_buffer.resize(needed);
    std::memcpy(m_buffer.data() + m_collected, chunk->data + kHeaderSize, pieceSize);
    m_collected += pieceSize;
    m_type = type;

    if (m_collected < m_total)
        return Collected;
    std::memset(m_buffer.data() + m_collected, 0, kPadding);
    m_complete = true;
    // Keeps the next frame id from counting this finished frame as dropped.
    m_started = false;
    return Complete;
}
