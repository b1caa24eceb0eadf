#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "krmediatoolbox_export.h"

// Joins the H.264 stream frames of a box into whole access units (one picture each). A box may
// send a picture as one frame, or cut into frames of their own: parameter sets, SEI, each slice.
// A unit is handed on as soon as it is known to be whole:
// - when the next one begins (a delimiter, SEI or parameter set, or a slice that starts a picture);
// - at the end of a frame that carried the whole unit, while the stream has never cut a picture
//   across frames;
// - at the end of a frame whose unit holds the slices of the last whole picture (by where each
//   slice starts), once the stream is known to cut pictures. A picture that lost a slice does not
//   count as whole: a picture of fewer slices waits for the next to begin.
// So a stream of whole pictures is never held back, and a cut one only until its layout is known.
// A key frame handed on whole by the second rule, that the next frame shows to go on, is handed on
// again with the rest of it (its decoder starts afresh at a key frame).
class KRMEDIATOOLBOX_EXPORT KRAccessUnitJoiner {
public:
    // The unit's bytes are followed by at least kPadding zero bytes and valid during the call.
    using Emit = std::function<void(const uint8_t* unit, int size)>;

    // Takes one stream frame (Annex-B).
    void Feed(const uint8_t* data, int size, const Emit& emit);
    // Forgets the unit in hand and what was learnt of the stream.
    void Reset();

    // Whether the stream was seen to cut a picture across frames.
    bool CutsPictures() const { return m_cutsPictures; }
    // Bytes waiting for the rest of their unit.
    int PendingSize() const { return int(m_pending.size()); }
    // Units given up because they outgrew kMaxUnitBytes.
    int Overflows() const { return m_overflows; }
    // Key frames taken up again to be handed on whole (the next unit handed on is that one).
    int Rejoined() const { return m_rejoined; }

    static constexpr int kPadding = 64;
    // The largest unit kept (the largest stream frame): a longer one is dropped.
    static constexpr int kMaxUnitBytes = 0x241800;
    // Slices of one picture that are told apart; a picture of more is handed on when the next begins.
    static constexpr int kMaxSlices = 256;

private:
    void Append(const uint8_t* unit, int size);
    void Flush(const Emit& emit, bool nextBegan);

    std::vector<uint8_t> m_pending;
    std::vector<int> m_slices;  // where each slice of the unit in hand starts (macroblock)
    std::vector<int> m_layout;  // the same for the last unit known to be whole
    // The last key frame handed on while it was not known whether the stream cuts pictures,
    // until the next frame: bytes (without padding) and slices.
    std::vector<uint8_t> m_tentative;
    std::vector<int> m_tentativeSlices;
    bool m_idr = false;  // the unit in hand holds a key-frame slice
    bool m_cutsPictures = false;
    bool m_dropping = false;  // the unit in hand outgrew the limit: dropped until the next begins
    int m_overflows = 0;
    int m_rejoined = 0;
};
