#pragma once

// Stream types of the box's live stream messages (the first 32-bit integer of each message's header).
namespace stream_type {
constexpr int kVideo = 1;              // the live picture, H.264
constexpr int kAudio = 2;              // the live sound, AAC
constexpr int kCaptureFirst = 3;       // the capture inputs of the camera area, 3 to 6
constexpr int kCaptureLast = 6;
constexpr int kWriteBoardThumbnail = 7;  // whole write-board thumbnail messages, cut into chunks
}  // namespace stream_type
