#pragma once

// A real PNG of any declared size (every pixel black), made a row block at a time: a 12000 x 12000
// picture is about 0.4 MB of file and 576 MB once decoded, and is never held whole here.
#include <QByteArray>

namespace huge_picture {

QByteArray Png(int width, int height);

}  // namespace huge_picture
