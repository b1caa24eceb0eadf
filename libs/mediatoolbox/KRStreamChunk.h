#pragma once

#include <cstdint>

// One chunk of the box's media stream: a 16-bit count of valid message bytes, then the
// message as received. Allocated with malloc(sizeof(_PDU)) and released with free().
#pragma pack(push, 1)
struct _PDU {
    int16_t length;
    char data[1600];
};
#pragma pack(pop)

static_assert(sizeof(_PDU) == 1602, "a chunk is 1602 bytes without padding");

// Layout of the stream message inside _PDU::data (32-bit little-endian integers).
namespace KRStreamChunk {
constexpr int kMessageMax = 1600;
constexpr int kHeaderSize = 16;
constexpr int kPieceMax = kMessageMax - kHeaderSize;   // 1584
constexpr uint32_t kFrameMax = 0x241800;                // 2,365,440 bytes
constexpr int kTypeOffset = 0;
constexpr int kFrameIdOffset = 4;
constexpr int kPieceOffsetOffset = 8;
constexpr int kFrameSizeOffset = 12;
}
