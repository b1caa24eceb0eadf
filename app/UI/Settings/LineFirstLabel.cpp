#include "LineFirstLabel.h"

namespace {
constexpr int kWidestHint = 4096;  // ours: no row of ours is wider
}  // namespace

QSize LineFirstLabel::sizeHint() const {
    if (!wordWrap() || text().isEmpty()) return QLabel::sizeHint();
    if (m_hint.isValid() && m_hintText == text() && m_hintFont == font()) return m_hint;
    // The narrowest width at which the text still takes a single line.
    const int oneLine = heightForWidth(kWidestHint);
    int low = minimumSizeHint().width();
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
