#include "LineFirstLabel.h"

namespace {
constexpr int kWidestHint = 4096;  // ours: no row of ours is wider
// Ours: a text up to this wide is a value that reads as one piece, never split over two lines.
constexpr int kWholeTextWidth = 160;
}  // namespace

QSize LineFirstLabel::minimumSizeHint() const {
    const QSize base = QLabel::minimumSizeHint();
    if (!wordWrap() || text().isEmpty() || text().contains(QLatin1Char('\n'))) return base;
    const QSize line = sizeHint();
    if (line.width() > kWholeTextWidth) return base;
    return QSize(qMax(base.width(), line.width()), qMax(base.height(), line.height()));
}

QSize LineFirstLabel::sizeHint() const {
    if (!wordWrap() || text().isEmpty()) return QLabel::sizeHint();
    if (m_hint.isValid() && m_hintText == text() && m_hintFont == font()) return m_hint;
    // The narrowest width at which the text still takes a single line.
    const int oneLine = heightForWidth(kWidestHint);
    int low = QLabel::minimumSizeHint().width();
    int high = kWidestHint;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (heightForWidth(mid) > oneLine)
            low = mid + 1;
        else
            high = mid;
    }
    m_hintText = text();
    m_hintFont = font();
    m_hint = QSize(high, oneLine);
    return m_hint;
}
