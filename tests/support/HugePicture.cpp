/*
 * Builds picture files whose declared size costs little memory. Png writes the signature and
 * chunks itself and feeds zlib one black row at a time, using the same row buffer for a whole run.
 * ProgressiveJpeg lets Qt encode a small picture and then overwrites the size in its frame header.
 */
#include "HugePicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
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
    // The checksum covers the type and the data but not the length, as PNG requires.
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc.data());
    return chunk + crc;
}

}  // namespace

// Adam7: where each pass starts and how far apart its pixels are, across and down.
struct Pass {
    int x0, y0, dx, dy;
};
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

QByteArray Png(int width, int height, bool interlaced) {
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    header[12] = interlaced ? 1 : 0;
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += Chunk("IHDR", header);
    // The rows of the picture, or of each pass: a filter byte 0, then black pixels.
    QList<QPair<int, int>> rowRuns;  // (row length in pixels, rows)
    if (!interlaced) {
        rowRuns.append({width, height});
    } else {
        for (const Pass& p : kAdam7) {
            // Rounds up the pixels a pass takes from a row. With width 5 the second pass (x0 4, dx
            // 8) gets (5 - 4 + 7) / 8 = 1; with width 4 it gets 0 and is left out, since an empty
            // pass has no rows in the stream.
            const int across = (width - p.x0 + p.dx - 1) / p.dx;
            const int down = (height - p.y0 + p.dy - 1) / p.dy;
            if (across > 0 && down > 0) rowRuns.append({across, down});
        }
    }
    z_stream s{};
    deflateInit(&s, Z_BEST_COMPRESSION);
    QByteArray deflated;
    char step[64 * 1024];
    for (int run = 0; run < rowRuns.size(); ++run) {
        const QByteArray row(1 + 3 * rowRuns.at(run).first, '\0');
        const int rows = rowRuns.at(run).second;
        for (int y = 0; y < rows; ++y) {
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
            s.avail_in = uInt(row.size());
            // All passes share one stream, so only the last row of the last run finishes it.
            const int flush = run + 1 == rowRuns.size() && y + 1 == rows ? Z_FINISH : Z_NO_FLUSH;
            // A full output buffer may mean that more is waiting, so deflate runs again until it
            // leaves room.
            do {
                s.next_out = reinterpret_cast<Bytef*>(step);
                s.avail_out = sizeof(step);
                deflate(&s, flush);
                deflated.append(step, int(sizeof(step) - s.avail_out));
            } while (s.avail_out == 0);
        }
    }
    deflateEnd(&s);
    png += Chunk("IDAT", deflated);
    png += Chunk("IEND", QByteArray());
    return png;
}

QByteArray ProgressiveJpeg(int width, int height) {
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::black);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(small)) return QByteArray();
    // The frame header (FF C2, length, precision) then height and width.
    const int frame = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    if (frame < 0) return QByteArray();
    // Marker and length take two bytes each and the precision one, so the height is at 2 + 2 + 1 =
    // 5 and the width at 7. Both fields are 16-bit, so neither size may exceed 65535.
    qToBigEndian<quint16>(quint16(height), jpeg.data() + frame + 5);
    qToBigEndian<quint16>(quint16(width), jpeg.data() + frame + 7);
    return jpeg;
}

QList<QByteArray> DistinctPngs(int count, int width, int height) {
    QList<QByteArray> pictures;
    for (int i = 0; i < count; ++i) {
        // With width 100 and count 3 the widths are 100, 99 and 98; count must not exceed width,
        // or a width falls to 0.
        pictures << Png(width - i, height);
        QCoreApplication::processEvents();
    }
    return pictures;
}

}  // namespace huge_picture
