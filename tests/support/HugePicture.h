#pragma once

// Real pictures of any declared size (every pixel black), made a row block at a time: a 12000 x
// 12000 PNG is about 0.4 MB of file and 576 MB once decoded, and is never held whole here.
#include <QByteArray>
#include <QList>

namespace huge_picture {

// An 8-bit RGB PNG; interlaced (Adam7) when asked, which Qt decodes whole whatever size is asked.
QByteArray Png(int width, int height, bool interlaced = false);
// Count such PNGs, each a picture of its own (widths width, width - 1, ...), made with the event
// loop turning between them, so that a connection's heartbeats go on while they are made.
QList<QByteArray> DistinctPngs(int count, int width, int height);
// A progressive JPEG of a few hundred bytes that declares width x height: its scans are those of a
// small picture, so the decoder holds the coefficients of the whole declared size and finds the
// rest missing.
QByteArray ProgressiveJpeg(int width, int height);

}  // namespace huge_picture
