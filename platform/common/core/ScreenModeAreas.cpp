#include "ScreenModeAreas.h"

namespace {
// A grid of equal cells, row by row.
QList<QRectF> Grid(int columns, int rows) {
    QList<QRectF> areas;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            areas.append(QRectF(qreal(c) / columns, qreal(r) / rows, 1.0 / columns, 1.0 / rows));
        }
    }
    return areas;
}
// The share of the screen's width and height that the small picture of "one large, one small" takes.
constexpr qreal kInsetShare = 1.0 / 3;
}  // namespace

namespace screen_mode {

QList<QRectF> Areas(int mode, int subMode) {
    if (subMode == 0) {
        switch (mode) {
        case 1: return Grid(1, 1);
        case 2: return Grid(2, 1);
        // One large window on the left, two small ones above each other on the right.
        case 3: return {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)};
        case 4: return Grid(2, 2);
        case 6: return Grid(3, 2);
        case 9: return Grid(3, 3);
        default: return {};
        }
    }
    // A large window with a small one in its lower right corner.
    if (mode == 2 && subMode == 1) {
        return {QRectF(0, 0, 1, 1), QRectF(1 - kInsetShare, 1 - kInsetShare, kInsetShare, kInsetShare)};
    }
    return {};
}

}  // namespace screen_mode
