#pragma once

// Helpers shared by the library's classes; not exported.

#include <QByteArray>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

class KRVideoDecoder;
class KRVideoDecoderCallback;

namespace KRMediaInternal {

// Registers FFmpeg's input devices once per process; false when libavdevice cannot be loaded.
bool RegisterInputDevices();

// FFmpeg's text for an error code.
QByteArray ErrorText(int code);

// Opens an input device of the capture classes and reads its stream information; logs the failing
// step, and on failure *context is null.
bool OpenDevice(AVFormatContext** context, const char* formatName, const QByteArray& device,
                AVDictionary** options);

// Finds the decoder for a stream's parameters and opens it; logs the failing step and gives null.
AVCodecContext* OpenStreamDecoder(const AVCodecParameters* parameters);

// Demuxer of the stream decoders: owner names the class in the log lines ("[owner::Initalize] ...").
// Opens url into *context with an interrupt callback; on failure *context is null.
bool OpenSource(AVFormatContext** context, const char* owner, const QByteArray& url, AVDictionary** options,
                int (*interrupt)(void*), void* opaque);
// Reads the stream information and gives the first video stream, or -1.
int FindFirstVideoStream(AVFormatContext* context, const char* owner);
// The first video stream whose codec the demuxer knew on opening (an RTSP session description
// names it), without reading the stream; -1 when there is none.
int DescribedVideoStream(const AVFormatContext* context);
// A video decoder opened from the stream's parameters, reporting to callback; null on failure.
KRVideoDecoder* OpenVideoDecoder(AVFormatContext* context, int streamIndex, KRVideoDecoderCallback* callback,
                                 const char* owner);

} // namespace KRMediaInternal
