#include "HugePicture.h"

#include <QtEndian>
#include <zlib.h>

namespace huge_picture {

namespace {

QByteArray Chunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc.data());
    return chunk + crc;
}

}  // namespace

QByteArray Png(int width, int height) {
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += Chunk("IHDR", header);
    z_stream s{};
    deflateInit(&s, Z_BEST_COMPRESSION);
    const QByteArray row(1 + 3 * width, '\0');  // filter byte 0, then black pixels
    QByteArray deflated;
    char step[64 * 1024];
    for (int y = 0; y < height; ++y) {
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        s.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            s.next_out = reinterpret_cast<Bytef*>(step);
            s.avail_out = sizeof(step);
            deflate(&s, flush);
            deflated.append(step, int(sizeof(step) - s.avail_out));
        } while (s.avail_out == 0);
    }
    deflateEnd(&s);
    png += Chunk("IDAT", deflated);
    png += Chunk("IEND", QByteArray());
    return png;
}

}  // namespace huge_picture
