#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "krmediatoolbox_export.h"

// Cuts the H.264 stream frames of a box into the pieces its decoder takes. A box may send a
// picture as one frame, or cut into frames of their own: parameter sets, SEI, each slice. Which
// slice is a picture's last is known only to a decoder that reads the slices' macroblocks (a
// slice header tells where a slice starts, not where it ends), so nothing is held back to find
// out: at the end of every frame the slices in hand are handed on at once, together with the
// units that came before them (parameter sets, SEI, delimiters), and the decoder, taking slices
// as they come, finishes a picture with the slice that reaches its last macroblock. So a picture
// reaches the decoder at the end of its last slice, whatever the slices of the pictures around
// it, and a still screen's last picture is not kept waiting for a next one.
// A piece never spans two pictures: one that begins a picture (its first slice starts at
// macroblock 0) is cut off from the slices before it, also inside one frame. Units that come
// before a picture's slices wait for its first slice.
class KRMEDIATOOLBOX_EXPORT KRAccessUnitJoiner {
public:
    // The piece's bytes (Annex-B) are followed by at least kPadding zero bytes and valid during
    // the call. begins: its first slice starts a picture.
    using Emit = std::function<void(const uint8_t* piece, int size, bool begins)>;

    // Takes one stream frame (Annex-B).
    void Feed(const uint8_t* data, int size, const Emit& emit);
    // Forgets what is in hand.
    void Reset();

    // Bytes waiting for a slice to go with.
    int PendingSize() const { return int(m_pending.size()); }
    // Pieces given up because they outgrew kMaxUnitBytes (the rest of their picture goes too).
    int Overflows() const { return m_overflows; }

    static constexpr int kPadding = 64;
    // The largest piece kept (the largest stream frame): a longer one is dropped.
    static constexpr int kMaxUnitBytes = 0x241800;

private:
    void Append(const uint8_t* unit, int size);
    void Flush(const Emit& emit);

    std::vector<uint8_t> m_pending;
    bool m_slices = false;    // the piece in hand holds a slice
    bool m_begins = false;    // its first slice starts a picture
    bool m_dropping = false;  // a piece outgrew the limit: its picture is dropped until the next
    int m_overflows = 0;
};
