// Decodes a media file through KRMediaToolbox in a process that does not link FFmpeg itself, and
// tells whether libavcodec was mapped before and after:
//   ffmpeg_load_probe FILE  ->  "before: 0|1" "pictures: N" "after: 0|1" "error text: T", one a line
// (T: av_strerror's text for EINVAL through a loader of the probe's own, "(unterminated)" when the
// buffer was left without an end)
#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavutil/error.h>
}

#include "KRMediaFileDecode.h"

namespace {

bool CodecLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libavcodec");
}

class Counter : public KRMediaFileDecodeCallback {
public:
    void OnReceiveYUVData(unsigned char*, int, int, int) override { ++pictures; }
    std::atomic<int> pictures{0};
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    printf("before: %d\n", CodecLibraryMapped());
    Counter counter;
    KRMediaFileDecode decoder;
    decoder.SetCallback(&counter);
    decoder.SetFilePath(QString::fromLocal8Bit(argv[1]));
    decoder.start();
    decoder.wait();  // the decoder ends at the end of the file, or at once when it cannot open it
    printf("pictures: %d\nafter: %d\n", counter.pictures.load(), CodecLibraryMapped());
    char text[64];
    memset(text, 'x', sizeof(text));
    av_strerror(AVERROR(EINVAL), text, sizeof(text));
    printf("error text: %s\n", strnlen(text, sizeof(text)) < sizeof(text) ? text : "(unterminated)");
    return 0;
}
